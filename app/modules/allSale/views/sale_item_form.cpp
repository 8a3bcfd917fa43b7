#include "modules/allSale/views/sale_item_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/rules/money.h"
#include "modules/allSale/controllers/new_sale.h"
#include "modules/allSale/controllers/unit_lookup.h"
#include "toolkit/text_direction.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/type_ahead_field.h"

namespace {

const QString numericMessage = QStringLiteral("Value must be numeric.");

// A number that must be there: an empty price or discount is refused like a text that is not a number.
toolkit::ValidationRule numberRule()
{
    return [](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return numericMessage;
        return form_validators::numeric()(text);
    };
}

toolkit::FormField *readOnlyField(const QString &name, const QString &label)
{
    toolkit::FormField *field = record_form::shownField(label, QStringLiteral("-"));
    field->setObjectName(name);
    return field;
}

// The forms' amount field (a looked-up price is typed over, not added to), named and started for this form.
toolkit::FormField *amountField(const QString &name, const QString &label, const QString &start,
                                QList<toolkit::ValidationRule> rules)
{
    rules.append(numberRule());
    toolkit::FormField *field = record_form::decimalField(label, rules);
    field->setObjectName(name);
    field->setText(start);
    return field;
}

} // namespace

SaleItemForm::SaleItemForm(UnitLookup *units, NewSale *cart, ApiEnvironment *environment, QWidget *parent)
    : RecordForm(parent)
    , m_units(units)
    , m_cart(cart)
{
    setObjectName(QStringLiteral("saleItemForm"));
    m_sku = new toolkit::TypeAheadField;
    m_sku->setObjectName(QStringLiteral("skuHelp"));
    m_sku->setLabel(QStringLiteral("Search SKU"));
    m_sku->setHint(QStringLiteral("-"));
    m_sku->setMinimumChars(NewSale::skuMinLength);
    // The form that adds a unit to a saved invoice says an empty field is empty; the cart's form says it is short.
    const bool addsToInvoice = !cart;
    QList<toolkit::ValidationRule> firstRules;
    if (addsToInvoice)
        firstRules.append(record_form::required());
    QList<toolkit::ValidationRule> skuRules = firstRules;
    skuRules.append(form_validators::minLength(NewSale::skuMinLength));
    m_sku->setRules(skuRules);
    toolkit::TypeAheadField::Source suggestions = api_utils::typeAheadSource(
        environment, QStringLiteral("sku"), QStringLiteral("PurchaseStock"), sale_forms::skuSuggestionWhere, m_sku);
    // A unit already in the cart is no unit to offer again.
    if (cart) {
        QPointer<NewSale> guardedCart(cart);
        suggestions = [suggestions = std::move(suggestions), guardedCart](const QString &typed,
                                                                          toolkit::TypeAheadField::Reply reply) {
            suggestions(typed, [guardedCart, reply = std::move(reply)](QStringList skus) {
                reply(guardedCart ? guardedCart->notInCart(skus) : skus);
            });
        };
    }
    m_sku->setSuggestionSource(std::move(suggestions));
    common_utils::trimWhenLeft(m_sku);
    auto skuEdited = [this](const QString &text) {
        if (m_units)
            m_units->skuEdited(text);
    };
    connect(m_sku, &toolkit::FormField::textEdited, this, skuEdited);
    connect(m_sku, &toolkit::TypeAheadField::suggestionSelected, this, skuEdited);

    m_brand = readOnlyField(QStringLiteral("brand"), QStringLiteral("Brand"));
    m_model = readOnlyField(QStringLiteral("model"), QStringLiteral("Model"));
    m_colour = readOnlyField(QStringLiteral("pcolor"), QStringLiteral("Color"));
    m_unitSku = readOnlyField(QStringLiteral("sku"), QStringLiteral("SKU"));
    m_price = amountField(QStringLiteral("sellingPrice"), QStringLiteral("Price"), {}, firstRules);
    m_discount = amountField(QStringLiteral("discount"), QStringLiteral("Discount"), QStringLiteral("0"), firstRules);
    m_hideSku = new QCheckBox(QStringLiteral("Hide SKU"));
    m_hideSku->setObjectName(QStringLiteral("hideSku"));

    auto *card = new MyCard(false, QString(), QIcon(),
                            {
                                new OnePart(m_sku),
                                new TwoPart(m_brand),
                                new TwoPart(m_model),
                                new TwoPart(m_colour),
                                new TwoPart(m_unitSku),
                                new ThreePart(m_price),
                                new ThreePart(m_discount),
                                new ThreePart(m_hideSku),
                            });
    card->setObjectName(QStringLiteral("itemCard"));
    putSection(card);

    if (m_cart) {
        auto press = [this] { addToCart(); };
        auto *add = new RmButton(QStringLiteral("Add To Cart"), press, nullptr, 45, 0, 16);
        add->setObjectName(QStringLiteral("addToCart"));
        putWidget(record_form::Cell::Full, add);
        // Enter in any field the user fills presses the button, so a line goes in without reaching for the mouse.
        common_widgets::pressOnEnter(m_price->lineEdit(), press);
        common_widgets::pressOnEnter(m_discount->lineEdit(), press);
        common_widgets::pressOnEnter(m_hideSku, press);
        // Enter in the SKU field (a scanner's end of code) adds the unit of that SKU as soon as it is found, with
        // no second Enter; without a look-up there is nothing to wait for.
        common_widgets::pressOnEnter(m_sku->lineEdit(), [this, press] {
            const QString sku = common_utils::trimmedEntry(m_sku);
            if (m_units)
                m_units->skuEntered(sku);
            else
                press();
        });
        // The sale's own "Add To Cart" is this form's.
        connect(m_cart, &NewSale::addToCartAsked, this, press);
    }
    if (m_units) {
        connect(m_units, &SkuLookupBase::unitFound, this, [this] {
            if (m_units && m_units->selectedUnit)
                showUnit(*m_units->selectedUnit);
        });
        connect(m_units, &SkuLookupBase::unitForgotten, this, &SaleItemForm::clearUnit);
        if (m_cart)
            connect(m_units, &SkuLookupBase::unitEntered, this, &SaleItemForm::addToCart);
        connect(m_units, &SkuLookupBase::entryRefused, this, &SaleItemForm::offerSkuAgain);
        QPointer<toolkit::TypeAheadField> sku(m_sku);
        m_units->setStillTyping([sku](const QString &text) { return sku && sku->offersLongerThan(text); });
        // A unit looked up on an earlier form is never sold from this one, nor one looked up here from the next.
        m_units->forget();
    }
}

