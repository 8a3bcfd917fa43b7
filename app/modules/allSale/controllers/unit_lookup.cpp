#include "modules/allSale/controllers/unit_lookup.h"

#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/controllers/sale_forms.h"

SkuLookupBase::Setup unitLookupSetup(AllSaleController *list)
{
    QPointer<AllSaleController> shown(list);
    return {.body = &sale_forms::unitLookupBody,
            .environment = [shown] { return shown ? shown->apiEnvironment() : nullptr; },
            .clock = [shown] { return shown ? shown->clock() : nullptr; },
            .notFound =
                [shown](const QString &sku) {
                    if (shown)
                        shown->showToast(sku + QStringLiteral(" SKU Not Found"), toolkit::MessageKind::Warning);
                }};
}
