#include "lockedFiles/common_widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "lockedFiles/api_service.h"
#include "lockedFiles/common_utils_storage.h"
#include "lockedFiles/common_widgets_images.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/values/searchable_drop_down.h"
#include "modules/splash/views/app_logo.h"
#include "modules/walkthrough/views/walkthrough_view.h"
#include "testlib/fixtures.h"
#include "testlib/loopback_server.h"
#include "theme/material_theme.h"
#include "toolkit/clock.h"
#include "toolkit/key_value_store.h"
#include "toolkit/widgets/lottie_view.h"
#include "toolkit/widgets/network_image.h"
#include "toolkit/widgets/skeleton_list.h"
#include "toolkit/widgets/type_ahead_field.h"

using namespace Qt::StringLiterals;

namespace {

// The colour of the icon's fully opaque pixels (antialiased edges are left out).
QColor solidColourOf(const QIcon &icon)
{
    const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                return QColor::fromRgb(image.pixel(x, y));
    return {};
}

TEST(Symbols, EverySymbolIsInItsInstalledFont)
{
    using common_widgets::Symbol;
    for (Symbol symbol : {Symbol::Send, Symbol::Cancel, Symbol::TickCircle, Symbol::AddPhoto, Symbol::EditSquare})
        EXPECT_TRUE(common_widgets::hasSymbol(symbol)) << int(symbol);
}

TEST(RmButton, LooksAndPressesByState)
{
    const ColorScheme &scheme = MaterialTheme::active().colorScheme;
    const struct {
        ButtonState state;
        const char *text;
        bool busy;
        QColor background;
        QColor symbol; // invalid: no symbol
        bool runsAction;
    } cases[] = {
        {ButtonState::Idle, "Save", false, scheme.secondary, scheme.secondaryContainer, true},
        {ButtonState::Loading, "Loading", true, scheme.secondary, {}, false},
        {ButtonState::Fail, "Failed", false, QColor(0xE5, 0x73, 0x73), Qt::white, false},
        {ButtonState::Success, "", false, QColor(0x66, 0xBB, 0x6A), Qt::white, false},
    };
    toolkit::Rx<ButtonState> state(ButtonState::Loading);
    int presses = 0;
    RmButton button(
        QStringLiteral("Save"), [&] { ++presses; }, &state, 45, 200, 16);
    button.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(buttonStateName(c.state).toStdString());
        state.set(c.state);
        const toolkit::ProgressButton::Look &look = button.button()->look();
        EXPECT_EQ(button.state(), c.state);
        EXPECT_EQ(look.text, QLatin1String(c.text));
        EXPECT_EQ(look.busy, c.busy);
        EXPECT_EQ(look.background, c.background);
        EXPECT_EQ(look.icon.isNull(), !c.symbol.isValid());
        if (c.symbol.isValid()) {
            EXPECT_EQ(solidColourOf(look.icon), c.symbol);
        }

        // A click, and Space, Return and the keypad's Enter on the focused button: each presses it once, in the
        // idle state only.
        for (const Qt::Key key : {Qt::Key_unknown, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(key);
            const int before = presses;
            if (key == Qt::Key_unknown)
                QTest::mouseClick(button.button(), Qt::LeftButton);
            else
                QTest::keyClick(button.button(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_EQ(presses - before, c.runsAction ? 1 : 0);
        }
    }
    EXPECT_EQ(button.button()->size(), QSize(200, 45));
}

// The focused button shows a ring in its text colour inside its fill, in every look and either theme; without the
// focus the fill is plain there.
TEST(RmButton, TheFocusedButtonDrawsARing)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(other);
    auto *button = new RmButton(
        QStringLiteral("Save"), [] {}, nullptr, 45, 200, 16, &window);
    layout->addWidget(button);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    toolkit::ProgressButton *face = button->button();
    // On the ring's top edge, halfway along.
    const QPoint probe(face->width() / 2, 3);
    const auto colourAt = [face, probe] { return face->grab().toImage().pixelColor(probe); };

    other->setFocus();
    const QColor plain = colourAt();
    EXPECT_EQ(plain, face->look().background);
    face->setFocus();
    ASSERT_TRUE(face->hasFocus());
    EXPECT_EQ(colourAt(), face->look().foreground);
    other->setFocus();
    EXPECT_EQ(colourAt(), plain);
}

TEST(RmButton, EmptyLabelShowsTheSendSymbolAloneAndUnboundStaysIdle)
{
    int presses = 0;
    RmButton button(
        QString(), [&] { ++presses; }, nullptr, 40, 120, 14);
    button.show();
    EXPECT_EQ(button.state(), ButtonState::Idle);
    EXPECT_TRUE(button.button()->look().text.isEmpty());
    EXPECT_FALSE(button.button()->look().icon.isNull());
    QTest::mouseClick(button.button(), Qt::LeftButton);
    QTest::mouseClick(button.button(), Qt::LeftButton);
    EXPECT_EQ(presses, 2);
}

TEST(RmButton, WithoutAWidthTakesTheOfferedWidthLessTheMargins)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *button = new RmButton(QString(), {}, nullptr, 45, 0, 16);
    column->addWidget(button);
    window.resize(500, 200);
    window.show();
    column->activate();
    EXPECT_EQ(button->button()->size(), QSize(480, 45));
}

TEST(RmButton, OutlivesTheStateItWasBoundTo)
{
    auto state = std::make_unique<toolkit::Rx<ButtonState>>(ButtonState::Fail);
    int presses = 0;
    RmButton button(
        QStringLiteral("Save"), [&] { ++presses; }, state.get(), 40, 120, 14);
    button.show();
    state.reset();
    QTest::mouseClick(button.button(), Qt::LeftButton);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(button.state(), ButtonState::Fail);
}

TEST(ButtonState, NamesRoundTrip)
{
    for (ButtonState s : {ButtonState::Idle, ButtonState::Loading, ButtonState::Success, ButtonState::Fail})
        EXPECT_EQ(buttonStateFromName(buttonStateName(s)), s);
    EXPECT_EQ(buttonStateFromName(QStringLiteral("whatever")), ButtonState::Idle);
}

// Green, blue, amber and purple, in the shade of the theme in use: deep on the light theme, light on the dark.
TEST(StockCurrentStatus, TextAndColourByStatus)
{
    const bool dark = MaterialTheme::active().isDark();
    const QColor error = MaterialTheme::active().colorScheme.error;
    const struct {
        const char *status;
        const char *text;
        QColor light;
        QColor dark;
    } cases[] = {
        {"inStock", "In-Stock", QColor(0x1B, 0x5E, 0x20), QColor(0x66, 0xBB, 0x6A)},
        {"soldOut", "Sold Out", QColor(0x0D, 0x47, 0xA1), QColor(0x64, 0xB5, 0xF6)},
        {"returned", "Returned", QColor(0x7A, 0x5C, 0x00), QColor(0xFF, 0xC1, 0x07)},
        {"exchangedOut", "Exchanged-Out", QColor(0x7B, 0x1F, 0xA2), QColor(0xCE, 0x93, 0xD8)},
        {"", "On-Hold", error, error},
        {"onHold", "On-Hold", error, error},
        {"INSTOCK", "On-Hold", error, error},
    };
    for (const auto &c : cases) {
        StockCurrentStatus label(QLatin1String(c.status));
        EXPECT_EQ(label.text(), QLatin1String(c.text)) << c.status;
        EXPECT_EQ(label.colour(), dark ? c.dark : c.light) << c.status;
        EXPECT_TRUE(label.font().bold());
        EXPECT_EQ(label.fittedPixelSize(1000), 13);
        EXPECT_EQ(label.fittedPixelSize(1), 8);
    }
    const AppTheme before = MaterialTheme::active();
    StockCurrentStatus label(QStringLiteral("inStock"));
    MaterialTheme::apply(dark ? MaterialTheme().light() : MaterialTheme().dark());
    EXPECT_EQ(label.colour(), dark ? cases[0].light : cases[0].dark);
    MaterialTheme::apply(before);
}

TEST(StockCurrentStatus, FollowsTheThemesErrorColour)
{
    const AppTheme before = MaterialTheme::active();
    StockCurrentStatus label(QStringLiteral("other"));
    const AppTheme light = MaterialTheme().light();
    MaterialTheme::apply(light);
    EXPECT_EQ(label.colour(), light.colorScheme.error);
    MaterialTheme::apply(before);
    EXPECT_EQ(label.colour(), before.colorScheme.error);
}

// How many cells of one kind share the first line of a window `width` wide.
template <typename Cell>
int cellsPerLine(int width)
{
    QWidget window;
    auto *grid = new toolkit::ColumnGridLayout(&window);
    QList<QWidget *> cells;
    for (int i = 0; i < 6; ++i) {
        cells.append(new Cell(new QLineEdit));
        grid->addWidget(cells.last());
    }
    window.resize(width, 600);
    grid->setGeometry(window.rect());
    int count = 0;
    for (QWidget *cell : cells)
        count += cell->y() == cells.first()->y() ? 1 : 0;
    return count;
}

TEST(TwelveColumnGrid, CellsPerLineByWindowWidth)
{
    const struct {
        int width;
        int one, two, three;
    } cases[] = {
        {500, 1, 1, 1}, {595, 1, 1, 1}, {596, 1, 2, 2}, {700, 1, 2, 2}, {896, 1, 2, 2}, {897, 1, 2, 3}, {1200, 1, 2, 3},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cellsPerLine<OnePart>(c.width), c.one) << c.width;
        EXPECT_EQ(cellsPerLine<TwoPart>(c.width), c.two) << c.width;
        EXPECT_EQ(cellsPerLine<ThreePart>(c.width), c.three) << c.width;
    }
}

