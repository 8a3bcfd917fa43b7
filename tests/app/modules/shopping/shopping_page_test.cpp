#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

#include <memory>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/kit/app_context.h"
#include "modules/shopping/controllers/cart_host.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "modules/shopping/views/sale_stock_display.h"
#include "modules/shopping/views/shopping_view.h"
#include "testlib/page_fixture.h"
#include "toolkit/confirmation.h"
#include "toolkit/navigation/app_bar.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/navigation/navigator.h"
#include "toolkit/services.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/form_scope.h"

using namespace Qt::StringLiterals;

namespace {

// A module controller that opens the cart page: its cart holds plain names, shown as the rows' titles; its save
// counts.
class FakeHost : public QObject, public CartHost {
public:
    toolkit::RxList<QString> cart;
    toolkit::Rx<QString> title{u"Sale Bill"_s};
    toolkit::Rx<QString> saveLabel{u"Save Sale"_s};
    int saves = 0;
    // A save of the bill sent and not yet answered.
    bool saving = false;

    std::optional<CartLine> cartLine(int index) const override
    {
        if (index < 0 || index >= cart.size())
            return std::nullopt;
        CartLine line;
        line.title = cart.at(index);
        return line;
    }
    void removeCartLine(int index) override { cart.removeAt(index); }
    void copyCartText(const QString &) override {}
    const toolkit::Rx<QString> &sideBarTitle() const override { return title; }
    const toolkit::Rx<QString> &sideBarSaveBtn() const override { return saveLabel; }
    void saveFormData1() override { ++saves; }
    bool isSaving() const override { return saving; }
};

GlobalControllerSeams seamsWith(toolkit::Services services)
{
    GlobalControllerSeams seams;
    seams.services = services;
    return seams;
}

class ShoppingPageTest : public testlib::PageTest {
protected:
    toolkit::FakeServices fakes;
    GlobalController global{seamsWith(fakes.services())};
    FakeHost host;
    int triggers = 0;
    int fills = 0;

    void SetUp() override
    {
        context.services = fakes.services();
        registry->lazyPut<ShoppingController>([this] {
            return new ShoppingController(AppDeps{&context, nullptr, &global});
        });
        showOver(u"/all-sale"_s);
    }

    QVariantMap arguments(const QString &mode = u"NEW"_s)
    {
        return ShoppingController::arguments(
            u"Sale Info"_s, mode,
            [] {
                auto *sku = new QLineEdit;
                sku->setObjectName(u"sku"_s);
                // A field of the forms' kind, whose typed value counts as work on the form.
                auto *price = new toolkit::FormField;
                price->setObjectName(u"price"_s);
                return QList<QWidget *>{new OnePart(sku), new OnePart(price)};
            },
            [this] { ++triggers; }, CartHostRef::of(&host), CartRef::of(host.cart));
    }

    // Opens the page the way a host does: the speed dial is filled after the delay.
    ShoppingView *open(const QString &mode = u"NEW"_s)
    {
        ShoppingController *controller =
            ShoppingView::open(*navigator, *registry, arguments(mode), [this](ShoppingController &page) {
                ++fills;
                page.speedDialChildren.clear();
                page.speedDialChildren.append(SpeedDialEntry{u"Sale Bill"_s, 0xf15c, {}, [this] { chooseSaleBill(); }});
            });
        settle();
        EXPECT_NE(controller, nullptr);
        return qobject_cast<ShoppingView *>(navigator->currentPage());
    }

