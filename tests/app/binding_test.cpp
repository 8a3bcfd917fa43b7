#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include "dynamicFiles/main_binding.h"
#include "dynamicFiles/placeholder_controllers.h"
#include "routes/app_pages.h"
#include "routes/placeholder_page.h"
#include "testlib/qt_printers.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/navigation/navigator.h"

using namespace Qt::StringLiterals;

namespace {

QStringList fromList(std::initializer_list<const char16_t *> names)
{
    QStringList list;
    for (const char16_t *name : names)
        list << QString::fromUtf16(name);
    return list;
}

TEST(AppPages, HoldsTheThirtyNineRoutesInOrderEachWithAPage)
{
    const QStringList expected = fromList({u"/app-update",         u"/splash",
                                           u"/walkthrough",        u"/login",
                                           u"/sign-up-init",       u"/sign-up-otp",
                                           u"/sign-up-form",       u"/forget-init",
                                           u"/forget-otp",         u"/forget-form",
                                           u"/common-area",        u"/print",
                                           u"/dashboard",          u"/login-controls",
                                           u"/home-page",          u"/register-enquiry",
                                           u"/member-profile",     u"/member-accounts",
                                           u"/product-type-color", u"/model-brand",
                                           u"/all-purchase",       u"/finance-payment",
                                           u"/all-sale",           u"/current-stock",
                                           u"/all-sale-value",     u"/all-sale-uploaded",
                                           u"/hold-purchase",      u"/purchase-second",
                                           u"/sale-second",        u"/all-exchange",
                                           u"/shopping",           u"/search-sku",
                                           u"/stock-audit",        u"/stock-audit-details",
                                           u"/search-pre-owned",   u"/second-profit-loss",
                                           u"/member-media",       u"/other-all-sale",
                                           u"/other-search"});
    ASSERT_EQ(AppPages::names(), expected);
    EXPECT_FALSE(AppPages::factory(u"/nowhere"_s));

    // Every screen not built yet says which one it is.
    const QStringList built{AppPages::splash(), AppPages::walkthrough(), AppPages::login(),  AppPages::appUpdate(),
                            u"/common-area"_s,  u"/shopping"_s,          u"/sign-up-init"_s, u"/sign-up-otp"_s,
                            u"/sign-up-form"_s, u"/forget-init"_s,       u"/forget-otp"_s,   u"/forget-form"_s};
    for (const toolkit::Route &route : AppPages::routes()) {
        if (built.contains(route.name))
            continue;
        std::unique_ptr<QWidget> page(route.factory());
        auto *placeholder = qobject_cast<PlaceholderPage *>(page.get());
        ASSERT_NE(placeholder, nullptr) << route.name.toStdString();
        EXPECT_TRUE(placeholder->screen().endsWith(u"View"_s)) << route.name.toStdString();
    }
}

const QStringList expectedLazyControllers = fromList({
    u"NotFoundController",
    u"AppUpdateController",
    u"SplashController",
    u"WalkthroughController",
    u"LoginController",
    u"SignUpInitController",
    u"SignUpOtpController",
    u"SignUpFormController",
    u"ForgetInitController",
    u"ForgetOtpController",
    u"ForgetFormController",
    u"CommonAreaController",
    u"PrintController",
    u"LoginControlsController",
    u"HomePageController",
    u"RegisterEnquiryController",
    u"MemberProfileController",
    u"MemberAccountsController",
    u"ProductTypeColorController",
    u"ModelBrandController",
    u"AllPurchaseController",
    u"FinancePaymentController",
    u"AllSaleController",
    u"CurrentStockController",
    u"AllSaleValueController",
    u"AllSaleUploadedController",
    u"HoldPurchaseController",
    u"PurchaseSecondController",
    u"SaleSecondController",
    u"AllExchangeController",
    u"ShoppingController",
    u"SearchSkuController",
    u"StockAuditController",
    u"StockAuditDetailsController",
    u"SearchPreOwnedController",
    u"SecondProfitLossController",
    u"MemberMediaController",
    u"OtherSearchController",
    u"OtherAllSaleController",
});

class Binding : public ::testing::Test {
protected:
    ~Binding() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    toolkit::Navigator navigator;
    toolkit::ControllerRegistry registry{&navigator};
};

TEST_F(Binding, StartsTheTwoPermanentControllersInOrderAndNothingElse)
{
    QStringList order;
    MainBindingHooks hooks;
    hooks.registerGlobalController = [&order](toolkit::ControllerRegistry &r) {
        order << u"global"_s;
        r.put(new placeholder::GlobalController);
    };
    hooks.registerDashboardController = [&order](toolkit::ControllerRegistry &r) {
        // The dashboard's controller looks the global one up when it is created.
        order << (r.existing<placeholder::GlobalController>() ? u"dashboard after global"_s : u"dashboard alone"_s);
        r.put(new placeholder::DashboardController);
    };
    MainBinding(hooks).dependencies(registry);

    EXPECT_EQ(order, (QStringList{u"global"_s, u"dashboard after global"_s}));
    EXPECT_EQ(registry.livingCount(), 2);
    EXPECT_EQ(MainBinding::lazyControllerNames(), expectedLazyControllers);
}

TEST_F(Binding, EveryLazyControllerIsFoundByItsName)
{
    MainBinding().dependencies(registry);
    EXPECT_NE(registry.existing<placeholder::GlobalController>(), nullptr);
    EXPECT_NE(registry.existing<placeholder::DashboardController>(), nullptr);

    for (const QString &name : expectedLazyControllers) {
        toolkit::Controller *controller = MainBinding::find(registry, name);
        ASSERT_NE(controller, nullptr) << name.toStdString();
        EXPECT_EQ(controller->objectName(), name);
        EXPECT_EQ(MainBinding::find(registry, name), controller) << "found again, not rebuilt";
    }
    EXPECT_EQ(registry.livingCount(), 2 + 39);
    EXPECT_EQ(MainBinding::find(registry, u"NoSuchController"_s), nullptr);
}

TEST_F(Binding, ALazyControllerGoesWithItsRouteAndIsBuiltAfreshNextTime)
{
    MainBinding().dependencies(registry);
    navigator.push(u"/dashboard"_s, [] { return new QWidget; });

    QPointer<toolkit::Controller> first;
    navigator.push(u"/common-area"_s, [this, &first] {
        first = MainBinding::find(registry, u"CommonAreaController"_s);
        return new QWidget;
    });
    ASSERT_NE(first, nullptr);

    navigator.back();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(registry.livingCount(), 2);

    toolkit::Controller *second = MainBinding::find(registry, u"CommonAreaController"_s);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->objectName(), u"CommonAreaController"_s);
}

} // namespace
