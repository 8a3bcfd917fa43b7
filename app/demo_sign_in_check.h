#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class AppRoot;

// The program's own check of the road every newcomer takes first, for scripts/demo's check mode: from the first
// screen through the walkthrough to the sign-in page, "Let's Try Demo!", and the dashboard's first figures. It acts
// only through the controls a person would use (found by object name), then ends the event loop with 0 once the
// home page shows figures, or with 1 when it failed (a failed figures load, a refused home page, or nothing within
// the time limit), saying why on stderr.
class DemoSignInCheck : public QObject {
    Q_OBJECT
public:
    // The program argument that turns the check on.
    static constexpr const char *argument = "--check-demo-sign-in";

    explicit DemoSignInCheck(AppRoot *root, int timeLimitMs = 120000);

    // Whether the program's arguments ask for the check.
    static bool requested(int argc, const char *const *argv);

signals:
    // Once, as the check ends the event loop with `exitCode`; `message` says what was reached or what failed.
    void finished(int exitCode, const QString &message);

private:
    void step();
    void finish(int exitCode, const QString &message);

    QPointer<AppRoot> m_root;
    QTimer m_poll;
    QElapsedTimer m_clock;
    int m_timeLimitMs;
    bool m_demoAsked = false;
    bool m_finished = false;
};
