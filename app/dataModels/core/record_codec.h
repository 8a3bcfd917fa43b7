#pragma once

// The generic reading and writing behind VARNELL_RECORD, driven by each record's field table (see record_io.h).
// Record source files include this; users of records need only the record's own header, and this one for
// records::toJsonArray and records::debugText.

#include "dataModels/core/record_io.h"

#include <nlohmann/json.hpp>

#include <string>
#include <type_traits>
#include <utility>

namespace records {

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<QList<T>> : std::true_type {};

[[noreturn]] void failMissing();
[[noreturn]] void failKind(const char *expected, const JsonValueView &value);
[[noreturn]] void failDateTime(std::string_view text);

void readText(const JsonValueView &value, QString &out);
void readWhole(const JsonValueView &value, qint64 &out);
void readNumber(const JsonValueView &value, double &out);
void readNumber(const JsonValueView &value, NumberAsRead &out);
void readFlag(const JsonValueView &value, bool &out);
void readDateTime(const JsonValueView &value, DateTimeValue &out);

// `value` is null when the key is absent or its value is JSON null.
template <class M>
void readInto(const JsonValueView *value, M &out, unsigned options)
{
    if constexpr (IsOptional<M>::value) {
        if (!value) {
            out.reset();
            return;
        }
        readInto(value, out.emplace(), options);
    } else if constexpr (std::is_same_v<M, nlohmann::ordered_json>) {
        if (options & ObjectOnly) {
            if (!value)
                failMissing();
            if (value->type() != JsonType::Object)
                failKind("object", *value);
        }
        out = value ? value->toOrderedJson() : nlohmann::ordered_json();
    } else if constexpr (IsList<M>::value) {
        out.clear();
        if (!value) {
            if (options & NullAsEmpty)
                return;
            failMissing();
        }
        if (value->type() != JsonType::Array)
            failKind("array", *value);
        out.reserve(static_cast<qsizetype>(value->arraySize()));
        value->forEachElement([&out](const JsonValueView &element, std::size_t index) {
            try {
                readInto(element.isNull() ? nullptr : &element, out.emplace_back(), NoOption);
            } catch (ParseError &error) {
                error.prependIndex(index);
                throw;
            }
        });
    } else {
        if (!value)
            failMissing();
        if constexpr (std::is_same_v<M, QString>) {
            readText(*value, out);
        } else if constexpr (std::is_same_v<M, qint64>) {
            readWhole(*value, out);
        } else if constexpr (std::is_same_v<M, double> || std::is_same_v<M, NumberAsRead>) {
            readNumber(*value, out);
        } else if constexpr (std::is_same_v<M, bool>) {
            readFlag(*value, out);
        } else if constexpr (std::is_same_v<M, DateTimeValue>) {
            readDateTime(*value, out);
        } else {
            static_assert(Record<M>, "field type has no reading kind");
            if (value->type() != JsonType::Object)
                failKind("object", *value);
            out = M::fromJson(value->object());
        }
    }
}

template <class M>
nlohmann::ordered_json writeValue(const M &value, unsigned options)
{
    if constexpr (IsOptional<M>::value) {
        return value ? writeValue(*value, options) : nlohmann::ordered_json();
    } else if constexpr (std::is_same_v<M, nlohmann::ordered_json>) {
        return value;
    } else if constexpr (IsList<M>::value) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        auto &elements = out.get_ref<nlohmann::ordered_json::array_t &>();
        elements.reserve(static_cast<std::size_t>(value.size()));
        for (const auto &element : value)
            elements.push_back(writeValue(element, NoOption));
        return out;
    } else if constexpr (std::is_same_v<M, QString>) {
        return value.toStdString();
    } else if constexpr (std::is_same_v<M, qint64> || std::is_same_v<M, double> || std::is_same_v<M, bool>) {
        return value;
    } else if constexpr (std::is_same_v<M, NumberAsRead>) {
        return value.whole ? nlohmann::ordered_json(*value.whole) : nlohmann::ordered_json(value.value);
    } else if constexpr (std::is_same_v<M, DateTimeValue>) {
        return (options & DateOnly) ? value.toDateText() : value.toIsoText();
    } else {
        static_assert(Record<M>, "field type has no writing kind");
        return value.toJson();
    }
}

// Each key may stand only once in a table: the writer writes every field, and a key written twice is not JSON any
// reader agrees on.
template <class Table>
constexpr bool keysAreUnique(const Table &table)
{
    return std::apply(
        [](const auto &...fields) {
            const std::string_view keys[] = {fields.key...};
            for (std::size_t i = 0; i < sizeof...(fields); ++i) {
                for (std::size_t j = i + 1; j < sizeof...(fields); ++j) {
                    if (keys[i] == keys[j])
                        return false;
                }
            }
            return true;
        },
        table);
}

