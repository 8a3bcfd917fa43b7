#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <optional>
#include <utility>

namespace toolkit {

// Calls `then` with the future's result once it has finished, from the event loop of `context`'s thread, unless
// `context` is destroyed first: the watcher is a child of `context` and dies with it, so no call reaches a receiver
// that is gone. The answer always arrives later, never inside this call, even when the future is already finished.
// A future that ends without a result (cancelled, or its task threw) gives std::nullopt.
template <class T, class F>
void whenFinished(QFuture<T> future, QObject *context, F then)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, then = std::move(then)]() mutable {
        std::optional<T> result;
        if (watcher->future().resultCount() > 0)
            result = watcher->future().result();
        watcher->deleteLater();
        then(std::move(result));
    });
    watcher->setFuture(std::move(future));
}

} // namespace toolkit
