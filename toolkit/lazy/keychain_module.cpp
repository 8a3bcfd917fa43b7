// The credential store (QtKeychain), a module loaded when the sign-in token is first read.
#include "toolkit/lazy/keychain_module.h"

#include <qt6keychain/keychain.h>

#include "toolkit/lazy_module.h"

namespace toolkit {

namespace {

void startJob(KeychainModule::JobKind kind, const QString &service, const QString &key, const QString &text,
              QObject *receiver, std::function<void(const KeychainModule::Answer &)> answered)
{
    using JobKind = KeychainModule::JobKind;
    // The job deletes itself once it has finished; it is not parented to the receiver, because the platform may
    // still call back into it after the receiver is gone.
    QKeychain::Job *job = nullptr;
    switch (kind) {
    case JobKind::Read:
        job = new QKeychain::ReadPasswordJob(service);
        break;
    case JobKind::Write: {
        auto *write = new QKeychain::WritePasswordJob(service);
        write->setTextData(text);
        job = write;
        break;
    }
    case JobKind::Delete:
        job = new QKeychain::DeletePasswordJob(service);
        break;
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    QObject::connect(
        job, &QKeychain::Job::finished, receiver, [answered = std::move(answered), kind](QKeychain::Job *done) {
            KeychainModule::Answer answer;
            answer.ok = done->error() == QKeychain::NoError;
            answer.notFound = done->error() == QKeychain::EntryNotFound;
            answer.unreachable = done->error() == QKeychain::NoBackendAvailable ||
                                 done->error() == QKeychain::NotImplemented || done->error() == QKeychain::OtherError;
            if (answer.ok && kind == JobKind::Read)
                answer.text = static_cast<QKeychain::ReadPasswordJob *>(done)->textData();
            answered(answer);
        });
    job->start();
}

} // namespace

} // namespace toolkit

VARNELL_MODULE_EXPORT const void *varnell_keychain_module()
{
    static const toolkit::KeychainModule table{&toolkit::startJob};
    return &table;
}
