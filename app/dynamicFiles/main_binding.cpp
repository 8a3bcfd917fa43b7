#include "dynamicFiles/main_binding.h"

#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "dynamicFiles/placeholder_controllers.h"
#include "dynamicFiles/print/print_controller.h"
#include "modules/allExchange/controllers/all_exchange_controller.h"
#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSaleUploaded/controllers/all_sale_uploaded_controller.h"
#include "modules/allSaleValue/controllers/all_sale_value_controller.h"
#include "modules/appUpdate/controllers/app_update_controller.h"
#include "modules/currentStock/controllers/current_stock_controller.h"
#include "modules/financePayment/controllers/finance_payment_controller.h"
#include "modules/forget/controllers/forget_controllers.h"
#include "modules/holdPurchase/controllers/hold_purchase_controller.h"
#include "modules/login/controllers/login_controller.h"
#include "modules/loginControls/controllers/login_controls_controller.h"
#include "modules/memberAccounts/controllers/member_accounts_controller.h"
#include "modules/memberMedia/controllers/member_media_controller.h"
#include "modules/memberProfile/controllers/member_profile_controller.h"
#include "modules/modelBrand/controllers/model_brand_controller.h"
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"
#include "modules/otherSearch/controllers/other_search_controller.h"
#include "modules/productTypeColor/controllers/product_type_color_controller.h"
#include "modules/purchaseSecond/controllers/purchase_second_controller.h"
#include "modules/registerEnquiry/controllers/register_enquiry_controller.h"
#include "modules/saleSecond/controllers/sale_second_controller.h"
#include "modules/searchPreOwned/controllers/search_pre_owned_controller.h"
#include "modules/searchSku/controllers/search_sku_controller.h"
#include "modules/secondProfitLoss/controllers/second_profit_loss_controller.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "modules/signUp/controllers/sign_up_controllers.h"
#include "modules/splash/controllers/splash_controller.h"
#include "modules/stockAudit/controllers/stock_audit_controller.h"
#include "modules/stockAudit/controllers/stock_audit_details_controller.h"
#include "modules/walkthrough/controllers/walkthrough_controller.h"
#include "toolkit/navigation/controller_registry.h"

namespace {

template <typename T>
MainBinding::LazyController lazy(const char16_t *name)
{
    return {
        QString::fromUtf16(name),
        [](toolkit::ControllerRegistry &registry) { registry.lazyPut<T>(); },
        [](toolkit::ControllerRegistry &registry) -> toolkit::Controller * { return registry.find<T>(); },
    };
}

} // namespace

MainBinding::MainBinding(MainBindingHooks hooks)
    : m_hooks(std::move(hooks))
{}

void MainBinding::dependencies(toolkit::ControllerRegistry &registry) const
{
    startPermanentControllers(registry);
    registerScreenControllers(registry);
}

void MainBinding::registerScreenControllers(toolkit::ControllerRegistry &registry)
{
    for (const LazyController &controller : lazyControllers())
        controller.registerFactory(registry);
}

void MainBinding::startPermanentControllers(toolkit::ControllerRegistry &registry) const
{
    if (m_hooks.registerGlobalController)
        m_hooks.registerGlobalController(registry);
    else
        registry.put(new placeholder::GlobalController);

    if (m_hooks.registerDashboardController)
        m_hooks.registerDashboardController(registry);
    else
        registry.put(new placeholder::DashboardController);
}

const std::vector<MainBinding::LazyController> &MainBinding::lazyControllers()
{
    // As a module arrives, its controller takes the place of the placeholder here, keeping the position.
    static const std::vector<LazyController> controllers = {
        lazy<NotFoundController>(u"NotFoundController"),
        lazy<AppUpdateController>(u"AppUpdateController"),
        lazy<SplashController>(u"SplashController"),
        lazy<WalkthroughController>(u"WalkthroughController"),
        lazy<LoginController>(u"LoginController"),
        lazy<SignUpInitController>(u"SignUpInitController"),
        lazy<SignUpOtpController>(u"SignUpOtpController"),
        lazy<SignUpFormController>(u"SignUpFormController"),
        lazy<ForgetInitController>(u"ForgetInitController"),
        lazy<ForgetOtpController>(u"ForgetOtpController"),
        lazy<ForgetFormController>(u"ForgetFormController"),
        lazy<CommonAreaController>(u"CommonAreaController"),
        // The composition root registers the real one first, with what the print page needs; without it, the
        // stand-in.
        {QStringLiteral("PrintController"),
         [](toolkit::ControllerRegistry &registry) {
             if (!registry.isRegistered<PrintController>())
                 registry.lazyPut<placeholder::PrintController>();
         },
         [](toolkit::ControllerRegistry &registry) -> toolkit::Controller * {
             if (registry.isRegistered<PrintController>())
                 return registry.find<PrintController>();
             return registry.find<placeholder::PrintController>();
         }},
        lazy<LoginControlsController>(u"LoginControlsController"),
        lazy<placeholder::HomePageController>(u"HomePageController"),
        lazy<RegisterEnquiryController>(u"RegisterEnquiryController"),
        lazy<MemberProfileController>(u"MemberProfileController"),
        lazy<MemberAccountsController>(u"MemberAccountsController"),
        lazy<ProductTypeColorController>(u"ProductTypeColorController"),
        lazy<ModelBrandController>(u"ModelBrandController"),
        lazy<AllPurchaseController>(u"AllPurchaseController"),
        lazy<FinancePaymentController>(u"FinancePaymentController"),
        lazy<AllSaleController>(u"AllSaleController"),
        lazy<CurrentStockController>(u"CurrentStockController"),
        lazy<AllSaleValueController>(u"AllSaleValueController"),
        lazy<AllSaleUploadedController>(u"AllSaleUploadedController"),
        lazy<HoldPurchaseController>(u"HoldPurchaseController"),
        lazy<PurchaseSecondController>(u"PurchaseSecondController"),
        lazy<SaleSecondController>(u"SaleSecondController"),
        lazy<AllExchangeController>(u"AllExchangeController"),
        lazy<ShoppingController>(u"ShoppingController"),
        lazy<SearchSkuController>(u"SearchSkuController"),
        lazy<StockAuditController>(u"StockAuditController"),
        lazy<StockAuditDetailsController>(u"StockAuditDetailsController"),
        lazy<SearchPreOwnedController>(u"SearchPreOwnedController"),
        lazy<SecondProfitLossController>(u"SecondProfitLossController"),
        lazy<MemberMediaController>(u"MemberMediaController"),
        lazy<OtherSearchController>(u"OtherSearchController"),
        lazy<OtherAllSaleController>(u"OtherAllSaleController"),
    };
    return controllers;
}

QStringList MainBinding::lazyControllerNames()
{
    QStringList names;
    for (const LazyController &controller : lazyControllers())
        names << controller.name;
    return names;
}

toolkit::Controller *MainBinding::find(toolkit::ControllerRegistry &registry, const QString &name)
{
    for (const LazyController &controller : lazyControllers()) {
        if (controller.name == name)
            return controller.find(registry);
    }
    return nullptr;
}
