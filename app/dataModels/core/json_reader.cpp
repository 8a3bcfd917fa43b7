/*
 * Parses JSON text with simdjson and hands read-only views of the result to a callback. The views
 * keep simdjson's 16-byte element, object and iterator handles as raw bytes, so JsonViewAccess is
 * the one place that turns those bytes back into handles and wraps child handles as new views.
 * withJsonDocument copies the text into a padded per-thread buffer, parses it with that thread's
 * parser and calls the reader, which walks the views. ObjectCursor keeps a resumable iterator so
 * keys asked in member order are found at once, and toOrdered copies any subtree into an
 * insertion-ordered nlohmann value.
 */
#include "dataModels/core/json_reader.h"

#include "dataModels/core/parse_error.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstring>
#include <memory>
#include <string>

namespace dom = simdjson::dom;

namespace records {

// The views hold simdjson's small handles (a document pointer and a tape index) as bytes.
static_assert(sizeof(dom::element) == 16 && std::is_trivially_copyable_v<dom::element>);
// The object handle and its iterator are held in the same 16-byte arrays, including ObjectCursor's
// m_next and m_end; a larger handle fails the build here instead of overrunning them.
static_assert(sizeof(dom::object) == 16 && std::is_trivially_copyable_v<dom::object>);
static_assert(sizeof(dom::object::iterator) == 16 && std::is_trivially_copyable_v<dom::object::iterator>);

struct JsonViewAccess {
    template <class T>
    static T load(const unsigned char (&storage)[16])
    {
        // Default-constructed and then overwritten whole by memcpy, which is valid only because
        // the asserts above require trivially copyable types of exactly this size.
        T value;
        std::memcpy(static_cast<void *>(&value), storage, sizeof value);
        return value;
    }
    template <class T>
    static void store(unsigned char (&storage)[16], const T &value)
    {
        std::memcpy(storage, static_cast<const void *>(&value), sizeof value);
    }
    static dom::element element(const JsonValueView &view) { return load<dom::element>(view.m_storage); }
    static dom::object object(const JsonObjectView &view) { return load<dom::object>(view.m_storage); }
    static JsonValueView wrap(const dom::element &element)
    {
        JsonValueView view;
        store(view.m_storage, element);
        return view;
    }
    static JsonObjectView wrap(const dom::object &object)
    {
        JsonObjectView view;
        store(view.m_storage, object);
        return view;
    }
};

namespace {

using Access = JsonViewAccess;

// Recursive, so the depth follows the nesting of the text; {"a":1,"a":2.0} becomes an object with
// two "a" members, the first the integer 1 and the second the float 2.0.
nlohmann::ordered_json toOrdered(const dom::element &element)
{
    switch (element.type()) {
    case dom::element_type::ARRAY: {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        const dom::array array = element.get_array().value_unsafe();
        out.get_ref<nlohmann::ordered_json::array_t &>().reserve(array.size());
        for (const dom::element child : array)
            out.push_back(toOrdered(child));
        return out;
    }
    case dom::element_type::OBJECT: {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        auto &members = out.get_ref<nlohmann::ordered_json::object_t &>();
        // Appended as written, duplicates included, so the value goes back exactly as it came (and a huge object
        // costs linear time, not a lookup per key).
        const dom::object object = element.get_object().value_unsafe();
        for (const dom::key_value_pair member : object)
            members.emplace_back(std::string(member.key), toOrdered(member.value));
        return out;
    }
    // Each number type maps to its own nlohmann type, so 1, 1.0 and values above the signed 64-bit
    // range keep the form they were parsed as.
    case dom::element_type::INT64:
        return element.get_int64().value_unsafe();
    case dom::element_type::UINT64:
        return element.get_uint64().value_unsafe();
    case dom::element_type::DOUBLE:
        return element.get_double().value_unsafe();
    case dom::element_type::STRING:
        return std::string(element.get_string().value_unsafe());
    case dom::element_type::BOOL:
        return element.get_bool().value_unsafe();
    case dom::element_type::NULL_VALUE:
        break;
    }
    return nullptr;
}

// Per-thread parse state: the buffer holds a padded copy of the current text and grows only. busy
// is set while this parser's document is being read, because parsing again with the same parser
// would overwrite the tape the outer views point into.
struct ThreadParser {
    dom::parser parser;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    bool busy = false;
};

// thread_local keeps the parser and the buffer alive for the life of the thread, so their
// allocations are reused by every later call on it.
ThreadParser &threadParser()
{
    thread_local ThreadParser state;
    return state;
}

} // namespace

// Wording used in error messages; "unknown" is reached only by a value outside the enum.
const char *jsonTypeName(JsonType type)
{
    switch (type) {
    case JsonType::Null:
        return "null";
    case JsonType::Bool:
        return "flag";
    case JsonType::Int64:
        return "whole number";
    case JsonType::UInt64:
        return "whole number beyond 64-bit signed range";
    case JsonType::Double:
        return "number with a point or exponent";
    case JsonType::String:
        return "text";
    case JsonType::Array:
        return "array";
    case JsonType::Object:
        return "object";
    }
    return "unknown";
}

// NULL_VALUE and any element type not listed map to Null.
JsonType JsonValueView::type() const
{
    switch (Access::element(*this).type()) {
    case dom::element_type::ARRAY:
        return JsonType::Array;
    case dom::element_type::OBJECT:
        return JsonType::Object;
    case dom::element_type::INT64:
        return JsonType::Int64;
    case dom::element_type::UINT64:
        return JsonType::UInt64;
    case dom::element_type::DOUBLE:
        return JsonType::Double;
    case dom::element_type::STRING:
        return JsonType::String;
    case dom::element_type::BOOL:
        return JsonType::Bool;
    case dom::element_type::NULL_VALUE:
        break;
    }
    return JsonType::Null;
}

std::string_view JsonValueView::string() const
{
    return Access::element(*this).get_string().value_unsafe();
}

// simdjson's get returns an error code, so zero (no error) means the value was a string and was
// written to out.
bool JsonValueView::tryString(std::string_view &out) const
{
    return !Access::element(*this).get_string().get(out);
}

bool JsonValueView::tryInt64(std::int64_t &out) const
{
    const dom::element element = Access::element(*this);
    // get_int64 would also take a UINT64 that fits; a whole number must have been written as a signed integer.
    return element.type() == dom::element_type::INT64 && !element.get_int64().get(out);
}

bool JsonValueView::tryBool(bool &out) const
{
    return !Access::element(*this).get_bool().get(out);
}

std::int64_t JsonValueView::int64() const
{
    return Access::element(*this).get_int64().value_unsafe();
}

// Values above 2^53 lose precision in the conversion: the UINT64 18446744073709551615 becomes
// 1.8446744073709552e19.
double JsonValueView::number() const
{
    const dom::element element = Access::element(*this);
    switch (element.type()) {
    case dom::element_type::INT64:
        return static_cast<double>(element.get_int64().value_unsafe());
    case dom::element_type::UINT64:
        return static_cast<double>(element.get_uint64().value_unsafe());
    default:
        return element.get_double().value_unsafe();
    }
}

bool JsonValueView::boolean() const
{
    return Access::element(*this).get_bool().value_unsafe();
}

JsonObjectView JsonValueView::object() const
{
    return Access::wrap(Access::element(*this).get_object().value_unsafe());
}

std::size_t JsonValueView::arraySize() const
{
    return Access::element(*this).get_array().value_unsafe().size();
}

void JsonValueView::forEachElement(FunctionRef<void(const JsonValueView &, std::size_t)> visit) const
{
    std::size_t index = 0;
    // Copied out first: value_unsafe() refers into the temporary result.
    const dom::array array = Access::element(*this).get_array().value_unsafe();
    for (const dom::element child : array)
        visit(Access::wrap(child), index++);
}

// A missing key, an index past the end or a malformed pointer all return false, and value is
// assigned only on success.
bool JsonValueView::atPointer(std::string_view pointer, JsonValueView &value) const
{
    dom::element found;
    if (Access::element(*this).at_pointer(pointer).get(found))
        return false;
    value = Access::wrap(found);
    return true;
}

nlohmann::ordered_json JsonValueView::toOrderedJson() const
{
    return toOrdered(Access::element(*this));
}

std::size_t JsonObjectView::size() const
{
    return Access::object(*this).size();
}

// Linear scan from the first member, so with duplicate keys the first one wins.
bool JsonObjectView::find(std::string_view key, JsonValueView &value) const
{
    for (const dom::key_value_pair member : Access::object(*this)) {
        if (member.key == key) {
            value = Access::wrap(member.value);
            return true;
        }
    }
    return false;
}

void JsonObjectView::forEachMember(FunctionRef<void(std::string_view, const JsonValueView &)> visit) const
{
    for (const dom::key_value_pair member : Access::object(*this))
        visit(member.key, Access::wrap(member.value));
}

// The cursor starts at the first member; m_end never changes, so the object must not be swapped
// for another one later.
ObjectCursor::ObjectCursor(const JsonObjectView &object)
    : m_object(object)
{
    const dom::object view = Access::object(object);
    Access::store(m_next, view.begin());
    Access::store(m_end, view.end());
}

// Example with members a, b, c: find("a") matches at the start and leaves next at b; find("b")
// then matches at once; a repeated find("a") scans c to the end, then wraps round from the start
// and finds a.
bool ObjectCursor::find(std::string_view key, JsonValueView &value)
{
    // Keys are short; the first byte rules out most members before the length is even decoded.
    const auto matches = [key](const dom::object::iterator &it) {
        const char *name = it.key_c_str();
        return (key.empty() || name[0] == key[0]) && it.key_length() == key.size() &&
               std::memcmp(name, key.data(), key.size()) == 0;
    };
    const auto end = Access::load<dom::object::iterator>(m_end);
    const auto next = Access::load<dom::object::iterator>(m_next);
    // From the remembered place to the end, then from the start up to it: the first member named `key` after the
    // last key found, which for texts in table order is the very next one.
    for (auto it = next; it != end; ++it) {
        if (matches(it)) {
            value = Access::wrap(it.value());
            Access::store(m_next, ++it);
            return true;
        }
    }
    // The second pass stops before next, so each member is compared at most once per call, and a
    // missing key costs one full pass.
    for (auto it = Access::object(m_object).begin(); it != next; ++it) {
        if (matches(it)) {
            value = Access::wrap(it.value());
            Access::store(m_next, ++it);
            return true;
        }
    }
    return false;
}

// Any syntax error is thrown from run as a ParseError with an empty path; an exception from read
// passes through unchanged.
void withJsonDocument(QByteArrayView json, FunctionRef<void(const JsonValueView &)> read)
{
    ThreadParser &state = threadParser();
    const auto size = static_cast<std::size_t>(json.size());
    const auto run = [&](dom::parser &parser, const char *text, bool copy) {
        dom::element root;
        if (const auto error = parser.parse(text, size, copy).get(root))
            throw ParseError(std::string("invalid JSON: ") + simdjson::error_message(error));
        read(Access::wrap(root));
    };
    // A nested call from inside read gets a fresh parser, and copy=true lets simdjson make its own
    // padded copy, so the outer parser, buffer and views stay untouched.
    if (state.busy) {
        dom::parser own;
        run(own, json.data(), true);
        return;
    }
    // simdjson reads up to SIMDJSON_PADDING bytes past the end; copy into a padded buffer kept for the thread.
    if (state.capacity < size + simdjson::SIMDJSON_PADDING) {
        state.capacity = size + simdjson::SIMDJSON_PADDING + size / 2;
        state.buffer.reset(new char[state.capacity]);
    }
    // An empty view may have no data, so the copy is skipped; zeroing the padding gives defined
    // bytes, and empty text then fails in the parser.
    if (size > 0)
        std::memcpy(state.buffer.get(), json.data(), size);
    std::memset(state.buffer.get() + size, 0, simdjson::SIMDJSON_PADDING);
    // busy is cleared on both the normal and the exception path, so a throw from parsing or from
    // read leaves this thread's parser usable for the next call.
    state.busy = true;
    try {
        run(state.parser, state.buffer.get(), false);
    } catch (...) {
        state.busy = false;
        throw;
    }
    state.busy = false;
}

} // namespace records
