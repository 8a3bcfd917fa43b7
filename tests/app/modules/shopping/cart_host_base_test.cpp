// The part every cart host shares: asking for its cart page, the speed dial filled after the push, the billing panel
// following the cart, and the save's first step.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/kit/app_context.h"
#include "modules/shopping/controllers/cart_host_base.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "modules/shopping/views/cart_page.h"
#include "modules/shopping/views/shopping_view.h"
#include "testlib/page_fixture.h"
#include "toolkit/services.h"

using namespace Qt::StringLiterals;

namespace {

// A host whose cart holds plain names; it counts its calculations and the speed-dial entry's runs.
class FakeBaseHost : public CartHostBase {
public:
    explicit FakeBaseHost(GlobalController *global, toolkit::Clock *clock = nullptr)
        : CartHostBase(nullptr)
        , m_global(global)
        , m_clock(clock)
    {}

    toolkit::RxList<QString> cart;
    int calculations = 0;
    int dialRuns = 0;

    GlobalController *global() const override { return m_global; }
    ApiEnvironment *apiEnvironment() const override { return nullptr; }
    AppContext *appContext() const override { return nullptr; }
    void finalCalculation() override { ++calculations; }
    std::optional<CartLine> cartLine(int) const override { return std::nullopt; }
    void removeCartLine(int index) override { cart.removeAt(index); }
    void copyCartText(const QString &) override {}

    using CartHostBase::nextPanel;
    using CartHostBase::openCartPage;
    using CartHostBase::shoppingController;
    using CartHostBase::showPanel;

protected:
    toolkit::Clock *clock() const override { return m_clock; }
    const toolkit::RxListNotifier *cartNotifier() const override { return cart.notifier(); }
    bool cartIsEmpty() const override { return cart.isEmpty(); }
    QList<SpeedDialEntry> speedDialEntries() override
    {
        return {dialEntry(u"Sale Bill"_s, 0xf15c, Qt::red, [this] { ++dialRuns; })};
    }

private:
    GlobalController *m_global;
    toolkit::Clock *m_clock;
};

GlobalControllerSeams baseHostSeams(toolkit::Services services)
{
    GlobalControllerSeams seams;
    seams.services = services;
    return seams;
}

class CartHostBaseTest : public testlib::PageTest {
protected:
    toolkit::FakeServices fakes;
    GlobalController global{baseHostSeams(fakes.services())};
    FakeBaseHost host{&global, &fakes.clock};
    int opened = 0;

    void SetUp() override
    {
        context.services = fakes.services();
        registry->lazyPut<ShoppingController>([this] {
            return new ShoppingController(AppDeps{&context, nullptr, &global});
        });
        showOver(u"/all-sale"_s);
    }

