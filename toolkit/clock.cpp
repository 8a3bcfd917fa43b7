/*
 * Implements the two clocks. SystemClock wraps each timer in a QTimer owned by the caller's
 * context, or by an internal guard, and tracks it by id so cancel() can find it. FakeClock keeps
 * its timers in an id-ordered map and fires them only inside advance(), moving virtual time to
 * each due time in turn. Ids come from counters that start at 1, so 0 never names a timer.
 */
#include "toolkit/clock.h"

#include <utility>

#include <QTimer>

namespace toolkit {

SystemClock::SystemClock() = default;

SystemClock::~SystemClock()
{
    // Timers belong to their contexts; the clock only stops them.
    const QHash<TimerId, QPointer<QTimer>> timers = std::exchange(m_timers, {});
    // Deleting a timer emits destroyed(), whose handler removes its entry from m_timers; looping
    // over a copy emptied out by exchange keeps the loop off a hash that is being changed. A timer
    // its context has already deleted leaves a null pointer, and deleting null does nothing.
    for (const QPointer<QTimer> &timer : timers)
        delete timer.data();
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

Clock::TimerId SystemClock::singleShot(int ms, QObject *context, std::function<void()> callback)
{
    return start(ms, false, context, std::move(callback));
}

Clock::TimerId SystemClock::repeating(int intervalMs, QObject *context, std::function<void()> callback)
{
    return start(intervalMs, true, context, std::move(callback));
}

Clock::TimerId SystemClock::start(int ms, bool repeat, QObject *context, std::function<void()> callback)
{
    const TimerId id = m_nextId++;
    // Parenting the timer to its context makes it die, and stop, with that context; without a
    // context, m_guard owns it.
    auto *timer = new QTimer(context ? context : &m_guard);
    timer->setSingleShot(!repeat);
    timer->setInterval(ms);
    timer->setTimerType(Qt::PreciseTimer);
    // A single-shot timer drops its entry and schedules its own deletion before the callback runs,
    // so the callback sees its own id as finished.
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, repeat, timer, callback = std::move(callback)] {
        if (!repeat) {
            m_timers.remove(id);
            timer->deleteLater();
        }
        callback();
    });
    // However the timer dies, through its context, through cancel() or after firing, its entry
    // leaves m_timers.
    QObject::connect(timer, &QObject::destroyed, &m_guard, [this, id] { m_timers.remove(id); });
    m_timers.insert(id, timer);
    timer->start();
    return id;
}

void SystemClock::cancel(TimerId id)
{
    // take() removes the entry at once. An unknown or finished id gives null, and nothing happens.
    // deleteLater() keeps the QTimer alive if cancel() runs inside its own callback.
    const QPointer<QTimer> timer = m_timers.take(id);
    if (timer) {
        timer->stop();
        timer->deleteLater();
    }
}

FakeClock::FakeClock(QDateTime start)
    : m_now(std::move(start))
{}

Clock::TimerId FakeClock::singleShot(int ms, QObject *context, std::function<void()> callback)
{
    return add(ms, false, context, std::move(callback));
}

Clock::TimerId FakeClock::repeating(int intervalMs, QObject *context, std::function<void()> callback)
{
    return add(intervalMs, true, context, std::move(callback));
}

Clock::TimerId FakeClock::add(int ms, bool repeat, QObject *context, std::function<void()> callback)
{
    const TimerId id = m_nextId++;
    // Negative delays count as 0. repeating(0, …) is due now and then every 1 ms, while
    // singleShot(-5, …) is due now and fires once.
    const qint64 interval = std::max(ms, 0);
    // A repeating timer of 0 ms would fire for ever within one advance(); it ticks every millisecond instead.
    m_timers.emplace(id, Timer{m_now.toMSecsSinceEpoch() + interval, repeat ? std::max<qint64>(interval, 1) : 0,
                               context, context != nullptr, std::move(callback)});
    return id;
}

void FakeClock::cancel(TimerId id)
{
    m_timers.erase(id);
}

int FakeClock::pendingTimers() const
{
    int count = 0;
    for (const auto &[id, timer] : m_timers)
        count += (!timer.hadContext || timer.context) ? 1 : 0;
    return count;
}

void FakeClock::advance(qint64 ms)
{
    // The end is fixed before any callback runs. At time t, advance(1000) with a 300 ms repeating
    // timer fires at t+300, t+600 and t+900, then leaves the clock at t+1000.
    const qint64 end = m_now.toMSecsSinceEpoch() + std::max<qint64>(ms, 0);
    for (;;) {
        // Earliest due timer, the older one first on a tie; timers whose context died are dropped.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end();) {
            if (it->second.hadContext && !it->second.context) {
                it = m_timers.erase(it);
                continue;
            }
            // Because the comparison is strict and the map iterates in id order, the lower id wins
            // a tie.
            if (it->second.dueMs <= end && (next == m_timers.end() || it->second.dueMs < next->second.dueMs))
                next = it;
            ++it;
        }
        if (next == m_timers.end())
            break;
        // now() inside the callback reads the timer's own due time.
        m_now = QDateTime::fromMSecsSinceEpoch(next->second.dueMs, m_now.timeZone());
        // The callback is copied because erasing the entry destroys the Timer that holds it.
        std::function<void()> callback = next->second.callback;
        if (next->second.intervalMs > 0)
            next->second.dueMs += next->second.intervalMs;
        else
            m_timers.erase(next);
        // The callback runs after the map is updated, so it may cancel or add timers; the next
        // pass scans the map again.
        callback();
    }
    m_now = QDateTime::fromMSecsSinceEpoch(end, m_now.timeZone());
}

} // namespace toolkit
