/*
 * Tests ConnectionBanner on a FakeClock in a shown 640×480 window. A banner spans the top edge and
 * hides 2000 ms after it appeared. A newer banner replaces the older one and keeps its own full
 * 2000 ms. Dismiss hides a banner and clears its timer. Hidden banners are deleted through
 * deferred deletion, so the fixture flushes those events on teardown.
 */
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"
#include "toolkit/clock.h"
#include "toolkit/widgets/connection_banner.h"

using namespace Qt::StringLiterals;
using toolkit::Banner;
using toolkit::ConnectionBanner;
using toolkit::MessageKind;

namespace {

class Banners : public ::testing::Test {
protected:
    Banners()
    {
        window.resize(640, 480);
        window.show();
    }

    // The destructor body runs before the members, so deleted-later banners are destroyed while
    // the window and the ConnectionBanner still exist.
    ~Banners() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // When no banner is current, this gives an empty string, which the timeline's "nothing shown"
    // steps compare against.
    QString shownMessage() const { return banners.current() ? banners.current()->message() : QString(); }

    toolkit::FakeClock clock;
    QWidget window;
    ConnectionBanner banners{&window, &clock};
};

} // namespace

TEST_F(Banners, ABannerSpansTheTopAndHidesTwoSecondsAfterItShowed)
{
    QSignalSpy hidden(&banners, &ConnectionBanner::hidden);
    QPointer<Banner> banner = banners.show(MessageKind::Success, u"You are Connected to Wifi"_s);
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(banner->width(), window.width());

    // At 1999 ms the banner is still current. One more ms reaches 2000, which hides it and emits
    // hidden once. The widget is only destroyed when deferred deletes are sent.
    clock.advance(1999);
    EXPECT_EQ(banners.current(), banner.data());
    clock.advance(1);
    EXPECT_EQ(banners.current(), nullptr);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(hidden.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(banner.isNull());
}

TEST_F(Banners, ANewerBannerKeepsItsFullTwoSecondsWhateverTheOlderOnesTimerDoes)
{
    const struct {
        qint64 atMs;
        const char *show; // shown at this moment, if any
        QString expected; // on screen after this moment
    } timeline[]{
        {0, "You are Connected to Wifi", u"You are Connected to Wifi"_s},
        {1500, "You are Connected to Ethernet", u"You are Connected to Ethernet"_s},
        {2000, nullptr, u"You are Connected to Ethernet"_s}, // the first banner's time: the second stays
        {3499, nullptr, u"You are Connected to Ethernet"_s},
        {3500, nullptr, QString()},
        {3600, "You are Connected to Mobile Data", u"You are Connected to Mobile Data"_s},
        {5600, nullptr, QString()},
    };
    // The Ethernet banner shown at 1500 lasts until 1500 + 2000 = 3500, and the Wifi banner's
    // timer at 2000 does not hide it. Mobile Data, shown at 3600, hides at 5600, after which no
    // timer is left.
    qint64 now = 0;
    for (const auto &step : timeline) {
        clock.advance(step.atMs - now);
        now = step.atMs;
        if (step.show)
            banners.show(MessageKind::Success, QString::fromUtf8(step.show));
        EXPECT_EQ(shownMessage(), step.expected) << "at " << step.atMs << " ms";
    }
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(Banners, DismissHidesTheBannerAndStopsItsTimer)
{
    Banner *banner = banners.show(MessageKind::Info, u"You are Connected to Bluetooth"_s);
    ASSERT_EQ(banner->dismissButton()->text(), u"Dismiss"_s);

    // A real mouse click on the Dismiss button must both clear the current banner and remove its
    // pending hide timer.
    QTest::mouseClick(banner->dismissButton(), Qt::LeftButton);

    EXPECT_EQ(banners.current(), nullptr);
    EXPECT_EQ(clock.pendingTimers(), 0);
}