    void chooseSaleBill()
    {
        ShoppingController *page = registry->existing<ShoppingController>();
        page->renewSideBarFormKey();
        page->sideBarFields.set([] {
            auto *contact = new QLineEdit(u"9876543210"_s);
            contact->setObjectName(u"contact"_s);
            auto *city = new toolkit::FormField;
            city->setObjectName(u"city"_s);
            return QList<QWidget *>{new OnePart(contact), new OnePart(city)};
        });
        page->openEndDrawer();
    }
};

TEST_F(ShoppingPageTest, APageOpenedWithoutArgumentsClosesItself)
{
    navigator->push(u"/shopping"_s, [this] { return new ShoppingView(registry->find<ShoppingController>()); });
    settle();
    EXPECT_EQ(navigator->routeNames(), QStringList{u"/all-sale"_s});
    EXPECT_EQ(registry->existing<ShoppingController>(), nullptr);
}

TEST_F(ShoppingPageTest, TitleFollowsModeAndEachOpeningGetsAFreshItemForm)
{
    const struct {
        QString mode;
        QString title;
    } cases[] = {{u"NEW"_s, u"New Sale Info"_s}, {u"EDIT"_s, u"Edit Sale Info"_s}, {u"other"_s, u"New Sale Info"_s}};
    quint64 previousKey = global.sharedFormKey;
    host.cart.append(u"unit A"_s);
    for (const auto &c : cases) {
        ShoppingView *view = open(c.mode);
        ASSERT_NE(view, nullptr) << c.mode.toStdString();
        EXPECT_EQ(view->titleLabel()->text(), c.title);
        EXPECT_NE(global.sharedFormKey, previousKey) << "a fresh item form key per opening";
        previousKey = global.sharedFormKey;
        EXPECT_EQ(toolkit::formForKey(global.sharedFormKey), view->itemForm());
        EXPECT_EQ(view->cartList()->findChildren<CartLineRow *>().size(), 1) << "the kept cart shows again";
        view->findChild<QToolButton *>(u"backButton"_s)->click();
        settle();
        EXPECT_EQ(navigator->routeNames(), QStringList{u"/all-sale"_s});
    }
    EXPECT_EQ(host.cart.size(), 1) << "leaving the page keeps the host's cart";
}

TEST_F(ShoppingPageTest, TheBackArrowSitsInTheTopBarAndEscapeClosesTheOpenPanelBeforeThePage)
{
    host.cart.append(u"unit A"_s);
    ShoppingView *view = open();
    ASSERT_NE(view, nullptr);
    const QList<QToolButton *> arrows = view->findChildren<QToolButton *>(u"backButton"_s);
    ASSERT_EQ(arrows.size(), 1) << "one way back, the navigator's";
    EXPECT_EQ(view->findChild<toolkit::AppBar *>()->leading(), arrows.first());
    navigator->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(navigator.get()));

    // The billing panel, then the speed dial, then the page.
    view->controller()->openEndDrawer();
    QTest::keyClick(view, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(view->controller()->endDrawerOpen.value());
    view->speedDialButton()->click();
    ASSERT_FALSE(view->speedDialMenu()->isHidden());
    QTest::keyClick(view, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(view->speedDialMenu()->isHidden());
    EXPECT_EQ(navigator->depth(), 2);
    QTest::keyClick(view, Qt::Key_Escape);
    settle();
    EXPECT_EQ(navigator->routeNames(), QStringList{u"/all-sale"_s});
    EXPECT_EQ(host.cart.size(), 1) << "leaving by Escape keeps the host's cart";
}

TEST_F(ShoppingPageTest, TheOpenPanelLeavesEveryCartLineAndTheTitleInReachOnAWidePage)
{
    host.cart.append(u"unit A"_s);
    ShoppingView *view = open();
    ASSERT_NE(view, nullptr);
    const struct {
        int width;
        bool beside; // the lines end left of the panel
    } cases[] = {{1400, true}, {800, true}, {500, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        navigator->resize(c.width, 700);
        view->controller()->openEndDrawer();
        // The panel slides in from the trailing edge into its place.
        const int place = view->width() - view->endDrawer()->width();
        EXPECT_GT(view->endDrawer()->x(), place) << "it starts past its place";
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->endDrawer()->x() == place; }));
        settle();
        auto *row = view->cartList()->findChild<CartLineRow *>();
        ASSERT_NE(row, nullptr);
        const int rowRight = row->mapTo(view, QPoint(row->width(), 0)).x();
        EXPECT_EQ(rowRight <= view->endDrawer()->x(), c.beside) << rowRight << " vs " << view->endDrawer()->x();
        // The page's title stays whole above the panel.
        QWidget *title = view->titleLabel();
        EXPECT_FALSE(QRect(title->mapTo(view, QPoint(0, 0)), title->size()).intersects(view->endDrawer()->geometry()));
        view->controller()->closeEndDrawer();
        settle();
        EXPECT_GT(row->mapTo(view, QPoint(row->width(), 0)).x(), view->endDrawer()->x())
            << "the closed panel gives its room back";
    }
}

