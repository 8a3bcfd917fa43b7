/*
 * Holds the single list of screens the app registers. Each entry pairs a controller type with its
 * view type under a string key, built through screenModule. The list is a function-local static,
 * so it is built on the first call, and every later call returns the same object. Two keys do not
 * follow their class names: AllSaleController/AllSaleView is "saleStock" and
 * AllPurchaseController/AllPurchaseView is "purchaseStock". Anything that looks a screen up by key
 * must use these strings.
 */
#include "lockedFiles/module_registry.h"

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
#include "modules/currentStock/controllers/current_stock_controller.h"
#include "modules/currentStock/views/current_stock_view.h"
#include "modules/financePayment/controllers/finance_payment_controller.h"
#include "modules/financePayment/views/finance_payment_view.h"
#include "modules/holdPurchase/controllers/hold_purchase_controller.h"
#include "modules/holdPurchase/views/hold_purchase_view.h"
#include "modules/loginControls/controllers/login_controls_controller.h"
#include "modules/loginControls/views/login_controls_view.h"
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
#include "modules/registerEnquiry/views/register_enquiry_view.h"
#include "modules/saleSecond/controllers/sale_second_controller.h"
#include "modules/saleSecond/views/sale_second_view.h"
#include "modules/searchPreOwned/controllers/search_pre_owned_controller.h"
#include "modules/searchPreOwned/views/search_pre_owned_view.h"
#include "modules/searchSku/controllers/search_sku_controller.h"
#include "modules/searchSku/views/search_sku_view.h"
#include "modules/secondProfitLoss/controllers/second_profit_loss_controller.h"
#include "modules/secondProfitLoss/views/second_profit_loss_view.h"

namespace module_registry {

// Returns a const reference to the static list. Callers read the one shared list and cannot change
// it, and the reference stays valid until the program ends.
const QList<ScreenModule> &screens()
{
    // Function-local static: C++ initializes it once, on the first call, even when several threads
    // call at the same time. Each key appears once in the list as written. Adding a screen here
    // needs its controller and view headers included above.
    static const QList<ScreenModule> modules = {
        screenModule<AllSaleController, AllSaleView>(QStringLiteral("saleStock")),
        screenModule<ModelBrandController, ModelBrandView>(QStringLiteral("modelBrand")),
        screenModule<ProductTypeColorController, ProductTypeColorView>(QStringLiteral("productTypeColor")),
        screenModule<FinancePaymentController, FinancePaymentView>(QStringLiteral("financePayment")),
        screenModule<LoginControlsController, LoginControlsView>(QStringLiteral("loginControls")),
        screenModule<RegisterEnquiryController, RegisterEnquiryView>(QStringLiteral("registerEnquiry")),
        screenModule<HoldPurchaseController, HoldPurchaseView>(QStringLiteral("holdPurchase")),
        screenModule<AllSaleValueController, AllSaleValueView>(QStringLiteral("allSaleValue")),
        screenModule<AllSaleUploadedController, AllSaleUploadedView>(QStringLiteral("allSaleUploaded")),
        screenModule<AllExchangeController, AllExchangeView>(QStringLiteral("allExchange")),
        screenModule<CurrentStockController, CurrentStockView>(QStringLiteral("currentStock")),
        screenModule<SearchSkuController, SearchSkuView>(QStringLiteral("searchSku")),
        screenModule<OtherAllSaleController, OtherAllSaleView>(QStringLiteral("otherAllSale")),
        screenModule<OtherSearchController, OtherSearchView>(QStringLiteral("otherSearch")),
        screenModule<PurchaseSecondController, PurchaseSecondView>(QStringLiteral("purchaseSecond")),
        screenModule<SearchPreOwnedController, SearchPreOwnedView>(QStringLiteral("searchPreOwned")),
        screenModule<AllPurchaseController, AllPurchaseView>(QStringLiteral("purchaseStock")),
        screenModule<SaleSecondController, SaleSecondView>(QStringLiteral("saleSecond")),
        screenModule<SecondProfitLossController, SecondProfitLossView>(QStringLiteral("secondProfitLoss")),
    };
    // No copy is made: every caller gets this same list.
    return modules;
}

} // namespace module_registry
