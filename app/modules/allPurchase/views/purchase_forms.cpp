#include "modules/allPurchase/views/purchase_forms.h"

#include <QApplication>
#include <QLineEdit>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/forms/date_pick_field.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/member_panel.h"
#include "lockedFiles/rules/line_amount_rule.h"
#include "lockedFiles/rules/money.h"
#include "toolkit/widgets/searchable_drop_down.h"

namespace {

using record_form::Cell;

} // namespace

toolkit::ValidationRule purchase_forms::amountRule()
{
    // The bill's discount and charges are read by the server as its lines' amounts are.
    return form_validators::lineAmount();
}

namespace {

using purchase_forms::amountRule;

toolkit::SearchableDropDownField *dropDown(const QString &label, const QString &hint,
                                           const QList<toolkit::DropDownEntry> &entries)
{
    auto *field = record_form::dropDownField(label, entries);
    field->setHint(hint);
    field->setRules({record_form::required()});
    return field;
}

} // namespace

// ---- PurchaseItemForm

PurchaseItemForm::PurchaseItemForm(PurchaseEntry *entry, QWidget *parent, Use use)
    : RecordForm(parent)
    , m_entry(entry)
    , m_use(use)
{
    setObjectName(QStringLiteral("purchaseItemForm"));
    GlobalController *global = entry ? entry->global() : nullptr;
    QList<SearchableDropDown> types;
    if (global)
        types = global->productTypeOptions.items();
    auto *type = put(Cell::Half, QStringLiteral("productType"),
                     dropDown(QStringLiteral("Product Type"), QStringLiteral("Select Product Type"),
                              common_utils::toDropDownEntries(types)));
    auto *model = put(Cell::Half, QStringLiteral("model"),
                      dropDown(QStringLiteral("Brand & Model"), QStringLiteral("Select Brand & Model"), {}));
    // On a form page of its own the two lists open as a dialog on desktop widths, else as a sheet from the foot.
    if (use == Use::SingleUnit) {
        for (toolkit::SearchableDropDownField *list : {type, model})
            member_panel::opensByWidthClass(list);
    }
    // Three to a row with "Add To Cart" among them on the cart page; two to a row on a form page of its own.
    const Cell row = use == Use::Cart ? Cell::Third : Cell::Half;
    put(row, QStringLiteral("pcolor"), dropDown(QStringLiteral("Color"), QString(), {}));
    auto *sku =
        put(row, QStringLiteral("sku"),
            record_form::wordsField(QStringLiteral("SKU"), {form_validators::minLength(PurchaseEntry::skuMinLength)},
                                    QStringLiteral("IMEI/Unique Code")));
    put(row, QStringLiteral("priceFormat"),
        dropDown(QStringLiteral("Price Format"), QString(),
                 {{QStringLiteral("IN"), QStringLiteral("price including gst"), QStringLiteral("Price Including GST"),
                   QString()},
                  {QStringLiteral("EX"), QStringLiteral("price excluding gst"), QStringLiteral("Price Excluding GST"),
                   QString()}}));
    put(row, QStringLiteral("dealerPrice"),
        record_form::decimalField(QStringLiteral("Price"), {form_validators::lineAmount()}));
    choose(QStringLiteral("priceFormat"), QStringLiteral("IN"));
    if (entry)
        sku->setText(entry->newSku());
    common_utils::trimWhenLeft(sku);
    if (use == Use::Cart) {
        auto *add = new RmButton(
            QStringLiteral("Add To Cart"), [this] { addToCart(); }, nullptr, 45, 0, 16);
        add->setObjectName(QStringLiteral("addToCart"));
        putWidget(Cell::Third, add);
        common_widgets::pressOnEnter(sku->lineEdit(), [this, sku] {
            common_utils::trimmedEntry(sku);
            addToCart();
        });
    }

    if (!entry)
        return;
    connect(type, &toolkit::SearchableDropDownField::entrySelected, this, [this](const toolkit::DropDownEntry &chosen) {
        if (m_entry)
            m_entry->fetchDropData(chosen.id);
    });
    connect(model, &toolkit::SearchableDropDownField::entrySelected, this,
            [this](const toolkit::DropDownEntry &chosen) {
                if (m_entry)
                    m_entry->pickModel(chosen.id);
            });
    entry->typeModels.subscribe(this, [this] { showModels(); });
    entry->isModelsLoading.subscribe(this, [this] { showModels(); });
    connect(entry, &PurchaseEntry::modelPicked, this, [this] { showModel(); });
    showModels();
}

