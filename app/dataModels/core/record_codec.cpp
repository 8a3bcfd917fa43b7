/*
 * Holds the out-of-line parts that the record templates in record_codec.h call. The per-kind
 * readers check a JsonValueView's type and store it into a field, and valueAt looks up the value
 * at a JSON pointer. Mismatches become a ParseError, which readInto and readField add the index or
 * key to as it passes up. toCompactText and maskSecrets serve debugText.
 */
#include "dataModels/core/record_codec.h"

#include <array>

namespace records {

namespace detail {

void failMissing()
{
    throw ParseError("required value is null or absent");
}

void failKind(const char *expected, const JsonValueView &value)
{
    throw ParseError(std::string("expected ") + expected + ", got " + jsonTypeName(value.type()));
}

void failDateTime(std::string_view text)
{
    // The text is cut so that a huge value does not make a huge message.
    throw ParseError("not an ISO-8601 date-time: \"" + std::string(text.substr(0, 40)) + '"');
}

void readText(const JsonValueView &value, QString &out)
{
    std::string_view text;
    if (!value.tryString(text))
        failKind("text", value);
    // Many keys are sent empty; an empty QString needs no allocation.
    out = text.empty() ? QString() : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void readWhole(const JsonValueView &value, qint64 &out)
{
    std::int64_t whole = 0;
    if (!value.tryInt64(whole))
        failKind("whole number", value);
    out = whole;
}

void readNumber(const JsonValueView &value, double &out)
{
    const JsonType type = value.type();
    if (type != JsonType::Int64 && type != JsonType::UInt64 && type != JsonType::Double)
        failKind("number", value);
    out = value.number();
}

void readNumber(const JsonValueView &value, NumberAsRead &out)
{
    readNumber(value, out.value);
    // whole is kept only for a signed integer, so writeValue writes the number back in that form.
    // 1500 gives value 1500.0 and whole 1500, while 1748.5 leaves whole empty. A UInt64 value also
    // leaves whole empty.
    out.whole = value.type() == JsonType::Int64 ? std::optional<qint64>(value.int64()) : std::nullopt;
}

void readFlag(const JsonValueView &value, bool &out)
{
    if (!value.tryBool(out))
        failKind("flag", value);
}

void readDateTime(const JsonValueView &value, DateTimeValue &out)
{
    std::string_view text;
    if (!value.tryString(text))
        failKind("date-time text", value);
    // out is assigned only after a successful parse, so a text that fails leaves it as it was.
    const auto parsed = DateTimeValue::fromIsoText(text);
    if (!parsed)
        failDateTime(text);
    out = *parsed;
}

JsonValueView valueAt(const JsonValueView &root, std::string_view pointer)
{
    JsonValueView value;
    if (!root.atPointer(pointer, value))
        throw ParseError("no value at " + std::string(pointer.substr(0, 80)));
    return value;
}

} // namespace detail

QByteArray toCompactText(const nlohmann::ordered_json &value)
{
    // Strings come from QString or from validated JSON, so they are valid UTF-8; replace guards the rest.
    const std::string text = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

bool isSecretKey(std::string_view key)
{
    // The match is exact and case-sensitive, so "Otp" is not masked.
    static constexpr std::array<std::string_view, 7> kSecretKeys = {
        "memberPassword", "staffPassword", "otp", "mailUser", "mailPass", "appId", "appAuthId"};
    for (const std::string_view secret : kSecretKeys) {
        if (key == secret)
            return true;
    }
    return false;
}

nlohmann::ordered_json maskSecrets(const nlohmann::ordered_json &value)
{
    // Arrays are rebuilt element by element, so objects inside arrays are masked too; scalars come
    // back unchanged.
    if (value.is_array()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto &element : value)
            out.push_back(maskSecrets(element));
        return out;
    }
    if (!value.is_object())
        return value;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // emplace_back on the underlying object_t keeps the source key order. A secret key's value
    // becomes "***" whatever it held, an object included, so that object is not descended into.
    auto &members = out.get_ref<nlohmann::ordered_json::object_t &>();
    for (const auto &[key, member] : value.get_ref<const nlohmann::ordered_json::object_t &>())
        members.emplace_back(key, isSecretKey(key) ? nlohmann::ordered_json("***") : maskSecrets(member));
    return out;
}

} // namespace records
