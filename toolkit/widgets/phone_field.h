#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <QWidget>

#include "toolkit/widgets/form_field.h"

namespace toolkit {

// Telephone numbers by country, answered by libphonenumber's metadata.
namespace phone_numbers {

struct Country {
    QString region;  // ISO 3166 code, e.g. "IN"
    int callingCode; // international dialling code, e.g. 91
    QString name;    // e.g. "India"
    QString flag;    // the regional-indicator pair that fonts draw as the flag
};

// Every country the metadata knows, by name.
const QList<Country> &countries();
// The dialling code of a region; 0 for a region the metadata does not know.
int callingCodeFor(const QString &region);
// Whether `number`, read as a number of `region` (national digits, or international with "+"), is a valid mobile
// number of that region. Numbers that the region does not tell apart from fixed lines count as mobile.
bool isValidMobileNumber(const QString &region, const QString &number);
// The number in E.164 form ("+919876543210") when it is a valid number of `region`; empty otherwise.
QString toE164(const QString &region, const QString &number);
// Whether `text` is a valid number written exactly in E.164 form: "+", the country's code, the national number,
// nothing else.
bool isE164(const QString &text);

} // namespace phone_numbers

// A telephone number field: a country selector (flag and dialling code) in front of an outlined number field that
// takes digits only. Validation works as in FormField: the rules given check the number's text; ruleFor*() make the
// usual ones.
class PhoneField : public QWidget {
    Q_OBJECT
public:
    explicit PhoneField(const QString &region = QStringLiteral("IN"), QWidget *parent = nullptr);

    FormField *numberField() const { return m_number; }
    QComboBox *countrySelector() const { return m_country; }

    QString region() const;
    void setRegion(const QString &region);
    // The dialling code of the chosen country, digits only ("91").
    QString callingCodeText() const;
    QString nationalNumber() const;
    void setNationalNumber(const QString &number);
    // Whether the number is a valid mobile number of the chosen country.
    bool isValidMobile() const;

    void setRules(QList<ValidationRule> rules) { m_number->setRules(std::move(rules)); }
    bool validate() { return m_number->validate(); }
    // Refuses an empty number with `message`.
    static ValidationRule requiredRule(const QString &message);
    // Refuses a number that is not a valid mobile number of the field's chosen country with `message`.
    ValidationRule validMobileRule(const QString &message) const;

signals:
    void regionChanged(const QString &region);
    void numberChanged(const QString &number);

private:
    QComboBox *m_country;
    FormField *m_number;
};

} // namespace toolkit