TEST_F(ShoppingPageTest, OnAShortWindowEveryLineItsDeleteAndThePanelStayInReachBesideTheOpenPanel)
{
    // Given a cart of more lines than a 600 px tall window shows
    for (int i = 0; i < 8; ++i)
        host.cart.append(u"unit %1"_s.arg(i));
    ShoppingView *view = open();
    ASSERT_NE(view, nullptr);
    // The page slides up over the list as it opens; what is in reach is judged once it is in its place.
    EXPECT_TRUE(navigator->isSliding());
    EXPECT_GT(view->y(), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !navigator->isSliding(); }));
    EXPECT_EQ(view->geometry(), navigator->rect());
    auto *body = qobject_cast<QScrollArea *>(view->cartList()->parentWidget()->parentWidget()->parentWidget());
    ASSERT_NE(body, nullptr);
    for (const QSize size : {QSize(800, 600), QSize(1024, 600)}) {
        SCOPED_TRACE(size.width());
        navigator->resize(size);
        // When the billing panel is open (and has slid into its place)
        view->controller()->openEndDrawer();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return view->endDrawer()->x() == view->width() - view->endDrawer()->width(); }));
        settle();
        const int panelLeft = view->endDrawer()->x();
        const auto rightEdge = [view](QWidget *widget) { return widget->mapTo(view, QPoint(widget->width(), 0)).x(); };

        // Then the lines scroll by a scroll bar left of the panel
        QScrollBar *bar = body->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible()) << "the lines overflow the window";
        EXPECT_LE(rightEdge(bar), panelLeft);
        // and every line's delete, scrolled to, shows beside the panel
        const QList<QToolButton *> deletes = view->cartList()->findChildren<QToolButton *>(u"deleteItem"_s);
        ASSERT_EQ(deletes.size(), 8);
        for (QToolButton *remove : deletes) {
            body->ensureWidgetVisible(remove);
            settle();
            EXPECT_FALSE(remove->visibleRegion().isEmpty());
            EXPECT_LE(rightEdge(remove), panelLeft);
            EXPECT_EQ(remove->iconSize(), QSize(32, 32));
        }
        // and the panel fits the window, its save in sight
        EXPECT_EQ(view->endDrawer()->geometry().bottom(), view->height() - 1);
        QWidget *save = view->sideBarSaveButton();
        EXPECT_FALSE(save->visibleRegion().isEmpty());
        EXPECT_LE(save->mapTo(view, QPoint(0, save->height())).y(), view->height());
        view->controller()->closeEndDrawer();
        settle();
    }
}

