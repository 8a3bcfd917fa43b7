// The date range of a list that opens on today: which clock it reads, and its move to the new day of a list left
// open overnight.
#include "lockedFiles/requests/today_range.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/values/app_deps.h"
#include "testlib/qt_printers.h"
#include "toolkit/clock.h"

using namespace Qt::StringLiterals;

namespace {

QDateTime shopMorning(int year, int month, int day)
{
    // 11:30 in the shop: far from its midnight either way.
    return QDateTime(QDate(year, month, day), QTime(6, 0), QTimeZone::utc());
}

// A list controller's range and day, with the clocks a screen may be handed.
struct RangeOwner {
    toolkit::Rx<QString> fromDate;
    toolkit::Rx<QString> toDate;
    toolkit::Rx<QString> fetchDay;
    toolkit::FakeClock globalClock{shopMorning(2024, 3, 5)};
    toolkit::FakeClock contextClock{shopMorning(2024, 7, 1)};
    AppContext context;
    std::unique_ptr<GlobalController> global;

    GlobalController *makeGlobal(toolkit::Clock *clock)
    {
        GlobalControllerSeams seams;
        seams.services.clock = clock;
        global = std::make_unique<GlobalController>(seams);
        return global.get();
    }

    QStringList range() const { return {fetchDay(), fromDate(), toDate()}; }
};

// Given the clocks a screen was handed, then its dates are read on the global controller's clock, else on the
// application's, else on the system's; a global controller gone since counts as none.
TEST(TodayRange, ReadsTheGlobalClockElseTheApplicationsElseTheSystems)
{
    enum class Global { WithClock, WithoutClock, None, Gone };
    const struct {
        const char *name;
        Global global;
        bool contextClock;
        const char *today; // null: the system's today
    } cases[] = {
        {"both clocks: the global controller's", Global::WithClock, true, "2024-03-05"},
        {"a global controller without one: the application's", Global::WithoutClock, true, "2024-07-01"},
        {"no global controller: the application's", Global::None, true, "2024-07-01"},
        {"the global controller gone: the application's", Global::Gone, true, "2024-07-01"},
        {"no clock anywhere: the system's", Global::None, false, nullptr},
        {"the global controller's alone", Global::WithClock, false, "2024-03-05"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RangeOwner owner;
        owner.context.services.clock = c.contextClock ? &owner.contextClock : nullptr;
        AppDeps deps{&owner.context, nullptr, nullptr};
        if (c.global != Global::None)
            deps.global = owner.makeGlobal(c.global == Global::WithClock ? &owner.globalClock : nullptr);
        TodayRange range(deps, owner.fromDate, owner.toDate, owner.fetchDay);
        if (c.global == Global::Gone)
            owner.global.reset();

        toolkit::Clock *expected = nullptr;
        if (c.global == Global::WithClock)
            expected = &owner.globalClock;
        else if (c.contextClock)
            expected = &owner.contextClock;
        EXPECT_EQ(range.clock(), expected);
        EXPECT_EQ(today_range::clockOf(owner.global.get(), &owner.context), expected);
        const QString today = c.today ? QString::fromLatin1(c.today) : date_time_handler::myTodayDate();
        EXPECT_EQ(range.today(), today);
        EXPECT_EQ(today_range::todayOn(expected), today);

        range.startToday();
        EXPECT_EQ(owner.range(), (QStringList{today, today, today}));
    }
}

// Given a list opened on today, when its pages are fetched through the day and past the shop's midnight, then a range
// chosen that day holds until the day turns; the first fetch of the new day puts the range and the day on it and
// starts the list over, once.
TEST(TodayRange, StartsOverOnceWhenTheShopsDayTurns)
{
    RangeOwner owner;
    TodayRange range(AppDeps{nullptr, nullptr, owner.makeGlobal(&owner.globalClock)}, owner.fromDate, owner.toDate,
                     owner.fetchDay);
    range.startToday();
    int startedOver = 0;
    const struct {
        const char *name;
        QDateTime now;
        bool choose; // a range is chosen in the drawer first
        bool turned;
        QStringList range; // day, from, to
        int startedOver;
    } fetches[] = {
        {"the morning it opened",
         shopMorning(2024, 3, 5),
         false,
         false,
         {u"2024-03-05"_s, u"2024-03-05"_s, u"2024-03-05"_s},
         0},
        {"a range chosen the same day",
         shopMorning(2024, 3, 5),
         true,
         false,
         {u"2024-03-05"_s, u"2024-02-01"_s, u"2024-02-10"_s},
         0},
        {"18:29 UTC, 23:59 in the shop",
         QDateTime(QDate(2024, 3, 5), QTime(18, 29), QTimeZone::utc()),
         false,
         false,
         {u"2024-03-05"_s, u"2024-02-01"_s, u"2024-02-10"_s},
         0},
        {"18:30 UTC, the shop's midnight",
         QDateTime(QDate(2024, 3, 5), QTime(18, 30), QTimeZone::utc()),
         false,
         true,
         {u"2024-03-06"_s, u"2024-03-06"_s, u"2024-03-06"_s},
         1},
        {"later that night",
         QDateTime(QDate(2024, 3, 5), QTime(22, 0), QTimeZone::utc()),
         false,
         false,
         {u"2024-03-06"_s, u"2024-03-06"_s, u"2024-03-06"_s},
         1},
        {"a week later, over a range chosen since",
         shopMorning(2024, 3, 13),
         true,
         true,
         {u"2024-03-13"_s, u"2024-03-13"_s, u"2024-03-13"_s},
         2},
    };
    for (const auto &f : fetches) {
        SCOPED_TRACE(f.name);
        owner.globalClock.setNow(f.now);
        if (f.choose) {
            owner.fromDate.set(u"2024-02-01"_s);
            owner.toDate.set(u"2024-02-10"_s);
        }
        EXPECT_EQ(range.startOverOnNewDay([&startedOver] { ++startedOver; }), f.turned);
        EXPECT_EQ(owner.range(), f.range);
        EXPECT_EQ(startedOver, f.startedOver);
    }

    // A list with nothing to start over still moves to the new day.
    owner.globalClock.setNow(shopMorning(2024, 3, 14));
    EXPECT_TRUE(range.startOverOnNewDay({}));
    EXPECT_EQ(owner.range(), (QStringList{u"2024-03-14"_s, u"2024-03-14"_s, u"2024-03-14"_s}));
}

} // namespace
