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
#include "lockedFiles/money.h"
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

// {field: {"$regex": "^text$", "$options": "i"}}: the whole value equals the text, ignoring case, whatever the text
// holds.
nlohmann::ordered_json exactMatch(const char *field, const QString &text)
{
    nlohmann::ordered_json match = nlohmann::ordered_json::object();
    match["$regex"] =
        QString(QStringLiteral("^") + common_utils::escapeRegex(text) + QStringLiteral("$")).toStdString();
    match["$options"] = "i";
    nlohmann::ordered_json filter = nlohmann::ordered_json::object();
    filter[field] = std::move(match);
    return filter;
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

// A state drop-down set to `state` when the list offers it, else left without a choice.
void selectState(toolkit::SearchableDropDownField *field, const QString &state)
{
    if (project_constants::stateNames().contains(state))
        field->setSelectedEntry(toolkit::DropDownEntry{state, state.toLower(), state, {}});
    else
        field->setSelectedEntry(std::nullopt);
}

nlohmann::ordered_json memberSuggestionWhere(const QString &field, const QString &typed, const QString &memberType)
{
    nlohmann::ordered_json where = nlohmann::ordered_json::object();
    where["$and"] = nlohmann::ordered_json::array(
        {common_utils::regexFilter(field, typed), {{"memberType", memberType.toStdString()}}, {{"status", 1}}});
    return where;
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
    body["useWhere"]["$and"] =
        nlohmann::ordered_json::array({exactMatch("sku", sku), {{"currentStatus", "inStock"}}, {{"status", 1}}});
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
                                   PanelFields *fields)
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

    const QString memberType = setup.memberType;
    toolkit::TypeAheadField *contact =
        typeAhead(QStringLiteral("memberContactHelp"), memberType + QStringLiteral(" Contact"), 4);
    contact->setSuggestionSource(api_utils::typeAheadSource(
        environment, QStringLiteral("memberContact"), QStringLiteral("MemberInfo"),
        [memberType](const QString &typed) {
            return memberSuggestionWhere(QStringLiteral("memberContact"), typed, memberType);
        },
        contact));
    if (actions.contactChanged) {
        QObject::connect(contact, &toolkit::FormField::textEdited, contact, actions.contactChanged);
        // Before the chosen contact is looked up: the member found for the earlier one must be forgotten first.
        QObject::connect(contact, &toolkit::TypeAheadField::suggestionSelected, contact, actions.contactChanged);
    }
    if (actions.suggestionChosen)
        QObject::connect(contact, &toolkit::TypeAheadField::suggestionSelected, contact, actions.suggestionChosen);
    add(contact);

    toolkit::TypeAheadField *name =
        typeAhead(QStringLiteral("memberNameHelp"), memberType + QStringLiteral(" Name"), 5);
    name->setSuggestionSource(api_utils::typeAheadSource(
        environment, QStringLiteral("memberName"), QStringLiteral("MemberInfo"),
        [memberType](const QString &typed) {
            return memberSuggestionWhere(QStringLiteral("memberName"), typed, memberType);
        },
        name));
    // A name is looked up only once it is chosen from the suggestions: a partial name would fill the panel with
    // whichever member happens to contain it.
    if (actions.suggestionChosen)
        QObject::connect(name, &toolkit::TypeAheadField::suggestionSelected, name, actions.suggestionChosen);
    add(name);

    add(textField(QStringLiteral("memberEmail"), QStringLiteral("Email-Id"), {rules::email()},
                  QStringLiteral("customer@example.com")));
    add(textField(QStringLiteral("memberGst"), QStringLiteral("GST Number"), {}));
    add(textField(QStringLiteral("memberAddress"), QStringLiteral("Address"), {rules::required()}));

    toolkit::TypeAheadField *city = typeAhead(QStringLiteral("memberCityHelp"), QStringLiteral("City"), 3);
    city->setText(setup.defaultCity);
    city->setSuggestionSource(api_utils::typeAheadSource(
        environment, QStringLiteral("memberCity"), QStringLiteral("MemberInfo"),
        [](const QString &typed) { return common_utils::regexFilter(QStringLiteral("memberCity"), typed); }, city));
    add(city);

    if (project_constants::offersStateList(setup.countryCode)) {
        auto *state = new toolkit::SearchableDropDownField;
        common_utils::useBasicCallbacks(state, project_constants::stateNames());
        state->setObjectName(QStringLiteral("memberState"));
        state->setLabel(QStringLiteral("State"));
        state->setHint(QStringLiteral("Select State"));
        state->setRules({rules::required()});
        selectState(state, setup.businessState);
        if (actions.stateChanged)
            QObject::connect(state, &toolkit::SearchableDropDownField::entrySelected, state,
                             [changed = actions.stateChanged] { changed(); });
        add(state);
    } else {
        toolkit::FormField *state =
            textField(QStringLiteral("memberState"), QStringLiteral("State"), {rules::required()});
        state->setText(setup.businessState);
        if (actions.stateChanged)
            QObject::connect(state, &toolkit::FormField::textEdited, state,
                             [changed = actions.stateChanged] { changed(); });
        add(state);
    }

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

    if (fields)
        *fields = PanelFields{contact, name, city};
    return cells;
}

