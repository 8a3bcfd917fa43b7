#pragma once

#include <QPointer>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include "dataModels/member_info.h"
#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/values/member_values.h"

class ApiEnvironment;
class MemberLookup;

namespace toolkit {
class SearchableDropDownField;
}

namespace member_panel {
// A searchable choice of a form (the states of the business profile and the member panels, the payment's trade-in
// unit): the list opens as a dialog on a desktop-wide window, as a sheet from the window's foot otherwise.
void opensByWidthClass(toolkit::SearchableDropDownField *stateField);
} // namespace member_panel

// The member fields of a billing panel (sales, purchases, other and pre-owned sales, payments): the contact and the
// name with suggestions of members of one type, "Email-Id", "GST Number" where the panel asks for it, "Address",
// "City" with suggestions and "State" (the list of states for a business whose calling code offers it, else a
// text). It shows what its MemberLookup finds and tells it what the user types into the contact and the name.
//
// Field keys (and object names): "memberContactHelp", "memberNameHelp", "memberEmail", "memberGst",
// "memberAddress", "memberCityHelp", "memberState".
class MemberPanel : public RecordForm {
    Q_OBJECT
public:
    struct Setup {
        // "Customer", "Vendor" or "Barter": the labels ("Customer Contact") and the members suggested.
        QString memberType;
        // The business's calling code: "91" offers the list of states.
        QString countryCode;
        // What the city and the state start with.
        QString defaultCity;
        QString defaultState;
        bool withGst = true;
        // Every field read-only (a record whose member may no longer change, such as a paid sale).
        bool locked = false;
        // Null: the current one. Suggestion requests are dropped with their field.
        ApiEnvironment *environment = nullptr;
    };

    // `lookup` (may be null) is told of the contact's changes and of chosen suggestions; it must outlive no one.
    MemberPanel(const Setup &setup, MemberLookup *lookup, QWidget *parent = nullptr);

    void load(const MemberValues &values);
    MemberValues values() const;

signals:
    // Another state chosen or typed (it decides the GST type of a bill).
    void stateChanged();

private:
    void showState(const QString &state, bool keepUnlisted);
    void noteEdited(const QString &key);

    Setup m_setup;
    bool m_stateList = false;
    // Fields the user changed since the contact or the name last changed: a member found for those does not
    // overwrite them.
    QSet<QString> m_editedSinceLookup;
};
