/*
 * Checks a controller's lifecycle order. start runs onInit once, onReady follows only after the
 * event loop turns, and dispose runs onClose once and schedules deletion. A controller disposed
 * before the loop turns never runs onReady.
 */
#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

#include "toolkit/controller.h"

using namespace Qt::StringLiterals;

namespace {

class RecordingController : public toolkit::Controller {
public:
    explicit RecordingController(QStringList *log)
        : m_log(log)
    {}

protected:
    void onInit() override { *m_log << u"init"_s; }
    void onReady() override { *m_log << u"ready"_s; }
    void onClose() override { *m_log << u"close"_s; }

private:
    QStringList *m_log;
};

} // namespace

TEST(Controller, InitAtStartReadyWhenTheLoopTurnsCloseOnceOnDisposal)
{
    QStringList log;
    QPointer<RecordingController> controller = new RecordingController(&log);

    controller->start();
    // A second start is ignored: the log still holds one "init".
    controller->start();
    EXPECT_EQ(log, QStringList{u"init"_s});
    // The ready step is queued, so it runs only when events are processed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller->isReady());
    controller->dispose();
    // Disposing twice still logs "close" only once.
    controller->dispose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(log, (QStringList{u"init"_s, u"ready"_s, u"close"_s}));
    EXPECT_TRUE(controller.isNull());
}

TEST(Controller, DisposedBeforeReadyNeverBecomesReady)
{
    QStringList log;
    auto *controller = new RecordingController(&log);

    controller->start();
    controller->dispose();
    // The queued ready step arrives after disposal and must not log "ready".
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(log, (QStringList{u"init"_s, u"close"_s}));
}
