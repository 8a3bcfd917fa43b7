#include <memory>
#include <optional>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "toolkit/clock.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/bar_chart.h"
#include "toolkit/widgets/focus_ring.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/liquid_gauge.h"
#include "toolkit/widgets/lottie_view.h"
#include "toolkit/widgets/network_image.h"
#include "toolkit/widgets/zoomable_image_view.h"

namespace {

using toolkit::NetworkImageView;

TEST(LiquidGauge, WritesThePercentWithOneDecimal)
{
    toolkit::LiquidGauge gauge;
    const struct {
        double progress;
        const char *text;
    } cases[] = {{0, "0.0%"}, {42, "42.0%"}, {100, "100.0%"}, {7.25, "7.3%"}};
    for (const auto &c : cases) {
        gauge.setProgress(c.progress);
        EXPECT_EQ(gauge.text(), QLatin1String(c.text)) << c.progress;
    }
}

// Given seven bars on charts of several widths, each bar is 20 wide, stands on the plot's floor as high as its share of
// the axis, sits in an even share of the width with at least 15 between bars where the width allows, and the axis
// ends at a round number above the highest bar.
TEST(BarChart, BarsKeepTheirWidthAndSpreadEvenlyOverTheWidth)
{
    const QList<toolkit::BarChart::Bar> bars = {{1, 10, QStringLiteral("02-Mar")}, {2, 0, QStringLiteral("03-Mar")},
                                                {3, 45, QStringLiteral("04-Mar")}, {4, 3, QStringLiteral("05-Mar")},
                                                {5, 7, QStringLiteral("06-Mar")},  {6, 1, QStringLiteral("07-Mar")},
                                                {7, 38, QStringLiteral("08-Mar")}};
    toolkit::BarChart chart;
    chart.setBars(bars);
    EXPECT_EQ(chart.axisMaximum(), 50);
    EXPECT_EQ(chart.axisSteps(), (QList<qreal>{0, 10, 20, 30, 40, 50}));
    const int spaced = 7 * 20 + 6 * 15 + 44;
    EXPECT_GE(chart.sizeHint().width(), spaced);
    EXPECT_LE(chart.minimumSizeHint().width(), 7 * 20 + 44) << "a narrow page closes the bars up, never scrolls";
    for (const int width : {250, 700, 1200}) {
        SCOPED_TRACE(width);
        chart.resize(width, 360);
        const QRectF plot = chart.plotArea();
        EXPECT_EQ(plot.top(), 30) << "the positions' band";
        EXPECT_EQ(plot.right(), width - 44) << "the values' band";
        for (int i = 0; i < bars.size(); ++i) {
            const QRectF bar = chart.barRect(i);
            EXPECT_EQ(bar.width(), 20);
            EXPECT_DOUBLE_EQ(bar.bottom(), plot.bottom());
            EXPECT_NEAR(bar.height(), plot.height() * bars.at(i).value / 50, 0.01);
            EXPECT_NEAR(bar.center().x(), plot.left() + plot.width() / 7 * (i + 0.5), 0.01);
            if (i > 0 && width >= spaced) {
                EXPECT_GE(bar.left() - chart.barRect(i - 1).right(), 15);
            }
        }
    }
}

// Given a chart drawn once its animation has ended, a bar's top corners are rounded (the chart's colour shows there)
// while its middle is the bar's colour; a chart of bars all at 0 still has an axis to draw.
TEST(BarChart, DrawsRoundedBarsAndAnAxisForNothingButZeros)
{
    toolkit::BarChart::Look look;
    look.bar = QColor(0x00, 0x66, 0x88);
    look.animationMs = 1;
    toolkit::BarChart chart;
    chart.setLook(look);
    chart.setBars({{1, 10, QStringLiteral("a")}, {2, 10, QStringLiteral("b")}});
    chart.resize(300, 300);
    ASSERT_TRUE(QTest::qWaitFor([&chart] { return !chart.isAnimating(); }, 2000));
    QImage image(chart.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    chart.render(&image);
    const QRect bar = chart.barRect(0).toAlignedRect();
    EXPECT_EQ(image.pixelColor(bar.center()), look.bar);
    EXPECT_EQ(image.pixelColor(bar.center().x(), bar.top() + 2), look.bar);
    EXPECT_NE(image.pixelColor(bar.left(), bar.top()), look.bar) << "the top left corner is rounded off";
    EXPECT_NE(image.pixelColor(bar.right(), bar.top()), look.bar) << "the top right corner is rounded off";

    chart.setBars({{1, 0, QStringLiteral("a")}});
    EXPECT_EQ(chart.axisMaximum(), 1);
    EXPECT_TRUE(chart.barRect(0).isEmpty());
}

TEST(AutoFitLabel, ShrinksToFitButNotBelowTheSmallestSize)
{
    toolkit::AutoFitLabel label(QStringLiteral("Exchanged-Out and a good deal more text"));
    label.setPixelSizes(13, 8);
    EXPECT_EQ(label.fittedPixelSize(2000), 13);
    EXPECT_EQ(label.fittedPixelSize(5), 8);
    const int middle = label.fittedPixelSize(label.sizeHint().width() * 3 / 4);
    EXPECT_GT(middle, 8);
    EXPECT_LT(middle, 13);
}

// Given exactly the width it asks for, a label draws its whole text at its largest size, bold or not, and asks again
// when its font changes after it was laid out.
TEST(AutoFitLabel, TheWidthItAsksForHoldsTheWholeText)
{
    for (const bool bold : {false, true}) {
        for (const char *text : {"In-Stock", "Sold Out", "Exchanged-Out", "On-Hold", "354100002383619 | "}) {
            toolkit::AutoFitLabel label(QString::fromLatin1(text));
            QFont f = label.font();
            f.setBold(bold);
            label.setFont(f);
            label.setPixelSizes(13, 8);
            const int width = label.sizeHint().width();
            EXPECT_EQ(label.fittedPixelSize(width), 13) << text << bold;
            f.setPixelSize(13);
            EXPECT_EQ(QFontMetricsF(f).elidedText(label.text(), Qt::ElideRight, width), label.text()) << text << bold;
        }
    }
    toolkit::AutoFitLabel label(QStringLiteral("Exchanged-Out"));
    label.setPixelSizes(13, 8);
    const int plain = label.sizeHint().width();
    QFont wider = label.font();
    wider.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    label.setFont(wider);
    EXPECT_GT(label.sizeHint().width(), plain);
}

// Given a view at rest, when double-clicked, then it zooms to 2 over 200 ms of clock time, and back to 1 on the next.
TEST(ZoomableImageView, DoubleClickTogglesBetweenOneAndTwoOnTheClock)
{
    toolkit::FakeClock clock;
    toolkit::ZoomableImageView view(&clock, 200);
    view.resize(300, 300);

    QTest::mouseDClick(&view, Qt::LeftButton);
    EXPECT_EQ(view.scale(), 1.0);
    clock.advance(100);
    EXPECT_GT(view.scale(), 1.0);
    EXPECT_LT(view.scale(), 2.0);
    clock.advance(150);
    EXPECT_EQ(view.scale(), 2.0);
    EXPECT_FALSE(view.isAnimating());

    QTest::mouseDClick(&view, Qt::LeftButton);
    clock.advance(250);
    EXPECT_EQ(view.scale(), 1.0);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

// A double click during the animation starts again from the value reached: not exactly 1, so back to 1.
TEST(ZoomableImageView, DoubleClickDuringTheAnimationRestartsFromTheCurrentValue)
{
    toolkit::FakeClock clock;
    toolkit::ZoomableImageView view(&clock, 200);
    view.toggleZoom();
    clock.advance(112);
    const qreal reached = view.scale();
    ASSERT_GT(reached, 1.0);

    view.toggleZoom();
    clock.advance(16);
    EXPECT_LT(view.scale(), reached);
    EXPECT_GT(view.scale(), 1.0);
    clock.advance(300);
    EXPECT_EQ(view.scale(), 1.0);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(ZoomableImageView, GestureZoomOvershootsThenSpringsBackIntoBounds)
{
    toolkit::FakeClock clock;
    toolkit::ZoomableImageView view(&clock, 200);
    view.zoomBy(10);
    EXPECT_EQ(view.scale(), toolkit::ZoomableImageView::overshootMax);
    clock.advance(250);
    EXPECT_EQ(view.scale(), toolkit::ZoomableImageView::maxScale);

    view.zoomBy(0.01);
    EXPECT_EQ(view.scale(), toolkit::ZoomableImageView::overshootMin);
    clock.advance(250);
    EXPECT_EQ(view.scale(), toolkit::ZoomableImageView::minScale);
}

TEST(ZoomableImageView, ClockTimersEndWithTheView)
{
    toolkit::FakeClock clock;
    auto view = std::make_unique<toolkit::ZoomableImageView>(&clock, 200);
    view->toggleZoom();
    view.reset();
    clock.advance(500); // must not touch the deleted view
    EXPECT_EQ(clock.pendingTimers(), 0);
}

// An HTTP server that answers one request when the test says so.
class ImageServer {
public:
    ImageServer()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            m_socket = m_server.nextPendingConnection();
            QObject::connect(m_socket, &QTcpSocket::readyRead, m_socket, [this] { m_request += m_socket->readAll(); });
        });
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/media/picture.png").arg(m_server.serverPort()));
    }
    bool waitForRequest()
    {
        return QTest::qWaitFor([this] { return m_request.contains("\r\n\r\n"); }, 5000);
    }
    QByteArray request() const { return m_request; }

    void answer(int status, const QByteArray &body)
    {
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) +
                           " X\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(body.size()) +
                           "\r\nConnection: close\r\n\r\n" + body;
        m_socket->write(reply);
        m_socket->flush();
        m_socket->disconnectFromHost();
    }

