#include "core/member_contacts.h"

#include "core/api_error.h"
#include "core/repository.h"

#include <QChar>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstddef>

namespace localserver::member_contacts {
namespace {

// The number of digits a contact of the shop's country has, from the live business profile's country code.
struct Length {
    std::size_t least;
    std::size_t most;
};

Length contactLength(Repository &repo)
{
    std::string code;
    for (const Json &profile : repo.stored("BusinessInfo")) {
        if (isLive(profile)) {
            code = trimmed(storedText(profile, "countryCode"));
            break;
        }
    }
    if (!code.empty() && code.front() == '+')
        code.erase(code.begin());
    // India's mobile and landline numbers are all 10 digits, as the member form asks there; elsewhere any length a
    // national number may have.
    return code == "91" ? Length{10, 10} : Length{1, 15};
}

} // namespace

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string checked(Repository &repo, const Json &value)
{
    const std::string contact = value.is_string() ? trimmed(value.get_ref<const std::string &>()) : std::string();
    const Length length = contactLength(repo);
    const bool digits = std::all_of(contact.begin(), contact.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || contact.size() < length.least || contact.size() > length.most) {
        // A long text is cut short in the message (a cut inside a character is replaced when the reply is written).
        const std::string shown = contact.size() <= 32 ? contact : contact.substr(0, 32) + "…";
        throw badRequest("Invalid Contact Number : " + shown);
    }
    return contact;
}

std::string normalised(const std::string &text)
{
    std::string out;
    const QString wide = QString::fromStdString(text);
    for (const uint code : wide.toUcs4()) {
        const char32_t point = code;
        if (QChar::isSpace(point) || QChar::category(point) == QChar::Other_Format)
            continue;
        if (QChar::category(point) == QChar::Number_DecimalDigit) {
            out += static_cast<char>('0' + QChar::digitValue(point));
            continue;
        }
        out += QString::fromUcs4(&point, 1).toStdString();
    }
    return out;
}

} // namespace localserver::member_contacts
