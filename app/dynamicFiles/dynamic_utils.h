#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace dynamic_utils {

// Runs `task` once, `ms` milliseconds from now, unless `context` is destroyed first. The default is
// QTimer::singleShot; tests pass a scheduler on virtual time.
using SingleShotScheduler = std::function<void(int ms, QObject *context, std::function<void()> task)>;

// The steps of a local sign-out, registered by the composition root (each knows a screen or a store this file
// must not depend on). A step left empty is skipped.
struct LogoutSteps {
    // Erase the main container varnellDataBox (token and pending sign-up code id).
    std::function<void()> eraseMainContainer;
    // Shared save-button state back to "idle".
    std::function<void()> resetButtonState;
    // DashboardController::endSession: back to the first tab and the home page; its check and notices stop.
    std::function<void()> dashboardLogOutHelper;
    // Remove every page and show the splash screen.
    std::function<void()> showSplash;
    // Error toast with the given text.
    std::function<void(const QString &)> showErrorToast;
    // common_utils::isLoggedIn: whether a token is stored now. It is how the coordinator learns that somebody has
    // signed in again since the last sign-out; left empty, nobody ever counts as signed in again and only the
    // first sign-out of the run takes effect.
    std::function<bool()> isLoggedIn;
};

// Ends the local sign-in: the steps above in a fixed order, then the message as an error toast 1500 ms later.
//
// One sign-out per session: once a sign-out has run, further calls do nothing until somebody has signed in again
// (isLoggedIn() true). Several requests failing with a token error, the server's sign-out racing an expired
// session, or a timer firing on a stale screen therefore give one splash and one toast, and never pull the user
// off the sign-in screen they were sent to. Each sign-out that runs advances generation(); the REST client drops
// replies to token-bearing requests sent in an earlier generation.
//
// Lives on the UI thread; the composition root owns it and installs it with setCurrent().
class LogoutCoordinator : public QObject {
    Q_OBJECT
public:
    static constexpr int toastDelayMs = 1500;

    explicit LogoutCoordinator(QObject *parent = nullptr);
    ~LogoutCoordinator() override;

    void setSteps(LogoutSteps steps);
    void setScheduler(SingleShotScheduler scheduler);

    // localLogoutAction; returns at once (the toast comes later).
    void run(const QString &message);

    // True from the start of a sign-out until somebody has signed in again.
    bool isSignedOut() const;
    // How many sign-outs have run.
    quint64 generation() const { return m_generation; }

    // The coordinator localLogoutAction() uses; not owned. Cleared automatically when it is destroyed.
    static void setCurrent(LogoutCoordinator *coordinator);
    static LogoutCoordinator *current();

private:
    LogoutSteps m_steps;
    SingleShotScheduler m_scheduler;
    bool m_signedOut = false;
    quint64 m_generation = 0;
};

// Ends the local sign-in through the current LogoutCoordinator (does nothing, with a warning, when none is
// installed). Completes at once.
void localLogoutAction(const QString &message);

// The current coordinator's generation(), 0 when none is installed.
quint64 signOutGeneration();

} // namespace dynamic_utils
