#pragma once

#include "dataModels/stock_product.h"
#include "lockedFiles/requests/sku_lookup.h"

class AllSaleController;

// The SKU look-up of the Sale screen's item forms: a unit of the stock in stock; when the latest look-up finds none,
// a warning of why (the unit on hold and for whom, sold, exchanged out, returned) or "<SKU> SKU Not Found". `list`
// lends its REST client, clock and toasts.
using UnitLookup = SkuLookup<StockProduct>;
SkuLookupBase::Setup unitLookupSetup(AllSaleController *list);
