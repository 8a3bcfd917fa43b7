#pragma once

#include "toolkit/clock.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace toolkit {

// Runs an action once input has been quiet for a while: every poke() restarts the wait, so typing "9876543210"
// gives one look-up 200 ms after the last key, not ten. Timed on the injectable clock, so tests move time by hand.
// Belongs to `context`: nothing runs once it is gone.
class Debouncer {
public:
    Debouncer(Clock *clock, int quietMs, QObject *context, std::function<void()> action);
    ~Debouncer();
    Debouncer(const Debouncer &) = delete;
    Debouncer &operator=(const Debouncer &) = delete;

    // (Re)starts the wait.
    void poke();
    // Forgets a pending run.
    void cancel();
    bool isPending() const { return m_timer != 0; }

private:
    Clock *m_clock;
    int m_quietMs;
    QPointer<QObject> m_context;
    std::function<void()> m_action;
    Clock::TimerId m_timer = 0;
};

} // namespace toolkit
