#include "modules/dashboard/views/dashboard_view.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "dashboard_support.h"
#include "lockedFiles/common_widgets.h"
#include "modules/dashboard/views/dashboard_actions.h"
#include "modules/dashboard/widgets/dashboard_bars.h"
#include "modules/dashboard/widgets/right_side_bar_main.h"
#include "modules/dashboard/widgets/side_bar_options_list.h"
#include "testlib/qt_printers.h"
#include "theme/colour_pairs.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/auto_fit_label.h"

using namespace Qt::StringLiterals;

namespace {

using json = nlohmann::ordered_json;

class DashboardViewTest : public DashboardFixture {
protected:
    std::unique_ptr<DashboardView> view;

    void showView(int width)
    {
        view = std::make_unique<DashboardView>(dashboard.get());
        view->resize(width, 640);
        view->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        view.reset();
        DashboardFixture::TearDown();
    }

    template <class T = QWidget>
    T *find(const char *name) const
    {
        return view->findChild<T *>(QString::fromLatin1(name));
    }
};

} // namespace

TEST_F(DashboardViewTest, FrameFollowsTheWindowWidth)
{
    const struct {
        int width;
        bool logo;
        int logoWidth;
        bool topTabs;
        bool bottomTabs;
        bool dateChip;
        bool sideBeside;
        bool menuOpensDrawer;
    } cases[] = {
        {330, false, 82, false, true, false, false, true},
        {700, true, 175, false, true, false, false, true},
        {800, true, 120, true, false, true, false, true},
        {1200, true, 150, true, false, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        storedSideBar = true;
        dashboard->prepareMenu();
        showView(c.width);
        ASSERT_EQ(view->shown(), DashboardView::Shown::Frame);
        QLabel *logo = view->appBar()->logo();
        EXPECT_EQ(logo->isVisibleTo(view.get()), c.logo);
        if (c.logo) {
            EXPECT_EQ(logo->width(), c.logoWidth);
        }
        EXPECT_EQ(view->appBar()->tabBar()->isVisibleTo(view.get()), c.topTabs);
        EXPECT_EQ(view->bottomTabBar()->isVisibleTo(view.get()), c.bottomTabs);
        EXPECT_EQ(view->appBar()->dateChip()->isVisibleTo(view.get()), c.dateChip);
        EXPECT_EQ(view->desktopSideBar()->isVisibleTo(view.get()), c.sideBeside);

        find<QToolButton>("menuButton")->click();
        EXPECT_EQ(view->isDrawerOpen(), c.menuOpensDrawer);
        if (c.menuOpensDrawer) {
            // Choosing an entry in the drawer closes it
            LeftMenuOption *search = view->drawerSideBar()->option(QStringLiteral("searchSku"));
            ASSERT_NE(search, nullptr);
            QTest::mouseClick(search, Qt::LeftButton);
            EXPECT_FALSE(view->isDrawerOpen());
            EXPECT_EQ(dashboard->bodyPage(), QStringLiteral("searchSku"));
        } else {
            // The wide menu button hides the side menu and stores the choice
            EXPECT_FALSE(view->desktopSideBar()->isVisibleTo(view.get()));
            EXPECT_FALSE(storedSideBar);
            LeftMenuOption *search = view->drawerSideBar()->option(QStringLiteral("searchSku"));
            ASSERT_NE(search, nullptr);
        }
        view.reset();
    }
}

TEST_F(DashboardViewTest, TabBarsChooseTabsAndSelectedEntryIsHighlighted)
{
    dashboard->prepareMenu();
    showView(1200);
    QTest::mouseClick(view->desktopSideBar()->option(QStringLiteral("allExchange")), Qt::LeftButton);
    EXPECT_TRUE(view->desktopSideBar()->option(QStringLiteral("allExchange"))->isHighlighted());
    EXPECT_FALSE(view->desktopSideBar()->option(QStringLiteral("searchSku"))->isHighlighted());
    EXPECT_TRUE(view->appBar()->tabBar()->tabButton(0)->isChecked());

    view->appBar()->tabBar()->tabButton(4)->click();
    EXPECT_EQ(dashboard->bodyPage(), QStringLiteral("saleStock"));
    EXPECT_TRUE(view->appBar()->tabBar()->tabButton(4)->isChecked());
    EXPECT_TRUE(view->bottomTabBar()->tabButton(4)->isChecked());
    EXPECT_FALSE(view->desktopSideBar()->option(QStringLiteral("allExchange"))->isHighlighted());
}

TEST_F(DashboardViewTest, BodyShowsHomeOnlyWhenItsPageControlAllows)
{
    // The home body as the dashboard's binding provides it in the running application.
    struct HomeBody {
        HomeBody()
        {
            dashboard_pages::setBodyFactory(u"home"_s, [] { return new QWidget; });
        }
        ~HomeBody() { dashboard_pages::setBodyFactory(u"home"_s, {}); }
    } homeBody;
    const struct {
        const char *name;
        json pageControls;
        bool homeShown;
    } cases[] = {{"allowed", json::object(), true}, {"refused", {{"home", false}}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setPageControls(c.pageControls);
        dashboard->prepareMenu();
        dashboard->logOutHelper();
        showView(1200);
        EXPECT_EQ(dashboard->bodyPage(), QStringLiteral("home"));
        EXPECT_EQ(view->bodyWidget()->objectName() != QStringLiteral("neutralBody"), c.homeShown);
        view.reset();
    }
}

TEST_F(DashboardViewTest, StaffThatDidNotLoadShowsRetryAndLogout)
{
    global->staffInfo.reset();
    global->isUserLoading.set(true);
    global->staffLoadState.set(GlobalController::LoadState::Failed);
    showView(800);
    EXPECT_EQ(view->shown(), DashboardView::Shown::StaffFailed);
    ASSERT_NE(find<QPushButton>("staffRetryButton"), nullptr);
    confirmAccepts = false;
    find<QPushButton>("staffLogoutButton")->click();
    EXPECT_EQ(events, QStringList{QStringLiteral("confirm Logout !")});

    // Loading again shows the spinner, loaded shows the frame
    global->staffLoadState.set(GlobalController::LoadState::Loading);
    EXPECT_EQ(view->shown(), DashboardView::Shown::Spinner);
    setPageControls(json::object());
    dashboard->prepareMenu();
    EXPECT_EQ(view->shown(), DashboardView::Shown::Frame);
}

// "Reload Application" puts the save button back to idle and the body back on its first tab, and keeps the menu as it
// was: a screen shown before is refreshed when chosen again, and the four-hourly check goes on.
TEST_F(DashboardViewTest, ReloadApplicationKeepsTheVisitsAndResetsTheSaveButton)
{
    dashboard->prepareMenu();
    showView(1200);
    global->buttonState.set(ButtonState::Loading);
    QTest::mouseClick(view->desktopSideBar()->option(QStringLiteral("searchSku")), Qt::LeftButton);
    view->desktopSideBar()->findChild<QToolButton *>(QStringLiteral("reloadButton"))->click();
    EXPECT_EQ(events, QStringList{QStringLiteral("confirm Reload Application")});
    EXPECT_EQ(global->buttonState(), ButtonState::Idle);
    EXPECT_EQ(dashboard->bodyPage(), QStringLiteral("home"));
    EXPECT_TRUE(dashboard->isSyncRunning());
    QTest::mouseClick(view->desktopSideBar()->option(QStringLiteral("searchSku")), Qt::LeftButton);
    EXPECT_EQ(refreshed, QStringList{QStringLiteral("searchSku")});
}

TEST_F(DashboardViewTest, EndDrawerShowsNotificationsOrSettings)
{
    setPageControls(json::object(), {{"notify2", 1}});
    dashboard->prepareMenu();
    showView(1200);
    const ColorScheme &scheme = MaterialTheme::active().colorScheme;
    find<QToolButton>("notificationsButton")->click();
    ASSERT_TRUE(view->isEndDrawerOpen());
    RightSideBarMain *drawer = view->endDrawer();
    EXPECT_TRUE(drawer->showsNotifications());
    NotifyTabBar *tabs = drawer->notifyTabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Notify 1"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Notify 2"));
    // The captions are drawn: in the primary colour, the chosen one bold.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QAbstractButton *tab = tabs->tab(i);
        ASSERT_TRUE(tab->isVisibleTo(view.get()));
        EXPECT_GT(tab->height(), 20);
        auto *caption = tab->findChild<QLabel *>();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->palette().color(caption->foregroundRole()), scheme.primary);
        EXPECT_EQ(caption->font().bold(), i == 0);
    }
    auto *empty = find("notifyTabContent1")->findChild<EmptyFailureNoInternetView *>(QStringLiteral("notifyEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->horizontalScrollBar()->isVisible()) << "nothing to scroll sideways in the drawer";
    EXPECT_NE(find("notifyTabContent2")->findChild<QWidget *>(QStringLiteral("notifySkeleton")), nullptr);
    // A tap on the second tab chooses and fetches it (nothing to ask for: its empty view)
    tabs->tab(1)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dashboard->tabControllerSideBar(), 1);
    EXPECT_TRUE(tabs->tab(1)->findChild<QLabel *>()->font().bold());
    EXPECT_NE(find("notifyTabContent2")->findChild<QWidget *>(QStringLiteral("notifyEmpty")), nullptr);

    // The settings button shows the settings again, with the staff card and the option rows
    find<QToolButton>("settingsButton")->click();
    EXPECT_FALSE(drawer->showsNotifications());
    EXPECT_TRUE(view->isEndDrawerOpen());
    EXPECT_NE(drawer->findChild<MyTextAvatar *>(QStringLiteral("staffAvatar")), nullptr);
    auto *name = drawer->findChild<QLabel *>(QStringLiteral("staffName"));
    EXPECT_EQ(name->text(), QStringLiteral("Asha Rao"));
    EXPECT_EQ(name->palette().color(name->foregroundRole()), scheme.primary);
    EXPECT_EQ(name->font().pixelSize(), 18);
    // The panel's surface is the highest surface container, its corners rounded.
    auto *box = drawer->findChild<QWidget *>(QStringLiteral("settingsBox"));
    ASSERT_NE(box, nullptr);
    const QImage surface = box->grab().toImage();
    EXPECT_EQ(surface.pixelColor(surface.width() / 2, surface.height() - 4).rgb(),
              scheme.surfaceContainerHighest.rgb());
    EXPECT_NE(surface.pixelColor(0, 0).rgb(), scheme.surfaceContainerHighest.rgb());
    EXPECT_EQ(drawer->findChild<QLabel *>(QStringLiteral("staffContact"))->font().pixelSize(), 16);
    EXPECT_EQ(drawer->findChild<QLabel *>(QStringLiteral("staffAccess"))->font().pixelSize(), 16);
    for (const char *option :
         {"businessInfoOption", "softwarePresetOption", "changePasswordOption", "settingsLogoutOption"}) {
        SCOPED_TRACE(option);
        auto *row = drawer->findChild<QPushButton *>(QString::fromLatin1(option));
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->findChild<QLabel *>(QStringLiteral("optionIcon"))->pixmap().isNull());
        EXPECT_EQ(row->findChild<toolkit::AutoFitLabel *>(QStringLiteral("optionTitle"))->fittedPixelSize(2000), 18);
    }
}

