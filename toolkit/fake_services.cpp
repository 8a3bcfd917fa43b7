// The fakes of the platform services, for the tests of code on Qt Core alone (the controllers, the services):
// nothing here draws, so they live in toolkit_core beside the interfaces.
#include <QFuture>
#include <QMetaObject>

#include "toolkit/services.h"

namespace toolkit {

Services FakeServices::services()
{
    return Services{&clock,        &urlLauncher, &clipboard,   &filePicker, &downloads,
                    &connectivity, &deviceInfo,  &packageInfo, &random};
}

void FakeFilePicker::pick(const PickRequest &request, QObject *context, Done done)
{
    m_requests.append(request);
    QList<PickedFile> answer = m_answers.isEmpty() ? QList<PickedFile>() : m_answers.takeFirst();
    QMetaObject::invokeMethod(
        context, [done = std::move(done), answer = std::move(answer)] { done(answer); }, Qt::QueuedConnection);
}

QFuture<SaveResult> FakeDownloadSaver::save(const QString &fileName, const QByteArray &bytes)
{
    if (!m_failure.isEmpty())
        return QtFuture::makeReadyFuture(SaveResult{false, {}, m_failure});
    m_saved.append({fileName, bytes});
    return QtFuture::makeReadyFuture(SaveResult{true, QStringLiteral("/fake/Downloads/") + fileName, {}});
}

} // namespace toolkit
