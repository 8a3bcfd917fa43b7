#include "modules/allSale/controllers/sale_forms.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "dynamicFiles/project_constants.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/form_validators.h"
#include "lockedFiles/member_lookup.h"
#include "lockedFiles/member_panel.h"
#include "lockedFiles/money.h"
#include "toolkit/widgets/column_grid_layout.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/searchable_drop_down.h"
#include "toolkit/widgets/type_ahead_field.h"

// ---- SaleDateField

SaleDateField::SaleDateField(const QDateTime &start, QWidget *parent)
    : toolkit::FormField(Kind::ReadOnly, parent)
    , m_dateTime(start)
{
    setDate(start.date());
    setTrailingAction(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE916),
                      QStringLiteral("Pick a date"));
    connect(this, &FormField::clicked, this, [this] { openCalendar(); });
    connect(this, &FormField::trailingActionTriggered, this, [this] { openCalendar(); });
}

void SaleDateField::setDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_dateTime.setDate(date);
    setText(QLocale::c().toString(m_dateTime.date(), QStringLiteral("ddd, dd-MM-yyyy")));
}

QVariant SaleDateField::formValue() const
{
    return date_time_handler::myDateForInput(m_dateTime);
}

void SaleDateField::openCalendar()
{
    // A popup, not a modal dialog: the page keeps running while the user picks.
    auto *calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("saleDateCalendar"));
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setSelectedDate(m_dateTime.date());
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](const QDate &date) {
        setDate(date);
        validate();
        calendar->close();
    });
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
}

