/*
 * Builds the pages of a new other sale: the item form that adds lines to the sale's cart, the
 * billing panel that collects the invoice and customer details, and openCart, which puts both on a
 * cart page. Both forms hold the NewOtherSale through a QPointer and do nothing once it is gone.
 * The item form hands checked ItemValues to addLine, and the billing form passes its Panel to
 * savePanel or reports a refusal through panelRefused.
 */
#include "modules/otherAllSale/views/other_sale_pages.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/forms/date_pick_field.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/member_panel.h"
#include "lockedFiles/rules/line_amount_rule.h"
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "modules/shopping/views/cart_page.h"

namespace {

using record_form::Cell;

toolkit::FormField *otherAmountField(const QString &label, const QString &start)
{
    // An amount of one line: refused as the server would refuse it, before the line goes into the cart.
    toolkit::FormField *field = record_form::decimalField(label, {form_validators::lineAmount()});
    field->setText(start);
    return field;
}

toolkit::ValidationRule invoiceNumberRule()
{
    // Turns the calculation's fault text into the form's rule result: an empty fault means the
    // number passes, and any other text is shown as the error.
    return [](const QString &text) -> std::optional<QString> {
        const QString fault = other_sale_calculation::invoiceNumberFault(text);
        return fault.isEmpty() ? std::nullopt : std::optional<QString>(fault);
    };
}

QString blankAsEmpty(const QString &text)
{
    // Whitespace-only text such as "  " becomes an empty QString, so an unfilled optional value
    // goes on as empty; any other text is kept as typed, untrimmed.
    return text.trimmed().isEmpty() ? QString() : text;
}

} // namespace

// ---- OtherSaleItemForm

OtherSaleItemForm::OtherSaleItemForm(NewOtherSale *controller, QWidget *parent)
    : RecordForm(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("otherSaleItemForm"));
    const auto required = form_validators::required();
    put(Cell::Third, QStringLiteral("otherProduct"), record_form::wordsField(u"Product"_qs, {required}, u"-"_qs));
    put(Cell::Third, QStringLiteral("otherDescription"),
        record_form::wordsField(u"Description"_qs, {required}, u"-"_qs));
    QList<toolkit::DropDownEntry> rates;
    // Each rate uses its digits as the id and value, so choosing "18.0%" gives chosenId "18",
    // which values() turns into 18.
    for (const char *rate : {"0", "5", "12", "18", "28"}) {
        const QString value = QString::fromLatin1(rate);
        rates.append({value, value, value + QStringLiteral(".0%"), QString()});
    }
    auto *gst = put(Cell::Third, QStringLiteral("otherGst"), record_form::dropDownField(u"GST %"_qs, rates));
    gst->setRules({required});
    choose(QStringLiteral("otherGst"), QStringLiteral("18"));
    put(Cell::Third, QStringLiteral("otherHsnCode"), record_form::wordsField(u"HSN Code"_qs, {required}, u"-"_qs));
    // The SKU has only a minimum-length rule and is not marked required, unlike the other word
    // fields.
    auto *sku =
        put(Cell::Third, QStringLiteral("otherSku"),
            record_form::wordsField(u"SKU"_qs, {form_validators::minLength(other_sale_calculation::skuMinLength)},
                                    u"IMEI/Unique Code"_qs));
    // The price starts empty and the discount starts at "0", so a line without a discount needs no
    // typing there.
    put(Cell::Third, QStringLiteral("otherSellingPrice"), otherAmountField(u"Price"_qs, QString()));
    put(Cell::Third, QStringLiteral("otherDiscount"), otherAmountField(u"Discount"_qs, u"0"_qs));
    auto *add = new RmButton(
        QStringLiteral("Add To Cart"), [this] { addToCart(); }, nullptr, 45, 0, 16);
    add->setObjectName(QStringLiteral("addToCart"));
    putWidget(Cell::Full, add);
    // Enter in the SKU field (a scanner's end of code) adds the line, whatever the text holds: the form's checks
    // say what is missing.
    common_widgets::pressOnEnter(sku->lineEdit(), [this] { addToCart(); });
}