WhatsAppBox whatsAppBox(qint64 balance, bool rememberedChoice)
{
    return {balance > 0, balance >= 1 && rememberedChoice, balance < 0};
}

nlohmann::ordered_json memberLookupBody(const QString &text, const QString &memberType)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = "MemberInfo";
    body["useMessage"] = "Member Profile";
    nlohmann::ordered_json either = nlohmann::ordered_json::object();
    either["$or"] = nlohmann::ordered_json::array({exactMatch("memberName", text), exactMatch("memberContact", text)});
    body["useWhere"]["$and"] =
        nlohmann::ordered_json::array({either, {{"memberType", memberType.toStdString()}}, {{"status", 1}}});
    return body;
}

void showMember(QWidget *panel, const MemberInfo &member)
{
    setFieldText(panel, QStringLiteral("memberContactHelp"), member.memberContact);
    setFieldText(panel, QStringLiteral("memberNameHelp"), member.memberName);
    setFieldText(panel, QStringLiteral("memberEmail"), member.memberEmail);
    setFieldText(panel, QStringLiteral("memberGst"), member.memberGst);
    setFieldText(panel, QStringLiteral("memberAddress"), member.memberAddress);
    setFieldText(panel, QStringLiteral("memberCityHelp"), member.memberCity);
    if (auto *state = fieldOf<toolkit::SearchableDropDownField>(panel, QStringLiteral("memberState"))) {
        // The list offers fixed names; a state it lacks keeps the choice there was.
        if (project_constants::stateNames().contains(member.memberState))
            state->setSelectedEntry(
                toolkit::DropDownEntry{member.memberState, member.memberState.toLower(), member.memberState, {}});
    } else {
        setFieldText(panel, QStringLiteral("memberState"), member.memberState);
    }
}

void clearMember(QWidget *panel, const QString &defaultCity, const QString &businessState)
{
    for (const char16_t *name : {u"memberNameHelp", u"memberEmail", u"memberGst", u"memberAddress"})
        setFieldText(panel, QString::fromUtf16(name), QString());
    setFieldText(panel, QStringLiteral("memberCityHelp"), defaultCity);
    if (auto *state = fieldOf<toolkit::SearchableDropDownField>(panel, QStringLiteral("memberState")))
        selectState(state, businessState);
    else
        setFieldText(panel, QStringLiteral("memberState"), businessState);
}

sale_calculation::SalePanel panelValues(QWidget *panel, const PanelFields &fields, bool rememberedWhatsApp)
{
    const QVariantMap values = toolkit::formValues(panel);
    auto value = [&values](const char *key) { return values.value(QString::fromLatin1(key)).toString(); };
    sale_calculation::SalePanel out;
    out.invDate = value("invDate");
    out.financeCompany = unlessBlank(value("financeCompany"));
    out.isGstBilling = gstBillingTicked(panel);
    out.memberContactHelp = value("memberContactHelp");
    out.memberNameHelp = value("memberNameHelp");
    out.memberEmail = unlessBlank(value("memberEmail"));
    out.memberGst = unlessBlank(value("memberGst"));
    out.memberAddress = value("memberAddress");
    out.memberCityHelp = value("memberCityHelp");
    out.memberState = value("memberState");
    out.memberContact = fields.contact ? fields.contact->text() : QString();
    out.memberName = fields.name ? fields.name->text() : QString();
    out.memberCity = fields.city ? fields.city->text() : QString();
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
