/*
 * Builds the member form and the register screen that shows it. MemberForm lays out three cards of
 * fields, each stored under a string key. load() fills those fields from MemberFormValues and
 * values() reads them back. City and Occupation each keep the last chosen suggestion in a separate
 * "Help" string beside the text they show. The constructor decides once whether State is a
 * drop-down or a text field, and load() and values() follow that choice. RegisterEnquiryView
 * connects each tab's rows, row taps, the form factory and profile requests to the controller, and
 * checks a QPointer first so a destroyed controller leads to empty rows or no action.
 */
#include "modules/registerEnquiry/views/register_enquiry_view.h"

#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/project_constants.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/date_field.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/member_panel.h"
#include "modules/memberProfile/views/member_profile_view.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/type_ahead_field.h"

#include <QCheckBox>

using record_form::Cell;
namespace rec = register_enquiry_controller;

namespace {

// The symbol of a card's title line.
QIcon cardSymbol(char16_t codepoint)
{
    // Looks the codepoint up in the Material Icons family of the icon font.
    return toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, codepoint);
}

// A type-ahead over what members already have in `key`, asked from the third character on.
toolkit::TypeAheadField *suggestingField(const QString &label, const QString &key, ModuleController *controller,
                                         QObject *receiver)
{
    auto *field = new toolkit::TypeAheadField;
    field->setLabel(label);
    field->setHint(QStringLiteral("-"));
    field->setMinimumChars(3);
    // With no controller the source gets a null environment. For each typed text the filter is
    // rebuilt as a regex match on `key` over MemberInfo records.
    field->setSuggestionSource(api_utils::typeAheadSource(
        controller ? controller->apiEnvironment() : nullptr, key, QStringLiteral("MemberInfo"),
        [key](const QString &typed) {
            nlohmann::ordered_json where = nlohmann::ordered_json::object();
            where.update(common_utils::regexFilter(key, typed));
            return where;
        },
        receiver));
    return field;
}

} // namespace

// ---- MemberForm

