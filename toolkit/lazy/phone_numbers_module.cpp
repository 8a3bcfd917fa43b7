// The phone-number rules (libphonenumber), a module loaded when a phone field or a number check is first used.
#include "toolkit/lazy/phone_numbers_module.h"

#include <algorithm>
#include <set>
#include <string>

#include <QLocale>

#include <phonenumbers/phonenumberutil.h>

#include "toolkit/lazy_module.h"

// Apart from toolkit::phone_numbers, whose functions of the same names forward to these.
namespace toolkit::phone_number_rules {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;
using phone_numbers::Country;

// Builds a flag emoji from a two-letter region code by mapping each letter to its regional
// indicator symbol. For "FR", 'F' gives 0x1F1E6 + 5 = 0x1F1EB and 'R' gives 0x1F1E6 + 17 =
// 0x1F1F7.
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
    // A code Qt does not know falls back to the code itself as the name.
    const QLocale::Territory territory = QLocale::codeToTerritory(region);
    return territory == QLocale::AnyTerritory ? region : QLocale::territoryToString(territory);
}

const QList<Country> &countries()
{
    // Built once on the first call and shared after that; the language runs a static local's
    // initializer once, even with concurrent callers.
    static const QList<Country> list = [] {
        const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
        std::set<std::string> regions;
        util->GetSupportedRegions(&regions);
        QList<Country> result;
        for (const std::string &code : regions) {
            const QString region = QString::fromStdString(code);
            result.append({region, util->GetCountryCodeForRegion(code), countryName(region), flagOf(region)});
        }
        // Sorted by display name with the current locale's collation, not by region code.
        std::sort(result.begin(), result.end(),
                  [](const Country &a, const Country &b) { return QString::localeAwareCompare(a.name, b.name) < 0; });
        return result;
    }();
    return list;
}

int callingCodeFor(const QString &region)
{
    // The region is upper-cased to match the library's region codes.
    return PhoneNumberUtil::GetInstance()->GetCountryCodeForRegion(region.toUpper().toStdString());
}

bool isValidMobileNumber(const QString &region, const QString &number)
{
    const QString trimmed = number.trimmed();
    // Empty input or a missing region is rejected before parsing.
    if (trimmed.isEmpty() || region.isEmpty())
        return false;
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    const std::string regionCode = region.toUpper().toStdString();
    PhoneNumber parsed;
    // The region is the default for numbers written without '+'; a number with its own country
    // code must still be valid for this region in the next check.
    if (util->Parse(trimmed.toStdString(), regionCode, &parsed) != PhoneNumberUtil::NO_PARSING_ERROR)
        return false;
    if (!util->IsValidNumberForRegion(parsed, regionCode))
        return false;
    const PhoneNumberUtil::PhoneNumberType type = util->GetNumberType(parsed);
    // FIXED_LINE_OR_MOBILE also counts, since some regions' numbers cannot be told apart as mobile
    // or fixed.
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
    // Same parse and region check as isValidMobileNumber, but any number type is accepted; a
    // failure gives an empty string.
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
    // "ZZ" is the unknown region, so only numbers that carry their own '+' country code parse.
    if (util->Parse(text.toStdString(), "ZZ", &parsed) != PhoneNumberUtil::NO_PARSING_ERROR ||
        !util->IsValidNumber(parsed))
        return false;
    std::string formatted;
    util->Format(parsed, PhoneNumberUtil::E164, &formatted);
    // The text must already be canonical: "+1 650 253 0000" parses but formats to "+16502530000",
    // so it fails.
    return QString::fromStdString(formatted) == text;
}

} // namespace

} // namespace toolkit::phone_number_rules

VARNELL_MODULE_EXPORT const void *varnell_phone_numbers_module()
{
    using namespace toolkit::phone_number_rules;
    // The pointers must follow PhoneNumbersModule's member order; the table is built once and
    // handed out untyped.
    static const toolkit::phone_numbers::PhoneNumbersModule table{&countries, &callingCodeFor, &isValidMobileNumber,
                                                                  &toE164, &isE164};
    return &table;
}