void PurchaseItemForm::showModels()
{
    if (!m_entry)
        return;
    toolkit::SearchableDropDownField *model = dropDownAt(QStringLiteral("model"));
    QList<toolkit::DropDownEntry> entries;
    for (const ProductModel &one : m_entry->typeModels.items()) {
        const purchase_entry::ModelEntry entry = purchase_entry::modelEntry(one);
        entries.append({entry.id, entry.searchValue, entry.mainValue, entry.subText});
    }
    model->setEntries(entries);
    model->setSelectedEntry(std::nullopt);
    model->setEnabled(!m_entry->isModelsLoading());
    model->setHint(m_entry->isModelsLoading() ? QStringLiteral("Loading…") : QStringLiteral("Select Brand & Model"));
    common_utils::showLoadingInPlace(model, m_entry->isModelsLoading());
    // A new model list empties the colour too: the colours belong to the model that is no longer chosen.
    toolkit::SearchableDropDownField *colour = dropDownAt(QStringLiteral("pcolor"));
    colour->setEntries({});
    colour->setSelectedEntry(std::nullopt);
}

void PurchaseItemForm::showModel()
{
    if (!m_entry)
        return;
    toolkit::SearchableDropDownField *colour = dropDownAt(QStringLiteral("pcolor"));
    QList<toolkit::DropDownEntry> entries;
    for (const auto &[id, name] : m_entry->colourEntries())
        entries.append({id, name.toLower(), name, QString()});
    colour->setEntries(entries);
    // A colour is always chosen after the model.
    colour->setSelectedEntry(std::nullopt);
    if (m_entry->pickedModel) {
        choose(QStringLiteral("priceFormat"), QStringLiteral("IN"));
        setText(QStringLiteral("dealerPrice"), money::shortestText(m_entry->pickedModel->dealerPrice));
    }
}

void PurchaseItemForm::showEvent(QShowEvent *event)
{
    RecordForm::showEvent(event);
    // On the cart page a scanner starts typing as soon as the form is up: its first characters belong in the SKU.
    if (!m_focused && m_use == Use::Cart) {
        m_focused = true;
        if (auto *sku = formFieldAt(QStringLiteral("sku"))) {
            sku->lineEdit()->setFocus(Qt::OtherFocusReason);
            // A SKU the shop generates for the unit is offered selected: a scanned one replaces it, not joins it.
            sku->lineEdit()->selectAll();
        }
    }
}

void PurchaseItemForm::addToCart()
{
    if (!m_entry)
        return;
    toolkit::FormField *skuField = formFieldAt(QStringLiteral("sku"));
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    common_utils::trimmedEntry(skuField);
    if (!validate()) {
        // The first field that fails has the focus; a SKU that fails is offered whole for the next scan.
        if (skuField && skuField->hasError())
            offerSku(skuField);
        return;
    }
    QPointer<PurchaseItemForm> self(this);
    const purchase_entry::ItemValues item = values();
    m_entry->addToCart(item, [self, item](bool added) {
        // A SKU typed while the server was asked about this one is left as it is.
        toolkit::FormField *sku = self ? self->formFieldAt(QStringLiteral("sku")) : nullptr;
        if (!sku || !self->m_entry || sku->text() != item.sku)
            return;
        if (added) {
            // The next unit starts with a fresh SKU field: an emptied one is not yet a mistake to point out.
            sku->reset();
            sku->setText(self->m_entry->skuAfterAdd());
        } else {
            // A SKU refused is no work to ask about when the page is left.
            toolkit::FormChanges::markRefused(sku);
        }
        offerSku(sku);
    });
}