void OtherSaleItemForm::showEvent(QShowEvent *event)
{
    RecordForm::showEvent(event);
    // A scanner starts typing as soon as the form is up: its first characters belong in the SKU field.
    if (!m_focused) {
        m_focused = true;
        if (auto *sku = formFieldAt(QStringLiteral("otherSku")))
            sku->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

other_sale_calculation::ItemValues OtherSaleItemForm::values() const
{
    other_sale_calculation::ItemValues out;
    out.product = text(QStringLiteral("otherProduct"));
    out.description = text(QStringLiteral("otherDescription"));
    out.hsnCode = text(QStringLiteral("otherHsnCode"));
    out.sku = text(QStringLiteral("otherSku"));
    // The GST rate comes from the chosen id, so "18" gives 18; price and discount are parsed from
    // their texts.
    out.gstPercent = record_form::wholeOf(chosenId(QStringLiteral("otherGst")));
    out.price = record_form::decimalOf(text(QStringLiteral("otherSellingPrice")));
    out.discount = record_form::decimalOf(text(QStringLiteral("otherDiscount")));
    return out;
}

void OtherSaleItemForm::addToCart()
{
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    if (!m_controller || !validate())
        return;
    // If the controller refuses the line, the form keeps every value, the SKU included, so the
    // line can be corrected.
    if (!m_controller->addLine(values()))
        return;
    // Emptied for the next item without counting as the user's change, so it shows no error before it is typed in.
    if (auto *sku = formFieldAt(QStringLiteral("otherSku"))) {
        sku->reset();
        sku->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

// ---- OtherSaleBillingForm

OtherSaleBillingForm::OtherSaleBillingForm(const OtherSalePanelSetup &setup, NewOtherSale *controller, QWidget *parent)
    : BillingForm(setup.panel, parent)
    , m_controller(controller)
    , m_setup(setup)
{
    setObjectName(QStringLiteral("otherSaleBillingForm"));
    auto *number = put(Cell::Full, QStringLiteral("invNumberDisplay"),
                       record_form::wordsField(u"Invoice Number"_qs, {invoiceNumberRule()}, u"INV-101"_qs));
    // The number field starts with the registration prefix from the setup, and its typed length is
    // capped at invoiceNumberMaxLength.
    number->setText(setup.regPrefix);
    number->lineEdit()->setMaxLength(other_sale_calculation::invoiceNumberMaxLength);
    m_date = put(Cell::Full, QStringLiteral("invDate"), new DatePickField(setup.now));
    m_date->setLabel(QStringLiteral("Sale Date"));
    m_date->setRules({form_validators::required()});
    auto *finance = new toolkit::SearchableDropDownField;
    finance->setLabel(QStringLiteral("Finance"));
    common_utils::useEntryCallbacks(finance, common_utils::singleValueOptions(setup.finance));
    put(Cell::Full, QStringLiteral("financeCompany"), finance);
    put(Cell::Full, QStringLiteral("isGstBilling"), new QCheckBox(QStringLiteral("Gst Billing")));

    // Without a controller the customer section gets no member lookup, and neither signal below is
    // connected.
    m_member = putMemberSection(QStringLiteral("Customer"), setup, controller ? &controller->memberLookup() : nullptr);
    if (controller) {
        // Every change in the customer section reruns the sale's finalCalculation.
        connect(m_member, &MemberPanel::stateChanged, controller, &NewOtherSale::finalCalculation);
        answerSavesOf(controller, &NewOtherSale::panelSaveAsked);
    }
}

void OtherSaleBillingForm::refuseSave()
{
    if (m_controller)
        m_controller->panelRefused();
}

void OtherSaleBillingForm::submitSave()
{
    if (m_controller)
        m_controller->savePanel(values());
}

other_sale_calculation::Panel OtherSaleBillingForm::values() const
{
    const MemberValues member = m_member->values();
    other_sale_calculation::Panel out;
    // Trimmed, so "INV-101 " is sent as "INV-101".
    out.invNumberDisplay = text(QStringLiteral("invNumberDisplay")).trimmed();
    out.invDate = date_time_handler::myDateForInput(m_date->dateTime());
    // A blank id and the literal id "null" both become empty, so choosing no finance company sends
    // no company.
    out.financeCompany = blankAsEmpty(chosenId(QStringLiteral("financeCompany")));
    if (out.financeCompany == QStringLiteral("null"))
        out.financeCompany.clear();
    out.isGstBilling = isChecked(QStringLiteral("isGstBilling"));
    out.memberContact = member.contact;
    out.memberName = member.name;
    // Only email and GST go through blankAsEmpty; the other customer fields are sent as the panel
    // gives them.
    out.memberEmail = blankAsEmpty(member.email);
    out.memberGst = blankAsEmpty(member.gst);
    out.memberAddress = member.address;
    out.memberCity = member.city;
    out.memberState = member.state;
    return out;
}

// ---- the cart page

namespace other_sale_pages {

ShoppingController *openCart(NewOtherSale *sale, const QString &title)
{
    if (!sale)
        return nullptr;
    // The item-form factory and the panel builder run later, when the sale may already be gone;
    // through the guard they then build nothing.
    QPointer<NewOtherSale> guard(sale);
    ShoppingController *page = cart_page::open(
        title, CartHostRef::of(sale), CartRef::of(sale->cartItems),
        [guard]() -> QList<QWidget *> {
            if (!guard)
                return {};
            return {new OtherSaleItemForm(guard)};
        },
        sale->list());
    // Billing panels are wired only if the cart page opened; each panelWanted signal builds a
    // fresh billing form from the setup it carries.
    if (page)
        cart_page::buildPanels(sale, &NewOtherSale::panelWanted, page, [guard](const OtherSalePanelSetup &setup) {
            return guard ? new OtherSaleBillingForm(setup, guard) : nullptr;
        });
    return page;
}

} // namespace other_sale_pages
