#pragma once

#include <QDateTime>
#include <QPointer>

#include "lockedFiles/forms/billing_form.h"
#include "lockedFiles/forms/date_pick_field.h"
#include "lockedFiles/forms/record_form.h"
#include "modules/allSale/controllers/sale_calculation.h"
#include "modules/allSale/controllers/sale_forms.h"

class MemberPanel;
class QCheckBox;
class NewSale;

// The billing panel of a new sale on the cart page: "Sale Date", "Finance", "Gst Billing", the member fields
// (MemberPanel over the sale's MemberLookup) and, for a sale bill, "Share Invoice on WhatsApp". The sale's save asks
// the panel it built last for its checked values (NewSale::panelSaveAsked).
class SaleBillingForm : public BillingForm {
    Q_OBJECT
public:
    SaleBillingForm(const sale_forms::PanelSetup &setup, NewSale *sale, QWidget *parent = nullptr);

    // The panel's values as a sale saves them.
    sale_calculation::SalePanel values() const;

protected:
    void refuseSave() override;
    void submitSave() override;

private:
    QPointer<NewSale> m_sale;
    sale_forms::PanelSetup m_setup;
    MemberPanel *m_member = nullptr;
    // The WhatsApp check box of a sale bill's panel; null on the other panels.
    QCheckBox *m_whatsApp = nullptr;
};

// The form of an invoice's later edit: "Sale Date", "Finance" (clearable) and "Gst Billing".
class InvoiceEditForm : public RecordForm {
    Q_OBJECT
public:
    // `finance` are the choices of "Finance".
    explicit InvoiceEditForm(const QList<SingleValue> &finance, QWidget *parent = nullptr);

    struct Values {
        QDateTime invDate;
        QString financeCompany; // _id of the chosen finance company, "" for none
        QString financeName;    // shown when the company is no longer a choice
        bool isGstBilling = false;
    };
    void load(const Values &values);
    Values values() const;

private:
    DatePickField *m_date = nullptr;
};
