#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "lockedFiles/common_tabs_display.h"
#include "toolkit/widgets/virtual_list.h"

#include "paint_watch.h"

namespace bench_support {

// Shows `shown` and returns once what `area` puts on screen has painted: its rows, or the placeholder that stands
// in for them (empty, offline or loading).
inline void showUntilListPainted(QWidget *shown, ListArea *area)
{
    PaintWatch watch(area->view() == ListArea::View::Rows ? area->list()->viewport() : area->placeholder());
    qApp->installEventFilter(&watch);
    shown->show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    qApp->removeEventFilter(&watch);
}

// Nanoseconds from the making of a `Screen` from `args` to the end of its constructor (its first paint, where the
// constructor waits for it), its destruction not counted.
template <class Screen, class... Args>
qint64 firstPaintNs(Args &&...args)
{
    QElapsedTimer timer;
    timer.start();
    Screen screen(std::forward<Args>(args)...);
    return timer.nsecsElapsed();
}

// The median of run times in nanoseconds, in milliseconds.
inline double medianMs(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return double(values[values.size() / 2]) / 1e6;
}

} // namespace bench_support
