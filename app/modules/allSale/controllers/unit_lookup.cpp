/*
 * Wires the Sale screen's unit look-up to the list controller, which lends it the REST client, the
 * clock and the toasts.
 */
#include "modules/allSale/controllers/unit_lookup.h"

#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/controllers/sale_forms.h"

SkuLookupBase::Setup unitLookupSetup(AllSaleController *list)
{
    // The QPointer lets every callback outlive the controller: once the controller is gone, they
    // return null or do nothing.
    QPointer<AllSaleController> shown(list);
    return {.body = &sale_forms::unitLookupBody,
            .environment = [shown] { return shown ? shown->apiEnvironment() : nullptr; },
            .clock = [shown] { return shown ? shown->clock() : nullptr; },
            .whyBody = [](const QString &sku) { return sku_lookup::anyStateBody("PurchaseStock", sku); },
            .notFound =
                [shown](const QString &warning) {
                    if (shown)
                        shown->showToast(warning, toolkit::MessageKind::Warning);
                }};
}
