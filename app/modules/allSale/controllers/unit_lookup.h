#pragma once

#include "dataModels/stock_product.h"
#include "lockedFiles/requests/sku_lookup.h"

class AllSaleController;

// The SKU look-up of the Sale screen's item forms: a unit of the stock in stock, "<SKU> SKU Not Found" when the
// latest look-up finds none. `list` lends its REST client, clock and toasts.
using UnitLookup = SkuLookup<StockProduct>;
SkuLookupBase::Setup unitLookupSetup(AllSaleController *list);