// The spans follow the window, not the card: a card 450 wide in a 1200-wide window still holds three per line,
// each a twelfth of the card times four, with 5 pixels around the child; narrowing the window alone makes it two.
TEST(TwelveColumnGrid, SpansFollowTheWindowAndWidthsTheCard)
{
    QWidget window;
    window.resize(1200, 800);
    auto *column = new QVBoxLayout(&window);
    QList<QWidget *> fields;
    for (int i = 0; i < 3; ++i)
        fields.append(new QLineEdit);
    auto *card = new MyCard(true, QStringLiteral("Bill Details"), {},
                            {new ThreePart(fields[0]), new ThreePart(fields[1]), new ThreePart(fields[2])});
    card->setFixedWidth(450);
    column->addWidget(card, 0, Qt::AlignLeft | Qt::AlignTop);
    window.show();
    column->activate();
    const auto cell = [&](int i) { return fields[i]->parentWidget(); };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cell(i)->width(), 150);
        EXPECT_EQ(fields[i]->width(), 140);
        EXPECT_EQ(cell(i)->y(), cell(0)->y());
    }
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Bill Details"));

    window.resize(700, 800);
    QCoreApplication::sendPostedEvents();
    ASSERT_GE(window.width(), 596);
    ASSERT_LT(window.width(), 897);
    EXPECT_EQ(cell(1)->y(), cell(0)->y());
    EXPECT_GT(cell(2)->y(), cell(0)->y());
    EXPECT_EQ(cell(0)->width(), 225);
}

