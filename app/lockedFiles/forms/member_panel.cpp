/*
 * Builds the member panel: contact and name type-aheads fed by MemberInfo suggestions, email, an
 * optional GST number, address, city, and a state that is either a fixed drop-down or a typed
 * field. With a MemberLookup, typing or choosing a contact or name asks it for the member, and the
 * member it finds is loaded into the panel. Fields the user edits between a lookup and its answer
 * are kept in m_editedSinceLookup and left alone by load. values reads everything back under the
 * same keys the constructor used.
 */
#include "lockedFiles/forms/member_panel.h"

#include "dynamicFiles/project_constants.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/requests/member_lookup.h"
#include "theme/app_responsive_widget.h"
#include "toolkit/widgets/type_ahead_field.h"

#include <utility>

namespace {

using record_form::Cell;

toolkit::TypeAheadField *typeAhead(const QString &label, int minimumChars)
{
    auto *field = new toolkit::TypeAheadField;
    field->setLabel(label);
    field->setHint(QStringLiteral("-"));
    field->setMinimumChars(minimumChars);
    return field;
}

} // namespace

void member_panel::opensByWidthClass(toolkit::SearchableDropDownField *stateField)
{
    if (!stateField)
        return;
    QPointer<toolkit::SearchableDropDownField> field(stateField);
    // The opening style is decided at each opening: a desktop-width field opens a dialog, and
    // anything else, including a field already destroyed, opens a sheet.
    stateField->setOpening([field] {
        return field && AppResponsiveWidget::isDesktop(field.data()) ? toolkit::SearchableDropDownField::Opening::Dialog
                                                                     : toolkit::SearchableDropDownField::Opening::Sheet;
    });
}

MemberPanel::MemberPanel(const Setup &setup, MemberLookup *lookup, QWidget *parent)
    : RecordForm(parent)
    , m_setup(setup)
    , m_stateList(project_constants::offersStateList(setup.countryCode))
{
    setObjectName(QStringLiteral("memberPanel"));
    const QString memberType = setup.memberType;
    auto members = [&](const QString &field, toolkit::TypeAheadField *into) {
        into->setSuggestionSource(api_utils::typeAheadSource(
            setup.environment, field, QStringLiteral("MemberInfo"),
            [field, memberType](const QString &typed) {
                return member_panel::suggestionWhere(field, typed, memberType);
            },
            into));
    };

    // Contact suggestions start at 4 characters and name suggestions at 5. The help keys are the
    // ones load and values use.
    auto *contact =
        put(Cell::Full, QStringLiteral("memberContactHelp"), typeAhead(memberType + QStringLiteral(" Contact"), 4));
    members(QStringLiteral("memberContact"), contact);
    auto *name = put(Cell::Full, QStringLiteral("memberNameHelp"), typeAhead(memberType + QStringLiteral(" Name"), 5));
    members(QStringLiteral("memberName"), name);
    if (lookup) {
        QPointer<MemberLookup> guard(lookup);
        auto contactEdited = [guard](const QString &text) {
            if (guard)
                guard->contactEdited(text);
        };
        auto contactChosen = [guard](const QString &text) {
            if (guard)
                guard->lookUp(text);
        };
        auto nameEdited = [guard](const QString &text) {
            if (guard)
                guard->nameEdited(text);
        };
        auto nameChosen = [guard](const QString &text) {
            if (guard)
                guard->lookUpName(text);
        };
        // A selected suggestion is passed on first as an edit and then as a choice, so the lookup
        // holds the new text before it is asked to look it up.
        connect(contact, &toolkit::FormField::textEdited, this, contactEdited);
        connect(contact, &toolkit::TypeAheadField::suggestionSelected, this, contactEdited);
        connect(contact, &toolkit::TypeAheadField::suggestionSelected, this, contactChosen);
        connect(name, &toolkit::FormField::textEdited, this, nameEdited);
        connect(name, &toolkit::TypeAheadField::suggestionSelected, this, nameEdited);
        connect(name, &toolkit::TypeAheadField::suggestionSelected, this, nameChosen);
        // The member arrives a moment after the contact or the name was left; the clerk may have moved on to the
        // next field by then, and what was typed there since stays.
        for (toolkit::TypeAheadField *asking : {contact, name}) {
            // Any new typing or choice in the contact or name forgets the edits noted for the
            // previous lookup.
            connect(asking, &toolkit::FormField::textEdited, this, [this] { m_editedSinceLookup.clear(); });
            connect(asking, &toolkit::TypeAheadField::suggestionSelected, this,
                    [this] { m_editedSinceLookup.clear(); });
        }
        // load skips the fields noted as edited since the last change to the contact or name.
        connect(lookup, &MemberLookup::memberFound, this,
                [this](const MemberInfo &member) { load(member_panel::valuesOf(member)); });
    }

    put(Cell::Full, QStringLiteral("memberEmail"),
        record_form::textField(QStringLiteral("Email-Id"), {form_validators::email()},
                               QStringLiteral("customer@example.com")));
    // The GST number, the address and a typed state take capitals at the start of each word as they are typed.
    if (setup.withGst)
        put(Cell::Full, QStringLiteral("memberGst"), record_form::wordsField(QStringLiteral("GST Number")));
    put(Cell::Full, QStringLiteral("memberAddress"),
        record_form::wordsField(QStringLiteral("Address"), {record_form::required()}));

    // The city starts as the setup's default and is suggested from memberCity with a plain
    // regexFilter, without the member-type condition.
    auto *city = put(Cell::Full, QStringLiteral("memberCityHelp"), typeAhead(QStringLiteral("City"), 3));
    city->setText(setup.defaultCity);
    city->setSuggestionSource(api_utils::typeAheadSource(
        setup.environment, QStringLiteral("memberCity"), QStringLiteral("MemberInfo"),
        [](const QString &typed) { return common_utils::regexFilter(QStringLiteral("memberCity"), typed); }, city));

    if (m_stateList) {
        auto *state = new toolkit::SearchableDropDownField;
        common_utils::useBasicCallbacks(state, project_constants::stateNames());
        state->setLabel(QStringLiteral("State"));
        state->setHint(QStringLiteral("Select State"));
        state->setRules({record_form::required()});
        member_panel::opensByWidthClass(state);
        put(Cell::Full, QStringLiteral("memberState"), state);
        // Both kinds of state widget emit stateChanged on a user change, which also marks the
        // state as edited for load.
        connect(state, &toolkit::SearchableDropDownField::entrySelected, this, [this] { emit stateChanged(); });
    } else {
        auto *state = put(Cell::Full, QStringLiteral("memberState"),
                          record_form::wordsField(QStringLiteral("State"), {record_form::required()}));
        connect(state, &toolkit::FormField::textEdited, this, [this] { emit stateChanged(); });
    }
    showState(setup.defaultState, false);
    // Only these fields and the state are tracked as edited, since load always overwrites the
    // contact and name. A key whose field is not a FormField gets no connection.
    for (const char16_t *key : {u"memberEmail", u"memberGst", u"memberAddress", u"memberCityHelp"}) {
        const QString name = QString::fromUtf16(key);
        if (auto *edited = qobject_cast<toolkit::FormField *>(field(name)))
            connect(edited, &toolkit::FormField::textEdited, this, [this, name] { noteEdited(name); });
    }
    connect(this, &MemberPanel::stateChanged, this, [this] { noteEdited(QStringLiteral("memberState")); });
    // The fields are disabled only after all of them are built and wired.
    if (setup.locked) {
        for (const QString &key : keys())
            if (QWidget *shown = field(key))
                shown->setEnabled(false);
    }
}