// Given a cart left with lines, when the page opens again, then it says how many of the lines now in the cart were
// there before: a line removed and another added since is no line from before, whatever the count.
TEST_F(ShoppingPageTest, TheKeptCartNoticeComparesTheLinesNotTheirCount)
{
    host.cart.append(u"unit A"_s);
    host.cart.append(u"unit B"_s);
    ShoppingView *view = open();
    ASSERT_NE(view, nullptr);
    const struct {
        const char *name;
        std::function<void()> step;
        QString notice; // empty: hidden
    } steps[] = {
        {"opened on two kept lines", [] {},
         u"The cart still holds 2 items from before: check them below before billing."_s},
        {"one kept line removed", [this] { host.cart.removeAt(0); },
         u"The cart still holds 1 item from before: check it below before billing."_s},
        {"a new line added", [this] { host.cart.append(u"unit C"_s); },
         u"The cart still holds 1 item from before: check it below before billing."_s},
        {"the last kept line removed", [this] { host.cart.removeAt(0); }, {}},
        {"the removed line's twin added", [this] { host.cart.append(u"unit C"_s); }, {}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        s.step();
        settle();
        if (s.notice.isEmpty()) {
            EXPECT_TRUE(view->keptNotice()->isHidden()) << view->keptNotice()->text().toStdString();
        } else {
            EXPECT_FALSE(view->keptNotice()->isHidden());
            EXPECT_TRUE(view->keptNotice()->text().startsWith(s.notice)) << view->keptNotice()->text().toStdString();
        }
    }
}

TEST_F(ShoppingPageTest, SpeedDialShowsOnlyWhileTheCartHoldsALine)
{
    ShoppingView *view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->speedDialButton()->isHidden());

    host.cart.append(u"unit A"_s);
    EXPECT_FALSE(view->speedDialButton()->isHidden());
    settle();
    // The dial shows its label beside its symbol, whole and inside the page's corner.
    QToolButton *dial = view->speedDialButton();
    EXPECT_EQ(dial->text(), u"Save Bill");
    EXPECT_EQ(dial->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_GE(dial->width(), dial->iconSize().width() + dial->fontMetrics().horizontalAdvance(u"Save Bill"_s));
    EXPECT_TRUE(view->rect().contains(dial->geometry())) << "the label is not cut off by the page's edge";
    host.cart.append(u"unit B"_s);
    settle();
    EXPECT_EQ(view->cartList()->findChildren<CartLineRow *>().size(), 2);
    host.cart.removeAt(0);
    EXPECT_FALSE(view->speedDialButton()->isHidden());
    host.cart.removeAt(0);
    EXPECT_TRUE(view->speedDialButton()->isHidden());
    settle();
    EXPECT_TRUE(view->cartList()->findChildren<CartLineRow *>().isEmpty());
}

TEST_F(ShoppingPageTest, BillingPanelOpensAsEndDrawerAndSavesOnlyWhenIdle)
{
    host.cart.append(u"unit A"_s);
    ShoppingView *view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->endDrawer()->isHidden()) << "only the host opens the panel";

    // Before the fill delay the dial opens empty; after it, it holds the host's entries.
    view->speedDialButton()->click();
    EXPECT_TRUE(view->speedDialMenu()->findChildren<QPushButton *>().isEmpty());
    fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
    settle();
    EXPECT_EQ(fills, 1);
    auto *saleBill = view->speedDialMenu()->findChild<QPushButton *>(u"Sale Bill"_s);
    ASSERT_NE(saleBill, nullptr);
    EXPECT_FALSE(saleBill->icon().isNull()) << "the entry's symbol is drawn on its button";
    saleBill->click();
    settle();
    EXPECT_FALSE(view->endDrawer()->isHidden());
    EXPECT_TRUE(view->speedDialMenu()->isHidden()) << "choosing an entry closes the dial";
    EXPECT_EQ(view->sideBarTitleLabel()->text(), u"Sale Bill");
    ShoppingController *page = view->controller();
    EXPECT_EQ(toolkit::formForKey(page->sideBarFormKey.value()), view->sideBarForm());
    EXPECT_NE(view->sideBarForm()->findChild<QLineEdit *>(u"contact"_s), nullptr);
    EXPECT_NE(page->sideBarFormKey.value(), global.sharedFormKey);

    const struct {
        ButtonState state;
        int saves;
    } cases[] = {{ButtonState::Loading, 0}, {ButtonState::Fail, 0}, {ButtonState::Success, 0}, {ButtonState::Idle, 1}};
    for (const auto &c : cases) {
        host.saves = 0;
        global.buttonState.set(c.state);
        view->sideBarSaveButton()->button()->click();
        page->saveFromSideBar();
        EXPECT_EQ(host.saves, c.saves * 2) << buttonStateName(c.state).toStdString();
    }
    EXPECT_EQ(triggers, 0) << "the saveButtonTrigger argument is never run";

    host.saveLabel.set(u"Save Hold"_s);
    settle();
    EXPECT_EQ(view->sideBarSaveButton()->button()->look().text, u"Save Hold");
}

TEST_F(ShoppingPageTest, TimersStartedForAPageDoNothingOnceItClosed)
{
    // The speed-dial fill of a page closed before the delay touches nothing, not even a page opened since.
    ShoppingView *first = open();
    ASSERT_NE(first, nullptr);
    first->findChild<QToolButton *>(u"backButton"_s)->click();
    settle();
    ShoppingView *second = open();
    ASSERT_NE(second, nullptr);
    fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
    settle();
    EXPECT_EQ(fills, 1) << "only the open page's fill ran";

    // The close after a save closes only its own page: not the page below after the user went back, nor a page
    // pushed over it.
    ShoppingController *page = second->controller();
    page->openEndDrawer();
    page->closeAfterSave();
    EXPECT_FALSE(page->endDrawerOpen.value());
    navigator->push(u"/print"_s, [] { return new QWidget; });
    settle();
    fakes.clock.advance(ShoppingController::closeDelayMs);
    settle();
    EXPECT_EQ(navigator->routeNames(), (QStringList{u"/all-sale"_s, u"/shopping"_s, u"/print"_s}));

    navigator->back();
    settle();
    page->closeAfterSave();
    second->findChild<QToolButton *>(u"backButton"_s)->click();
    settle();
    fakes.clock.advance(ShoppingController::closeDelayMs);
    settle();
    EXPECT_EQ(navigator->routeNames(), QStringList{u"/all-sale"_s}) << "the list below stays";

    // Unhindered, the close runs once its delay has passed.
    ShoppingView *third = open();
    ASSERT_NE(third, nullptr);
    third->controller()->closeAfterSave();
    fakes.clock.advance(ShoppingController::closeDelayMs - 1);
    settle();
    EXPECT_EQ(navigator->depth(), 2);
    fakes.clock.advance(1);
    settle();
    EXPECT_EQ(navigator->routeNames(), QStringList{u"/all-sale"_s});
}

