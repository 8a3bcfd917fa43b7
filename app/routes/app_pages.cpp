#include "routes/app_pages.h"

#include "dynamicFiles/commonArea/views/common_area_view.h"
#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/print/print_view.h"
#include "lockedFiles/app_context.h"
#include "modules/appUpdate/views/app_update_view.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/forget/views/forget_views.h"
#include "modules/homePage/views/home_page_view.h"
#include "modules/login/views/login_view.h"
#include "modules/shopping/views/shopping_view.h"
#include "modules/signUp/views/sign_up_views.h"
#include "modules/splash/views/splash_view.h"
#include "modules/walkthrough/views/walkthrough_view.h"
#include "routes/placeholder_page.h"

namespace {

struct PageEntry {
    const char16_t *route;
    const char16_t *screen;
    // What a screen that is not built yet will be.
    const char16_t *description;
};

// The order is fixed: it is the order the routes are handed to the navigator.
constexpr PageEntry pageTable[] = {
    {u"/app-update", u"AppUpdateView", u"The forced-update screen."},
    {u"/splash", u"SplashView", u"The splash screen."},
    {u"/walkthrough", u"WalkthroughView", u"The three-page introduction."},
    {u"/login", u"LoginView", u"Staff sign-in."},
    {u"/sign-up-init", u"SignUpInitView", u"Start of a business sign-up."},
    {u"/sign-up-otp", u"SignUpOtpView", u"Sign-up code check."},
    {u"/sign-up-form", u"SignUpFormView", u"Sign-up form."},
    {u"/forget-init", u"ForgetInitView", u"Start of a password recovery."},
    {u"/forget-otp", u"ForgetOtpView", u"Password recovery code check."},
    {u"/forget-form", u"ForgetFormView", u"New password form."},
    {u"/common-area", u"CommonAreaView", u"The shared form page."},
    {u"/print", u"PrintView", u"Invoice printing, e-mail and sharing — arrives with the print page."},
    {u"/dashboard", u"DashboardView", u"The dashboard with its menu and drawers — arrives with the dashboard."},
    {u"/login-controls", u"LoginControlsView", u"Staff logins and access levels — arrives with the staff screens."},
    {u"/home-page", u"HomePageView", u"The day's figures — arrives with the home page."},
    {u"/register-enquiry", u"RegisterEnquiryView", u"The member register — arrives with the member screens."},
    {u"/member-profile", u"MemberProfileView", u"A member's profile — arrives with the member screens."},
    {u"/member-accounts", u"MemberAccountsView", u"A member's ledger — arrives with the member screens."},
    {u"/product-type-color", u"ProductTypeColorView",
     u"Product types and colours — arrives with the catalogue screens."},
    {u"/model-brand", u"ModelBrandView", u"Models and brands — arrives with the catalogue screens."},
    {u"/all-purchase", u"AllPurchaseView", u"Purchase records — arrives with the purchase screens."},
    {u"/finance-payment", u"FinancePaymentView",
     u"Finance companies and payment methods — arrives with the catalogue screens."},
    {u"/all-sale", u"AllSaleView", u"Sale records — arrives with the sales screens."},
    {u"/current-stock", u"CurrentStockView", u"The stock in the shop — arrives with the stock screens."},
    {u"/all-sale-value", u"AllSaleValueView", u"Sale values by brand and model — arrives with the sales reports."},
    {u"/all-sale-uploaded", u"AllSaleUploadedView",
     u"Profit and loss and the upload report — arrives with the sales reports."},
    {u"/hold-purchase", u"HoldPurchaseView", u"Holds and pending payments — arrives with the sales screens."},
    {u"/purchase-second", u"PurchaseSecondView", u"Buying pre-owned units — arrives with the purchase screens."},
    {u"/sale-second", u"SaleSecondView", u"Pre-owned sales — arrives with the sales screens."},
    {u"/all-exchange", u"AllExchangeView", u"The exchange register — arrives with the sales reports."},
    {u"/shopping", u"ShoppingView", u"The cart page."},
    {u"/search-sku", u"SearchSkuView", u"Search by SKU — arrives with the stock screens."},
    {u"/stock-audit", u"StockAuditView", u"Stock audits — arrives with the stock screens."},
    {u"/stock-audit-details", u"StockAuditDetailsView", u"One stock audit — arrives with the stock screens."},
    {u"/search-pre-owned", u"SearchPreOwnedView", u"Search of pre-owned units — arrives with the stock screens."},
    {u"/second-profit-loss", u"SecondProfitLossView", u"Pre-owned profit and loss — arrives with the sales reports."},
    {u"/member-media", u"MemberMediaView", u"A member's documents — arrives with the member screens."},
    {u"/other-all-sale", u"OtherAllSaleView", u"Sales of other goods — arrives with the sales screens."},
    {u"/other-search", u"OtherSearchView", u"Search of other sales — arrives with the sales screens."},
};

toolkit::PageFactory makeFactory(const PageEntry &entry)
{
    const QString route = QString::fromUtf16(entry.route);
    if (route == AppPages::splash())
        return [] { return new SplashView; };
    if (route == u"/common-area")
        return [] { return new CommonAreaView; };
    if (route == u"/shopping")
        return [] { return new ShoppingView; };
    if (route == AppPages::walkthrough())
        return [] { return new WalkthroughView; };
    if (route == AppPages::login())
        return [] { return new LoginView; };
    if (route == AppPages::appUpdate())
        return [] { return new AppUpdateView; };
    if (route == sign_up::initRoute)
        return [] { return new SignUpInitView; };
    if (route == sign_up::otpRoute)
        return [] { return new SignUpOtpView; };
    if (route == sign_up::formRoute)
        return [] { return new SignUpFormView; };
    if (route == forget::initRoute)
        return [] { return new ForgetInitView; };
    if (route == forget::otpRoute)
        return [] { return new ForgetOtpView; };
    if (route == forget::formRoute)
        return [] { return new ForgetFormView; };
    if (route == AppPages::dashboard()) {
        return [screen = QString::fromUtf16(entry.screen),
                description = QString::fromUtf16(entry.description)]() -> QWidget * {
            AppContext *context = AppContext::current();
            auto *controller =
                context && context->registry ? context->registry->existing<DashboardController>() : nullptr;
            if (controller)
                return new DashboardView(controller);
            return new PlaceholderPage(screen, description);
        };
    }
    if (route == QLatin1String("/home-page")) {
        return [screen = QString::fromUtf16(entry.screen),
                description = QString::fromUtf16(entry.description)]() -> QWidget * {
            AppContext *context = AppContext::current();
            auto *global = context && context->registry ? context->registry->existing<GlobalController>() : nullptr;
            if (global)
                return makeHomePage(global);
            return new PlaceholderPage(screen, description);
        };
    }
    if (route == print_page::routeName) {
        return [screen = QString::fromUtf16(entry.screen),
                description = QString::fromUtf16(entry.description)]() -> QWidget * {
            AppContext *context = AppContext::current();
            if (context && context->registry && context->registry->isRegistered<PrintController>())
                return print_page::pageFactory(*context->registry)();
            return new PlaceholderPage(screen, description);
        };
    }
    return [screen = QString::fromUtf16(entry.screen), description = QString::fromUtf16(entry.description)] {
        return new PlaceholderPage(screen, description);
    };
}

} // namespace

const QList<toolkit::Route> &AppPages::routes()
{
    static const QList<toolkit::Route> table = [] {
        QList<toolkit::Route> routes;
        routes.reserve(std::size(pageTable));
        for (const PageEntry &entry : pageTable)
            routes.append({QString::fromUtf16(entry.route), makeFactory(entry)});
        return routes;
    }();
    return table;
}

QStringList AppPages::names()
{
    QStringList names;
    for (const toolkit::Route &route : routes())
        names << route.name;
    return names;
}

toolkit::PageFactory AppPages::factory(const QString &name)
{
    for (const toolkit::Route &route : routes()) {
        if (route.name == name)
            return route.factory;
    }
    return {};
}
