#pragma once

// How a record is declared. A record is a plain struct with one field per JSON key and one table that names the keys
// in the order they are read and written; the reading and writing code is generic and driven by that table.
//
//   // my_thing.h
//   #include "dataModels/core/record_io.h"
//
//   struct MyThing
//   {
//       QString id;                           // text                  "_id" is held as `id`
//       qint64 status = 0;                    // whole number          no point, no exponent
//       double price = 0;                     // number                any JSON number
//       bool isDemo = false;                  // flag
//       records::DateTimeValue createdAt;     // date-time             ISO-8601 text
//       my_thing::Pcolor pcolor;              // record                a struct declared the same way
//       std::optional<my_thing::Pcolor> alt;  // record that may be null or absent (written as null when empty)
//       QList<QString> pcolors;               // list of texts (also QList<qint64>, QList<Record>)
//       nlohmann::ordered_json otp;           // any value (null too), kept as written; needs <nlohmann/json.hpp>
//       nlohmann::ordered_json controls;      // object: the same type with the records::ObjectOnly option
//
//       static constexpr auto fields()
//       {
//           using R = MyThing;
//           return records::fieldTable(records::field("_id", &R::id), records::field("status", &R::status),
//                                      records::field("price", &R::price), ...,
//                                      records::field("controls", &R::controls, records::ObjectOnly));
//       }
//       VARNELL_RECORD(MyThing) // declares `static MyThing fromJson(records::JsonObjectView)` and `toJson() const`
//   };
//   namespace my_thing {
//   QList<MyThing> myThingFromJson(QByteArrayView json); // list parser; a one-record parser returns MyThing
//   }
//
//   // my_thing.cpp
//   #include "dataModels/my_thing.h"
//   #include "dataModels/core/record_codec.h"
//   VARNELL_RECORD_DEFINE(MyThing)
//   QList<MyThing> my_thing::myThingFromJson(QByteArrayView json) { return records::parseList<MyThing>(json); }
//
// The field's C++ type decides its kind; every key is required unless its type is std::optional<Record> or
// nlohmann::ordered_json (any value), or it carries records::NullAsEmpty. Absent and null are the same. Keys that
// the table does not name are ignored and not written back. A nested shape with exactly the keys of another record
// may derive from it and only redeclare the functions: `struct Pcolor : SingleValue { VARNELL_RECORD(Pcolor) };`.
//
// Options (records::FieldOption, third argument of field): ObjectOnly, NullAsEmpty (list: null/absent reads empty),
// DateOnly (date-time written "yyyy-MM-dd"). records::NumberAsRead is a number kind that writes back 1500 or 1748.5
// as it was read. record_codec.h also has parseOne, parseListAt/parseOneAt (a list or record at a JSON pointer of a
// reply, e.g. "/data/docs"), readList/readOne for parsers with rules of their own, and toJsonArray.
//
// Failure: parsers and fromJson throw records::ParseError (parse_error.h) at the first bad key or element, with the
// path to it; no partial list is returned. Writers do not fail.
//
// Secrets: records::debugText (record_codec.h) is the only text form of a record meant for logs; it masks the
// values of the keys listed by records::isSecretKey. Do not log or show toJson() output of a record directly.

#include "dataModels/core/date_time_value.h"
#include "dataModels/core/json_reader.h"
#include "dataModels/core/parse_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <optional>
#include <string_view>
#include <tuple>

namespace records {

using DateTime = DateTimeValue;

// Options of one field; combine with |.
enum FieldOption : unsigned {
    NoOption = 0,
    // nlohmann::ordered_json field of the "object" kind: the value must be a JSON object. Without it the field is of
    // the "any value" kind and takes anything, null or absent included.
    ObjectOnly = 1u << 0,
    // List field: null or absent reads as an empty list instead of failing.
    NullAsEmpty = 1u << 1,
    // DateTimeValue field: written as "yyyy-MM-dd" from the fields as held instead of the full ISO text.
    DateOnly = 1u << 2,
};

// "Number" kind that writes back the form it was read in: 1500 stays 1500 and 1748.5 stays 1748.5.
struct NumberAsRead {
    double value = 0;            // the number; a whole number is converted
    std::optional<qint64> whole; // set when the text wrote a whole number (no point, no exponent)
    friend bool operator==(const NumberAsRead &, const NumberAsRead &) = default;
};

template <class Owner, class Member>
struct Field {
    std::string_view key;
    Member Owner::*member;
    unsigned options;
};

template <class Owner, class Member>
constexpr Field<Owner, Member> field(std::string_view key, Member Owner::*member, unsigned options = NoOption)
{
    return {key, member, options};
}

template <class... Fields>
constexpr std::tuple<Fields...> fieldTable(Fields... fields)
{
    return {fields...};
}

// A struct declared with a field table and VARNELL_RECORD.
template <class T>
concept Record = requires(const T &record, JsonObjectView object)
{
    T::fields();
    {
        T::fromJson(object)
        } -> std::same_as<T>;
};

// Compact JSON text of a value (UTF-8, no spaces); numbers of double type keep a point ("1000.0").
QByteArray toCompactText(const nlohmann::ordered_json &value);

// Keys whose values are secrets: read because the server sends them, never shown or logged.
bool isSecretKey(std::string_view key);

// A copy of `value` in which the value of every secret key, at any depth, is replaced by "***".
nlohmann::ordered_json maskSecrets(const nlohmann::ordered_json &value);

} // namespace records

#define VARNELL_RECORD(Type)                                                                                           \
    static Type fromJson(records::JsonObjectView object);                                                              \
    nlohmann::ordered_json toJson() const;