TEST(MyTextAvatar, LettersOfTheText)
{
    const struct {
        const char *text;
        const char *letters;
    } cases[] = {
        {"Ravi Kumar", "RK"}, {"ravi", "R"}, {"amit shah verma", "AS"}, {"  neha  singh ", "NS"},
        {"9876 Store", "XS"}, {"123", "X"},  {"#1 Mobiles", "XM"},      {"", "X"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MyTextAvatar::lettersOf(QLatin1String(c.text)), QLatin1String(c.letters)) << c.text;

    MyTextAvatar avatar(QStringLiteral("staff member"), MyTextAvatar::Shape::Circle, 80);
    EXPECT_EQ(avatar.letters(), QStringLiteral("SM"));
    EXPECT_EQ(avatar.size(), QSize(80, 80));
}

TEST(SkeletonLoader, TwelveRowCardsWithTheirPlaceholderTexts)
{
    std::unique_ptr<QScrollArea> loader(common_widgets::buildSkeletonLoader());
    auto *list = loader->findChild<toolkit::SkeletonList *>(QStringLiteral("skeletonList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 12);
    EXPECT_EQ(list->rows().first().title, QStringLiteral("Item number 0 as title"));
    EXPECT_EQ(list->rows().last().title, QStringLiteral("Item number 11 as title"));
    for (const auto &row : list->rows()) {
        EXPECT_EQ(row.subtitle, QStringLiteral("Subtitle here"));
        EXPECT_EQ(row.trailingSize, 32);
    }
    // Placeholders only: nothing in the loader is readable text.
    EXPECT_TRUE(loader->findChildren<QLabel *>().isEmpty());
}

TEST(UploadTiles, GaugeFollowsTheUploadProgress)
{
    toolkit::Rx<double> progress(0);
    UploadingImageArea tile(progress);
    EXPECT_EQ(tile.text(), QStringLiteral("0.0%"));
    progress.set(42);
    EXPECT_EQ(tile.text(), QStringLiteral("42.0%"));
    EXPECT_EQ(tile.size(), QSize(120, 120));
}

TEST(UploadTiles, PickAndRemoveRunTheirActions)
{
    int picks = 0;
    UploadImageArea pick([&] { ++picks; });
    EXPECT_EQ(pick.size(), QSize(300, 80));
    QTest::mouseClick(&pick, Qt::LeftButton);
    EXPECT_EQ(picks, 1);

    int removals = 0;
    UploadedImageArea uploaded([&] { ++removals; }, QUrl());
    auto *remove = uploaded.findChild<QToolButton *>(QStringLiteral("removeImage"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->pos(), QPoint(0, 0));
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(uploaded.image()->width(), 200);
}

// The uploaded tile shows the stored picture 200 wide, as tall as its proportions make it.
TEST(UploadTiles, UploadedImageIs200WideAtItsProportions)
{
    QImage picture(400, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(file));
    UploadedImageArea uploaded({}, QUrl::fromLocalFile(file));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return uploaded.image()->status() == toolkit::NetworkImageView::Status::Ready; }, 5000));
    EXPECT_EQ(uploaded.image()->size(), QSize(200, 50));
}

// Pictures from the media server follow the REST client's policy: over https they trust the extra authority the
// client trusts (and only with it), and one larger than an upload may be is refused.
TEST(MediaPictures, FollowTheRestClientsCertificateAuthorityAndSizeCap)
{
    const QString dir = testlib::fixturesDir() + u"/api_service/"_s;
    LoopbackServer server(QString(dir + u"loopback_server.pem"_s).toStdString(),
                          QString(dir + u"loopback_server.key"_s).toStdString());
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    LoopbackServer::Reply reply = LoopbackServer::Reply::with(200, png.toStdString());
    reply.contentType = "image/png";
    server.script("profilePicture/logo.png", reply);
    const QUrl url(server.apiBase() + u"profilePicture/logo.png"_s);

    struct Case {
        const char *label;
        QString caFile;
        qint64 cap;
        toolkit::NetworkImageView::Status status;
    };
    const Case cases[] = {
        {"platform authorities only", QString(), 3'000'000, toolkit::NetworkImageView::Status::Failed},
        {"the client's extra authority", dir + u"extra_ca.pem"_s, 3'000'000, toolkit::NetworkImageView::Status::Ready},
        {"larger than the cap", dir + u"extra_ca.pem"_s, png.size() - 1, toolkit::NetworkImageView::Status::Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ApiEnvironment environment(ApiSettings::fromValues(server.apiBase(), QString(), c.caFile));
        ASSERT_TRUE(environment.settings().isValid());
        toolkit::NetworkImageView::setFetchPolicy(environment.fetchPolicy(c.cap));
        toolkit::NetworkImageView view;
        view.setUrl(url);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.status() == c.status; }, 5000));
        EXPECT_EQ(toolkit::NetworkImageView::fetchPolicy().network, environment.network());
    }
    toolkit::NetworkImageView::setFetchPolicy({});
}

