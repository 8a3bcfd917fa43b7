#pragma once

#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/module_screen.h"
#include "modules/registerEnquiry/controllers/register_enquiry_controller.h"

class DateField;

namespace toolkit {
class TypeAheadField;
}

// The member form: the picture, "Contact", "Name", "Email-Id" and "GST Number"; "Address Info" (address, city,
// state, country); "Additional Info" (date of birth with the age, additional contact, occupation, blood group,
// marital status, anniversary, query, "Block All SMS"). City and Occupation suggest what other members have.
class MemberForm : public RecordForm {
    Q_OBJECT
public:
    // The rules and the label of the date of birth follow `controller`, which must outlive the form's use.
    explicit MemberForm(RegisterEnquiryController *controller, QWidget *parent = nullptr);
    void load(const register_enquiry_controller::MemberFormValues &values);
    register_enquiry_controller::MemberFormValues values() const;

    toolkit::TypeAheadField *city() const { return m_city; }
    toolkit::TypeAheadField *occupation() const { return m_occupation; }
    DateField *dob() const { return m_dob; }
    // Whether "State" is the list of states (a business with the calling code "91") rather than a text.
    bool statesListed() const { return m_statesListed; }

private:
    toolkit::TypeAheadField *m_city;
    toolkit::TypeAheadField *m_occupation;
    DateField *m_dob;
    QString m_cityHelp;
    QString m_occupationHelp;
    bool m_statesListed = false;
};

// The member register ("Accounts"): three tabs of members with their search, the add button and the member form.
class RegisterEnquiryView : public ModuleScreen {
    Q_OBJECT
public:
    explicit RegisterEnquiryView(RegisterEnquiryController *controller, QWidget *parent = nullptr);
};