    // What a screen's view does: opens the page the host asks for.
    void followRequests(QObject *view)
    {
        cart_page::openOnRequest(&host, view, [this](FakeBaseHost *asking, const QString &title) {
            ++opened;
            const QVariantMap arguments = ShoppingController::arguments(
                title, u"NEW"_s, [] { return QList<QWidget *>{}; }, [] {}, CartHostRef::of(asking),
                CartRef::of(asking->cart));
            return ShoppingView::open(*navigator, *registry, arguments, {});
        });
    }
};

// Given two views following the host, when it asks for its page, then one page opens and reaches the host, and its
// speed dial is filled only after the delay, with entries that run while the host lives.
TEST_F(CartHostBaseTest, OneViewOpensTheAskedPageAndTheSpeedDialFillsLater)
{
    EXPECT_EQ(host.openCartPage(u"Sale Info"_s), nullptr) << "no view follows the host yet";

    QObject first;
    QObject second;
    followRequests(&first);
    followRequests(&second);
    ShoppingController *page = host.openCartPage(u"Sale Info"_s);
    settle();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(page->formTitle, u"Sale Info"_s);
    EXPECT_EQ(host.shoppingController(), page);
    EXPECT_FALSE(host.wantsCartPage());

    EXPECT_TRUE(page->speedDialChildren.isEmpty());
    fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
    settle();
    ASSERT_EQ(page->speedDialChildren.size(), 1);
    EXPECT_EQ(page->speedDialChildren.at(0).label, u"Sale Bill"_s);
    EXPECT_EQ(page->speedDialChildren.at(0).symbol, char32_t(0xf15c))
        << "the entry names its symbol; the page draws it";
    page->speedDialChildren.at(0).action();
    EXPECT_EQ(host.dialRuns, 1);

    // An answer nobody asked for is not taken.
    host.cartPageOpened(nullptr);
    EXPECT_EQ(host.shoppingController(), page);
}

// The open billing panel shows the cart as it is now and closes with its last line; a closed panel is left alone.
TEST_F(CartHostBaseTest, TheOpenPanelFollowsTheCart)
{
    struct Case {
        const char *name;
        QStringList lines;
        bool panelOpen;
        bool add; // else the first line is removed
        bool openAfter;
        int calculations;
    };
    const Case cases[] = {
        {"closed panel, line added", {}, false, true, false, 0},
        {"open panel, line added", {u"A"_s}, true, true, true, 1},
        {"open panel, one of two removed", {u"A"_s, u"B"_s}, true, false, true, 1},
        {"open panel, last line removed", {u"A"_s}, true, false, false, 0},
    };
    QObject view;
    followRequests(&view);
    for (const Case &c : cases) {
        host.cart.reset(c.lines);
        ShoppingController *page = host.openCartPage(u"Sale Info"_s);
        settle();
        ASSERT_NE(page, nullptr) << c.name;
        if (c.panelOpen)
            page->openEndDrawer();
        host.calculations = 0;
        if (c.add)
            host.cart.append(u"N"_s);
        else
            host.cart.removeAt(0);
        EXPECT_EQ(page->endDrawerOpen.value(), c.openAfter) << c.name;
        EXPECT_EQ(host.calculations, c.calculations) << c.name;
        navigator->back();
        settle();
    }
}

// Given the open cart page, when the host shows a billing panel, then a new one is asked for with what every panel
// starts from; the one built for the same kind, once worked in, stays; another kind is built again, its member
// look-up started afresh. Each time the panel shows the cart's totals and opens; without a page nothing happens.
TEST_F(CartHostBaseTest, APanelIsBuiltAgainOnlyForAnotherKind)
{
    global.businessInfo = BusinessInfo{};
    global.businessInfo->regPrefix = u"RD/"_s;
    global.businessInfo->countryCode = u"91"_s;
    global.businessInfo->state = u"Maharashtra"_s;
    global.businessInfo->city = u"Pune"_s;
    QList<BillPanelStart> built;
    auto build = [&built](const BillPanelStart &start) { built.append(start); };

    host.showPanel(1, u"Customer"_s, build);
    EXPECT_TRUE(built.isEmpty()) << "no cart page is open";
    EXPECT_EQ(host.calculations, 0);

    QObject view;
    followRequests(&view);
    ShoppingController *page = host.openCartPage(u"Sale Info"_s);
    settle();
    ASSERT_NE(page, nullptr);
    const struct {
        int kind;
        QString memberType;
        bool workedIn; // typed into the panel before it is asked for again
        int panelsBuilt;
    } steps[] = {
        {1, u"Customer"_s, true, 1},
        {1, u"Customer"_s, false, 1},
        {2, u"Barter"_s, false, 2},
        {2, u"Barter"_s, false, 3},
    };
    int calculations = 0;
    for (const auto &step : steps) {
        host.showPanel(step.kind, step.memberType, build);
        // What the host's own signal does: the panel is built on the page.
        page->sideBarFields.set([] { return QList<QWidget *>{}; });
        page->notePanelWork(step.workedIn);
        ASSERT_EQ(built.size(), step.panelsBuilt) << step.kind;
        EXPECT_EQ(host.calculations, ++calculations);
        EXPECT_TRUE(page->endDrawerOpen.value());
        EXPECT_EQ(host.memberLookup().memberType(), built.last().memberType);
    }
    for (int i = 0; i < built.size(); ++i) {
        const BillPanelStart &start = built.at(i);
        EXPECT_EQ(start.panel, i + 1);
        EXPECT_EQ(start.regPrefix, u"RD/"_s);
        EXPECT_EQ(start.countryCode, u"91"_s);
        EXPECT_EQ(start.businessState, u"Maharashtra"_s);
        EXPECT_EQ(start.defaultCity, u"Pune"_s);
        EXPECT_EQ(start.now, fakes.clock.now().toLocalTime());
    }
    EXPECT_EQ(built.at(0).memberType, u"Customer"_s);
    EXPECT_EQ(built.at(1).memberType, u"Barter"_s);
}

// The save asks the panel built last for its values; without a global controller nothing is asked.
TEST_F(CartHostBaseTest, TheSaveAsksThePanelBuiltLast)
{
    QSignalSpy asked(&host, &CartHostBase::panelSaveAsked);
    host.nextPanel();
    host.nextPanel();
    host.saveFormData1();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).at(0).toInt(), 2);

    FakeBaseHost alone(nullptr);
    QSignalSpy none(&alone, &CartHostBase::panelSaveAsked);
    alone.saveFormData1();
    EXPECT_TRUE(none.isEmpty());
}

// Given the lines of a bill the server saved by an earlier send and the cart when the answer came, then the clerk is
// told which lines stay in the cart unsold and which, removed since, are on the saved bill.
TEST(CartSaveChanges, NamesTheLinesAddedAndRemovedSinceTheBillSaved)
{
    using Line = CartSave::SentLine;
    const Line a{u"u-a"_s, u"SKU A"_s};
    const Line b{u"u-b"_s, u"SKU B"_s};
    const Line c{u"u-c"_s, u"SKU C"_s};
    const struct {
        const char *name;
        QList<Line> saved;
        QList<Line> cartNow;
        QString said;
    } cases[] = {
        {"the same lines", {a, b}, {b, a}, QString()},
        {"one added", {a}, {a, b}, u"SKU B stays in the cart, not sold"_s},
        {"one swapped", {a}, {b}, u"SKU B stays in the cart, not sold; SKU A, removed since, is on the saved bill"_s},
        {"two added, two removed",
         {a, b},
         {c, Line{u"u-d"_s, u"SKU D"_s}},
         u"SKU C, SKU D stay in the cart, not sold; SKU A, SKU B, removed since, are on the saved bill"_s},
        // A line known by its unit, whatever it is called now.
        {"a line renamed", {a}, {Line{u"u-a"_s, u"SKU A (hidden)"_s}}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cart_save::changesSince(c.saved, c.cartNow), c.said);
    }
}

} // namespace