SaleItemForm::~SaleItemForm()
{
    // A look-up still on its way belongs to this form: what it finds must not go into the next one.
    if (m_units) {
        disconnect(m_units, nullptr, this, nullptr);
        m_units->forget();
    }
}

void SaleItemForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A scanner starts typing as soon as the form is up: its first characters belong in the SKU field.
    if (!m_focused) {
        m_focused = true;
        m_sku->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

void SaleItemForm::showUnit(const StockProduct &unit)
{
    const ProductModel &model = unit.product;
    m_brand->setText(model.brand.valueName);
    m_model->setText(toolkit::isolated(model.modelName) + QStringLiteral(" - ") + toolkit::isolated(model.modelNumber));
    m_colour->setText(unit.pcolor.valueName);
    m_unitSku->setText(unit.sku);
    m_price->setText(money::shortestText(model.sellingPrice));
}

void SaleItemForm::clearUnit()
{
    // The price shown is the unit's: it goes with the unit, so it never stands for the next one. Emptied as at the
    // start, with no complaint: nothing was typed wrong.
    for (toolkit::FormField *field : {m_brand, m_model, m_colour, m_unitSku, m_price})
        field->reset();
}

void SaleItemForm::offerSkuAgain()
{
    // The SKU refused stays in view, selected, so the next scan replaces it rather than joining it; it is no work to
    // ask about when the page is left.
    toolkit::FormChanges::markRefused(m_sku);
    m_sku->lineEdit()->setFocus(Qt::OtherFocusReason);
    m_sku->lineEdit()->selectAll();
}

std::optional<sale_forms::ItemValues> SaleItemForm::values() const
{
    bool priceOk = false;
    bool discountOk = false;
    sale_forms::ItemValues values;
    values.price = m_price->text().trimmed().toDouble(&priceOk);
    values.discount = m_discount->text().trimmed().toDouble(&discountOk);
    if (!priceOk || !discountOk)
        return std::nullopt;
    values.hideSku = m_hideSku->isChecked();
    return values;
}

bool SaleItemForm::check()
{
    // Takes the keyboard focus away, so the field being edited has committed its text.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    return validate();
}

void SaleItemForm::reset()
{
    for (toolkit::FormField *field : findChildren<toolkit::FormField *>())
        field->reset();
    m_discount->setText(QStringLiteral("0"));
    m_hideSku->setChecked(false);
}

void SaleItemForm::addToCart()
{
    if (!m_cart)
        return;
    if (!check()) {
        // The first field that fails has the focus; a SKU that fails is offered whole for the next scan.
        if (m_sku->hasError())
            offerSkuAgain();
        return;
    }
    if (m_cart->addLine(values())) {
        reset();
        m_sku->lineEdit()->setFocus();
        return;
    }
    offerSkuAgain();
}
