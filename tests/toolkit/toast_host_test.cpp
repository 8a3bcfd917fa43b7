/*
 * Tests cover the toast host, which stacks message toasts at a window's top-right corner and
 * closes each on a fake clock. The fixture shows an 800x600 window and builds the host on it with
 * a FakeClock, so clock.advance drives every close. texts lists the toast texts in stacking order.
 * The tests cover the name-to-kind mapping, layout and timed closing, the close button, narrow
 * windows and plain text, clicks passing through to widgets beneath, and staying above children
 * added later.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"
#include "toolkit/clock.h"
#include "toolkit/widgets/toast_host.h"

using namespace Qt::StringLiterals;
using toolkit::MessageKind;
using toolkit::Toast;
using toolkit::ToastHost;

namespace {

class Toasts : public ::testing::Test {
protected:
    Toasts()
    {
        window.resize(800, 600);
        window.show();
    }

    // Objects queued for deferred deletion during the test are destroyed here, while the window
    // and host still exist.
    ~Toasts() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QStringList texts() const
    {
        QStringList list;
        for (Toast *toast : host.toasts())
            list << toast->text();
        return list;
    }

    toolkit::FakeClock clock;
    QWidget window;
    // host is declared after clock and window, so both exist when it is built and are destroyed
    // after it.
    ToastHost host{&window, &clock};
};

} // namespace

TEST(MessageKind, NamesMapToKindsAndAnythingElseIsSuccess)
{
    // The match is exact and case-sensitive: "Error", an unknown name and a null string all give
    // Success.
    const QList<std::pair<QString, MessageKind>> cases{
        {u"success"_s, MessageKind::Success}, {u"error"_s, MessageKind::Error},   {u"warning"_s, MessageKind::Warning},
        {u"info"_s, MessageKind::Info},       {u"Error"_s, MessageKind::Success}, {u"failure"_s, MessageKind::Success},
        {QString(), MessageKind::Success},
    };
    for (const auto &[name, kind] : cases)
        EXPECT_EQ(toolkit::messageKindFromName(name), kind) << name.toStdString();
}

TEST_F(Toasts, StackDownwardsAtTheTopRightAndCloseEachFiveSecondsAfterItAppeared)
{
    // Given three toasts shown one second apart
    host.show(MessageKind::Success, u"Saved"_s);
    clock.advance(1000);
    host.show(MessageKind::Error, u"Server Not Available!"_s);
    clock.advance(1000);
    host.show(MessageKind::Warning, u"Not allowed"_s);

    const QList<Toast *> shown = host.toasts();
    ASSERT_EQ(shown.size(), 3);
    // The first toast sits margin below the top, and each next one sits below the previous by its
    // height plus spacing. right() is x + width - 1, hence the - 1 in the right-edge check.
    int expectedTop = ToastHost::margin;
    for (Toast *toast : shown) {
        EXPECT_TRUE(toast->isVisible());
        EXPECT_EQ(toast->geometry().right(), window.width() - ToastHost::margin - 1);
        EXPECT_EQ(toast->width(), ToastHost::maxWidth);
        EXPECT_EQ(toast->y(), expectedTop);
        expectedTop += toast->height() + ToastHost::spacing;
    }

    // Then each closes five seconds after it appeared, the ones below moving up
    const struct {
        qint64 atMs;
        QStringList remaining;
    } timeline[]{
        {4999, {u"Saved"_s, u"Server Not Available!"_s, u"Not allowed"_s}},
        {5000, {u"Server Not Available!"_s, u"Not allowed"_s}},
        {5999, {u"Server Not Available!"_s, u"Not allowed"_s}},
        {6000, {u"Not allowed"_s}},
        {7000, {}},
    };
    // The toasts appeared at 0, 1000 and 2000 ms, so a five-second life closes them at 5000, 6000
    // and 7000. The timeline checks 1 ms before and exactly at each close.
    qint64 now = 2000;
    for (const auto &step : timeline) {
        clock.advance(step.atMs - now);
        now = step.atMs;
        EXPECT_EQ(texts(), step.remaining) << "at " << step.atMs << " ms";
        if (!host.toasts().isEmpty()) {
            // After each close the toast now on top has moved up to the margin.
            EXPECT_EQ(host.toasts().constFirst()->y(), ToastHost::margin) << "at " << step.atMs << " ms";
        }
    }
    // Once every toast has closed, no timer is left on the clock.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(Toasts, ItsCloseControlClosesThatToastOnlyAndTheOthersKeepTheirOwnTime)
{
    Toast *first = host.show(MessageKind::Info, u"first"_s);
    clock.advance(1000);
    host.show(MessageKind::Info, u"second"_s);
    // The spy is made after both toasts are shown, so it counts only closes.
    QSignalSpy closed(&host, &ToastHost::toastClosed);

    ASSERT_NE(first->closeButton(), nullptr);
    QTest::mouseClick(first->closeButton(), Qt::LeftButton);
    EXPECT_EQ(texts(), QStringList{u"second"_s});
    EXPECT_EQ(host.toasts().constFirst()->y(), ToastHost::margin);
    EXPECT_EQ(closed.count(), 1);

    // The second toast, shown at 1000, still closes at 6000: removing the first moves it up
    // without changing its time.
    clock.advance(3999); // t = 4999
    EXPECT_EQ(texts(), QStringList{u"second"_s});
    clock.advance(1001); // t = 6000
    EXPECT_TRUE(host.toasts().isEmpty());
    EXPECT_EQ(closed.count(), 2);
}

TEST_F(Toasts, FitANarrowWindowFollowItsWidthAndShowTextAsPlainText)
{
    window.resize(200, 400);
    Toast *toast = host.show(MessageKind::Error, u"<b>NotAcceptable</b>"_s);
    // In a 200 px window the toast width is 200 minus both margins, which is less than maxWidth.
    EXPECT_EQ(toast->width(), 200 - 2 * ToastHost::margin);
    // Plain text format makes the label show markup such as the tags literally.
    EXPECT_EQ(toast->findChild<QLabel *>(u"toastText"_s)->textFormat(), Qt::PlainText);

    window.resize(900, 400);
    // Processing events lets the host react to the resize, moving the toast to the new right edge.
    QCoreApplication::processEvents();
    EXPECT_EQ(toast->geometry().right(), 900 - ToastHost::margin - 1);
}

TEST_F(Toasts, LetAClickBesideTheirCloseControlReachTheWidgetBeneath)
{
    // Given a button under the top-right corner of the window, where toasts appear, and a toast over it
    auto *beneath = new QPushButton(u"Tab"_s, &window);
    // The 420x160 button at the top right is large enough to contain the toast, as checked below.
    beneath->setGeometry(window.width() - 420, 0, 420, 160);
    beneath->show();
    QSignalSpy pressed(beneath, &QPushButton::clicked);
    Toast *toast = host.show(MessageKind::Success, u"Saved"_s);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(beneath->geometry().contains(toast->geometry()));

    // When the user clicks the toast's text, the middle of its card, its symbol
    const QPoint points[] = {toast->geometry().center(), toast->geometry().topLeft() + QPoint(28, 20),
                             toast->geometry().bottomRight() - QPoint(40, 6)};
    for (const QPoint &point : points)
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, point);

    // Then every click reached the button and the toast stays for its time
    EXPECT_EQ(pressed.count(), 3);
    EXPECT_EQ(texts(), QStringList{u"Saved"_s});

    // And its close control, through the window like any click, closes it
    const QPoint close = toast->closeButton()->geometry().center();
    // The close button is the widget found at its own centre, so within the toast only it takes
    // the mouse.
    EXPECT_EQ(window.childAt(close), toast->closeButton());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, close);
    EXPECT_TRUE(host.toasts().isEmpty());
    // The click that closes the toast does not also reach the button.
    EXPECT_EQ(pressed.count(), 3);
}

TEST_F(Toasts, StayAboveAWidgetAddedToTheWindowLater)
{
    Toast *toast = host.show(MessageKind::Success, u"Saved"_s);
    auto *page = new QWidget(&window);
    page->setGeometry(window.rect());
    page->show();

    // The toast is drawn over the page; its close control is still the one thing there that takes the mouse.
    EXPECT_GT(window.children().indexOf(toast), window.children().indexOf(page));
    EXPECT_EQ(window.childAt(toast->closeButton()->geometry().center()), toast->closeButton());
}
