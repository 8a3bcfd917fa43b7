/*
 * Tests FakeClock's virtual timers through a table of cases. Each case arranges timers on a
 * context object, advances the clock by its listed steps, and compares the log of labelled firings
 * with the expected list. Two further tests check the following. First, FakeClock drops timers
 * whose context is destroyed while its time still moves. Second, SystemClock fires on the real
 * event loop, skips a destroyed context and honours cancel.
 */
#include <memory>

#include <QElapsedTimer>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include "toolkit/clock.h"

using namespace Qt::StringLiterals;
using toolkit::FakeClock;

namespace {

struct TimerCase {
    const char *name;
    std::function<void(FakeClock &, QObject *, QStringList &)> arrange;
    // The steps are applied in order, so the virtual time a case covers is their sum.
    QList<qint64> steps; // advance() calls
    // The times are measured from nowMs() when record was called during arrange, not from the
    // clock's origin.
    QStringList fired;   // "<label>@<virtual ms>"
};

// This makes gtest print the case's name, rather than its raw bytes, when a case fails.
void PrintTo(const TimerCase &c, std::ostream *os)
{
    *os << c.name;
}

class FakeClockTimers : public ::testing::TestWithParam<TimerCase> {};

// The callback holds clock and log by reference, so both must outlive the timer; in the test body
// they are locals that do. A label fired 300 virtual ms after arrange is logged as "r@300".
std::function<void()> record(FakeClock &clock, QStringList &log, const QString &label)
{
    const qint64 start = clock.nowMs();
    return [&clock, &log, label, start] { log << QStringLiteral("%1@%2").arg(label).arg(clock.nowMs() - start); };
}

} // namespace

TEST_P(FakeClockTimers, FireInOrderOfVirtualTime)
{
    const TimerCase &c = GetParam();
    FakeClock clock;
    auto context = std::make_unique<QObject>();
    QStringList log;
    c.arrange(clock, context.get(), log);
    for (qint64 step : c.steps)
        clock.advance(step);
    EXPECT_EQ(log, c.fired);
}

