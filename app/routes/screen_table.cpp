#include "routes/screen_table.h"

#include <concepts>

#include <QWidget>

#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "dynamicFiles/commonArea/views/common_area_view.h"
#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/print/print_controller.h"
#include "dynamicFiles/print/print_view.h"
#include "lockedFiles/kit/app_context.h"
#include "modules/allExchange/controllers/all_exchange_controller.h"
#include "modules/allExchange/views/all_exchange_view.h"
#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "modules/allPurchase/views/all_purchase_view.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/views/all_sale_view.h"
#include "modules/allSaleUploaded/controllers/all_sale_uploaded_controller.h"
#include "modules/allSaleUploaded/views/all_sale_uploaded_view.h"
#include "modules/allSaleValue/controllers/all_sale_value_controller.h"
#include "modules/allSaleValue/views/all_sale_value_view.h"
#include "modules/appUpdate/controllers/app_update_controller.h"
#include "modules/appUpdate/views/app_update_view.h"
#include "modules/currentStock/controllers/current_stock_controller.h"
#include "modules/currentStock/views/current_stock_view.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/controllers/menu_icons.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/financePayment/controllers/finance_payment_controller.h"
#include "modules/financePayment/views/finance_payment_view.h"
#include "modules/forget/controllers/forget_controllers.h"
#include "modules/forget/views/forget_views.h"
#include "modules/holdPurchase/controllers/hold_purchase_controller.h"
#include "modules/holdPurchase/views/hold_purchase_view.h"
#include "modules/homePage/controllers/home_page_controller.h"
#include "modules/homePage/views/home_page_view.h"
#include "modules/login/controllers/login_controller.h"
#include "modules/login/views/login_view.h"
#include "modules/loginControls/controllers/login_controls_controller.h"
#include "modules/loginControls/views/login_controls_view.h"
#include "modules/memberAccounts/controllers/member_accounts_controller.h"
#include "modules/memberAccounts/views/member_accounts_view.h"
#include "modules/memberMedia/controllers/member_media_controller.h"
#include "modules/memberMedia/views/member_media_view.h"
#include "modules/memberProfile/controllers/member_profile_controller.h"
#include "modules/memberProfile/views/member_profile_view.h"
#include "modules/modelBrand/controllers/model_brand_controller.h"
#include "modules/modelBrand/views/model_brand_view.h"
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"
#include "modules/otherAllSale/views/other_all_sale_view.h"
#include "modules/otherSearch/controllers/other_search_controller.h"
#include "modules/otherSearch/views/other_search_view.h"
#include "modules/productTypeColor/controllers/product_type_color_controller.h"
#include "modules/productTypeColor/views/product_type_color_view.h"
#include "modules/purchaseSecond/controllers/purchase_second_controller.h"
#include "modules/purchaseSecond/views/purchase_second_view.h"
#include "modules/registerEnquiry/controllers/register_enquiry_controller.h"
#include "modules/registerEnquiry/views/register_enquiry_view.h"
#include "modules/saleSecond/controllers/sale_second_controller.h"
#include "modules/saleSecond/views/sale_second_view.h"
#include "modules/searchPreOwned/controllers/search_pre_owned_controller.h"
#include "modules/searchPreOwned/views/search_pre_owned_view.h"
#include "modules/searchSku/controllers/search_sku_controller.h"
#include "modules/searchSku/views/search_sku_view.h"
#include "modules/secondProfitLoss/controllers/second_profit_loss_controller.h"
#include "modules/secondProfitLoss/views/second_profit_loss_view.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "modules/shopping/views/shopping_view.h"
#include "modules/signUp/controllers/sign_up_controllers.h"
#include "modules/signUp/views/sign_up_views.h"
#include "modules/splash/controllers/splash_controller.h"
#include "modules/splash/views/splash_view.h"
#include "modules/stockAudit/controllers/stock_audit_controller.h"
#include "modules/stockAudit/controllers/stock_audit_details_controller.h"
#include "modules/stockAudit/views/stock_audit_view.h"
#include "modules/walkthrough/controllers/walkthrough_controller.h"
#include "modules/walkthrough/views/walkthrough_view.h"
#include "routes/app_pages.h"
#include "toolkit/navigation/controller_registry.h"