    static QByteArray png(const QSize &size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private:
    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_request;
};

TEST(NetworkImageView, LoadsTheImageWithoutUsingACache)
{
    ImageServer server;
    NetworkImageView view;
    view.setUrl(server.url());
    EXPECT_EQ(view.status(), NetworkImageView::Status::Loading);
    ASSERT_TRUE(server.waitForRequest());
    EXPECT_TRUE(server.request().startsWith("GET /media/picture.png"));
    server.answer(200, ImageServer::png(QSize(30, 20)));

    ASSERT_TRUE(QTest::qWaitFor([&] { return view.status() == NetworkImageView::Status::Ready; }, 5000));
    EXPECT_EQ(view.image().size(), QSize(30, 20));
}

TEST(NetworkImageView, FailsOnAnErrorReplyOrBytesThatAreNoImage)
{
    for (const auto &[status, body] :
         {std::pair{404, QByteArray("missing")}, std::pair{200, QByteArray("not a png")}}) {
        ImageServer server;
        NetworkImageView view;
        view.setUrl(server.url());
        ASSERT_TRUE(server.waitForRequest());
        server.answer(status, body);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.status() == NetworkImageView::Status::Failed; }, 5000)) << status;
        EXPECT_TRUE(view.image().isNull());
    }
}

// Given a fetch in flight, when the view is deleted and the reply then arrives, nothing touches the dead view: the
// view's fetch was given up with it, and its end has been handled by the time the manager reports it.
TEST(NetworkImageView, SurvivesDeletionWhileTheFetchIsInFlight)
{
    QNetworkAccessManager network;
    const toolkit::FetchPolicy before = NetworkImageView::fetchPolicy();
    toolkit::FetchPolicy policy = before;
    policy.network = &network;
    NetworkImageView::setFetchPolicy(policy);
    std::optional<QNetworkReply::NetworkError> ended;
    QObject::connect(&network, &QNetworkAccessManager::finished, &network,
                     [&ended](QNetworkReply *reply) { ended = reply->error(); });

    ImageServer server;
    auto *view = new NetworkImageView;
    view->setUrl(server.url());
    ASSERT_TRUE(server.waitForRequest());
    delete view;
    server.answer(200, ImageServer::png(QSize(10, 10)));
    const bool finished = QTest::qWaitFor([&ended] { return ended.has_value(); }, 5000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    NetworkImageView::setFetchPolicy(before);
    ASSERT_TRUE(finished) << "the deleted view's fetch never ended";
    EXPECT_EQ(*ended, QNetworkReply::OperationCanceledError) << "the deleted view's fetch ran on to its reply";
}

TEST(NetworkImageView, ANewAddressDropsTheOldFetch)
{
    ImageServer first;
    ImageServer second;
    NetworkImageView view;
    view.setUrl(first.url());
    ASSERT_TRUE(first.waitForRequest());
    view.setUrl(second.url());
    ASSERT_TRUE(second.waitForRequest());
    second.answer(200, ImageServer::png(QSize(8, 8)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.status() == NetworkImageView::Status::Ready; }, 5000));
    EXPECT_EQ(view.image().size(), QSize(8, 8));
    EXPECT_EQ(view.url(), second.url());
}