TEST(ZoomImages, EnlargedWidthIsHalfTheWindowAbove1000)
{
    EXPECT_EQ(ZoomImage::enlargedWidth(800), 800);
    EXPECT_EQ(ZoomImage::enlargedWidth(1000), 1000);
    EXPECT_EQ(ZoomImage::enlargedWidth(1001), 500);
}

TEST(ZoomImages, DoubleTapImageTogglesOneAndTwoOnVirtualTime)
{
    toolkit::FakeClock clock;
    ZoomDoubleTapImage image(QUrl(), &clock);
    QTest::mouseDClick(&image, Qt::LeftButton);
    clock.advance(ZoomDoubleTapImage::animationMs);
    EXPECT_EQ(image.scale(), 2.0);
    QTest::mouseDClick(&image, Qt::LeftButton);
    clock.advance(ZoomDoubleTapImage::animationMs);
    EXPECT_EQ(image.scale(), 1.0);
}

TEST(ZoomImages, ClickOpensTheEnlargedView)
{
    QWidget window;
    window.resize(800, 600);
    auto *child = new QLabel(QStringLiteral("picture"), &window);
    auto *zoom = new ZoomImage(child, {}, &window);
    window.show();
    QTest::mouseClick(zoom, Qt::LeftButton);
    auto *dialog = window.findChild<QDialog *>(QStringLiteral("zoomImageDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
}

TEST(ListTrailingIcon, EditButtonRunsItsAction)
{
    int edits = 0;
    ListTrailingIcon icon([&] { ++edits; });
    EXPECT_EQ(icon.toolTip(), QStringLiteral("Edit Data"));
    EXPECT_EQ(icon.iconSize(), QSize(32, 32));
    QTest::mouseClick(&icon, Qt::LeftButton);
    EXPECT_EQ(edits, 1);
}

TEST(WrapPageWithUnfocusSafeArea, AClickBesideTheControlsClearsTheFocus)
{
    auto *page = new QWidget;
    auto *box = new QVBoxLayout(page);
    auto *field = new QLineEdit;
    box->addWidget(field);
    box->addStretch();
    WrapPageWithUnfocusSafeArea wrapper(false, page);
    wrapper.resize(300, 300);
    wrapper.show();
    QApplication::setActiveWindow(&wrapper);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wrapper));
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());

    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(150, 250));
    EXPECT_FALSE(field->hasFocus());
}