namespace sale_forms {

bool isBlank(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed == u"null";
}

namespace {

namespace rules = form_validators;

const QString numericMessage = QStringLiteral("Value must be numeric.");

// A number that must be there: an empty price or discount is refused like a text that is not a number.
toolkit::ValidationRule numberRule()
{
    return [](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return numericMessage;
        return rules::numeric()(text);
    };
}

toolkit::FormField *readOnlyField(const QString &name, const QString &label)
{
    auto *field = new toolkit::FormField(toolkit::FormField::Kind::ReadOnly);
    field->setObjectName(name);
    field->setLabel(label);
    field->setHint(QStringLiteral("-"));
    return field;
}

toolkit::FormField *textField(const QString &name, const QString &label, QList<toolkit::ValidationRule> fieldRules,
                              const QString &hint = {})
{
    auto *field = new toolkit::FormField;
    field->setObjectName(name);
    field->setLabel(label);
    field->setHint(hint);
    field->setRules(std::move(fieldRules));
    return field;
}

toolkit::FormField *amountField(const QString &name, const QString &label, const QString &start)
{
    toolkit::FormField *field = textField(name, label, {numberRule()});
    field->setText(start);
    field->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*[.]?[0-9]*")), field->lineEdit()));
    return field;
}

toolkit::TypeAheadField *typeAhead(const QString &name, const QString &label, int minimumChars)
{
    auto *field = new toolkit::TypeAheadField;
    field->setObjectName(name);
    field->setLabel(label);
    field->setHint(QStringLiteral("-"));
    field->setMinimumChars(minimumChars);
    return field;
}

template <class Field>
Field *fieldOf(QWidget *form, const QString &name)
{
    return form ? form->findChild<Field *>(name) : nullptr;
}

void setFieldText(QWidget *form, const QString &name, const QString &text)
{
    if (auto *field = fieldOf<toolkit::FormField>(form, name))
        field->setText(text);
}

bool isTicked(QWidget *form, const QString &name)
{
    auto *box = fieldOf<QCheckBox>(form, name);
    return box && box->isChecked();
}

QString unlessBlank(const QString &text)
{
    return isBlank(text) ? QString() : text;
}

// Runs an action on Enter in the widget it watches: the item form's Enter presses "Add To Cart". A line edit whose
// suggestion list is open never sees the Enter here (the list takes it to choose a suggestion or to close).
class EnterPresses : public QObject {
public:
    EnterPresses(std::function<void()> action, QObject *parent)
        : QObject(parent)
        , m_action(std::move(action))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_action) {
                m_action();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

void pressOnEnter(QWidget *widget, const std::function<void()> &action)
{
    widget->installEventFilter(new EnterPresses(action, widget));
}

} // namespace

// ---- the item form

QList<QWidget *> itemFormCells(ApiEnvironment *environment, const ItemFormActions &actions,
                               toolkit::TypeAheadField **skuField)
{
    toolkit::TypeAheadField *sku = typeAhead(QStringLiteral("skuHelp"), QStringLiteral("Search SKU"), 6);
    sku->setRules({rules::minLength(6)});
    sku->setSuggestionSource(api_utils::typeAheadSource(environment, QStringLiteral("sku"),
                                                        QStringLiteral("PurchaseStock"), skuSuggestionWhere, sku));
    if (actions.skuChanged) {
        QObject::connect(sku, &toolkit::FormField::textEdited, sku, actions.skuChanged);
        QObject::connect(sku, &toolkit::TypeAheadField::suggestionSelected, sku, actions.skuChanged);
    }
    if (skuField)
        *skuField = sku;

    auto *hideSku = new QCheckBox(QStringLiteral("Hide SKU"));
    hideSku->setObjectName(QStringLiteral("hideSku"));

    auto *card = new MyCard(
        false, QString(), QIcon(),
        {
            new OnePart(sku),
            new TwoPart(readOnlyField(QStringLiteral("brand"), QStringLiteral("Brand"))),
            new TwoPart(readOnlyField(QStringLiteral("model"), QStringLiteral("Model"))),
            new TwoPart(readOnlyField(QStringLiteral("pcolor"), QStringLiteral("Color"))),
            new TwoPart(readOnlyField(QStringLiteral("sku"), QStringLiteral("SKU"))),
            new ThreePart(amountField(QStringLiteral("sellingPrice"), QStringLiteral("Price"), {})),
            new ThreePart(amountField(QStringLiteral("discount"), QStringLiteral("Discount"), QStringLiteral("0"))),
            new ThreePart(hideSku),
        });
    card->setObjectName(QStringLiteral("itemCard"));
    QList<QWidget *> cells{card};
    if (actions.addToCart) {
        auto *add = new RmButton(QStringLiteral("Add To Cart"), actions.addToCart, nullptr, 45, 0, 16);
        add->setObjectName(QStringLiteral("addToCart"));
        cells << new OnePart(add);
        // Enter in any field the user fills presses the button, so a line goes in without reaching for the mouse.
        for (const char16_t *name : {u"sellingPrice", u"discount"}) {
            if (auto *amount = card->findChild<toolkit::FormField *>(QString::fromUtf16(name)))
                pressOnEnter(amount->lineEdit(), actions.addToCart);
        }
        pressOnEnter(sku->lineEdit(), actions.addToCart);
        pressOnEnter(hideSku, actions.addToCart);
    }
    return cells;
}

nlohmann::ordered_json skuSuggestionWhere(const QString &typed)
{
    nlohmann::ordered_json where = nlohmann::ordered_json::object();
    where["$and"] = nlohmann::ordered_json::array(
        {common_utils::regexFilter(QStringLiteral("sku"), typed), {{"currentStatus", "inStock"}}, {{"status", 1}}});
    return where;
}

nlohmann::ordered_json unitLookupBody(const QString &sku)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = "PurchaseStock";
    body["useMessage"] = "Stock Data";
    body["useWhere"]["$and"] = nlohmann::ordered_json::array(
        {member_lookup::exactMatch("sku", sku), {{"currentStatus", "inStock"}}, {{"status", 1}}});
    return body;
}

bool isTypedUnit(const StockProduct &unit, const QString &typed)
{
    return !unit.sku.isEmpty() && unit.sku.compare(typed.trimmed(), Qt::CaseInsensitive) == 0;
}

void showUnit(QWidget *form, const StockProduct &unit)
{
    const ProductModel &model = unit.product;
    setFieldText(form, QStringLiteral("brand"), model.brand.valueName);
    setFieldText(form, QStringLiteral("model"), model.modelName + QStringLiteral(" - ") + model.modelNumber);
    setFieldText(form, QStringLiteral("pcolor"), unit.pcolor.valueName);
    setFieldText(form, QStringLiteral("sku"), unit.sku);
    setFieldText(form, QStringLiteral("sellingPrice"), money::shortestText(model.sellingPrice));
}

void clearUnit(QWidget *form)
{
    for (const char16_t *name : {u"brand", u"model", u"pcolor", u"sku"})
        setFieldText(form, QString::fromUtf16(name), QString());
}

void resetItemForm(QWidget *form)
{
    if (!form)
        return;
    for (toolkit::FormField *field : form->findChildren<toolkit::FormField *>())
        field->reset();
    setFieldText(form, QStringLiteral("discount"), QStringLiteral("0"));
    if (auto *hideSku = fieldOf<QCheckBox>(form, QStringLiteral("hideSku")))
        hideSku->setChecked(false);
}

std::optional<ItemValues> itemValues(QWidget *form)
{
    auto *price = fieldOf<toolkit::FormField>(form, QStringLiteral("sellingPrice"));
    auto *discount = fieldOf<toolkit::FormField>(form, QStringLiteral("discount"));
    if (!price || !discount)
        return std::nullopt;
    bool priceOk = false;
    bool discountOk = false;
    ItemValues values;
    values.price = price->text().trimmed().toDouble(&priceOk);
    values.discount = discount->text().trimmed().toDouble(&discountOk);
    if (!priceOk || !discountOk)
        return std::nullopt;
    values.hideSku = isTicked(form, QStringLiteral("hideSku"));
    return values;
}

nlohmann::ordered_json addSaleLaterBody(const StockProduct &unit, const ItemValues &values, const QString &saleContact,
                                        const QString &invoiceId)
{
    // The same split as a cart line: the caller has checked the price and discount with priceDiscountFault().
    const sale_calculation::SaleCart line =
        sale_calculation::splitLine(unit, values.price, values.discount, values.hideSku);
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["productId"] = unit.id.toStdString();
    body["saleBasicPrice"] = line.saleBasicPrice;
    body["saleGstAmount"] = line.saleGstAmount;
    body["saleDiscount"] = line.saleDiscount;
    body["sellingPrice"] = line.sellingPrice;
    body["hideSku"] = values.hideSku;
    body["currentStatus"] = "soldOut";
    body["saleContact"] = saleContact.toStdString();
    body["useUpdateWhere"] = invoiceId.toStdString();
    body["skipMiddleWare"] = true;
    return body;
}

// ---- the billing panel

QList<QWidget *> billingPanelCells(ApiEnvironment *environment, const PanelSetup &setup, const PanelActions &actions,
                                   MemberLookup *member)
{
    QList<QWidget *> cells;
    auto add = [&cells](QWidget *field) { cells << new OnePart(field); };

    auto *date = new SaleDateField(setup.now);
    date->setObjectName(QStringLiteral("invDate"));
    date->setLabel(QStringLiteral("Sale Date"));
    date->setRules({rules::required()});
    add(date);

    auto *finance = new toolkit::SearchableDropDownField;
    finance->setObjectName(QStringLiteral("financeCompany"));
    finance->setLabel(QStringLiteral("Finance"));
    common_utils::useEntryCallbacks(finance, common_utils::singleValueOptions(setup.finance));
    add(finance);

    auto *gstBilling = new QCheckBox(QStringLiteral("Gst Billing"));
    gstBilling->setObjectName(QStringLiteral("isGstBilling"));
    add(gstBilling);

    MemberPanel::Setup members;
    members.memberType = setup.memberType;
    members.countryCode = setup.countryCode;
    members.defaultCity = setup.defaultCity;
    members.defaultState = setup.businessState;
    members.environment = environment;
    auto *memberPanel = new MemberPanel(members, member);
    if (actions.stateChanged)
        QObject::connect(memberPanel, &MemberPanel::stateChanged, memberPanel,
                         [changed = actions.stateChanged] { changed(); });
    // Its fields carry their own cells.
    cells << new toolkit::GridCell({12, 12, 12}, memberPanel, 0);

    if (setup.showWhatsApp) {
        const WhatsAppBox look = whatsAppBox(setup.whatsAppBalance, setup.whatsAppOnSale);
        auto *holder = new QWidget;
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        auto *box = new QCheckBox(QStringLiteral("Share Invoice on WhatsApp"), holder);
        box->setObjectName(QStringLiteral("whatsAppOnSale"));
        box->setChecked(look.ticked);
        box->setEnabled(look.enabled);
        if (actions.whatsAppToggled)
            QObject::connect(box, &QCheckBox::toggled, box, actions.whatsAppToggled);
        column->addWidget(box);
        if (look.lowBalance) {
            auto *low = new QLabel(QStringLiteral("Low WhatsApp Balance"), holder);
            low->setObjectName(QStringLiteral("lowWhatsAppBalance"));
            column->addWidget(low);
        }
        add(holder);
    }

    return cells;
}

WhatsAppBox whatsAppBox(qint64 balance, bool rememberedChoice)
{
    return {balance > 0, balance >= 1 && rememberedChoice, balance < 0};
}

sale_calculation::SalePanel panelValues(QWidget *panel, bool rememberedWhatsApp)
{
    const QVariantMap values = toolkit::formValues(panel);
    auto value = [&values](const char *key) { return values.value(QString::fromLatin1(key)).toString(); };
    const auto *memberPanel = panel ? panel->findChild<MemberPanel *>() : nullptr;
    const MemberValues member = memberPanel ? memberPanel->values() : MemberValues{};
    sale_calculation::SalePanel out;
    out.invDate = value("invDate");
    out.financeCompany = unlessBlank(value("financeCompany"));
    out.isGstBilling = gstBillingTicked(panel);
    out.memberContactHelp = member.contact;
    out.memberNameHelp = member.name;
    out.memberEmail = unlessBlank(member.email);
    out.memberGst = unlessBlank(member.gst);
    out.memberAddress = member.address;
    out.memberCityHelp = member.city;
    out.memberState = member.state;
    out.memberContact = member.contact;
    out.memberName = member.name;
    out.memberCity = member.city;
    auto *whatsApp = fieldOf<QCheckBox>(panel, QStringLiteral("whatsAppOnSale"));
    out.whatsAppOnSale = whatsApp ? whatsApp->isChecked() : rememberedWhatsApp;
    return out;
}

bool gstBillingTicked(QWidget *panel)
{
    return isTicked(panel, QStringLiteral("isGstBilling"));
}

QString saveRefusal(const sale_calculation::SalePanel &panel)
{
    if (panel.memberContact.size() < 10)
        return QStringLiteral("Invalid Contact Number : ") + panel.memberContact;
    if (isBlank(panel.memberName))
        return QStringLiteral("Name is Missing");
    if (isBlank(panel.memberCity))
        return QStringLiteral("City is Missing");
    if (panel.isGstBilling && isBlank(panel.memberGst))
        return QStringLiteral("GST is Made Compulsory");
    return {};
}

} // namespace sale_forms
