#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <QWidget>

#include "toolkit/phone_numbers.h"
#include "toolkit/widgets/form_field.h"

namespace toolkit {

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