// Sets the fetch policy of every image view for one test and puts the default back afterwards.
class PolicyForTest {
public:
    explicit PolicyForTest(toolkit::FetchPolicy policy) { NetworkImageView::setFetchPolicy(std::move(policy)); }
    ~PolicyForTest() { NetworkImageView::setFetchPolicy({}); }
    PolicyForTest(const PolicyForTest &) = delete;
    PolicyForTest &operator=(const PolicyForTest &) = delete;
};

// A manager that counts the requests it is asked to create.
class CountingNetwork : public QNetworkAccessManager {
public:
    int created = 0;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        ++created;
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

// Given a policy with its own manager and a cap, a picture within the cap loads through that manager, and one above it
// fails (the announced size is enough to stop it).
TEST(NetworkImageView, FetchesThroughThePolicysManagerAndRefusesPicturesAboveTheCap)
{
    const QByteArray picture = ImageServer::png(QSize(30, 20));
    CountingNetwork network;
    for (const auto &[cap, ready] : {std::pair{picture.size(), true}, std::pair{picture.size() - 1, false}}) {
        SCOPED_TRACE(cap);
        toolkit::FetchPolicy policy;
        policy.network = &network;
        policy.maxBytes = cap;
        PolicyForTest guard(policy);
        ImageServer server;
        NetworkImageView view;
        view.setUrl(server.url());
        ASSERT_TRUE(server.waitForRequest());
        server.answer(200, picture);
        const auto expected = ready ? NetworkImageView::Status::Ready : NetworkImageView::Status::Failed;
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.status() == expected; }, 5000));
        EXPECT_EQ(view.image().isNull(), !ready);
    }
    EXPECT_EQ(network.created, 2);
}

