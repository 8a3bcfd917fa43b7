#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "dynamicFiles/dynamic_utils.h"
#include "dynamicFiles/main_binding.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/kit/app_context.h"
#include "theme/translation_meta.h"
#include "toolkit/navigation/navigator.h"
#include "toolkit/services.h"

class DialogPrintSink;
class ServerPrintRequests;

// What the composition root can be given instead of its defaults (tests, and the hooks through which later modules
// plug in their controllers).
struct AppRootOptions {
    // Folder of the container files; empty: the application data folder (QStandardPaths::AppDataLocation).
    QString dataDirectory;
    // Platform services, not owned; with no clock given the root makes and owns the real ones.
    toolkit::Services services;
    // The host program's services, not owned, used when `services` has no clock: each one given takes the place of
    // the real one the root makes.
    toolkit::Services hostServices;
    // Makes the store of the sign-in token over the main container (which serves as its fallback and whose erasure
    // erases it); the store becomes a child of `parent`. Empty: the system's credential store.
    std::function<toolkit::SecretStore *(toolkit::KeyValueContainer *mainBox, QObject *parent)> makeTokenStore;
    // The global and the dashboard controller; placeholders while empty.
    MainBindingHooks binding;
    // Sign-out steps that belong to those controllers: the shared save-button state back to "idle", and the
    // dashboard back to its first tab and home page. Skipped while empty.
    std::function<void(toolkit::ControllerRegistry &)> resetButtonState;
    std::function<void(toolkit::ControllerRegistry &)> dashboardLogOutHelper;
};

// The composition root and the root widget the host shows: the one place that opens the local containers, chooses
// theme and locale, and creates the REST client's environment, the sign-out coordinator, the navigator, the toast
// host, the connection banner and the controller registry, and hands them on through AppContext.
//
// Start-up, in order:
//  1. the containers varnellDataBox and varnellStyleBox are opened; the token's store starts loading;
//  2. the preference defaults that are missing are written;
//  3. isSecondLanguage, then isDarkMode are read; locale (hi-IN or en-US) and theme (dark or light) are set;
//  4. REST environment, sign-out coordinator, navigator with the route table, toasts and banner are made;
//  5. the screens' controller factories are registered and the navigator opens "/splash";
//  6. once the token has loaded (the credential store answers asynchronously), the global and the dashboard
//     controller start; started() is emitted, and the splash may lead on.
//
// Needs a QApplication. Installs its AppContext, ApiEnvironment and LogoutCoordinator as the current ones;
// destroying the root uninstalls them and tears everything down in an order in which nothing outlives what it uses.
class AppRoot : public QWidget {
    Q_OBJECT
public:
    explicit AppRoot(AppRootOptions options = {}, QWidget *parent = nullptr);
    ~AppRoot() override;

    bool isStarted() const { return m_started; }
    AppContext &context() { return m_context; }
    ApiEnvironment *api() const { return m_api; }
    dynamic_utils::LogoutCoordinator *logout() const { return m_logout; }
    toolkit::Navigator *navigator() const { return m_context.navigator; }
    toolkit::ControllerRegistry *registry() const { return m_context.registry; }
    toolkit::KeyValueStore *store() const { return m_store.get(); }
    const TranslationMeta &translations() const { return m_translations; }

    // The theme and locale chosen at start.
    bool startedDark() const { return m_startedDark; }

    // How long a root on screen waits for its first frame before it reads the sign-in token regardless.
    static constexpr int firstFrameWaitMs = 500;

signals:
    // The sign-in token is read and the permanent controllers run (the splash is already up).
    void started();

protected:
    bool event(QEvent *event) override;

private:
    void openContainers();
    void loadToken();
    void applyPreferences();
    void buildServices();
    void showFirstScreen();
    void startPermanentControllers();
    void registerPrintPage();
    // What the controllers are handed: this root's context and REST environment.
    AppDeps deps();

    AppRootOptions m_options;
    std::unique_ptr<toolkit::RealServices> m_realServices;
    std::unique_ptr<toolkit::KeyValueStore> m_store;
    AppContext m_context;
    TranslationMeta m_translations;
    QPointer<ApiEnvironment> m_api;
    QPointer<dynamic_utils::LogoutCoordinator> m_logout;
    // The print page's server calls and printer choice, shared by every opening of the page.
    std::unique_ptr<ServerPrintRequests> m_printRequests;
    std::unique_ptr<DialogPrintSink> m_printSink;
    bool m_startedDark = true;
    bool m_started = false;
    bool m_tokenLoadStarted = false;
};