// Given the cart page, when the user leaves it, then the question says what is lost (what was typed, and where) and
// that the cart's lines are kept; with the bill's save on its way it says the save is still on its way and offers no
// discard; with nothing typed and no save on its way the page just closes. The safe answer keeps the page.
TEST_F(ShoppingPageTest, LeavingSaysWhatIsLostAndWhatIsKeptAndNeverOffersToDiscardASaveOnItsWay)
{
    const QString saving = u"This bill has been sent and is still on its way: leaving does not stop it, and this "
                           u"page closes by itself once it is saved."_s;
    const struct {
        const char *name;
        int lines;
        bool typedItem;
        bool typedPanel;
        bool saveOnItsWay;
        QString title; // empty: nothing is asked
        QString message;
        QString accept;
        bool destructive;
    } cases[] = {
        {"nothing typed", 1, false, false, false, {}, {}, {}, false},
        {"the item form typed, one line", 1, true, false, false, u"Discard changes?"_s,
         u"What you typed in the item form will be lost. The 1 item in the cart is kept: it is here again when you "
         u"come back."_s,
         u"Discard"_s, true},
        {"the panel typed, two lines", 2, false, true, false, u"Discard changes?"_s,
         u"What you typed in the billing panel will be lost. The 2 items in the cart are kept: they are here again "
         u"when you come back."_s,
         u"Discard"_s, true},
        {"both typed, an empty cart", 0, true, true, false, u"Discard changes?"_s,
         u"What you typed in the item form and the billing panel will be lost."_s, u"Discard"_s, true},
        {"a save on its way, nothing typed", 1, false, false, true, u"The bill is being saved"_s, saving, u"Leave"_s,
         false},
        {"a save on its way, the panel typed", 1, false, true, true, u"The bill is being saved"_s, saving, u"Leave"_s,
         false},
    };
    // The scripted answers go with the test, however it ends.
    const struct ClearScript {
        ~ClearScript() { toolkit::confirmation::clearScript(); }
    } clearScript;
    navigator->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(navigator.get()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.cart.clear();
        for (int line = 0; line < c.lines; ++line)
            host.cart.append(u"unit %1"_s.arg(line));
        host.saving = false;
        ShoppingView *view = open();
        ASSERT_NE(view, nullptr);
        if (c.typedItem)
            QTest::keyClicks(view->itemForm()->findChild<toolkit::FormField *>(u"price"_s)->lineEdit(), u"9449"_s);
        if (c.typedPanel) {
            chooseSaleBill();
            settle();
            QTest::keyClicks(view->sideBarForm()->findChild<toolkit::FormField *>(u"city"_s)->lineEdit(), u"Surat"_s);
            view->controller()->closeEndDrawer();
        }
        host.saving = c.saveOnItsWay;

        // The safe answer first: the page stays.
        toolkit::confirmation::clearScript();
        toolkit::confirmation::setNextAnswers({false, true});
        view->findChild<QToolButton *>(u"backButton"_s)->click();
        settle();
        const QList<toolkit::Question> asked = toolkit::confirmation::askedQuestions();
        if (c.title.isEmpty()) {
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_EQ(navigator->routeNames(), QStringList{u"/all-sale"_s});
            continue;
        }
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.front().title, c.title);
        EXPECT_EQ(asked.front().message, c.message);
        EXPECT_EQ(asked.front().acceptText, c.accept);
        EXPECT_EQ(asked.front().destructive, c.destructive);
        EXPECT_EQ(navigator->routeNames(), (QStringList{u"/all-sale"_s, u"/shopping"_s}));

        // Then going ahead: the page closes and the host's cart is as it was.
        view->findChild<QToolButton *>(u"backButton"_s)->click();
        settle();
        EXPECT_EQ(navigator->routeNames(), QStringList{u"/all-sale"_s});
        EXPECT_EQ(host.cart.size(), c.lines);
    }
}

} // namespace
