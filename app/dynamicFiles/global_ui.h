#pragma once

#include <QObject>
#include <QPointer>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/kit/app_context.h"

namespace toolkit {
class ControllerRegistry;
}

// What the global controller shows, on the installed AppContext: toasts on the toast host, the connected and
// offline banners on the connection banner, the snack bar among the toasts for its own time, the update screen in
// place of the page in front, and the release-note dialog over the window.
class GlobalUiAdapter final : public QObject, public GlobalUi {
    Q_OBJECT
public:
    // The banner and the pages are the ones of `context` (not owned; null: nothing is shown there).
    explicit GlobalUiAdapter(AppContext *context, QObject *parent = nullptr);

    // The controller whose checkMyConnect() and acknowledgeReleaseNote() the banner's "Retry" and the dialog's
    // "Okay" call.
    void setController(GlobalController *controller) { m_controller = controller; }

    void showToast(const QString &message, toolkit::MessageKind kind) override;
    void showConnectedBanner(const QString &kind) override;
    void showOfflineBanner() override;
    void hideBanner() override;
    void showSnackBar(const QString &title, const QString &message, int durationMs) override;
    void showUpdateScreen() override;
    void showReleaseNote(const QString &softVersion, const QString &softMessage) override;

private:
    QPointer<GlobalController> m_controller;
    AppContext *m_context = nullptr;
};

namespace global_binding {

// For MainBindingHooks::registerGlobalController: registers a GlobalController on the services of `deps.context`,
// its REST environment and the stored token, showing through a GlobalUiAdapter. `prepareMenu`
// (DashboardController::prepareMenu; may be empty) builds the dashboard's menu once the staff member has loaded.
void registerGlobalController(toolkit::ControllerRegistry &registry, const AppDeps &deps,
                              std::function<void()> prepareMenu = {});
// AppRootOptions::resetButtonState: the shared save-button state back to idle.
void resetButtonState(toolkit::ControllerRegistry &registry);

} // namespace global_binding
