/*
 * Writes a byte array as a new file in a folder without ever replacing an existing file. save()
 * hands the work to a QtConcurrent thread. saveNow() checks the name, creates the folder, then
 * tries the plain name and numbered variants until one can be created exclusively. A failed or
 * partial write removes the file it created.
 */
#include "toolkit/download_saver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace toolkit {

namespace {

// Rejects empty, ".", ".." and any name with a slash, backslash or NUL, so folder.filePath()
// always lands directly inside the folder.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar());
}

} // namespace

DownloadsFolderSaver::DownloadsFolderSaver(QString directory)
    : m_directory(std::move(directory))
{
    // An empty directory means the platform Downloads folder; if that is also empty, saveNow()
    // reports "no Downloads folder".
    if (m_directory.isEmpty())
        m_directory = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QFuture<SaveResult> DownloadsFolderSaver::save(const QString &fileName, const QByteArray &bytes)
{
    // The directory, name and bytes are copied into the task, so the worker never touches this
    // object's member.
    return QtConcurrent::run(&DownloadsFolderSaver::saveNow, m_directory, fileName, bytes);
}

SaveResult DownloadsFolderSaver::saveNow(const QString &directory, const QString &fileName, const QByteArray &bytes)
{
    if (!isPlainFileName(fileName))
        return {false, {}, QStringLiteral("not a plain file name: %1").arg(fileName)};
    if (directory.isEmpty() || !QDir().mkpath(directory))
        return {false, {}, QStringLiteral("no Downloads folder")};
    const QDir folder(directory);
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // For "report.tar.gz", completeBaseName is "report.tar" and the suffix is ".gz", so
        // attempt 1 tries "report.tar (1).gz".
        const QString candidate =
            attempt == 0 ? fileName : QStringLiteral("%1 (%2)%3").arg(base).arg(attempt).arg(suffix);
        QFile file(folder.filePath(candidate));
        // NewOnly: another writer that took the name first makes us try the next one, never overwrite.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // The open failed because the name is taken, so the next number is tried; any other
            // failure ends the save.
            if (file.exists())
                continue;
            return {false, {}, file.errorString()};
        }
        // A short write or a failed flush removes the half-written file, so no truncated file is
        // left under the name.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            const QString error = file.errorString();
            file.close();
            file.remove();
            return {false, {}, error};
        }
        file.close();
        return {true, QFileInfo(file.fileName()).absoluteFilePath(), {}};
    }
    // Reached once all 1000 names, the plain one and " (1)" to " (999)", already exist.
    return {false, {}, QStringLiteral("too many files named %1").arg(fileName)};
}

} // namespace toolkit