// Given a server that never answers, the fetch fails once the policy's time-out has passed.
TEST(NetworkImageView, GivesUpAfterThePolicysTimeOut)
{
    toolkit::FetchPolicy policy;
    policy.transferTimeout = std::chrono::milliseconds(300);
    PolicyForTest guard(policy);
    ImageServer server;
    NetworkImageView view;
    view.setUrl(server.url());
    ASSERT_TRUE(server.waitForRequest());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.status() == NetworkImageView::Status::Failed; }, 5000));
}

bool hasVisiblePixels(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// The application's own animations must load and draw something that moves.
TEST(LottieView, PlaysEveryAnimationOfTheAssets)
{
    const QDir folder(QStringLiteral(VARNELL_APP_ASSETS "/lottie"));
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        toolkit::LottieView view;
        ASSERT_TRUE(view.load(folder.absoluteFilePath(file))) << file.toStdString();
        EXPECT_GT(view.frameCount(), 1) << file.toStdString();
        const QImage first = view.renderFrame(0, QSize(100, 100));
        const QImage middle = view.renderFrame(view.frameCount() / 4, QSize(100, 100));
        EXPECT_TRUE(hasVisiblePixels(first)) << file.toStdString();
        EXPECT_NE(first, middle) << file.toStdString();

        const int last = view.frameCount() - 1;
        for (int i = 0; i < last; ++i)
            view.advanceFrame();
        EXPECT_EQ(view.currentFrame(), last);
        view.advanceFrame();
        EXPECT_EQ(view.currentFrame(), 0) << "loops";
    }
}

TEST(LottieView, RefusesWhatIsNoAnimation)
{
    toolkit::LottieView view;
    EXPECT_FALSE(view.loadFromData("{\"not\": \"lottie\"}"));
    EXPECT_FALSE(view.load(QStringLiteral("/nonexistent/animation.json")));
    EXPECT_FALSE(view.isLoaded());
    EXPECT_TRUE(view.renderFrame(0, QSize(10, 10)).isNull());
    view.advanceFrame();
    EXPECT_EQ(view.currentFrame(), 0);
}

} // namespace

