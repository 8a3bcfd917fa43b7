#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>

namespace toolkit {

class KeyValueContainer;

// Keeps one secret (the sign-in token) and its in-memory copy. All operations are asynchronous: the
// in-memory value changes at once (for save and erase) and `done` runs later on the UI thread, only while
// `context` lives, with whether the secret reached its storage. Nothing here blocks.
class SecretStore : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok)>;

    using QObject::QObject;

    virtual void load(QObject *context, Done done) = 0;
    virtual void save(const QString &secret, QObject *context, Done done) = 0;
    virtual void erase(QObject *context, Done done) = 0;

    // The secret as last loaded, saved or erased; empty when there is none.
    QString value() const { return m_value; }
    bool isLoaded() const { return m_loaded; }

signals:
    void valueChanged();
    // The first load has ended (whether it read a secret or not); isLoaded() is true from then on.
    void loaded();

protected:
    void setValue(const QString &value);
    void markLoaded();
    // Runs done(ok) from the event loop, guarded by context (or by this store when context is null).
    void deliver(QObject *context, Done done, bool ok);

private:
    QString m_value;
    bool m_loaded = false;
};

// Keeps the secret under one key of a container file (owner-only). Erasing the container erases the secret.
class FileSecretStore : public SecretStore {
    Q_OBJECT
public:
    FileSecretStore(KeyValueContainer *container, QString key, QObject *parent = nullptr);

    void load(QObject *context, Done done) override;
    void save(const QString &secret, QObject *context, Done done) override;
    void erase(QObject *context, Done done) override;

private:
    QPointer<KeyValueContainer> m_container;
    QString m_key;
};

// Keeps the secret in the operating system's credential store (QtKeychain). When that store cannot be
// reached (no session bus, no secret service, or no answer within the time-out), the secret goes to the
// fallback container instead, for the rest of the run. Erasing the fallback container erases the secret
// wherever it is kept.
class KeychainSecretStore : public SecretStore {
    Q_OBJECT
public:
    enum class Backend { Unknown, Keychain, File };

    KeychainSecretStore(QString service, QString key, KeyValueContainer *fallback, int timeoutMs = 5000,
                        QObject *parent = nullptr);

    void load(QObject *context, Done done) override;
    void save(const QString &secret, QObject *context, Done done) override;
    void erase(QObject *context, Done done) override;

    Backend backend() const { return m_backend; }

private:
    enum class JobKind { Read, Write, Delete };
    struct JobOutcome {
        bool answered = false; // false: the time-out fired first
        bool ok = false;
        bool notFound = false;
        bool unreachable = false;
        QString text;
    };
    void runJob(JobKind kind, const QString &text, std::function<void(const JobOutcome &)> finished);
    void useFallback();
    void loadFromFile(quint64 revision, QObject *context, Done done);
    void forgetInKeychain();

    QString m_service;
    QString m_key;
    FileSecretStore m_file;
    // Bumped by every save and erase: a load that answers after one of them must not bring back the old value.
    quint64 m_revision = 0;
    int m_timeoutMs;
    Backend m_backend = Backend::Unknown;
};

} // namespace toolkit
