/*
 * Builds PhoneField from a country combo box and a FormField placed side by side. Each combo item
 * shows a flag, a calling code and a name, and stores the region code as item data, which region()
 * reads back. A change of country is forwarded as regionChanged and revalidates the number;
 * changes to the number's text are forwarded as numberChanged. The rule factories return callables
 * for FormField's validation.
 */
#include "toolkit/widgets/phone_field.h"

#include <algorithm>
#include <set>
#include <string>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>

namespace toolkit {

PhoneField::PhoneField(const QString &region, QWidget *parent)
    : QWidget(parent)
    , m_country(new QComboBox(this))
    , m_number(new FormField(this))
{
    m_country->setObjectName(QStringLiteral("phoneCountry"));
    m_number->setObjectName(QStringLiteral("phoneNumber"));
    for (const phone_numbers::Country &country : phone_numbers::countries()) {
        // e.g. a country with calling code 91 is listed as its flag, then "+91", two spaces and
        // its name, with its region code as the item's data.
        m_country->addItem(QStringLiteral("%1 +%2  %3").arg(country.flag).arg(country.callingCode).arg(country.name),
                           country.region);
    }
    m_country->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_country->setMinimumContentsLength(8);
    // Runs after the items exist, because the lookup searches them; the first item added is
    // already selected, so an unknown region leaves the first country.
    setRegion(region);

    // A telephone keyboard: digits only, at most the 15 of the longest international number.
    m_number->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,15}")), m_number->lineEdit()));
    m_number->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_country, 0, Qt::AlignTop);
    layout->addWidget(m_number, 1);

    connect(m_country, &QComboBox::currentIndexChanged, this, [this] {
        emit regionChanged(this->region());
        // The same digits may be valid for one country and not for another.
        if (!m_number->text().isEmpty())
            m_number->validate();
    });
    connect(m_number, &FormField::textChanged, this, &PhoneField::numberChanged);
}

QString PhoneField::region() const
{
    return m_country->currentData().toString();
}

void PhoneField::setRegion(const QString &region)
{
    // Upper-cased before the lookup, so "in" finds the item whose data is "IN"; a region not in
    // the list leaves the selection unchanged.
    const int index = m_country->findData(region.toUpper());
    if (index >= 0)
        m_country->setCurrentIndex(index);
}

QString PhoneField::callingCodeText() const
{
    const int code = phone_numbers::callingCodeFor(region());
    // A code of 0 or below for the region gives an empty string.
    return code > 0 ? QString::number(code) : QString();
}

QString PhoneField::nationalNumber() const
{
    return m_number->text();
}

void PhoneField::setNationalNumber(const QString &number)
{
    // Set only on a change, so an unchanged number causes no textChanged and no numberChanged.
    if (m_number->text() != number)
        m_number->setText(number);
}

bool PhoneField::isValidMobile() const
{
    return phone_numbers::isValidMobileNumber(region(), nationalNumber());
}

ValidationRule PhoneField::requiredRule(const QString &message)
{
    return [message](const QString &text) -> std::optional<QString> {
        // Text of only whitespace counts as empty.
        if (text.trimmed().isEmpty())
            return message;
        return std::nullopt;
    };
}

ValidationRule PhoneField::validMobileRule(const QString &message) const
{
    // The rule reads the combo box each time it runs, so it follows any later change of country;
    // it holds a plain pointer and must not be run after this field is destroyed.
    const QComboBox *country = m_country;
    return [country, message](const QString &text) -> std::optional<QString> {
        if (!phone_numbers::isValidMobileNumber(country->currentData().toString(), text))
            return message;
        return std::nullopt;
    };
}

} // namespace toolkit
