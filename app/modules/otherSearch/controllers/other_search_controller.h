#pragma once

#include "modules/otherAllSale/controllers/other_sale_list.h"

struct AppDeps;

// The "Other Search" screen: other-sale invoices of any date whose lines' product, description or SKU, or whose
// invoice number, hold the typed text (matched literally, ignoring case), 200 a page. Nothing is asked for while the
// search text is empty. The cards are those of "All Other Sale".
class OtherSearchController : public OtherSaleList {
    Q_OBJECT
public:
    explicit OtherSearchController(const AppDeps &deps, QObject *parent = nullptr);

    void fetchDataTab1(const QString &reason) override;

protected:
    void onInit() override;
    void onReady() override;
};
