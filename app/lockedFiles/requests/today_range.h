#pragma once

#include <functional>

#include <QPointer>
#include <QString>

#include "toolkit/rx.h"

class GlobalController;
struct AppContext;
struct AppDeps;

namespace toolkit {
class Clock;
}

namespace today_range {

// The clock of a screen's dates and timers: the global controller's, else the application's; null when neither has
// one (a controller built bare). Neither pointer is kept.
toolkit::Clock *clockOf(const GlobalController *global, const AppContext *context);

// Today as "y-MM-dd" in the shop's zone, read on `clock`, or on the system's clock when there is none.
QString todayOn(const toolkit::Clock *clock);

} // namespace today_range

// The date range of a list that opens on today's records: the screen's clock, today, and the move to the new day of
// a list left open overnight. The range and the day are the controller's own observables (each screen keeps the
// names its screen gives them); they are members of the same controller, so they outlive this object, which is
// built after them. The global controller is guarded and the context outlives every screen controller.
class TodayRange {
public:
    // `from`, `to`: the range, "y-MM-dd", inclusive; `day`: the day ("y-MM-dd") the range was last set to today.
    TodayRange(const AppDeps &deps, toolkit::Rx<QString> &from, toolkit::Rx<QString> &to, toolkit::Rx<QString> &day);

    toolkit::Clock *clock() const;
    QString today() const;

    // The range and its day set to today: a list's first range.
    void startToday();

    // Called before each page is fetched: on a new day the range goes back to today, so a screen left open overnight
    // shows the new day whatever range was chosen the day before, and `startOver` runs, so the list goes on from the
    // new day's first page instead of adding it to pages of the old range (a reply still under way for the old range
    // must be dropped there too). Returns whether the day had turned.
    bool startOverOnNewDay(const std::function<void()> &startOver);

private:
    QPointer<GlobalController> m_global;
    AppContext *m_context;
    toolkit::Rx<QString> *m_from;
    toolkit::Rx<QString> *m_to;
    toolkit::Rx<QString> *m_day;
};
