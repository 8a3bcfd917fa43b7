/*
 * Carries out the one-per-session local sign-out. LogoutCoordinator keeps the registered steps and
 * a scheduler. run() marks the session signed out, advances the generation, runs the steps in a
 * fixed order and schedules the error toast. One process-wide QPointer holds the installed
 * coordinator, which both localLogoutAction() and signOutGeneration() read, so both see null once
 * that coordinator is destroyed.
 */
#include "dynamicFiles/dynamic_utils.h"

#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcLogout, "varnell.logout", QtInfoMsg)

namespace dynamic_utils {

namespace {

QPointer<LogoutCoordinator> &currentCoordinator()
{
    // A QPointer, so current() returns null rather than a dangling pointer after the installed
    // coordinator is destroyed.
    static QPointer<LogoutCoordinator> coordinator;
    return coordinator;
}

void runStep(const std::function<void()> &step)
{
    if (step)
        step();
}

} // namespace

LogoutCoordinator::LogoutCoordinator(QObject *parent)
    : QObject(parent)
    , m_scheduler([](int ms, QObject *context, std::function<void()> task) {
        QTimer::singleShot(ms, context, std::move(task));
    })
{}

LogoutCoordinator::~LogoutCoordinator() = default;

void LogoutCoordinator::setSteps(LogoutSteps steps)
{
    m_steps = std::move(steps);
}

void LogoutCoordinator::setScheduler(SingleShotScheduler scheduler)
{
    m_scheduler = std::move(scheduler);
}

bool LogoutCoordinator::isSignedOut() const
{
    // Example: after one run, with isLoggedIn wired and returning false, a second run() is
    // ignored. Once a sign-in stores a token, isLoggedIn() turns true and the next run() goes
    // ahead.
    if (!m_signedOut)
        return false;
    // Not wired means nobody can have signed in again as far as this object can tell.
    return !(m_steps.isLoggedIn && m_steps.isLoggedIn());
}

void LogoutCoordinator::run(const QString &message)
{
    if (isSignedOut()) {
        qCDebug(lcLogout) << "Sign-out already done; ignored";
        return;
    }
    // Marked before any step runs, so a step that fails a request (or anything it triggers) cannot start a
    // second sign-out from inside this one.
    m_signedOut = true;
    // Advanced before the steps run, so any token-bearing request already sent belongs to an older
    // generation.
    ++m_generation;
    qCInfo(lcLogout) << "Signing out locally";

    runStep(m_steps.eraseMainContainer);
    runStep(m_steps.resetButtonState);
    runStep(m_steps.dashboardLogOutHelper);
    runStep(m_steps.showSplash);

    if (message.isEmpty() || !m_steps.showErrorToast)
        return;
    // The coordinator is the timer's context, so the toast never fires after it is destroyed. The
    // lambda checks showErrorToast again because setSteps() may replace the steps during the
    // delay.
    m_scheduler(toastDelayMs, this, [this, message] {
        if (m_steps.showErrorToast)
            m_steps.showErrorToast(message);
    });
}

void LogoutCoordinator::setCurrent(LogoutCoordinator *coordinator)
{
    currentCoordinator() = coordinator;
}

LogoutCoordinator *LogoutCoordinator::current()
{
    return currentCoordinator().data();
}

void localLogoutAction(const QString &message)
{
    LogoutCoordinator *coordinator = LogoutCoordinator::current();
    if (!coordinator) {
        qCWarning(lcLogout) << "No sign-out coordinator installed; local sign-out skipped";
        return;
    }
    coordinator->run(message);
}

quint64 signOutGeneration()
{
    const LogoutCoordinator *coordinator = LogoutCoordinator::current();
    return coordinator ? coordinator->generation() : 0;
}

} // namespace dynamic_utils
