#include "toolkit/widgets/phone_field.h"

#include <algorithm>
#include <set>
#include <string>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>

#include <phonenumbers/phonenumberutil.h>

namespace toolkit {

namespace phone_numbers {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

QString flagOf(const QString &region)
{
    QString flag;
    for (const QChar letter : region) {
        const char32_t indicator = 0x1F1E6 + char32_t(letter.toUpper().unicode() - u'A');
        flag += QString::fromUcs4(&indicator, 1);
    }
    return flag;
}

QString countryName(const QString &region)
{
    const QLocale::Territory territory = QLocale::codeToTerritory(region);
    return territory == QLocale::AnyTerritory ? region : QLocale::territoryToString(territory);
}

} // namespace

const QList<Country> &countries()
{
    static const QList<Country> list = [] {
        const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
        std::set<std::string> regions;
        util->GetSupportedRegions(&regions);
        QList<Country> result;
        for (const std::string &code : regions) {
            const QString region = QString::fromStdString(code);
            result.append({region, util->GetCountryCodeForRegion(code), countryName(region), flagOf(region)});
        }
        std::sort(result.begin(), result.end(),
                  [](const Country &a, const Country &b) { return QString::localeAwareCompare(a.name, b.name) < 0; });
        return result;
    }();
    return list;
}

int callingCodeFor(const QString &region)
{
    return PhoneNumberUtil::GetInstance()->GetCountryCodeForRegion(region.toUpper().toStdString());
}

bool isValidMobileNumber(const QString &region, const QString &number)
{
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty() || region.isEmpty())
        return false;
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    const std::string regionCode = region.toUpper().toStdString();
    PhoneNumber parsed;
    if (util->Parse(trimmed.toStdString(), regionCode, &parsed) != PhoneNumberUtil::NO_PARSING_ERROR)
        return false;
    if (!util->IsValidNumberForRegion(parsed, regionCode))
        return false;
    const PhoneNumberUtil::PhoneNumberType type = util->GetNumberType(parsed);
    return type == PhoneNumberUtil::MOBILE || type == PhoneNumberUtil::FIXED_LINE_OR_MOBILE;
}

QString toE164(const QString &region, const QString &number)
{
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty() || region.isEmpty())
        return {};
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    const std::string regionCode = region.toUpper().toStdString();
    PhoneNumber parsed;
    if (util->Parse(trimmed.toStdString(), regionCode, &parsed) != PhoneNumberUtil::NO_PARSING_ERROR ||
        !util->IsValidNumberForRegion(parsed, regionCode))
        return {};
    std::string formatted;
    util->Format(parsed, PhoneNumberUtil::E164, &formatted);
    return QString::fromStdString(formatted);
}

bool isE164(const QString &text)
{
    if (!text.startsWith(u'+'))
        return false;
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    PhoneNumber parsed;
    if (util->Parse(text.toStdString(), "ZZ", &parsed) != PhoneNumberUtil::NO_PARSING_ERROR ||
        !util->IsValidNumber(parsed))
        return false;
    std::string formatted;
    util->Format(parsed, PhoneNumberUtil::E164, &formatted);
    return QString::fromStdString(formatted) == text;
}

} // namespace phone_numbers

PhoneField::PhoneField(const QString &region, QWidget *parent)
    : QWidget(parent)
    , m_country(new QComboBox(this))
    , m_number(new FormField(this))
{
    m_country->setObjectName(QStringLiteral("phoneCountry"));
    m_number->setObjectName(QStringLiteral("phoneNumber"));
    for (const phone_numbers::Country &country : phone_numbers::countries()) {
        m_country->addItem(QStringLiteral("%1 +%2  %3").arg(country.flag).arg(country.callingCode).arg(country.name),
                           country.region);
    }
    m_country->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_country->setMinimumContentsLength(8);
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
    const int index = m_country->findData(region.toUpper());
    if (index >= 0)
        m_country->setCurrentIndex(index);
}

QString PhoneField::callingCodeText() const
{
    const int code = phone_numbers::callingCodeFor(region());
    return code > 0 ? QString::number(code) : QString();
}

QString PhoneField::nationalNumber() const
{
    return m_number->text();
}

void PhoneField::setNationalNumber(const QString &number)
{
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
        if (text.trimmed().isEmpty())
            return message;
        return std::nullopt;
    };
}

ValidationRule PhoneField::validMobileRule(const QString &message) const
{
    const QComboBox *country = m_country;
    return [country, message](const QString &text) -> std::optional<QString> {
        if (!phone_numbers::isValidMobileNumber(country->currentData().toString(), text))
            return message;
        return std::nullopt;
    };
}

} // namespace toolkit
