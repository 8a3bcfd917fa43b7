#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include "toolkit/download_saver.h"
#include "toolkit/file_picker.h"
#include "toolkit/image_encoding.h"
#include "toolkit/when_finished.h"

namespace toolkit {

namespace {

QList<PickedFile> readPicked(const QStringList &paths, int maxImageWidth)
{
    QList<PickedFile> files;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        PickedFile picked{QFileInfo(path).fileName(), path, file.readAll()};
        if (maxImageWidth > 0) {
            const ImageResult scaled = scaleDownToWidth(picked.bytes, maxImageWidth);
            if (!scaled.ok)
                continue;
            picked.bytes = scaled.bytes;
        }
        files.append(std::move(picked));
    }
    return files;
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar());
}

} // namespace

DialogFilePicker::DialogFilePicker(QWidget *window)
    : m_window(window)
{}

void DialogFilePicker::pick(const PickRequest &request, QObject *context, Done done)
{
    QWidget *window = m_window ? m_window.data() : QApplication::activeWindow();
    auto *dialog = new QFileDialog(window, request.title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!request.nameFilter.isEmpty())
        dialog->setNameFilter(request.nameFilter);
    const QPointer<QObject> guard(context);
    const int maxWidth = request.maxImageWidth;
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, guard, maxWidth, done](int result) {
        const QStringList paths = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
        if (!guard)
            return;
        // Reading (and scaling) big pictures would stall the window; the answer comes back on guard's thread,
        // and not at all once guard is gone.
        whenFinished(QtConcurrent::run(readPicked, paths, maxWidth), guard.data(),
                     [done](std::optional<QList<PickedFile>> files) { done(files.value_or(QList<PickedFile>())); });
    });
    dialog->open();
}

DownloadsFolderSaver::DownloadsFolderSaver(QString directory)
    : m_directory(std::move(directory))
{
    if (m_directory.isEmpty())
        m_directory = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QFuture<SaveResult> DownloadsFolderSaver::save(const QString &fileName, const QByteArray &bytes)
{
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
        const QString candidate =
            attempt == 0 ? fileName : QStringLiteral("%1 (%2)%3").arg(base).arg(attempt).arg(suffix);
        QFile file(folder.filePath(candidate));
        // NewOnly: another writer that took the name first makes us try the next one, never overwrite.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            return {false, {}, file.errorString()};
        }
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            const QString error = file.errorString();
            file.close();
            file.remove();
            return {false, {}, error};
        }
        file.close();
        return {true, QFileInfo(file.fileName()).absoluteFilePath(), {}};
    }
    return {false, {}, QStringLiteral("too many files named %1").arg(fileName)};
}

} // namespace toolkit
