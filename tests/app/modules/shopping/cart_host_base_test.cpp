// The part every cart host shares: asking for its cart page, the speed dial filled after the push, the billing panel
// following the cart, and the save's first step.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/app_context.h"
#include "modules/shopping/controllers/cart_host_base.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "modules/shopping/views/cart_page.h"
#include "modules/shopping/views/shopping_view.h"
#include "testlib/page_fixture.h"
#include "toolkit/services.h"

using namespace Qt::StringLiterals;

namespace {

// A host whose cart holds plain names; it counts its calculations and the speed-dial entry's runs.
class FakeHost : public CartHostBase {
public:
    explicit FakeHost(GlobalController *global)
        : CartHostBase(nullptr)
        , m_global(global)
    {}

    toolkit::RxList<QString> cart;
    int calculations = 0;
    int dialRuns = 0;

    GlobalController *global() const override { return m_global; }
    void finalCalculation() override { ++calculations; }
    std::optional<CartLine> cartLine(int) const override { return std::nullopt; }
    void removeCartLine(int index) override { cart.removeAt(index); }
    void copyCartText(const QString &) override {}

    using CartHostBase::nextPanel;
    using CartHostBase::openCartPage;
    using CartHostBase::shoppingController;

protected:
    const toolkit::RxListNotifier *cartNotifier() const override { return cart.notifier(); }
    bool cartIsEmpty() const override { return cart.isEmpty(); }
    QList<SpeedDialEntry> speedDialEntries() override
    {
        return {dialEntry(u"Sale Bill"_s, 0xf15c, Qt::red, [this] { ++dialRuns; })};
    }

private:
    GlobalController *m_global;
};

GlobalControllerSeams seamsWith(toolkit::Services services)
{
    GlobalControllerSeams seams;
    seams.services = services;
    return seams;
}

class CartHostBaseTest : public testlib::PageTest {
protected:
    toolkit::FakeServices fakes;
    GlobalController global{seamsWith(fakes.services())};
    FakeHost host{&global};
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
        cart_page::openOnRequest(&host, view, [this](FakeHost *asking, const QString &title) {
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

// The save asks the panel built last for its values; without a global controller nothing is asked.
TEST_F(CartHostBaseTest, TheSaveAsksThePanelBuiltLast)
{
    QSignalSpy asked(&host, &CartHostBase::panelSaveAsked);
    host.nextPanel();
    host.nextPanel();
    host.saveFormData1();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).at(0).toInt(), 2);

    FakeHost alone(nullptr);
    QSignalSpy none(&alone, &CartHostBase::panelSaveAsked);
    alone.saveFormData1();
    EXPECT_TRUE(none.isEmpty());
}

} // namespace