// Given the frame in each theme, the top bar is drawn on the secondary container with the menu symbol in the primary
// colour, the notifications and settings buttons are circles of the primary colour, and the chosen main tab carries a
// 3-pixel line of the primary colour below its symbol in the top bar and above it at the bottom.
TEST_F(DashboardViewTest, TheBarsDrawTheirColoursAndTheChosenTabsLine)
{
    dashboard->prepareMenu();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        MaterialTheme::apply(dark ? MaterialTheme().dark() : MaterialTheme().light());
        const ColorScheme &scheme = MaterialTheme::active().colorScheme;
        for (const int width : {700, 1200}) {
            SCOPED_TRACE(width);
            showView(width);
            CustomAppBar *bar = view->appBar();
            EXPECT_EQ(bar->palette().color(QPalette::Window), scheme.secondaryContainer);
            EXPECT_TRUE(bar->autoFillBackground());
            EXPECT_NE(bar->graphicsEffect(), nullptr) << "a shadow below the bar";
            const QImage menu = find<QToolButton>("menuButton")->icon().pixmap(30, 30).toImage();
            bool menuInPrimary = false;
            for (int y = 0; y < menu.height() && !menuInPrimary; ++y)
                for (int x = 0; x < menu.width() && !menuInPrimary; ++x)
                    menuInPrimary =
                        menu.pixelColor(x, y).alpha() == 255 && menu.pixelColor(x, y).rgb() == scheme.primary.rgb();
            EXPECT_TRUE(menuInPrimary);

            auto *notify = find<QToolButton>("notificationsButton");
            const QImage round = notify->grab().toImage();
            EXPECT_EQ(round.pixelColor(round.width() / 2, 3).rgb(), scheme.primary.rgb()) << "the circle's top";
            EXPECT_NE(round.pixelColor(1, 1).rgb(), scheme.primary.rgb()) << "outside the circle";

            CustomTabBar *tabs = width < 768 ? view->bottomTabBar() : bar->tabBar();
            const bool below = tabs->inTopBar();
            for (int i = 0; i < 2; ++i) {
                QToolButton *tab = tabs->tabButton(i);
                const QImage image = tab->grab().toImage();
                const int lineY = below ? image.height() - 2 : 1;
                const int otherY = below ? 1 : image.height() - 2;
                const bool chosen = i == 0;
                EXPECT_EQ(image.pixelColor(image.width() / 2, lineY).rgb() == scheme.primary.rgb(), chosen) << i;
                EXPECT_NE(image.pixelColor(image.width() / 2, otherY).rgb(), scheme.primary.rgb()) << i;
            }
            if (width < 768) {
                EXPECT_EQ(view->bottomTabBar()->palette().color(QPalette::Window), scheme.secondaryContainer);
                EXPECT_TRUE(view->bottomTabBar()->autoFillBackground());
            }
            view.reset();
        }
    }
}

