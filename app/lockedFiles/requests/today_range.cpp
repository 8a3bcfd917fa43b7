/*
 * Picks the clock a screen reads today on, and keeps a list's date range on today. TodayRange
 * holds pointers to three observables of its controller and writes today's date into them, first
 * through startToday and then through startOverOnNewDay before each page.
 */
#include "lockedFiles/requests/today_range.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/values/app_deps.h"
#include "toolkit/clock.h"

namespace today_range {

toolkit::Clock *clockOf(const GlobalController *global, const AppContext *context)
{
    // The global controller's clock wins over the application's, so a controller that has both
    // reads one clock for its dates and its timers.
    if (global && global->services().clock)
        return global->services().clock;
    return context ? context->services.clock : nullptr;
}

QString todayOn(const toolkit::Clock *clock)
{
    return clock ? date_time_handler::myTodayDate(clock->now()) : date_time_handler::myTodayDate();
}

} // namespace today_range

TodayRange::TodayRange(const AppDeps &deps, toolkit::Rx<QString> &from, toolkit::Rx<QString> &to,
                       toolkit::Rx<QString> &day)
    : m_global(deps.global)
    , m_context(deps.context)
    , m_from(&from)
    , m_to(&to)
    , m_day(&day)
{}

toolkit::Clock *TodayRange::clock() const
{
    return today_range::clockOf(m_global.data(), m_context);
}

QString TodayRange::today() const
{
    return today_range::todayOn(clock());
}

void TodayRange::startToday()
{
    const QString today = this->today();
    m_from->set(today);
    m_to->set(today);
    m_day->set(today);
}

bool TodayRange::startOverOnNewDay(const std::function<void()> &startOver)
{
    const QString today = this->today();
    if (m_day->value() == today)
        return false;
    // The day is stored before the range, and both are set before `startOver` runs, so the
    // callback already sees today's range when it fetches again.
    m_day->set(today);
    m_from->set(today);
    m_to->set(today);
    if (startOver)
        startOver();
    return true;
}
