/*
 * Builds the cart page's billing panel for a new sale and the later-edit form of a saved invoice.
 * SaleBillingForm lays out the date, finance, GST and member fields, plus a WhatsApp box when
 * asked for. It reports member changes to NewSale, and through its refuseSave and submitSave
 * overrides it answers the sale's save requests, sending values() to NewSale::savePanel.
 * InvoiceEditForm loads an invoice's date, finance company and GST flag and reads them back.
 */
#include "modules/allSale/views/sale_billing_form.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/member_panel.h"
#include "modules/allSale/controllers/new_sale.h"
#include "toolkit/widgets/column_grid_layout.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

namespace {

using record_form::Cell;

toolkit::SearchableDropDownField *financeField(const QList<SingleValue> &finance)
{
    // Both forms share this Finance drop-down; its entries are built from the given single values.
    auto *field = new toolkit::SearchableDropDownField;
    field->setLabel(QStringLiteral("Finance"));
    common_utils::useEntryCallbacks(field, common_utils::singleValueOptions(finance));
    return field;
}

// "Sale Date", starting at `start`.
DatePickField *saleDate(const QDateTime &start)
{
    auto *field = new DatePickField(start);
    field->setLabel(QStringLiteral("Sale Date"));
    return field;
}

} // namespace

// ---- SaleBillingForm

SaleBillingForm::SaleBillingForm(const sale_forms::PanelSetup &setup, NewSale *sale, QWidget *parent)
    : BillingForm(setup.panel, parent)
    , m_sale(sale)
    , m_setup(setup)
{
    setObjectName(QStringLiteral("saleBillingForm"));
    // The field keys here (invDate, financeCompany, isGstBilling) are the ones values() reads
    // back, so changing a key means changing both places.
    put(Cell::Full, QStringLiteral("invDate"), saleDate(setup.now))->setRules({form_validators::required()});
    put(Cell::Full, QStringLiteral("financeCompany"), financeField(setup.finance));
    put(Cell::Full, QStringLiteral("isGstBilling"), new QCheckBox(QStringLiteral("Gst Billing")));

    // Without a sale, the member section gets no member lookup.
    m_member = putMemberSection(setup.memberType, setup, sale ? &sale->memberLookup() : nullptr);

    // The WhatsApp box exists only when the setup asks for it. Otherwise m_whatsApp stays null,
    // and values() falls back to the remembered choice.
    if (setup.showWhatsApp) {
        // For example, a balance of 0 with the choice remembered gives a disabled, unticked box
        // and no low-balance note.
        const sale_forms::WhatsAppBox look = sale_forms::whatsAppBox(setup.whatsAppBalance, setup.whatsAppOnSale);
        auto *holder = new QWidget;
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        auto *box = new QCheckBox(QStringLiteral("Share Invoice on WhatsApp"), holder);
        m_whatsApp = box;
        box->setObjectName(QStringLiteral("whatsAppOnSale"));
        box->setChecked(look.ticked);
        box->setEnabled(look.enabled);
        column->addWidget(box);
        if (look.lowBalance) {
            auto *low = new toolkit::TextLabel(QStringLiteral("Low WhatsApp Balance"), holder);
            low->setObjectName(QStringLiteral("lowWhatsAppBalance"));
            column->addWidget(low);
        }
        putWidget(Cell::Full, holder);
        // Each toggle of the box is passed to NewSale::rememberWhatsApp.
        if (sale)
            connect(box, &QCheckBox::toggled, sale, &NewSale::rememberWhatsApp);
    }
    if (sale) {
        // Every member state change reruns the sale's final calculation, and answerSavesOf hooks
        // this panel to the sale's panelSaveAsked.
        connect(m_member, &MemberPanel::stateChanged, sale, &NewSale::finalCalculation);
        answerSavesOf(sale, &NewSale::panelSaveAsked);
    }
}

void SaleBillingForm::refuseSave()
{
    // Both save outcomes do nothing once the sale has been deleted, since m_sale is a QPointer.
    if (m_sale)
        m_sale->panelRefused();
}

void SaleBillingForm::submitSave()
{
    if (m_sale)
        m_sale->savePanel(values());
}

sale_calculation::SalePanel SaleBillingForm::values() const
{
    const MemberValues member = m_member->values();
    sale_calculation::SalePanel out;
    out.invDate = date_time_handler::myDateForInput(dateTimeAt(QStringLiteral("invDate")));
    // Email, GST and the finance id turn blank or "null" text into ""; the other member fields
    // keep exactly what was typed.
    out.financeCompany = sale_forms::unlessBlank(chosenId(QStringLiteral("financeCompany")));
    out.isGstBilling = isChecked(QStringLiteral("isGstBilling"));
    // The Help fields repeat the contact, name and city already set below.
    out.memberContactHelp = member.contact;
    out.memberNameHelp = member.name;
    out.memberEmail = sale_forms::unlessBlank(member.email);
    out.memberGst = sale_forms::unlessBlank(member.gst);
    out.memberAddress = member.address;
    out.memberCityHelp = member.city;
    out.memberState = member.state;
    out.memberContact = member.contact;
    out.memberName = member.name;
    out.memberCity = member.city;
    // Without the box, the setup's remembered choice is what gets saved.
    out.whatsAppOnSale = m_whatsApp ? m_whatsApp->isChecked() : m_setup.whatsAppOnSale;
    return out;
}

// ---- InvoiceEditForm

InvoiceEditForm::InvoiceEditForm(const QList<SingleValue> &finance, QWidget *parent)
    : RecordForm(parent)
{
    setObjectName(QStringLiteral("invoiceEditForm"));
    // The field starts at the current time until load() sets the invoice's date.
    m_date = put(Cell::Half, QStringLiteral("invDate"), saleDate(QDateTime::currentDateTime()));
    m_date->addRule(form_validators::required());
    auto *company = put(Cell::Half, QStringLiteral("financeCompany"), financeField(finance));
    // The company can be taken off the invoice again.
    company->setTrailingAction(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE14C),
                               QStringLiteral("Clear"));
    // Clearing selects no entry, so values() then reads no company id.
    connect(company, &toolkit::FormField::trailingActionTriggered, company,
            [company] { company->setSelectedEntry(std::nullopt); });
    put(Cell::Full, QStringLiteral("isGstBilling"), new QCheckBox(QStringLiteral("Gst Billing")));
}

void InvoiceEditForm::load(const Values &values)
{
    m_date->setDate(values.invDate.date());
    toolkit::SearchableDropDownField *company = dropDownAt(QStringLiteral("financeCompany"));
    // An empty company id leaves the drop-down as it was.
    if (company && !values.financeCompany.isEmpty()) {
        choose(QStringLiteral("financeCompany"), values.financeCompany);
        // A company no longer among the choices still shows on its invoice.
        if (!company->selectedEntry())
            company->setSelectedEntry(toolkit::DropDownEntry{values.financeCompany, values.financeName.toLower(),
                                                             values.financeName, QString()});
    }
    setChecked(QStringLiteral("isGstBilling"), values.isGstBilling);
}

InvoiceEditForm::Values InvoiceEditForm::values() const
{
    // financeName is left empty, because the form reads back only the company id.
    return {
        m_date->dateTime(), chosenId(QStringLiteral("financeCompany")), {}, isChecked(QStringLiteral("isGstBilling"))};
}