namespace {

// A body screen with a drawer of its own, as a list screen's filter drawer.
class BodyWithDrawer : public QWidget, public toolkit::DismissibleOverlays {
public:
    bool drawerOpen = true;
    bool dismissOverlay() override { return std::exchange(drawerOpen, false); }
};

} // namespace

// Given the frame with a drawer open, when the user goes back (the navigator asks the page first), then only the
// innermost drawer closes: the settings drawer, the menu drawer of a narrow window, then the body screen's own;
// with nothing open the frame says so and the navigator goes on as usual.
TEST_F(DashboardViewTest, GoingBackClosesTheInnermostDrawerOnly)
{
    const toolkit::PageFactory kept = dashboard_pages::bodyFactory(u"searchSku"_s);
    BodyWithDrawer *body = nullptr;
    dashboard_pages::setBodyFactory(u"searchSku"_s, [&body] { return body = new BodyWithDrawer; });
    const struct {
        const char *name;
        int width;
        const char *button;
        std::function<bool(DashboardView &)> open;
    } cases[] = {
        {"settings drawer", 1200, "settingsButton", [](DashboardView &v) { return v.isEndDrawerOpen(); }},
        {"menu drawer", 800, "menuButton", [](DashboardView &v) { return v.isDrawerOpen(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dashboard->prepareMenu();
        showView(c.width);
        dashboard->bodyPage.set(u"searchSku"_s);
        QCoreApplication::processEvents();
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(view->bodyWidget(), body);
        body->drawerOpen = true;
        find<QToolButton>(c.button)->click();
        ASSERT_TRUE(c.open(*view));

        EXPECT_TRUE(view->dismissOverlay());
        EXPECT_FALSE(c.open(*view));
        EXPECT_TRUE(body->drawerOpen) << "the frame's drawer closes before the body's";
        EXPECT_TRUE(view->dismissOverlay());
        EXPECT_FALSE(body->drawerOpen);
        EXPECT_FALSE(view->dismissOverlay());
        view.reset();
        body = nullptr;
    }
    dashboard_pages::setBodyFactory(u"searchSku"_s, kept);
}

TEST(NoticeDialog, ClosesOnlyThroughOkay)
{
    QWidget window;
    window.show();
    int okays = 0;
    dashboard_actions::showNoticeDialog(&window, QStringLiteral("<b>Renew</b>"), [&] { ++okays; });
    auto *dialog = window.findChild<QDialog *>(QStringLiteral("noticeDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("noticeMessage"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog->palette().color(QPalette::Window), MaterialTheme::active().colorScheme.secondaryContainer);
    EXPECT_TRUE(dialog->autoFillBackground());
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    QPointer<QDialog> guard(dialog);
    dialog->findChild<QPushButton *>(QStringLiteral("noticeOkay"))->click();
    EXPECT_EQ(okays, 1);
    EXPECT_FALSE(dialog->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(DashboardViewTest, TheIconOnlyMainTabsCarryTheirMenuTitlesAsTooltips)
{
    dashboard->prepareMenu();
    const QStringList titles{u"Home"_s, u"Accounts"_s, u"Purchase"_s, u"Current Stock"_s, u"Sale"_s};
    for (const int width : {700, 1200}) {
        SCOPED_TRACE(width);
        showView(width);
        CustomTabBar *bar = width < 768 ? view->bottomTabBar() : view->appBar()->tabBar();
        ASSERT_EQ(bar->tabCount(), titles.size());
        for (int i = 0; i < titles.size(); ++i)
            EXPECT_EQ(bar->tabButton(i)->toolTip(), titles.at(i));
        view.reset();
    }
}

TEST_F(DashboardViewTest, TheDateChipTurnsToTheNewDayAtMidnight)
{
    dashboard->prepareMenu();
    showView(1200);
    CustomAppBar *bar = view->appBar();
    EXPECT_EQ(bar->dateChipText(), u"14\nDec - 2026");

    // 08:00 on the 14th: one second before midnight it is still the 14th, at midnight the 15th.
    fakes.clock.advance(qint64(16 * 60 * 60 - 1) * 1000);
    EXPECT_EQ(bar->dateChipText(), u"14\nDec - 2026");
    fakes.clock.advance(1000);
    EXPECT_EQ(bar->dateChipText(), u"15\nDec - 2026");
    // And again the night after, across the month's end.
    fakes.clock.advance(qint64(17) * 24 * 60 * 60 * 1000);
    EXPECT_EQ(bar->dateChipText(), u"01\nJan - 2027");

    // A clock that jumped ahead (a computer woken from sleep) shows the new day when the window is activated.
    fakes.clock.setNow(QDateTime(QDate(2027, 1, 3), QTime(9, 30)));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QEvent activated(QEvent::ActivationChange);
    QApplication::sendEvent(bar, &activated);
    EXPECT_EQ(bar->dateChipText(), u"03\nJan - 2027");
}

TEST(ConfirmDialog, EnterAndEscapeGiveTheAnswerThatChangesNothing)
{
    for (const auto &[acceptText, destructive] :
         {std::pair{u"Logout"_s, true}, std::pair{u"Reload Application"_s, false}}) {
        SCOPED_TRACE(acceptText.toStdString());
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            QWidget parent;
            parent.show();
            int accepted = 0;
            dashboard_actions::confirm(&parent, acceptText, destructive, [&] { ++accepted; });
            auto *box = parent.findChild<QMessageBox *>(u"confirmDialog"_s);
            ASSERT_NE(box, nullptr);
            auto *cancel = box->findChild<QPushButton *>(u"confirmCancel"_s);
            EXPECT_EQ(box->defaultButton(), cancel);
            EXPECT_EQ(box->escapeButton(), cancel);
            EXPECT_EQ(box->findChild<QPushButton *>(u"confirmAccept"_s)->text(), acceptText);
            QTest::keyClick(box, key);
            QCoreApplication::processEvents();
            EXPECT_EQ(accepted, 0) << key;
        }
    }
}

namespace {

// The highest contrast any mostly opaque pixel of a picture keeps against `background`.
double strongestContrast(const QPixmap &picture, const QColor &background)
{
    const QImage image = picture.toImage();
    double best = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() >= 128)
                best = std::max(best, colour_pairs::contrastRatio(pixel, background));
        }
    }
    return best;
}

} // namespace

namespace {

// The mean lightness (0 to 255) of a picture's opaque pixels: the logo's ink.
int logoInkLightness(const QPixmap &picture)
{
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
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

} // namespace

// Given the shipped logo, the top bar shows the picture of the theme on screen, switched with it (light ink on the
// dark theme, dark ink on the light one), as wide as its window's width class gives it while the bar's height allows.
TEST_F(DashboardViewTest, TheLogoIsThePictureOfTheThemeOnScreenInItsWidth)
{
    common_widgets::setAssetsFolder(QStringLiteral(VARNELL_APP_ASSETS));
    dashboard->prepareMenu();
    for (const int width : {700, 800, 1200}) {
        MaterialTheme::apply(MaterialTheme().dark());
        showView(width);
        QLabel *logo = view->appBar()->logo();
        for (const bool dark : {true, false, true}) {
            SCOPED_TRACE(std::to_string(width) + (dark ? " dark" : " light"));
            MaterialTheme::apply(dark ? MaterialTheme().dark() : MaterialTheme().light());
            QCoreApplication::processEvents();
            const QPixmap picture = logo->pixmap();
            ASSERT_FALSE(picture.isNull());
            // As wide as the width class gives it (175, 120, 150), unless the bar's 50 pixels hold it narrower.
            EXPECT_LE(picture.width(), logo->width());
            EXPECT_LE(picture.height(), 50);
            EXPECT_TRUE(picture.width() == logo->width() || picture.height() == 50)
                << picture.width() << "x" << picture.height();
            EXPECT_GE(picture.height(), 30);
            if (dark)
                EXPECT_GT(logoInkLightness(picture), 128);
            else
                EXPECT_LT(logoInkLightness(picture), 128);
        }
    }
    MaterialTheme::apply(MaterialTheme().dark());
}

// Given the side menu in either theme, switched at any time, when an entry is chosen or not, then its symbol and
// title keep their contrast with its tile, and the tiles stand on the menu's colour.
TEST_F(DashboardViewTest, SideMenuEntriesStayReadableInBothThemesAndWhenChosen)
{
    dashboard->prepareMenu();
    showView(1200);
    for (const bool dark : {false, true, false}) {
        const AppTheme theme = dark ? MaterialTheme().dark() : MaterialTheme().light();
        MaterialTheme::apply(theme);
        QCoreApplication::processEvents();
        SideBarOptionsList *menu = view->desktopSideBar();
        EXPECT_EQ(menu->palette().color(QPalette::Window), theme.colorScheme.secondary);
        for (const QString &chosen : {QString(), u"searchSku"_s}) {
            SCOPED_TRACE(std::string(dark ? "dark" : "light") + ", chosen: " + chosen.toStdString());
            if (!chosen.isEmpty())
                QTest::mouseClick(menu->option(chosen), Qt::LeftButton);
            for (const QString &key : {u"searchSku"_s, u"searchPreOwned"_s}) {
                LeftMenuOption *option = menu->option(key);
                ASSERT_NE(option, nullptr);
                const QColor tile = option->tileColour();
                EXPECT_EQ(option->palette().color(QPalette::Window), tile) << key.toStdString();
                EXPECT_GE(colour_pairs::contrastRatio(option->foregroundColour(), tile), colour_pairs::textMinimum);
                EXPECT_GE(strongestContrast(option->iconLabel()->pixmap(), tile), colour_pairs::graphicMinimum)
                    << key.toStdString();
                EXPECT_GE(colour_pairs::contrastRatio(tile, theme.colorScheme.secondary) >=
                              colour_pairs::graphicMinimum,
                          option->isHighlighted())
                    << "a chosen entry's tile stands out from the menu";
            }
        }
        dashboard->topBottomSelected(0);
    }
    MaterialTheme::apply(MaterialTheme().dark());
}