template <class T, class Owner, class Member>
void readField(ObjectCursor &cursor, T &record, const Field<Owner, Member> &field)
{
    JsonValueView value;
    const bool present = cursor.find(field.key, value) && !value.isNull();
    try {
        readInto(present ? &value : nullptr, record.*(field.member), field.options);
    } catch (ParseError &error) {
        error.prependKey(field.key);
        throw;
    }
}

} // namespace detail

// Reads every key of T's table in order (see record_io.h for the kinds); throws ParseError.
template <class T>
T readRecord(JsonObjectView object)
{
    static constexpr auto kTable = T::fields();
    static_assert(detail::keysAreUnique(kTable), "a key stands twice in the field table");
    T record{};
    ObjectCursor cursor(object);
    std::apply([&](const auto &...fields) { (detail::readField(cursor, record, fields), ...); }, kTable);
    return record;
}

// Every key of T's table once, in table order.
template <class T>
nlohmann::ordered_json writeRecord(const T &record)
{
    static constexpr auto kTable = T::fields();
    static_assert(detail::keysAreUnique(kTable), "a key stands twice in the field table");
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    auto &members = out.get_ref<nlohmann::ordered_json::object_t &>();
    std::apply(
        [&](const auto &...fields) {
            members.reserve(sizeof...(fields));
            (members.emplace_back(std::string(fields.key), detail::writeValue(record.*(fields.member), fields.options)),
             ...);
        },
        kTable);
    return out;
}

namespace detail {

// The value at `pointer` below root; throws when there is none.
JsonValueView valueAt(const JsonValueView &root, std::string_view pointer);

} // namespace detail

// Reads a decoded JSON array of objects into records, for parsers with a rule of their own inside
// records::withJsonDocument (such as taking a JSON null text as an empty list). Throws ParseError.
template <class T>
QList<T> readList(const JsonValueView &list)
{
    if (list.type() != JsonType::Array)
        detail::failKind("array", list);
    QList<T> out;
    out.reserve(static_cast<qsizetype>(list.arraySize()));
    list.forEachElement([&out](const JsonValueView &element, std::size_t index) {
        try {
            if (element.type() != JsonType::Object)
                detail::failKind("object", element);
            out.push_back(T::fromJson(element.object()));
        } catch (ParseError &error) {
            error.prependIndex(index);
            throw;
        }
    });
    return out;
}

// Reads a decoded JSON object into a record. Throws ParseError.
template <class T>
T readOne(const JsonValueView &value)
{
    if (value.type() != JsonType::Object)
        detail::failKind("object", value);
    return T::fromJson(value.object());
}

// List parser: the text must be a JSON array of objects, each read by T::fromJson. Throws ParseError at the first
// failure (path starting "[index]"); an empty array gives an empty list.
template <class T>
QList<T> parseList(QByteArrayView json)
{
    QList<T> out;
    withJsonDocument(json, [&out](const JsonValueView &root) { out = readList<T>(root); });
    return out;
}

// One-record parser: the text must be a JSON object, read by T::fromJson. Throws ParseError.
template <class T>
T parseOne(QByteArrayView json)
{
    std::optional<T> out;
    withJsonDocument(json, [&out](const JsonValueView &root) { out.emplace(readOne<T>(root)); });
    return std::move(*out);
}

// The same parsers on the value at a JSON pointer inside the text, such as the "/data/docs" of a reply envelope, so
// that a reply is parsed once and its numbers are seen as the server wrote them. A missing value throws ParseError.
template <class T>
QList<T> parseListAt(QByteArrayView json, std::string_view pointer)
{
    QList<T> out;
    withJsonDocument(json,
                     [&out, pointer](const JsonValueView &root) { out = readList<T>(detail::valueAt(root, pointer)); });
    return out;
}

template <class T>
T parseOneAt(QByteArrayView json, std::string_view pointer)
{
    std::optional<T> out;
    withJsonDocument(
        json, [&out, pointer](const JsonValueView &root) { out.emplace(readOne<T>(detail::valueAt(root, pointer))); });
    return std::move(*out);
}

// A new JSON array of the records' toJson, in list order.
template <class T>
nlohmann::ordered_json toJsonArray(const QList<T> &records)
{
    return detail::writeValue(records, NoOption);
}

// The record as compact JSON for logs, with the values of secret keys masked.
template <Record T>
QString debugText(const T &record)
{
    return QString::fromUtf8(toCompactText(maskSecrets(record.toJson())));
}

} // namespace records

#define VARNELL_RECORD_DEFINE(Type)                                                                                    \
    Type Type::fromJson(records::JsonObjectView object)                                                                \
    {                                                                                                                  \
        return records::readRecord<Type>(object);                                                                      \
    }                                                                                                                  \
    nlohmann::ordered_json Type::toJson() const                                                                        \
    {                                                                                                                  \
        return records::writeRecord(*this);                                                                            \
    }