MemberForm::MemberForm(RegisterEnquiryController *controller, QWidget *parent)
    : RecordForm(parent)
{
    setObjectName(QStringLiteral("memberForm"));
    // With a null controller, global is null and the country code is empty, so the form still
    // builds but with no date limits or date-of-birth wiring.
    GlobalController *global = controller ? controller->global() : nullptr;
    const QString countryCode = controller ? controller->countryCode() : QString();

    // Three cards: the member (no title line), "Address Info" and "Additional Info".
    beginCard();
    putWidget(Cell::Full, new PictureUploader(controller, global, QString::fromUtf16(common_utils::firstImageSlot),
                                              QString::fromUtf16(common_utils::profilePictureFolder)));
    // The contact rules depend on the country code, so the allowed digits change with the
    // business's country.
    auto *contact = put(Cell::Half, QStringLiteral("memberContact"),
                        record_form::digitsField(QStringLiteral("Contact"), rec::contactRules(countryCode)));
    contact->setHint(QStringLiteral("-"));
    put(Cell::Half, QStringLiteral("memberName"),
        record_form::wordsField(QStringLiteral("Name"), {record_form::required()}));
    put(Cell::Half, QStringLiteral("memberEmail"),
        record_form::textField(QStringLiteral("Email-Id"), {form_validators::email()},
                               QStringLiteral("name@example.com")));
    put(Cell::Half, QStringLiteral("memberGst"), record_form::wordsField(QStringLiteral("GST Number")));

    beginCard(QStringLiteral("Address Info"), cardSymbol(0xE0C8));
    put(Cell::Half, QStringLiteral("memberAddress"), record_form::wordsField(QStringLiteral("Address")));
    m_city = put(Cell::Half, QStringLiteral("memberCity"),
                 suggestingField(QStringLiteral("City"), QStringLiteral("memberCity"), controller, this));
    // Kept so load() and values() treat State as the same kind of field that was built here: a
    // chosen id for the list, plain text otherwise.
    m_statesListed = project_constants::offersStateList(countryCode);
    if (m_statesListed) {
        auto *state = new toolkit::SearchableDropDownField;
        state->setLabel(QStringLiteral("State"));
        state->setHint(QStringLiteral("Select State"));
        common_utils::useBasicCallbacks(state, project_constants::stateNames());
        state->setRules({record_form::required()});
        member_panel::opensByWidthClass(state);
        put(Cell::Half, QStringLiteral("memberState"), state);
    } else {
        put(Cell::Half, QStringLiteral("memberState"),
            record_form::wordsField(QStringLiteral("State"), {record_form::required()}));
    }
    put(Cell::Half, QStringLiteral("memberCountry"),
        record_form::wordsField(QStringLiteral("Country"), {record_form::required()}));

    beginCard(QStringLiteral("Additional Info"), cardSymbol(0xE88E));
    m_dob = put(Cell::Third, QStringLiteral("memberDob"), new DateField(QStringLiteral("Date Of Birth")));
    m_dob->setRules({record_form::required()});
    if (controller) {
        m_dob->setMaximumDate(controller->today());
        // The lambdas below can outlive the controller, so each one checks the guard and does
        // nothing once the controller is gone.
        QPointer<RegisterEnquiryController> guard(controller);
        connect(m_dob, &DateField::datePicked, this, [guard](const QDate &date) {
            if (guard)
                guard->dobPicked(date);
        });
        const auto showLabel = [this, guard] {
            if (guard)
                m_dob->setLabel(guard->dobLabel());
        };
        // Subscribed to changes and also called once now, so the label shows the current value
        // before the first change.
        controller->dobLabel.subscribe(this, showLabel);
        showLabel();
    }
    put(Cell::Third, QStringLiteral("memberAdditionalContact"),
        record_form::digitsField(QStringLiteral("Additional Contact"), rec::additionalContactRules()));
    m_occupation =
        put(Cell::Third, QStringLiteral("memberOccupation"),
            suggestingField(QStringLiteral("Occupation"), QStringLiteral("memberOccupation"), controller, this));
    auto *blood = put(Cell::Third, QStringLiteral("memberBloodGp"), new PickListField(rec::bloodGroups));
    blood->setLabel(QStringLiteral("Blood Group"));
    blood->setRules({record_form::required()});
    auto *marital = put(Cell::Third, QStringLiteral("memberMarital"), new PickListField(rec::maritalStatuses));
    marital->setLabel(QStringLiteral("Marital Status"));
    marital->setRules({record_form::required()});
    put(Cell::Third, QStringLiteral("memberAnniversary"), new DateField(QStringLiteral("Date Of Anniversary")));
    put(Cell::Third, QStringLiteral("memberQuery"), record_form::wordsField(QStringLiteral("Query - If Any")));
    put(Cell::Third, QStringLiteral("isNotInterested"), new QCheckBox(QStringLiteral("Block All SMS")));

    // The last suggestion chosen is what the field stands for, besides the text it shows.
    connect(m_city, &toolkit::TypeAheadField::suggestionSelected, this,
            [this](const QString &suggestion) { m_cityHelp = suggestion; });
    connect(m_occupation, &toolkit::TypeAheadField::suggestionSelected, this,
            [this](const QString &suggestion) { m_occupationHelp = suggestion; });
}

void MemberForm::load(const rec::MemberFormValues &values)
{
    setText(QStringLiteral("memberContact"), values.memberContact);
    setText(QStringLiteral("memberName"), values.memberName);
    setText(QStringLiteral("memberEmail"), values.memberEmail);
    setText(QStringLiteral("memberGst"), values.memberGst);
    setText(QStringLiteral("memberAddress"), values.memberAddress);
    // The text and its help are restored separately, so a stored city keeps the help it was saved
    // with.
    m_city->setText(values.memberCity);
    m_cityHelp = values.memberCityHelp;
    // A state that is not on the list shows empty, and "required" asks for one.
    if (m_statesListed)
        choose(QStringLiteral("memberState"), values.memberState);
    else
        setText(QStringLiteral("memberState"), values.memberState);
    setText(QStringLiteral("memberCountry"), values.memberCountry);
    // Both dates are parsed as "yyyy-MM-dd". A stored string in any other form, or an empty one,
    // gives an invalid QDate.
    m_dob->setDate(QDate::fromString(values.memberDob, QStringLiteral("yyyy-MM-dd")));
    setText(QStringLiteral("memberAdditionalContact"), values.memberAdditionalContact);
    m_occupation->setText(values.memberOccupation);
    m_occupationHelp = values.memberOccupationHelp;
    // A stored value the drop-down does not offer shows empty, and "required" asks for one.
    for (const auto &[key, value] : {std::pair{QStringLiteral("memberBloodGp"), values.memberBloodGp},
                                     std::pair{QStringLiteral("memberMarital"), values.memberMarital}}) {
        // The cast relies on the constructor having put a PickListField under both keys.
        auto *pick = qobject_cast<PickListField *>(field(key));
        // Cleared first so that a value missing from the offered list leaves the field blank
        // rather than keeping the previous record's choice.
        pick->setText(QString());
        if (pick->values().contains(value))
            pick->setText(value);
    }
    // The anniversary field has no member pointer, so it is found by key and cast back to
    // DateField.
    qobject_cast<DateField *>(field(QStringLiteral("memberAnniversary")))
        ->setDate(QDate::fromString(values.memberAnniversary, QStringLiteral("yyyy-MM-dd")));
    setText(QStringLiteral("memberQuery"), values.memberQuery);
    setChecked(QStringLiteral("isNotInterested"), values.isNotInterested);
}