void PurchaseItemForm::offerSku(toolkit::FormField *sku)
{
    // The focus back in the SKU field with its text selected: the next scan replaces it, after a refusal too.
    sku->lineEdit()->setFocus();
    sku->lineEdit()->selectAll();
}

purchase_entry::ItemValues PurchaseItemForm::values() const
{
    purchase_entry::ItemValues values;
    values.pcolor = chosenId(QStringLiteral("pcolor"));
    values.sku = text(QStringLiteral("sku")).trimmed();
    values.priceFormat = chosenId(QStringLiteral("priceFormat"));
    values.price = text(QStringLiteral("dealerPrice"));
    return values;
}

// ---- PurchaseBillingForm

PurchaseBillingForm::PurchaseBillingForm(const purchase_entry::PanelSetup &setup, PurchaseEntry *entry, QWidget *parent)
    : BillingForm(setup.panel, parent)
    , m_entry(entry)
    , m_setup(setup)
{
    setObjectName(QStringLiteral("purchaseBillingForm"));
    auto *date = put(Cell::Full, QStringLiteral("invDate"), new DatePickField(setup.now));
    date->setLabel(QStringLiteral("Purchase Date"));
    date->addRule(form_validators::required());
    auto *number =
        put(Cell::Full, QStringLiteral("invNumber"),
            record_form::wordsField(QStringLiteral("Invoice #"), {form_validators::required()}, QStringLiteral("-")));
    if (setup.kind == purchase_calculation::PurchaseKind::Barter)
        number->setText(QStringLiteral("-"));
    auto *discount = put(Cell::Full, QStringLiteral("invDiscount"),
                         record_form::decimalField(QStringLiteral("Discount - If Any"), {amountRule()}));
    discount->setText(QStringLiteral("0"));
    auto *charges = put(Cell::Full, QStringLiteral("invAddCharges"),
                        record_form::decimalField(QStringLiteral("Charges - If Any"), {amountRule()}));
    charges->setText(QStringLiteral("0"));

    m_member = putMemberSection(setup.memberType, setup, entry ? &entry->memberLookup() : nullptr);

    if (entry) {
        connect(discount, &toolkit::FormField::textEdited, this, [this] { amountsEdited(); });
        connect(charges, &toolkit::FormField::textEdited, this, [this] { amountsEdited(); });
        connect(m_member, &MemberPanel::stateChanged, entry, &PurchaseEntry::finalCalculation);
        answerSavesOf(entry, &PurchaseEntry::panelSaveAsked);
    }
}

void PurchaseBillingForm::amountsEdited()
{
    if (m_entry)
        m_entry->setPanelAmounts(record_form::decimalOf(text(QStringLiteral("invDiscount"))),
                                 record_form::decimalOf(text(QStringLiteral("invAddCharges"))));
}

void PurchaseBillingForm::refuseSave()
{
    if (m_entry)
        m_entry->panelRefused();
}

void PurchaseBillingForm::submitSave()
{
    if (!m_entry)
        return;
    amountsEdited();
    m_entry->savePanel(values());
}

purchase_calculation::PurchasePanel PurchaseBillingForm::values() const
{
    const MemberValues member = m_member->values();
    purchase_calculation::PurchasePanel out;
    out.invDate = date_time_handler::myDateForInput(dateTimeAt(QStringLiteral("invDate")));
    out.invNumber = text(QStringLiteral("invNumber"));
    out.invDiscount = text(QStringLiteral("invDiscount"));
    out.invAddCharges = text(QStringLiteral("invAddCharges"));
    out.memberContact = member.contact;
    out.memberName = member.name;
    out.memberEmail = member.email;
    out.memberGst = member.gst;
    out.memberAddress = member.address;
    out.memberCity = member.city;
    out.memberState = member.state;
    return out;
}