TEST(EmptyFailureNoInternetView, PlaysTheAssetAndShowsTheTexts)
{
    common_widgets::setAssetsFolder(QStringLiteral(VARNELL_APP_ASSETS));
    for (const char *asset :
         {common_widgets::kEmptyAnimation, common_widgets::kFailureAnimation, common_widgets::kNoInternetAnimation}) {
        EmptyFailureNoInternetView view(QStringLiteral("No Internet"), QStringLiteral("Check your connection"),
                                        QLatin1String(asset));
        EXPECT_TRUE(view.animation()->isLoaded()) << asset;
        EXPECT_EQ(view.animation()->size(), QSize(250, 250));
        EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("emptyTitle"))->text(), QStringLiteral("No Internet"));
        EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("emptySubtitle"))->text(),
                  QStringLiteral("Check your connection"));
    }
}

// The mean lightness (0 to 255) of the picture's opaque pixels.
int inkLightness(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255) {
                sum += QColor::fromRgb(image.pixel(x, y)).lightness();
                ++count;
            }
        }
    }
    return count ? int(sum / count) : -1;
}

// The splash, sign-in, update and sign-up pages show the application's logo of the chosen theme: a shipped picture,
// dark ink on the light theme and light ink on the dark one, never the empty slot or the name in plain type.
TEST(AppLogo, ShowsTheShippedPictureOfEachTheme)
{
    common_widgets::setAssetsFolder(QStringLiteral(VARNELL_APP_ASSETS));
    QTemporaryDir folder;
    toolkit::KeyValueContainer styleBox(u"varnellStyleBox"_s, folder.filePath(u"style.json"_s));
    AppContext context;
    context.styleBox = &styleBox;
    QImage pictures[2];
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ASSERT_TRUE(common_utils::setStyleStorage(&context, u"isDarkMode"_s, dark));
        std::unique_ptr<QWidget> logo(makeAppLogo(&context, 120));
        auto *label = qobject_cast<QLabel *>(logo.get());
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().isEmpty());
        const QPixmap picture = label->pixmap();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.height(), 120);
        EXPECT_GT(picture.width(), picture.height());
        pictures[dark ? 1 : 0] = picture.toImage();
    }
    EXPECT_LT(inkLightness(pictures[0]), 128);
    EXPECT_GT(inkLightness(pictures[1]), 128);
}