rec::MemberFormValues MemberForm::values() const
{
    rec::MemberFormValues values;
    values.memberContact = text(QStringLiteral("memberContact"));
    values.memberName = text(QStringLiteral("memberName"));
    values.memberEmail = text(QStringLiteral("memberEmail"));
    values.memberGst = text(QStringLiteral("memberGst"));
    values.memberAddress = text(QStringLiteral("memberAddress"));
    // Help and text can differ when the user typed after picking a suggestion, so both are
    // returned.
    values.memberCityHelp = m_cityHelp;
    values.memberCity = m_city->text();
    // With the list, the chosen entry's id is stored, not the shown name.
    values.memberState = m_statesListed ? chosenId(QStringLiteral("memberState")) : text(QStringLiteral("memberState"));
    values.memberCountry = text(QStringLiteral("memberCountry"));
    values.memberDob = m_dob->formValue().toString();
    values.memberAdditionalContact = text(QStringLiteral("memberAdditionalContact"));
    values.memberOccupationHelp = m_occupationHelp;
    values.memberOccupation = m_occupation->text();
    values.memberBloodGp = text(QStringLiteral("memberBloodGp"));
    values.memberMarital = text(QStringLiteral("memberMarital"));
    values.memberAnniversary =
        qobject_cast<DateField *>(field(QStringLiteral("memberAnniversary")))->formValue().toString();
    values.memberQuery = text(QStringLiteral("memberQuery"));
    values.isNotInterested = isChecked(QStringLiteral("isNotInterested"));
    return values;
}

// ---- RegisterEnquiryView

RegisterEnquiryView::RegisterEnquiryView(RegisterEnquiryController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr,
                   {{{true, false}, {true, false}, {true, false}}, QStringLiteral("Add New")}, parent)
{
    setObjectName(QStringLiteral("RegisterEnquiryView"));
    // Without a controller the screen has no rows, no form and no profile link.
    if (!controller)
        return;
    QPointer<RegisterEnquiryController> guard(controller);
    // `tab` is captured by value, so each tab's row provider asks the controller for its own tab's
    // rows.
    for (int tab = 0; tab < controller->totalTabs; ++tab) {
        useRecordRows(
            tab, [guard, tab](int index) { return guard ? guard->row(tab, index) : RecordRowValues{}; },
            [guard](const QString &id) {
                if (guard)
                    guard->rowTapped(id);
            });
    }
    // The tab index and mode are ignored: every tab and mode gets the same MemberForm, loaded with
    // the controller's formValues() and saved through saveFormData1. An empty FormContent is
    // returned once the controller is gone.
    setFormFactory([guard](int, FormMode) -> FormContent {
        if (!guard)
            return {};
        // The one form of the three tabs; the member type follows the tab in front when it is saved.
        return loadedForm(new MemberForm(guard), guard.data(), guard->formValues(),
                          &RegisterEnquiryController::saveFormData1);
    });
    // The app context is captured when the screen is built, so opening a profile does not go
    // through the controller.
    connect(
        controller, &RegisterEnquiryController::profileRequested, this,
        [context = controller->appContext()](const MemberInfo &member) { member_profile_page::open(context, member); });
}
