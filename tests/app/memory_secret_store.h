#pragma once

#include <QObject>
#include <QString>

#include <utility>

#include "toolkit/secret_store.h"

// Apart from the shell's fixture, which starts the widgets: the tests of controllers that read the stored sign-in
// token take it too.
namespace shell_test {

// Keeps the secret in memory only, as the system's credential store does as far as the files are concerned.
class MemorySecretStore : public toolkit::SecretStore {
public:
    using SecretStore::SecretStore;

    void load(QObject *context, Done done) override
    {
        markLoaded();
        deliver(context, std::move(done), true);
    }
    void save(const QString &secret, QObject *context, Done done) override
    {
        setValue(secret);
        deliver(context, std::move(done), true);
    }
    void erase(QObject *context, Done done) override
    {
        setValue({});
        deliver(context, std::move(done), true);
    }
};

} // namespace shell_test
