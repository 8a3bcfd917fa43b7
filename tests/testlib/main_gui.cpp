#include <QApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

// Widget tests drive real widgets; ctest runs them with QT_QPA_PLATFORM=offscreen.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Let pooled work finish and pending deletions run while the application still exists, so no worker thread is
    // still running when the leak checker stops the process at exit.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
