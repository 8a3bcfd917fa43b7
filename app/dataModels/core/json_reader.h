#pragma once

#include <QByteArrayView>

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

// Read-only views into a parsed JSON text. The parser behind them stays inside json_reader.cpp, so record files and
// their users do not compile it. A view is valid only inside the callback of records::withJsonDocument that produced
// it; records copy out what they keep.

namespace records {

enum class JsonType { Null, Bool, Int64, UInt64, Double, String, Array, Object };

// Name of a JSON type for error messages ("string", "whole number", ...).
const char *jsonTypeName(JsonType type);

class JsonObjectView;

// Calls a callable through a plain function pointer, so loops over elements need no std::function.
template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
    FunctionRef(F &&function) // NOLINT(google-explicit-constructor): used like a function parameter
        : m_object(const_cast<void *>(static_cast<const void *>(&function)))
        , m_call([](void *object, Args... args) -> R {
            return (*static_cast<std::remove_reference_t<F> *>(object))(std::forward<Args>(args)...);
        })
    {}
    R operator()(Args... args) const { return m_call(m_object, std::forward<Args>(args)...); }

private:
    void *m_object;
    R (*m_call)(void *, Args...);
};

class JsonValueView {
public:
    JsonType type() const;
    bool isNull() const { return type() == JsonType::Null; }

    // One call each for the hot reading paths: false when the value is of another type.
    bool tryString(std::string_view &out) const;
    bool tryInt64(std::int64_t &out) const;
    bool tryBool(bool &out) const;

    // Each accessor below requires the matching type().
    std::string_view string() const; // String: UTF-8, already validated by the parser
    std::int64_t int64() const;      // Int64
    double number() const;           // Int64, UInt64 or Double, converted to double
    bool boolean() const;            // Bool
    JsonObjectView object() const;   // Object
    std::size_t arraySize() const;   // Array
    // Array: calls visit(element, index) for each element in order.
    void forEachElement(FunctionRef<void(const JsonValueView &, std::size_t)> visit) const;

    // The value at a JSON pointer below this one ("/data/docs"; "" is this value); false when there is none.
    bool atPointer(std::string_view pointer, JsonValueView &value) const;

    // The value as an insertion-ordered nlohmann value: key order, duplicate keys and the integer/float form of
    // numbers are kept as written.
    nlohmann::ordered_json toOrderedJson() const;

private:
    friend struct JsonViewAccess;
    alignas(8) unsigned char m_storage[16] = {};
};

class JsonObjectView {
public:
    std::size_t size() const;
    // Value of the first member named `key`; false when there is none.
    bool find(std::string_view key, JsonValueView &value) const;
    // Calls visit(key, value) for each member in the text's order.
    void forEachMember(FunctionRef<void(std::string_view, const JsonValueView &)> visit) const;

private:
    friend struct JsonViewAccess;
    friend class ObjectCursor;
    alignas(8) unsigned char m_storage[16] = {};
};

// Looks keys up in the order a record's table asks for them. It remembers where the last key was found and tries
// the member after it first, so a text whose keys come in table order costs one comparison per key; keys in another
// order or extra keys fall back to a scan.
class ObjectCursor {
public:
    explicit ObjectCursor(const JsonObjectView &object);
    bool find(std::string_view key, JsonValueView &value);

private:
    JsonObjectView m_object;
    alignas(8) unsigned char m_next[16] = {};
    alignas(8) unsigned char m_end[16] = {};
};

// Parses `json` (it must be complete JSON: any syntax error, invalid UTF-8 or number out of range throws
// records::ParseError) and calls read(root). The views handed to read are valid only during the call. One parser is
// kept per thread and reused; a nested call gets a parser of its own.
void withJsonDocument(QByteArrayView json, FunctionRef<void(const JsonValueView &)> read);

} // namespace records
