#pragma once

#include <QCoreApplication>
#include <QEvent>

namespace testlib {

// Lets queued work run, then the deletions it asked for (deleteLater), then whatever those started.
inline void settleEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace testlib
