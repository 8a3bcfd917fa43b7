#pragma once

#include <QPointer>

#include "lockedFiles/record_form.h"
#include "modules/allPurchase/controllers/purchase_entry.h"

class MemberPanel;

// The item form of the purchase entry: "Product Type", "Brand & Model", "Color", "SKU", "Price Format", "Price" and
// "Add To Cart". It shows the entry's model list and colours and hands its checked values to PurchaseEntry::addLine.
class PurchaseItemForm : public RecordForm {
    Q_OBJECT
public:
    explicit PurchaseItemForm(PurchaseEntry *entry, QWidget *parent = nullptr);

    // "Add To Cart": checks the fields, then offers the line; on success the SKU makes way for the next unit.
    void addToCart();

private:
    void showModels();
    void showModel();

    QPointer<PurchaseEntry> m_entry;
};

// The billing panel of a vendor bill or an exchange in: "Purchase Date", "Invoice #", "Discount - If Any",
// "Charges - If Any" and the supplier (MemberPanel over the entry's look-up). It answers the entry's save with its
// values, or refuses when a field fails its check.
class PurchaseBillingForm : public RecordForm {
    Q_OBJECT
public:
    PurchaseBillingForm(const purchase_entry::PanelSetup &setup, PurchaseEntry *entry, QWidget *parent = nullptr);

    purchase_calculation::PurchasePanel values() const;

private:
    void answerSave(int panel);
    void amountsEdited();

    QPointer<PurchaseEntry> m_entry;
    purchase_entry::PanelSetup m_setup;
    MemberPanel *m_member = nullptr;
};