namespace {

// A screen with controller C, found by its type and named by its class, so a renamed class cannot leave a stale name
// behind. Its factory is for the caller to give.
template <class C>
ScreenEntry controlledBy()
{
    ScreenEntry entry;
    entry.controllerName = QString::fromLatin1(C::staticMetaObject.className());
    entry.findController = [](toolkit::ControllerRegistry &registry) -> toolkit::Controller * {
        return registry.find<C>();
    };
    return entry;
}

// `deps` with the global controller living now: the screen factories are registered before the sign-in token is
// read, the global controller only after it.
AppDeps withGlobal(AppDeps deps, toolkit::ControllerRegistry &registry)
{
    deps.global = registry.existing<GlobalController>();
    return deps;
}

// A screen whose controller C is built on first use, handed the application's dependencies when it takes them.
template <class C>
ScreenEntry lazyScreen()
{
    ScreenEntry entry = controlledBy<C>();
    entry.registerController = [](toolkit::ControllerRegistry &registry, const AppDeps &deps) {
        if constexpr (std::constructible_from<C, const AppDeps &>)
            registry.lazyPut<C>([&registry, deps] { return new C(withGlobal(deps, registry)); });
        else
            registry.lazyPut<C>();
    };
    return entry;
}

ScreenEntry withRoute(ScreenEntry entry, QString route, toolkit::PageFactory page)
{
    entry.route = std::move(route);
    entry.page = std::move(page);
    return entry;
}

// The controller C of the running application's registry, bound to the route being built (made on first use); null
// outside a running application.
template <class C>
C *runningController()
{
    AppContext *context = AppContext::current();
    return context && context->registry ? context->registry->template find<C>() : nullptr;
}

// A screen pushed under `route`: view V handed its controller C (without one V does without, or keeps its own).
template <class C, class V>
ScreenEntry routedScreen(QString route)
{
    return withRoute(lazyScreen<C>(), std::move(route), [] { return new V(runningController<C>()); });
}

// A page a form is filled in on (the form page, the cart page): it slides up from the bottom when it opens.
ScreenEntry slidingUp(ScreenEntry entry)
{
    entry.transition = toolkit::Transition::FromBottom;
    return entry;
}

// A page that takes over the window from whatever was in front (the forced update): it fades in over a second.
ScreenEntry fadingIn(ScreenEntry entry)
{
    entry.transition = toolkit::Transition::Fade;
    return entry;
}

// The first screen: the one that replaces it (the dashboard or the walkthrough) moves in from the right as it fades
// in, over a second.
ScreenEntry handingOverFromTheRight(ScreenEntry entry)
{
    entry.replacedBy = toolkit::Transition::FromRightFading;
    return entry;
}

// Menu entries. `order` is the entry's place in the menu read from top to bottom, each group before its entries;
// the entries are numbered in tens, so a new one fits between two without renumbering the rest.
MenuEntry menuEntry(MenuPlace place, int order, const char *key, const char *title, MenuIcon icon)
{
    MenuEntry entry;
    entry.key = QString::fromLatin1(key);
    entry.title = QString::fromLatin1(title);
    entry.icon = icon;
    entry.place = place;
    entry.order = order;
    return entry;
}

// A main tab of the top bar.
MenuEntry topBar(int order, const char *key, const char *title, MenuIcon icon)
{
    return menuEntry(MenuPlace::TopBar, order, key, title, icon);
}

// An entry of the side menu itself.
MenuEntry sideBar(int order, const char *key, const char *title, MenuIcon icon)
{
    return menuEntry(MenuPlace::SideBar, order, key, title, icon);
}

// An entry inside the side menu's group `parent` (one of menuGroups()).
MenuEntry subMenu(const char *parent, int order, const char *key, const char *title, MenuIcon icon)
{
    MenuEntry entry = menuEntry(MenuPlace::SubMenu, order, key, title, icon);
    entry.parent = QString::fromLatin1(parent);
    return entry;
}

// A group of the side menu.
MenuEntry group(int order, const char *key, const char *title, MenuIcon icon)
{
    MenuEntry entry = sideBar(order, key, title, icon);
    entry.isGroup = true;
    return entry;
}

// A page that draws from the controllers of the running application. Where they cannot be had (a frame started
// without the composition root's bindings) the route shows an empty page, so the navigation around it goes on as
// it would.
toolkit::PageFactory inRunningApp(std::function<QWidget *(toolkit::ControllerRegistry &)> make)
{
    return [make = std::move(make)]() -> QWidget * {
        AppContext *context = AppContext::current();
        QWidget *page = context && context->registry ? make(*context->registry) : nullptr;
        if (!page) {
            page = new QWidget;
            page->setObjectName(QStringLiteral("emptyPage"));
        }
        return page;
    };
}

// The same for a page built over its controller C.
template <class C>
toolkit::PageFactory inRunningApp(QWidget *(*make)(C *controller))
{
    return inRunningApp([make](toolkit::ControllerRegistry &registry) { return make(registry.find<C>()); });
}

// The page of a menu screen's route: the dashboard, with the screen of the menu entry `menuKey` chosen in its body
// (as choosing the entry does), so the screen opened by its route has the menu around it and a way to every other.
toolkit::PageFactory dashboardShowing(QString menuKey)
{
    return inRunningApp([menuKey = std::move(menuKey)](toolkit::ControllerRegistry &registry) -> QWidget * {
        auto *controller = registry.existing<DashboardController>();
        if (!controller)
            return nullptr;
        // The view first: a dashboard page below this one leaves the chosen screen to the dashboard in front.
        auto *view = new DashboardView(controller);
        controller->showMenuScreen(menuKey);
        return view;
    });
}

// A menu screen: view V over controller C in the dashboard's body, shown by the menu's entry `menu`; its route opens
// the dashboard showing it.
template <class C, class V>
ScreenEntry menuScreen(QString route, MenuEntry menu)
{
    ScreenEntry entry = lazyScreen<C>();
    entry.menu = std::move(menu);
    entry.menuBody = [](toolkit::Controller *controller) -> QWidget * { return new V(qobject_cast<C *>(controller)); };
    toolkit::PageFactory page = dashboardShowing(entry.menu.key);
    return withRoute(std::move(entry), std::move(route), std::move(page));
}

QList<ScreenEntry> buildScreens()
{
    using namespace menu_icons;

    // The print page's controller needs the running application's requests and printer: the composition root
    // registers it before MainBinding runs (print_page::registerController).
    ScreenEntry print =
        withRoute(controlledBy<PrintController>(), print_page::routeName,
                  inRunningApp([](toolkit::ControllerRegistry &registry) -> QWidget * {
                      return registry.isRegistered<PrintController>() ? print_page::pageFactory(registry)() : nullptr;
                  }));

    // The dashboard's controller lives for the whole run (MainBinding's hooks register it), so it has no factory.
    ScreenEntry dashboard =
        withRoute({}, AppPages::dashboard(), inRunningApp([](toolkit::ControllerRegistry &registry) -> QWidget * {
                      auto *controller = registry.existing<DashboardController>();
                      return controller ? new DashboardView(controller) : nullptr;
                  }));

    // The home page builds and owns its own controller; the registered one is there for whoever looks it up. Its menu
    // entry has no body here: the dashboard binding shows this route's page and keeps it to reload its figures.
    ScreenEntry home = controlledBy<HomePageController>();
    home.menu = topBar(10, "home", "Home", menu_icons::home());
    home.registerController = [](toolkit::ControllerRegistry &registry, const AppDeps &deps) {
        registry.lazyPut<HomePageController>(
            [&registry, deps] { return new HomePageController(withGlobal(deps, registry)); });
    };
    home = withRoute(std::move(home), QStringLiteral("/home-page"),
                     inRunningApp([](toolkit::ControllerRegistry &registry) -> QWidget * {
                         auto *global = registry.existing<GlobalController>();
                         return global ? makeHomePage(global) : nullptr;
                     }));

    return {
        lazyScreen<NotFoundController>(),
        fadingIn(routedScreen<AppUpdateController, AppUpdateView>(AppPages::appUpdate())),
        handingOverFromTheRight(routedScreen<SplashController, SplashView>(AppPages::splash())),
        routedScreen<WalkthroughController, WalkthroughView>(AppPages::walkthrough()),
        routedScreen<LoginController, LoginView>(AppPages::login()),
        routedScreen<SignUpInitController, SignUpInitView>(QString::fromUtf16(sign_up::initRoute)),
        routedScreen<SignUpOtpController, SignUpOtpView>(QString::fromUtf16(sign_up::otpRoute)),
        routedScreen<SignUpFormController, SignUpFormView>(QString::fromUtf16(sign_up::formRoute)),
        routedScreen<ForgetInitController, ForgetInitView>(QString::fromUtf16(forget::initRoute)),
        routedScreen<ForgetOtpController, ForgetOtpView>(QString::fromUtf16(forget::otpRoute)),
        routedScreen<ForgetFormController, ForgetFormView>(QString::fromUtf16(forget::formRoute)),
        slidingUp(routedScreen<CommonAreaController, CommonAreaView>(QStringLiteral("/common-area"))),
        std::move(print),
        std::move(dashboard),
        menuScreen<LoginControlsController, LoginControlsView>(
            QStringLiteral("/login-controls"),
            subMenu("master", 240, "loginControls", "Login Controls", lockOutlined())),
        std::move(home),
        menuScreen<RegisterEnquiryController, RegisterEnquiryView>(
            QStringLiteral("/register-enquiry"), topBar(20, "registerEnquiry", "Accounts", accounts())),
        withRoute(lazyScreen<MemberProfileController>(), member_profile_page::routeName,
                  inRunningApp(member_profile_page::makePage)),
        withRoute(lazyScreen<MemberAccountsController>(), member_accounts_page::routeName,
                  inRunningApp(member_accounts_page::makePage)),
        menuScreen<ProductTypeColorController, ProductTypeColorView>(
            QStringLiteral("/product-type-color"),
            subMenu("master", 220, "productTypeColor", "Type & Color", typeColor())),
        menuScreen<ModelBrandController, ModelBrandView>(
            QStringLiteral("/model-brand"), subMenu("master", 210, "modelBrand", "Model & Brand", modelBrand())),
        menuScreen<AllPurchaseController, AllPurchaseView>(QStringLiteral("/all-purchase"),
                                                           topBar(30, "purchaseStock", "Purchase", purchase())),
        menuScreen<FinancePaymentController, FinancePaymentView>(
            QStringLiteral("/finance-payment"),
            subMenu("master", 230, "financePayment", "Finance & Methods", financeMethods())),
        menuScreen<AllSaleController, AllSaleView>(QStringLiteral("/all-sale"),
                                                   topBar(50, "saleStock", "Sale", sale())),
        menuScreen<CurrentStockController, CurrentStockView>(
            QStringLiteral("/current-stock"), topBar(40, "currentStock", "Current Stock", currentStock())),
        menuScreen<AllSaleValueController, AllSaleValueView>(
            QStringLiteral("/all-sale-value"), subMenu("basicReports", 100, "allSaleValue", "Sale Value", saleValue())),
        menuScreen<AllSaleUploadedController, AllSaleUploadedView>(
            QStringLiteral("/all-sale-uploaded"),
            subMenu("basicReports", 110, "allSaleUploaded", "Sale Report", saleReport())),
        menuScreen<HoldPurchaseController, HoldPurchaseView>(
            QStringLiteral("/hold-purchase"),
            subMenu("basicReports", 90, "holdPurchase", "Hold & Pending", holdPending())),
        menuScreen<PurchaseSecondController, PurchaseSecondView>(
            QStringLiteral("/purchase-second"),
            subMenu("secondHand", 140, "purchaseSecond", "Purchase Used", purchaseUsed())),
        menuScreen<SaleSecondController, SaleSecondView>(
            QStringLiteral("/sale-second"), subMenu("secondHand", 150, "saleSecond", "Sale/Hold", holdPending())),
        menuScreen<AllExchangeController, AllExchangeView>(
            QStringLiteral("/all-exchange"),
            subMenu("basicReports", 120, "allExchange", "All Exchange", allExchange())),
        slidingUp(routedScreen<ShoppingController, ShoppingView>(QStringLiteral("/shopping"))),
        menuScreen<SearchSkuController, SearchSkuView>(QStringLiteral("/search-sku"),
                                                       sideBar(60, "searchSku", "Search", search())),
        withRoute(lazyScreen<StockAuditController>(), QStringLiteral("/stock-audit"),
                  inRunningApp([](toolkit::ControllerRegistry &registry) {
                      return stock_audit_pages::auditPage(registry.find<StockAuditController>());
                  })),
        withRoute(lazyScreen<StockAuditDetailsController>(), QStringLiteral("/stock-audit-details"),
                  inRunningApp([](toolkit::ControllerRegistry &registry) {
                      return stock_audit_pages::detailsPage(registry.find<StockAuditDetailsController>());
                  })),
        menuScreen<SearchPreOwnedController, SearchPreOwnedView>(
            QStringLiteral("/search-pre-owned"), sideBar(70, "searchPreOwned", "Search Pre-Owned", searchPreOwned())),
        menuScreen<SecondProfitLossController, SecondProfitLossView>(
            QStringLiteral("/second-profit-loss"),
            subMenu("secondHand", 160, "secondProfitLoss", "Profit/Loss", profitLoss())),
        withRoute(lazyScreen<MemberMediaController>(), member_media_page::routeName,
                  inRunningApp(member_media_page::makePage)),
        menuScreen<OtherSearchController, OtherSearchView>(
            QStringLiteral("/other-search"), subMenu("otherSale", 180, "otherSearch", "Other Search", otherSearch())),
        menuScreen<OtherAllSaleController, OtherAllSaleView>(
            QStringLiteral("/other-all-sale"),
            subMenu("otherSale", 190, "otherAllSale", "All Other Sale", profitLoss())),
    };
}

} // namespace

namespace screen_table {

const QList<ScreenEntry> &screens()
{
    static const QList<ScreenEntry> table = buildScreens();
    return table;
}

const ScreenEntry *forMenuKey(const QString &menuKey)
{
    if (menuKey.isEmpty())
        return nullptr;
    for (const ScreenEntry &entry : screens()) {
        if (entry.menu.key == menuKey)
            return &entry;
    }
    return nullptr;
}

const QList<MenuEntry> &menuGroups()
{
    using namespace menu_icons;
    // One group a line, in menu order.
    // clang-format off
    static const QList<MenuEntry> groups = {
        group(80, "basicReports", "Reports", reports()),
        group(130, "secondHand", "Pre-Owned", preOwned()),
        group(170, "otherSale", "Other Sale", otherSale()),
        group(200, "master", "Master", settings()),
    };
    // clang-format on
    return groups;
}

const QList<ConnectedScreen> &menuTemplate()
{
    static const QList<ConnectedScreen> menu = [] {
        QList<MenuEntry> entries = menuGroups();
        for (const ScreenEntry &entry : screens()) {
            if (entry.menu.isSet())
                entries.append(entry.menu);
        }
        return menu_template::build(std::move(entries));
    }();
    return menu;
}

} // namespace screen_table