namespace {

using toolkit::IconFont;

TEST(IconFont, EveryFamilyLoadsFromTheSystemFonts)
{
    for (IconFont::Family family :
         {IconFont::Family::FontAwesome, IconFont::Family::MaterialDesignIcons, IconFont::Family::MaterialIcons}) {
        EXPECT_TRUE(IconFont::available(family)) << IconFont::candidateFiles(family).join(u' ').toStdString();
    }
    // A symbol of each: Font Awesome's home, Google's home, the community set's home.
    EXPECT_TRUE(IconFont::supports(IconFont::Family::FontAwesome, 0xf015));
    EXPECT_TRUE(IconFont::supports(IconFont::Family::MaterialIcons, 0xe88a));
    EXPECT_TRUE(IconFont::supports(IconFont::Family::MaterialDesignIcons, 0xf2dc));
    EXPECT_FALSE(IconFont::supports(IconFont::Family::FontAwesome, U'a' + 0xe0000));
}

TEST(IconFont, CommunityIconsOfTheLaterNumberingDrawFromTheInstalledFont)
{
    using Family = IconFont::Family;
    const struct {
        char32_t asked;
        char32_t drawn;
    } cases[] = {
        {0xF0004, 0xF004}, // account
        {0xF02DC, 0xF2DC}, // home
        {0xF0110, 0xF110}, // cart
        {0xF2DC, 0xF2DC},  // already in the installed numbering
    };
    for (const auto &c : cases) {
        EXPECT_EQ(uint(IconFont::resolve(Family::MaterialDesignIcons, c.asked)), uint(c.drawn)) << uint(c.asked);
        EXPECT_TRUE(IconFont::supports(Family::MaterialDesignIcons, c.drawn)) << uint(c.drawn);
    }
    // Other families keep their code points.
    EXPECT_EQ(uint(IconFont::resolve(Family::MaterialIcons, 0xF0004)), 0xF0004U);
}

} // namespace

namespace {

// Given a window of a text field, a plain button, a tool button and a button that draws its own focus, when the user
// moves the focus with Tab, then the ring surrounds each button that draws none and shows on nothing else; it
// follows its button when the button moves and goes when it hides.
TEST(FocusRing, SurroundsTheKeyboardFocusWhereNothingElseShowsIt)
{
    toolkit::FocusRing focusRing;
    QWidget window;
    auto *field = new QLineEdit(&window);
    auto *plain = new QPushButton(QStringLiteral("Hold"), &window);
    auto *tool = new QToolButton(&window);
    tool->setFocusPolicy(Qt::TabFocus);
    auto *own = new QPushButton(QStringLiteral("Save"), &window);
    own->setProperty(toolkit::FocusRing::ownFocusProperty, true);
    auto *column = new QVBoxLayout(&window);
    for (QWidget *widget : std::initializer_list<QWidget *>{field, plain, tool, own})
        column->addWidget(widget);
    window.resize(400, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // A click's focus shows no ring: the pointer is where the user looks.
    QTest::mouseClick(plain, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), plain);
    EXPECT_EQ(focusRing.ring(), nullptr);

    field->setFocus();
    const struct {
        QWidget *focused;
        QWidget *ringed;
    } steps[] = {{plain, plain}, {tool, tool}, {own, nullptr}, {field, nullptr}};
    for (const auto &step : steps) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), step.focused) << step.focused->metaObject()->className();
        EXPECT_EQ(focusRing.target(), step.ringed) << step.focused->metaObject()->className();
        if (step.ringed) {
            ASSERT_NE(focusRing.ring(), nullptr);
            EXPECT_TRUE(focusRing.ring()->geometry().contains(step.ringed->geometry()));
            EXPECT_NE(focusRing.ring()->geometry(), step.ringed->geometry());
            EXPECT_TRUE(focusRing.ring()->testAttribute(Qt::WA_TransparentForMouseEvents));
        } else {
            EXPECT_EQ(focusRing.ring(), nullptr);
        }
    }

    // Following its widget.
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_EQ(focusRing.target(), plain);
    column->removeWidget(plain);
    plain->setGeometry(40, 40, 100, 30);
    EXPECT_TRUE(focusRing.ring()->geometry().contains(plain->geometry()));
    // At the edge of what it sits on, the ring stays inside it, along the button's own edge.
    plain->move(0, 0);
    EXPECT_TRUE(focusRing.ring()->geometry().contains(plain->geometry()));
    EXPECT_TRUE(window.rect().contains(focusRing.ring()->geometry()));
    plain->hide();
    EXPECT_NE(focusRing.target(), plain);
    EXPECT_EQ(focusRing.target(), QApplication::focusWidget()) << "the focus went on to the next button";
}

} // namespace