// The walkthrough's pages show their shipped pictures in a box 30 % of the window's height, 10 % from its top; a
// missing file leaves no empty slot: the picture is drawn instead.
TEST(WalkthroughPictures, ShowTheShippedFilesInTheirBoxOrAreDrawnWithoutThem)
{
    QTemporaryDir empty;
    for (const bool shipped : {true, false}) {
        SCOPED_TRACE(shipped ? "shipped" : "missing");
        common_widgets::setAssetsFolder(shipped ? QStringLiteral(VARNELL_APP_ASSETS) : empty.path());
        WalkthroughView view(nullptr);
        view.resize(1000, 700);
        view.show();
        QCoreApplication::processEvents();
        const QList<QWidget *> pictures = view.findChildren<QWidget *>(u"walkthroughPicture"_s);
        ASSERT_EQ(pictures.size(), 3);
        for (QWidget *picture : pictures)
            EXPECT_EQ(picture->property("fromAsset").toBool(), shipped);
        const QRect box(pictures.first()->mapTo(&view, QPoint(0, 0)), pictures.first()->size());
        EXPECT_NEAR(box.top(), 70, 3);
        EXPECT_NEAR(box.height(), 210, 3);
        EXPECT_EQ(view.findChild<QWidget *>(u"walkthroughPages"_s)->height(), 490);
    }
    common_widgets::setAssetsFolder(QStringLiteral(VARNELL_APP_ASSETS));
}

TEST(SearchableDropDown, EntriesAreTheSameWhenTheirIdsAre)
{
    const SearchableDropDown a{QStringLiteral("61a"), QStringLiteral("mobile"), QStringLiteral("Mobile"),
                               QStringLiteral("18%")};
    SearchableDropDown b = a;
    b.mainValue = QStringLiteral("Renamed");
    EXPECT_EQ(a, b);
    b.id = QStringLiteral("61b");
    EXPECT_NE(a, b);
}

TEST(PressOnEnter, EnterOnATypeAheadRunsTheActionAndLeavesNoLateListOverTheNextField)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *sku = new toolkit::TypeAheadField;
    auto *price = new QLineEdit;
    column->addWidget(sku);
    column->addWidget(price);
    sku->setMinimumChars(2);
    toolkit::TypeAheadField::Reply late;
    sku->setSuggestionSource([&late](const QString &, const toolkit::TypeAheadField::Reply &reply) { late = reply; });
    int pressed = 0;
    common_widgets::pressOnEnter(sku->lineEdit(), [&pressed, price] {
        ++pressed;
        price->setFocus();
    });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Given a code typed and ended with Enter before its suggestions came
    sku->lineEdit()->setFocus();
    QTest::keyClicks(sku->lineEdit(), QStringLiteral("3598"));
    ASSERT_TRUE(late);
    QTest::keyClick(sku->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    // When they come while the focus is still being moved on, then no list opens for the finished code
    sku->lineEdit()->setFocus();
    late({QStringLiteral("359876")});
    QCoreApplication::processEvents();
    EXPECT_FALSE(sku->completer()->popup()->isVisible());
    EXPECT_EQ(sku->text(), QStringLiteral("3598"));
}

} // namespace