// The name generator uses each case's name as the test suffix, so the names must be unique and
// valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Table, FakeClockTimers,
                         ::testing::Values(TimerCase{"SingleShotsByDueTimeThenCreation",
                                                     [](FakeClock &clock, QObject *ctx, QStringList &log) {
                                                         // b and c share due time 500 and fire in the order
                                                         // they were created. The first step of 499 fires
                                                         // only a at 100, and the second step of 1 reaches
                                                         // 500.
                                                         clock.singleShot(500, ctx, record(clock, log, u"b"_s));
                                                         clock.singleShot(100, ctx, record(clock, log, u"a"_s));
                                                         clock.singleShot(500, ctx, record(clock, log, u"c"_s));
                                                     },
                                                     {499, 1},
                                                     {u"a@100"_s, u"b@500"_s, u"c@500"_s}},
                                           TimerCase{"NotDueNotFired",
                                                     [](FakeClock &clock, QObject *ctx, QStringList &log) {
                                                         // 4999 ms is one short of the 5000 ms due time.
                                                         clock.singleShot(5000, ctx, record(clock, log, u"late"_s));
                                                     },
                                                     {4999},
                                                     {}},
                                           TimerCase{"RepeatingTicksEachIntervalWithinOneAdvance",
                                                     [](FakeClock &clock, QObject *ctx, QStringList &log) {
                                                         // Within one advance of 1000, the repeating timer
                                                         // ticks at 300, 600 and 900, interleaved with the
                                                         // single shot at 400. The next tick, 1200, lies past
                                                         // the advance.
                                                         clock.repeating(300, ctx, record(clock, log, u"r"_s));
                                                         clock.singleShot(400, ctx, record(clock, log, u"s"_s));
                                                     },
                                                     {1000},
                                                     {u"r@300"_s, u"s@400"_s, u"r@600"_s, u"r@900"_s}},
                                           TimerCase{"CancelledTimerNeverFires",
                                                     [](FakeClock &clock, QObject *ctx, QStringList &log) {
                                                         const auto id =
                                                             clock.singleShot(100, ctx, record(clock, log, u"x"_s));
                                                         // The canceller is due at 50, ahead of the timer it
                                                         // cancels at 100.
                                                         clock.singleShot(50, ctx, [&clock, id] { clock.cancel(id); });
                                                     },
                                                     {1000},
                                                     {}},
                                           TimerCase{
                                               "TimerStartedByACallbackFiresInTheSameAdvance",
                                               [](FakeClock &clock, QObject *ctx, QStringList &log) {
                                                   const qint64 start = clock.nowMs();
                                                   // The outer timer fires at 100 and schedules the
                                                   // inner one for 100 + 200 = 300. The first step only
                                                   // reaches 250, and the second step of 50 reaches
                                                   // 300.
                                                   clock.singleShot(100, ctx, [&clock, &log, ctx, start] {
                                                       clock.singleShot(200, ctx, [&clock, &log, start] {
                                                           log << QStringLiteral("inner@%1").arg(clock.nowMs() - start);
                                                       });
                                                   });
                                               },
                                               {250, 50},
                                               {u"inner@300"_s}},
                                           TimerCase{"RepeatingStopsWhenCancelledFromItsOwnCallback",
                                                     [](FakeClock &clock, QObject *ctx, QStringList &log) {
                                                         // The id lives in a shared_ptr so that the callback
                                                         // can capture it before repeating() returns the
                                                         // value. On the second tick, at 200, the callback
                                                         // cancels its own timer, so ticks 3 to 10 never
                                                         // come.
                                                         auto id = std::make_shared<FakeClock::TimerId>();
                                                         auto count = std::make_shared<int>(0);
                                                         *id = clock.repeating(100, ctx, [&clock, &log, id, count] {
                                                             log << QStringLiteral("tick%1").arg(++*count);
                                                             if (*count == 2)
                                                                 clock.cancel(*id);
                                                         });
                                                     },
                                                     {1000},
                                                     {u"tick1"_s, u"tick2"_s}}),
                         [](const ::testing::TestParamInfo<TimerCase> &info) { return std::string(info.param.name); });

// Destroying the context removes both of its timers from the pending count, yet advance still
// moves nowMs the full 1000.
TEST(FakeClock, TimerDiesWithItsContextAndTimeStillMoves)
{
    FakeClock clock;
    auto context = std::make_unique<QObject>();
    bool fired = false;
    clock.singleShot(100, context.get(), [&] { fired = true; });
    clock.repeating(100, context.get(), [&] { fired = true; });
    EXPECT_EQ(clock.pendingTimers(), 2);
    const qint64 start = clock.nowMs();

    context.reset();
    clock.advance(1000);

    EXPECT_FALSE(fired);
    EXPECT_EQ(clock.pendingTimers(), 0);
    EXPECT_EQ(clock.nowMs() - start, 1000);
}

// SystemClock uses real timers, so qWaitFor spins the event loop until the kept timer fires.
TEST(SystemClock, FiresOnTheEventLoopAndNotAfterItsContextDies)
{
    toolkit::SystemClock clock;
    QObject keeper;
    auto doomed = std::make_unique<QObject>();
    int kept = 0;
    int dropped = 0;
    int cancelled = 0;
    clock.singleShot(10, &keeper, [&] { ++kept; });
    clock.singleShot(10, doomed.get(), [&] { ++dropped; });
    const auto id = clock.repeating(5, &keeper, [&] { ++cancelled; });
    // The repeating timer is cancelled, and doomed is deleted, before any 5 or 10 ms interval can
    // pass.
    clock.cancel(id);
    doomed.reset();

    EXPECT_TRUE(QTest::qWaitFor([&] { return kept == 1; }, 5000));
    // This extra 30 ms gives a dropped or cancelled timer time to fire wrongly before the counts
    // are checked.
    QTest::qWait(30);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(cancelled, 0);
}
