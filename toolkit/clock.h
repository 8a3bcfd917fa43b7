#pragma once

#include <functional>
#include <map>

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimeZone>

class QTimer;

namespace toolkit {

// Time and timers. A timer belongs to a context object and is cancelled when that object is destroyed;
// its callback runs on the UI thread. Ids are never reused.
class Clock {
public:
    using TimerId = quint64;

    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }

    virtual TimerId singleShot(int ms, QObject *context, std::function<void()> callback) = 0;
    virtual TimerId repeating(int intervalMs, QObject *context, std::function<void()> callback) = 0;
    // Cancelling an unknown or finished timer does nothing.
    virtual void cancel(TimerId id) = 0;
};

// Wall-clock time and QTimer.
class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;

    QDateTime now() const override;
    TimerId singleShot(int ms, QObject *context, std::function<void()> callback) override;
    TimerId repeating(int intervalMs, QObject *context, std::function<void()> callback) override;
    void cancel(TimerId id) override;

private:
    TimerId start(int ms, bool repeat, QObject *context, std::function<void()> callback);

    QObject m_guard; // receives the timers' bookkeeping, so nothing calls back into a destroyed clock
    QHash<TimerId, QPointer<QTimer>> m_timers;
    TimerId m_nextId = 1;
};

// Virtual time for tests: nothing happens until advance(), which moves the clock forward and fires the
// timers that fall due, in order of their due time (and of their creation for equal times). A callback may
// start or cancel timers; those due within the same advance() fire in it too.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, QTimeZone::utc()));

    QDateTime now() const override { return m_now; }
    TimerId singleShot(int ms, QObject *context, std::function<void()> callback) override;
    TimerId repeating(int intervalMs, QObject *context, std::function<void()> callback) override;
    void cancel(TimerId id) override;

    void advance(qint64 ms);
    void setNow(const QDateTime &now) { m_now = now; }
    // Timers waiting to fire.
    int pendingTimers() const;

private:
    struct Timer {
        qint64 dueMs;
        qint64 intervalMs; // 0 for single-shot
        QPointer<QObject> context;
        bool hadContext;
        std::function<void()> callback;
    };
    TimerId add(int ms, bool repeat, QObject *context, std::function<void()> callback);

    QDateTime m_now;
    std::map<TimerId, Timer> m_timers;
    TimerId m_nextId = 1;
};

} // namespace toolkit
