#pragma once

#include <functional>

#include <QPointer>
#include <QString>

#include "lockedFiles/values/app_deps.h"
#include "toolkit/key_value_store.h"
#include "toolkit/message_kind.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/navigation/route_stack.h"
#include "toolkit/secret_store.h"
#include "toolkit/services.h"

// What draws is only named here, so a controller can take the context without the widgets: the views include the
// headers of what they use.
namespace toolkit {
class ConnectionBanner;
class Navigator;
class PhoneVerification;
class ToastHost;
} // namespace toolkit

// The objects of the running application: the composition root hands them to the controllers (AppDeps::context),
// which hand them on to the free functions that need them (the storage helpers of common_utils, the shared
// save-button state, the pages they open).
//
// There is exactly one: the composition root (AppRoot) fills it in as it builds the application and installs it
// with setCurrent() for the route table's page factories; tests make their own. It owns nothing: every
// pointer is guarded, so a function called while the application is being torn down finds null and does nothing
// instead of touching a destroyed object.
struct AppContext {
    // varnellDataBox: sign-in data ("otpId"; the "token" only as the secret store's fallback).
    QPointer<toolkit::KeyValueContainer> mainBox;
    // varnellStyleBox: display preferences.
    QPointer<toolkit::KeyValueContainer> styleBox;
    // Holds the sign-in "token"; erasing mainBox erases it too.
    QPointer<toolkit::SecretStore> tokenStore;
    QPointer<toolkit::ToastHost> toasts;
    // Shows `message` as a toast of that kind on the toast host, for the controllers, which do not draw; the
    // composition root sets it, tests set their own. Left empty, nothing shows.
    std::function<void(const QString &message, toolkit::MessageKind kind)> showToast;
    QPointer<toolkit::ConnectionBanner> banner;
    // The views push their pages on the navigator; the controllers see its stack without the pages (`routes`, the
    // navigator's routeStack()).
    QPointer<toolkit::Navigator> navigator;
    QPointer<toolkit::RouteStack> routes;
    QPointer<toolkit::ControllerRegistry> registry;
    // The phone-number verification service of the sign-up and password pages; owned by the composition root or
    // the test.
    QPointer<toolkit::PhoneVerification> phoneVerification;
    // Platform services (clock, launcher, …); owned by the composition root or the test.
    toolkit::Services services;
    // The application's locale, "en_US" or "hi_IN", chosen at start: the key of the translation table's texts. The
    // widgets' own locale (QLocale's default) is US English whatever is chosen.
    QString localeName;
    // Runs `then` once the application has started (the sign-in token read, the global controller running): at once
    // when it has, otherwise when it does, and not at all once `receiver` is gone. The first screen shows before
    // that, so it waits here before it reads the token. Left empty (tests), the application counts as started.
    std::function<void(QObject *receiver, std::function<void()> then)> whenStarted;

    // The installed context, or null outside a running application. Not owned.
    static AppContext *current();
    static void setCurrent(AppContext *context);

    // The controller of type Controller from the running application's registry (made on first use); null without a
    // running application.
    template <class Controller>
    static Controller *registered()
    {
        AppContext *context = current();
        return context && context->registry ? context->registry->template find<Controller>() : nullptr;
    }
};
