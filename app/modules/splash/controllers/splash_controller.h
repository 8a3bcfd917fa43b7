#pragma once

#include <QString>

#include "toolkit/controller.h"

struct AppContext;
struct AppDeps;

// The splash screen's controller: 3 s after the splash is on screen (or later, once the application has read the
// sign-in token, when that takes longer) it replaces the splash with the dashboard when somebody is signed in, else
// with the walkthrough. The timer runs on the clock of the AppContext it is handed and dies with
// the controller, so a splash closed earlier navigates nowhere; it runs once per splash.
class SplashController final : public toolkit::Controller {
    Q_OBJECT
public:
    static constexpr int delayMs = 3000;

    explicit SplashController(const AppDeps &deps);

    // What the controller was built with; the page reads the theme preference through it.
    AppContext *context() const { return m_context; }

    // The maker's name under "Powered By"; set when the controller starts.
    QString poweredBy;

protected:
    void onInit() override;
    void onReady() override;

private:
    AppContext *m_context = nullptr;
};
