#pragma once

#include <QPointer>

#include "lockedFiles/forms/billing_form.h"
#include "lockedFiles/forms/record_form.h"
#include "modules/allPurchase/controllers/purchase_entry.h"

class MemberPanel;

namespace purchase_forms {
// An amount that must be there, as form_validators::lineAmount() takes it: an empty or unreadable text is refused
// with "Value must be numeric.", a negative one with "Value must be 0 or more.", one above the server's ceiling with
// its limit.
toolkit::ValidationRule amountRule();
} // namespace purchase_forms

// The item form of the purchase entry: "Product Type", "Brand & Model", "Color", "SKU", "Price Format", "Price" and,
// on the cart page, "Add To Cart". It shows the entry's model list and colours and hands its checked values to
// PurchaseEntry::addToCart; on the form page that adds a unit to a saved invoice the page's Save reads values().
class PurchaseItemForm : public RecordForm {
    Q_OBJECT
public:
    enum class Use { Cart, SingleUnit };
    explicit PurchaseItemForm(PurchaseEntry *entry, QWidget *parent = nullptr, Use use = Use::Cart);

    // "Add To Cart": checks the fields, then offers the line; once it is in the SKU makes way for the next unit.
    void addToCart();
    purchase_entry::ItemValues values() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showModels();
    void showModel();
    static void offerSku(toolkit::FormField *sku);

    QPointer<PurchaseEntry> m_entry;
    Use m_use;
    bool m_focused = false;
};

// The billing panel of a vendor bill or an exchange in: "Purchase Date", "Invoice #", "Discount - If Any",
// "Charges - If Any" and the supplier (MemberPanel over the entry's look-up). It answers the entry's save with its
// values, or refuses when a field fails its check.
class PurchaseBillingForm : public BillingForm {
    Q_OBJECT
public:
    PurchaseBillingForm(const purchase_entry::PanelSetup &setup, PurchaseEntry *entry, QWidget *parent = nullptr);

    purchase_calculation::PurchasePanel values() const;

protected:
    void refuseSave() override;
    void submitSave() override;

private:
    void amountsEdited();

    QPointer<PurchaseEntry> m_entry;
    purchase_entry::PanelSetup m_setup;
    MemberPanel *m_member = nullptr;
};
