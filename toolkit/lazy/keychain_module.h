#pragma once

#include <functional>

#include <QObject>
#include <QString>

namespace toolkit {

// The operating system's credential store (QtKeychain, with D-Bus behind it), a module loaded when the sign-in token
// is first read (lazy_module.h).
struct KeychainModule {
    enum class JobKind { Read, Write, Delete };
    struct Answer {
        bool ok = false;
        bool notFound = false;
        bool unreachable = false; // no backend, not implemented, or an error of the platform's own
        QString text;             // what was read
    };

    // Starts one job for the secret under service and key (text: what a write stores). answered runs on the
    // receiver's thread, and not at all once the receiver is gone.
    void (*startJob)(JobKind kind, const QString &service, const QString &key, const QString &text, QObject *receiver,
                     std::function<void(const Answer &)> answered);
};

inline constexpr const char *keychainModuleName = "toolkit_keychain";
inline constexpr const char *keychainModuleEntry = "varnell_keychain_module";

} // namespace toolkit
