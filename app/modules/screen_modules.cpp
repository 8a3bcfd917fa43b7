#include "lockedFiles/module_registry.h"

#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/views/all_sale_view.h"
#include "modules/financePayment/controllers/finance_payment_controller.h"
#include "modules/financePayment/views/finance_payment_view.h"
#include "modules/loginControls/controllers/login_controls_controller.h"
#include "modules/loginControls/views/login_controls_view.h"
#include "modules/modelBrand/controllers/model_brand_controller.h"
#include "modules/modelBrand/views/model_brand_view.h"
#include "modules/productTypeColor/controllers/product_type_color_controller.h"
#include "modules/productTypeColor/views/product_type_color_view.h"
#include "modules/purchaseSecond/controllers/purchase_second_controller.h"
#include "modules/purchaseSecond/views/purchase_second_view.h"
#include "modules/searchPreOwned/controllers/search_pre_owned_controller.h"
#include "modules/searchPreOwned/views/search_pre_owned_view.h"

namespace module_registry {

const QList<ScreenModule> &screens()
{
    static const QList<ScreenModule> modules = {
        screenModule<AllSaleController, AllSaleView>(QStringLiteral("saleStock")),
        screenModule<ModelBrandController, ModelBrandView>(QStringLiteral("modelBrand")),
        screenModule<ProductTypeColorController, ProductTypeColorView>(QStringLiteral("productTypeColor")),
        screenModule<FinancePaymentController, FinancePaymentView>(QStringLiteral("financePayment")),
        screenModule<LoginControlsController, LoginControlsView>(QStringLiteral("loginControls")),
        screenModule<PurchaseSecondController, PurchaseSecondView>(QStringLiteral("purchaseSecond")),
        screenModule<SearchPreOwnedController, SearchPreOwnedView>(QStringLiteral("searchPreOwned")),
    };
    return modules;
}

} // namespace module_registry
