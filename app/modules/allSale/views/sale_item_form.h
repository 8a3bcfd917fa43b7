#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

#include "lockedFiles/forms/record_form.h"
#include "modules/allSale/controllers/sale_forms.h"
#include "modules/allSale/controllers/unit_lookup.h"

class ApiEnvironment;
class NewSale;
class QCheckBox;

namespace toolkit {
class FormField;
class TypeAheadField;
} // namespace toolkit

// The item form of a stock sale, shared by the cart page and the form that adds a unit to an invoice: "Search SKU"
// (suggestions from 6 characters), read-only "Brand", "Model", "Color", "SKU", then "Price", "Discount" and the
// "Hide SKU" check box, and on the cart page "Add To Cart" (Enter in the SKU, price or discount field or on the check
// box presses it too). It tells its UnitLookup what the SKU says and shows the unit that finds. Whatever refuses a
// unit (unknown, already in the cart, an unsound price) leaves the focus in the SKU field with its text selected, so
// the next scan replaces it; the SKU's surrounding spaces go at Enter or when the field is left.
class SaleItemForm : public RecordForm {
    Q_OBJECT
public:
    // `cart` (null on the add-unit form): the new sale whose cart "Add To Cart" fills. Both must outlive the form
    // or be guarded; the form forgets the looked-up unit when it closes.
    SaleItemForm(UnitLookup *units, NewSale *cart, ApiEnvironment *environment, QWidget *parent = nullptr);
    ~SaleItemForm() override;

    // What the form holds for a line; nothing when the price or the discount is not a number.
    std::optional<sale_forms::ItemValues> values() const;
    // Checks every field (the first failing one gets the focus), after the field being edited has committed its
    // text. True when all pass.
    bool check();
    // Back to the starting values: every text empty, the discount "0", "Hide SKU" unticked.
    void reset();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showUnit(const StockProduct &unit);
    void clearUnit();
    // After a refusal: the focus in the SKU field, its text selected.
    void offerSkuAgain();
    void addToCart();

    QPointer<UnitLookup> m_units;
    QPointer<NewSale> m_cart;
    toolkit::TypeAheadField *m_sku = nullptr;
    toolkit::FormField *m_brand = nullptr;
    toolkit::FormField *m_model = nullptr;
    toolkit::FormField *m_colour = nullptr;
    toolkit::FormField *m_unitSku = nullptr;
    toolkit::FormField *m_price = nullptr;
    toolkit::FormField *m_discount = nullptr;
    QCheckBox *m_hideSku = nullptr;
    bool m_focused = false;
};
