#include "toolkit/share_service.h"

#include "toolkit/when_finished.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace toolkit {

DesktopShareService::DesktopShareService(std::unique_ptr<DownloadSaver> saver, std::unique_ptr<UrlLauncher> launcher,
                                         QObject *parent)
    : ShareService(parent)
    , m_saver(saver ? std::move(saver) : std::make_unique<DownloadsFolderSaver>())
    , m_launcher(launcher ? std::move(launcher) : std::make_unique<DesktopUrlLauncher>())
{}

DesktopShareService::~DesktopShareService() = default;

void DesktopShareService::share(const QString &fileName, const QByteArray &bytes, QObject *context, Done done)
{
    const QPointer<QObject> guard(context);
    // Continues on this object's thread and not at all once it is gone (the launcher goes with it).
    // The launcher belongs to this service: answer on this object, and only while the caller's context lives.
    whenFinished(m_saver->save(fileName, bytes), this,
                 [this, guard, done = std::move(done)](std::optional<SaveResult> saved) mutable {
                     if (!guard)
                         return;
                     ShareResult result{saved.value_or(SaveResult{false, {}, QStringLiteral("not saved")}), false};
                     if (result.saved.ok)
                         result.folderOpened =
                             m_launcher->openUrl(QUrl::fromLocalFile(QFileInfo(result.saved.path).absolutePath()));
                     done(std::move(result));
                 });
}

void FakeShareService::share(const QString &fileName, const QByteArray &bytes, QObject *context, Done done)
{
    ShareResult result;
    if (m_failure.isEmpty()) {
        m_shared.append({fileName, bytes});
        result = {{true, QStringLiteral("/fake/Downloads/") + fileName, {}}, true};
    } else {
        result.saved = {false, {}, m_failure};
    }
    QMetaObject::invokeMethod(
        context, [done = std::move(done), result] { done(result); }, Qt::QueuedConnection);
}

} // namespace toolkit
