#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

#include "toolkit/toolkit_export.h"

namespace toolkit {

struct SaveResult {
    bool ok = false;
    QString path; // full path of the saved file
    QString error;
};

// Saves bytes as a new file in the user's Downloads folder. A file of the same name is never overwritten:
// the new file gets " (1)", " (2)" ... before its extension. The name must be a plain file name.
class DownloadSaver {
public:
    virtual ~DownloadSaver() = default;
    virtual QFuture<SaveResult> save(const QString &fileName, const QByteArray &bytes) = 0;
};

// Writes off the UI thread into QStandardPaths::DownloadLocation, or into the given folder.
class TOOLKIT_CORE_EXPORT DownloadsFolderSaver final : public DownloadSaver {
public:
    explicit DownloadsFolderSaver(QString directory = {});
    QFuture<SaveResult> save(const QString &fileName, const QByteArray &bytes) override;

    // The work itself, synchronous.
    static SaveResult saveNow(const QString &directory, const QString &fileName, const QByteArray &bytes);

private:
    QString m_directory;
};

// Keeps what was saved in memory; the result path is "<folder>/<name>" under a made-up folder.
class FakeDownloadSaver final : public DownloadSaver {
public:
    struct Saved {
        QString fileName;
        QByteArray bytes;
    };
    QFuture<SaveResult> save(const QString &fileName, const QByteArray &bytes) override;
    void setFailure(const QString &error) { m_failure = error; }
    const QList<Saved> &saved() const { return m_saved; }

private:
    QList<Saved> m_saved;
    QString m_failure;
};

} // namespace toolkit
