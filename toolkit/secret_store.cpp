/*
 * Implements the secret stores. The base keeps the in-memory value and sends each answer through a
 * queued call guarded by a context. FileSecretStore reads and writes one key of a container at
 * once and only defers the answer. KeychainSecretStore runs each read, write or delete as a job
 * against the credential-store module, under a time-out. When that store cannot be reached, it
 * moves to its embedded FileSecretStore for the rest of the run. A revision counter, bumped by
 * save and erase, keeps a late load from bringing back an older value.
 */
#include "toolkit/secret_store.h"

#include <memory>

#include <QTimer>

#include "toolkit/key_value_store.h"
#include "toolkit/lazy/keychain_module.h"
#include "toolkit/lazy_module.h"

namespace toolkit {

void SecretStore::markLoaded()
{
    // Only the first call emits loaded(); later loads keep the flag set and stay silent.
    const bool first = !m_loaded;
    m_loaded = true;
    if (first)
        emit loaded();
}

void SecretStore::setValue(const QString &value)
{
    // An equal value emits nothing, so saving the same secret again or erasing an empty store does
    // not notify.
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
}

void SecretStore::deliver(QObject *context, Done done, bool ok)
{
    // An empty callback is dropped, which lets internal calls pass {} to fire and forget.
    if (!done)
        return;
    // Without a context, the store itself guards the queued call, so done never runs after the
    // store is gone.
    QObject *guard = context ? context : this;
    QMetaObject::invokeMethod(
        guard, [done = std::move(done), ok] { done(ok); }, Qt::QueuedConnection);
}

FileSecretStore::FileSecretStore(KeyValueContainer *container, QString key, QObject *parent)
    : SecretStore(parent)
    , m_container(container)
    , m_key(std::move(key))
{
    // Clearing the in-memory copy when the container is erased keeps value() in step with the
    // file.
    if (container)
        connect(container, &KeyValueContainer::erased, this, [this] { setValue({}); });
}

void FileSecretStore::load(QObject *context, Done done)
{
    if (!m_container) {
        deliver(context, std::move(done), false);
        return;
    }
    // The read happens now, but the answer still goes through deliver, so done never runs inside
    // load.
    setValue(m_container->read(m_key).toString());
    markLoaded();
    deliver(context, std::move(done), true);
}

void FileSecretStore::save(const QString &secret, QObject *context, Done done)
{
    // The in-memory value changes before the write. It stays changed even when the write fails and
    // ok is false.
    setValue(secret);
    // A destroyed container (the QPointer is null) counts as a failed write.
    const bool ok = m_container && m_container->write(m_key, secret);
    deliver(context, std::move(done), ok);
}

void FileSecretStore::erase(QObject *context, Done done)
{
    setValue({});
    const bool ok = m_container && m_container->remove(m_key);
    deliver(context, std::move(done), ok);
}

// key is copied, not moved, because m_file below takes it too; m_file shares the fallback
// container under the same key.
KeychainSecretStore::KeychainSecretStore(QString service, QString key, KeyValueContainer *fallback, int timeoutMs,
                                         QObject *parent)
    : SecretStore(parent)
    , m_service(std::move(service))
    , m_key(key)
    , m_file(fallback, key)
    , m_timeoutMs(timeoutMs)
{
    if (fallback) {
        // The revision bump makes a load in flight drop what it reads. Memory is cleared, and the
        // keychain copy is deleted as well.
        connect(fallback, &KeyValueContainer::erased, this, [this] {
            ++m_revision;
            setValue({});
            forgetInKeychain();
        });
    }
}

void KeychainSecretStore::useFallback()
{
    // This change is one-way: once File is set, load, save and erase all stay on the file and
    // never run a job again.
    m_backend = Backend::File;
}

void KeychainSecretStore::load(QObject *context, Done done)
{
    // Taken before the job starts. A save or erase issued while the read waits bumps m_revision,
    // so the read's value is dropped. For example, load takes 0, save bumps to 1, the read answers
    // with the old token, and setValue is skipped.
    const quint64 revision = m_revision;
    if (m_backend == Backend::File) {
        loadFromFile(revision, context, std::move(done));
        return;
    }
    runJob(JobKind::Read, {},
           [this, revision, context = QPointer<QObject>(context),
            done = std::move(done)](const JobOutcome &outcome) mutable {
               // notFound is a successful load of nothing: the store is reachable, and the value
               // becomes empty.
               if (outcome.ok || outcome.notFound) {
                   m_backend = Backend::Keychain;
                   if (revision == m_revision)
                       setValue(outcome.ok ? outcome.text : QString());
                   markLoaded();
                   deliver(context, std::move(done), true);
                   return;
               }
               // A time-out (answered is false) or an unreachable store moves this store to the
               // file for good, then loads from there.
               if (!outcome.answered || outcome.unreachable) {
                   useFallback();
                   loadFromFile(revision, context, std::move(done));
                   return;
               }
               // The store answered with an error (access denied): nothing to read, and no reason to move
               // the secret into a file.
               markLoaded();
               deliver(context, std::move(done), false);
           });
}

void KeychainSecretStore::loadFromFile(quint64 revision, QObject *context, Done done)
{
    // m_file answers with this store as its context, and its value is copied only when no save or
    // erase came in the meantime.
    m_file.load(this, [this, revision, context = QPointer<QObject>(context), done = std::move(done)](bool ok) mutable {
        if (revision == m_revision)
            setValue(m_file.value());
        markLoaded();
        deliver(context, std::move(done), ok);
    });
}

void KeychainSecretStore::save(const QString &secret, QObject *context, Done done)
{
    // Bumped first, so any pending load discards what it reads.
    ++m_revision;
    setValue(secret);
    if (m_backend == Backend::File) {
        m_file.save(secret, context, std::move(done));
        return;
    }
    runJob(JobKind::Write, secret,
           [this, secret, context = QPointer<QObject>(context),
            done = std::move(done)](const JobOutcome &outcome) mutable {
               if (outcome.ok) {
                   m_backend = Backend::Keychain;
                   // No copy stays behind in the file from a run without a credential service.
                   m_file.erase(this, {});
                   deliver(context, std::move(done), true);
                   return;
               }
               if (!outcome.answered || outcome.unreachable) {
                   useFallback();
                   // A newer save or an erase may have come meanwhile; only the latest value is kept.
                   if (value() == secret) {
                       m_file.save(secret, context, std::move(done));
                       return;
                   }
               }
               // Reached on a store error, or after falling back when a newer value has replaced
               // secret; either way done gets false.
               deliver(context, std::move(done), false);
           });
}

void KeychainSecretStore::erase(QObject *context, Done done)
{
    ++m_revision;
    setValue({});
    // The file copy is erased whatever the backend, so no copy left from an earlier run on the
    // file survives.
    m_file.erase(this, {});
    if (m_backend == Backend::File) {
        deliver(context, std::move(done), true);
        return;
    }
    runJob(JobKind::Delete, {},
           [this, context = QPointer<QObject>(context), done = std::move(done)](const JobOutcome &outcome) mutable {
               if (!outcome.answered || outcome.unreachable)
                   useFallback();
               // Once the store is on the file, the erase counts as done, because the file copy
               // was already removed above.
               deliver(context, std::move(done), outcome.ok || outcome.notFound || m_backend == Backend::File);
           });
}

void KeychainSecretStore::forgetInKeychain()
{
    if (m_backend == Backend::File)
        return;
    // Fire and forget: the outcome is ignored.
    runJob(JobKind::Delete, {}, [](const JobOutcome &) {});
}

void KeychainSecretStore::runJob(JobKind kind, const QString &text, std::function<void(const JobOutcome &)> finished)
{
    // Loaded with the first job: the credential store brings D-Bus, and a run that keeps the secret in the file
    // never needs it.
    static const auto *module = loadModule<KeychainModule>(keychainModuleName, keychainModuleEntry);

    // Whichever comes first, the answer or the time-out, decides; the other is ignored.
    auto settled = std::make_shared<bool>(false);
    // The callback is shared by the answer and the timer, and settled records which of them ran
    // first; the later one returns without calling it.
    auto callback = std::make_shared<std::function<void(const JobOutcome &)>>(std::move(finished));
    // A failed module load is kept in the static, so every job takes this path for the rest of the
    // run.
    if (module == nullptr) {
        // Without the module there is no credential store to reach; answered on the next turn, like a job.
        QMetaObject::invokeMethod(
            this,
            [callback] {
                JobOutcome outcome;
                outcome.answered = true;
                // answered with unreachable set makes load, save and erase fall back to the file,
                // just as a time-out does.
                outcome.unreachable = true;
                (*callback)(outcome);
            },
            Qt::QueuedConnection);
        return;
    }
    const auto moduleKind = kind == JobKind::Read    ? KeychainModule::JobKind::Read
                            : kind == JobKind::Write ? KeychainModule::JobKind::Write
                                                     : KeychainModule::JobKind::Delete;
    module->startJob(moduleKind, m_service, m_key, text, this,
                     [settled, callback](const KeychainModule::Answer &answer) {
                         if (*settled)
                             return;
                         *settled = true;
                         JobOutcome outcome;
                         outcome.answered = true;
                         outcome.ok = answer.ok;
                         outcome.notFound = answer.notFound;
                         outcome.unreachable = answer.unreachable;
                         outcome.text = answer.text;
                         (*callback)(outcome);
                     });
    // A default JobOutcome has answered false, which the callers treat as an unreachable store.
    QTimer::singleShot(m_timeoutMs, this, [settled, callback] {
        if (*settled)
            return;
        *settled = true;
        (*callback)(JobOutcome{});
    });
}

} // namespace toolkit
