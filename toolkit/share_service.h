#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "toolkit/download_saver.h"
#include "toolkit/toolkit_export.h"
#include "toolkit/url_launcher.h"

namespace toolkit {

struct ShareResult {
    SaveResult saved;
    bool folderOpened = false; // the folder holding the file was shown to the user
};

// Hands a file to the user to pass on: the desktop has no share sheet, so the file is saved (never overwriting
// another) and the folder holding it is opened in the file manager.
class TOOLKIT_EXPORT ShareService : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(ShareResult)>;

    using QObject::QObject;

    // Asynchronous: done runs on the UI thread, only while context lives. The folder is opened only when the
    // file was saved.
    virtual void share(const QString &fileName, const QByteArray &bytes, QObject *context, Done done) = 0;
};

// Saves with a DownloadSaver and opens the folder with a UrlLauncher: by default into the Downloads folder and
// with the system's file manager (QDesktopServices).
class TOOLKIT_EXPORT DesktopShareService final : public ShareService {
    Q_OBJECT
public:
    explicit DesktopShareService(std::unique_ptr<DownloadSaver> saver = nullptr,
                                 std::unique_ptr<UrlLauncher> launcher = nullptr, QObject *parent = nullptr);
    ~DesktopShareService() override;

    void share(const QString &fileName, const QByteArray &bytes, QObject *context, Done done) override;

private:
    std::unique_ptr<DownloadSaver> m_saver;
    std::unique_ptr<UrlLauncher> m_launcher;
};

// Records what was shared and answers at once with a made-up path, or with the failure set.
class FakeShareService final : public ShareService {
    Q_OBJECT
public:
    struct Shared {
        QString fileName;
        QByteArray bytes;
    };

    using ShareService::ShareService;
    void share(const QString &fileName, const QByteArray &bytes, QObject *context, Done done) override;

    void setFailure(const QString &error) { m_failure = error; }
    const QList<Shared> &shared() const { return m_shared; }

private:
    QList<Shared> m_shared;
    QString m_failure;
};

} // namespace toolkit
