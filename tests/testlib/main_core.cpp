#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

// Tests of the lower layers run inside an event loop-capable application but link no widgets.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Let pooled work finish and pending deletions run while the application still exists, so no worker thread is
    // still running when the leak checker stops the process at exit.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
