#pragma once

#include <QPointer>
#include <QString>

#include "lockedFiles/forms/billing_form.h"
#include "lockedFiles/forms/record_form.h"
#include "modules/otherAllSale/controllers/new_other_sale.h"

class DatePickField;
class MemberPanel;
class ShoppingController;

// The item form of an other sale: seven typed fields and "Add To Cart", which hands the checked values to the
// controller. After a line goes in, the SKU is emptied and takes the focus; the other fields keep their values.
class OtherSaleItemForm : public RecordForm {
    Q_OBJECT
public:
    explicit OtherSaleItemForm(NewOtherSale *controller, QWidget *parent = nullptr);
    other_sale_calculation::ItemValues values() const;
    void addToCart();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPointer<NewOtherSale> m_controller;
    bool m_focused = false;
};

// The billing panel of an other sale: "Invoice Number", "Sale Date", "Finance", "Gst Billing" and the customer.
class OtherSaleBillingForm : public BillingForm {
    Q_OBJECT
public:
    OtherSaleBillingForm(const OtherSalePanelSetup &setup, NewOtherSale *controller, QWidget *parent = nullptr);
    other_sale_calculation::Panel values() const;

protected:
    void refuseSave() override;
    void submitSave() override;

private:
    QPointer<NewOtherSale> m_controller;
    OtherSalePanelSetup m_setup;
    MemberPanel *m_member;
    DatePickField *m_date;
};

namespace other_sale_pages {

// The cart page of a new other sale, with its item form, and a billing panel built each time the sale asks for one.
// Returns the page's controller, or null when no page opened.
ShoppingController *openCart(NewOtherSale *sale, const QString &title);

} // namespace other_sale_pages