// Without a list, the text is set as given. With one, a listed name is selected as an entry built
// the same way useBasicCallbacks builds them, and an unlisted name clears the choice unless
// keepUnlisted is set.
void MemberPanel::showState(const QString &state, bool keepUnlisted)
{
    if (!m_stateList) {
        setText(QStringLiteral("memberState"), state);
        return;
    }
    auto *field = qobject_cast<toolkit::SearchableDropDownField *>(this->field(QStringLiteral("memberState")));
    if (!field)
        return;
    // The list offers fixed names.
    if (project_constants::stateNames().contains(state))
        field->setSelectedEntry(toolkit::DropDownEntry{state, state.toLower(), state, {}});
    else if (!keepUnlisted)
        field->setSelectedEntry(std::nullopt);
}

void MemberPanel::noteEdited(const QString &key)
{
    m_editedSinceLookup.insert(key);
}

void MemberPanel::load(const MemberValues &values)
{
    // The edited set is taken and emptied in one step, so this answer keeps only the edits made
    // since the last reset, and the next answer starts fresh.
    const QSet<QString> kept = std::exchange(m_editedSinceLookup, {});
    auto fill = [&](const QString &key, const QString &text) {
        if (!kept.contains(key))
            setText(key, text);
    };
    // Contact and name are always overwritten with the member's values.
    setText(QStringLiteral("memberContactHelp"), values.contact);
    setText(QStringLiteral("memberNameHelp"), values.name);
    fill(QStringLiteral("memberEmail"), values.email);
    fill(QStringLiteral("memberGst"), values.gst);
    fill(QStringLiteral("memberAddress"), values.address);
    fill(QStringLiteral("memberCityHelp"), values.city);
    // A state the list lacks keeps the choice there was.
    if (!kept.contains(QStringLiteral("memberState")))
        showState(values.state, true);
}

MemberValues MemberPanel::values() const
{
    MemberValues out;
    out.contact = text(QStringLiteral("memberContactHelp"));
    out.name = text(QStringLiteral("memberNameHelp"));
    out.email = text(QStringLiteral("memberEmail"));
    out.gst = text(QStringLiteral("memberGst"));
    out.address = text(QStringLiteral("memberAddress"));
    out.city = text(QStringLiteral("memberCityHelp"));
    // With a state list, the chosen entry's id is returned, which is the state name. Otherwise the
    // typed text is returned.
    out.state = m_stateList ? chosenId(QStringLiteral("memberState")) : text(QStringLiteral("memberState"));
    return out;
}
