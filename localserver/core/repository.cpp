/*
 * Turns a tenant's client data into stored documents and stored documents into their reply form.
 * Reads go through caches that last as long as the Repository: stored() loads a model's whole list
 * with an _id index, and storedById() uses that list when it is loaded, otherwise reading one
 * document by key. expand() and appendExpanded() build the reply form from documents: references
 * are embedded, private keys are dropped and masked keys are emptied, with the depth bounded and
 * results kept under "model/id". appendExpandedText() does the same from stored JSON text through
 * ExpandingWriter. insert() and update() pass every client key through takeClientValue() and
 * normaliseValue(), then put() writes to the store, brings the caches up to date and drops every
 * kept expansion.
 */
#include "core/repository.h"

#include "core/member_contacts.h"
#include "core/money.h"
#include "core/unit_parties.h"
#include "core/unit_rules.h"

#include "core/api_error.h"
#include "core/auth.h"
#include "core/date_time.h"
#include "core/json_text.h"
#include "core/plain_text.h"
#include "core/shop_dates.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>

namespace localserver {
namespace {

// Bounds how deep references are embedded inside one another; once m_depth reaches it, a document
// is written as it is stored (its references stay ids), so a chain or a loop of references ends.
constexpr int maxExpandDepth = 6;

// A JSON number, or a text holding only a number; the text is trimmed of spaces, may be at most 64
// bytes and may start with '+'. Examples: " +12.5 " gives 12.5, while "12abc", "" and "inf" give
// nothing.
std::optional<double> readNumber(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    // A copy, because trimming changes the text.
    std::string text = value.get<std::string>();
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.empty() || text.size() > 64)
        return std::nullopt;
    const char *first = text.data();
    // from_chars does not accept a leading '+', so it is stepped over here.
    if (*first == '+')
        ++first;
    double number = 0;
    // The pointer check makes the whole trimmed text be the number, not just a prefix of it.
    const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), number);
    // from_chars can read "inf" and "nan"; isfinite refuses them, so a stored number is always
    // finite.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// The words error messages use for a kind, as in "\"price\" must be a number".
const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return "a text";
    case Kind::WholeNumber:
        return "a whole number";
    case Kind::Number:
        return "a number";
    case Kind::Flag:
        return "true or false";
    case Kind::DateTime:
        return "a date or date-time";
    case Kind::Ref:
        return "an id";
    case Kind::RefList:
        return "a list of ids";
    case Kind::TextList:
        return "a list of texts";
    case Kind::Object:
        return "an object";
    case Kind::Any:
        return "any value";
    case Kind::AnyList:
        return "a list";
    case Kind::Lines:
        return "a list of lines";
    }
    // Reached only for a value outside the enumerators.
    return "a value";
}

// A 400 error naming the key and the kind it must have.
ApiError wrongKind(const std::string &key, Kind kind)
{
    return badRequest("\"" + key + "\" must be " + kindName(kind));
}

// A text as a field keeps it: no control character, and no line break in a one-line field. Throws ApiError (400)
// naming the field and the character.
void checkCharacters(const std::string &key, const Field &field, const std::string &text)
{
    // Empty when the text is accepted; otherwise a description of the refused character, which the
    // message quotes.
    const auto refused = plain_text::refusedCharacter(text, field.multiline);
    if (!refused)
        return;
    throw badRequest("\"" + key + "\" " +
                     (field.multiline ? "must not hold control characters other than line breaks and tabs"
                                      : "must be one line of text without control characters") +
                     " (it holds " + *refused + ")");
}

bool contains(const std::vector<std::string_view> &keys, const std::string &key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Keys the server alone sets; insert and update skip any client value for them without an error.
bool serverKey(const std::string &key)
{
    return key == "_id" || key == "createdAt" || key == "updatedAt";
}

// Every client key of insert and update must pass: not empty, at most 200 bytes, not starting with
// '$' and without '.'. Otherwise the request fails with 400.
void checkKeyName(const std::string &key)
{
    if (key.empty() || key.size() > 200 || key.front() == '$' || key.find('.') != std::string::npos)
        throw badRequest("Invalid field name \"" + key + "\"");
}

// The value a field starts with on insert, and the value a missing subfield of a line takes.
// DateTime starts at the repository's current time; Ref and Any start as null.
Json defaultFor(const Field &field, const std::string &now)
{
    switch (field.kind) {
    case Kind::Text:
        return "";
    case Kind::WholeNumber:
        return 0;
    case Kind::Number:
        return 0;
    case Kind::Flag:
        return false;
    case Kind::DateTime:
        return now;
    case Kind::Ref:
    case Kind::Any:
        return nullptr;
    case Kind::RefList:
    case Kind::TextList:
    case Kind::AnyList:
    case Kind::Lines:
        return Json::array();
    case Kind::Object:
        return Json::object();
    }
    return nullptr;
}

// Measures the document's JSON text. A document over maxDocumentBytes fails with 413 before
// anything is written.
void checkSize(const Json &doc)
{
    const std::size_t bytes = jsonTextSize(doc);
    if (bytes > Repository::maxDocumentBytes)
        throw ApiError(413, "Record too large: " + std::to_string(bytes) + " bytes, at most " +
                                std::to_string(Repository::maxDocumentBytes) + " bytes may be stored in one record");
}

// Writes the reply form of a stored document's JSON text while reading it, without building the document: the
// keys of the top object are written as Repository::appendExpanded writes them (references embedded through
// `embed`, private keys left out, masked keys empty), everything else as it is.
class ExpandingWriter : public nlohmann::json_sax<Json> {
public:
    // Writes the record a reference names in reply form; false (and nothing written) when it is not there.
    using Embed = std::function<bool(std::string &out, const Field &field, const std::string &id)>;

    // The schema and the output string are held by reference and must outlive the writer; every
    // byte goes into `out`.
    ExpandingWriter(const ModelSchema &schema, std::string &out, Embed embed)
        : m_schema(schema)
        , m_out(out)
        , m_embed(std::move(embed))
    {}

    // Every scalar event goes through scalar(). It drops the value inside a left-out value or as a
    // non-id item of a reference list, lets topValue() decide a top-level value whose key chose a
    // mode, and otherwise writes it after its separator.
    bool null() override
    {
        return scalar([&] { m_out += "null"; });
    }
    bool boolean(bool value) override
    {
        return scalar([&] { m_out += value ? "true" : "false"; });
    }
    bool number_integer(number_integer_t value) override
    {
        return scalar([&] { m_out += std::to_string(value); });
    }
    bool number_unsigned(number_unsigned_t value) override
    {
        return scalar([&] { m_out += std::to_string(value); });
    }
    // Formatted through dumpJson rather than std::to_string, which would print a double with fixed
    // six decimals.
    bool number_float(number_float_t value, const string_t &) override
    {
        return scalar([&] { m_out += dumpJson(Json(value)); });
    }
    // Texts are where references live. A Ref value at the top is embedded, or "null" when `embed`
    // finds nothing. A text item of a reference list is embedded, or left out.
    bool string(string_t &value) override
    {
        // m_level counts open containers, so 1 means a value directly inside the top object.
        if (m_skip == 0 && m_level == 1 && m_mode == Mode::Ref) {
            m_mode = Mode::Plain;
            m_fresh.back() = false;
            if (!m_embed(m_out, *m_field, value))
                m_out += "null";
            return true;
        }
        // Items of a reference list. The comma is written first and cut back off when nothing is
        // embedded. Example: ["a","x","b"] with no record "x" writes [A,B]: after A the count is
        // 1, so "x" writes ',' and is resized away, then "b" writes ',' and B.
        if (m_skip == 0 && m_level == 2 && m_inRefList) {
            const std::size_t size = m_out.size();
            if (m_count.back() > 0)
                m_out += ',';
            if (m_embed(m_out, *m_field, value))
                ++m_count.back();
            else
                m_out.resize(size);
            return true;
        }
        return scalar([&] { appendJsonString(m_out, value); });
    }
    // Returning false makes sax_parse stop; stored JSON text never yields binary values.
    bool binary(binary_t &) override { return false; }

    bool start_object(std::size_t) override { return open('{'); }
    bool end_object() override { return close('}'); }
    bool start_array(std::size_t) override { return open('['); }
    bool end_array() override { return close(']'); }

    // Keys below the top level are copied with their separator. A top-level key sets m_mode, which
    // decides what becomes of the value that follows.
    bool key(string_t &key) override
    {
        if (m_skip > 0)
            return true;
        if (m_level != 1) {
            separate();
            appendJsonString(m_out, key);
            m_out += ':';
            m_fresh.back() = true;
            return true;
        }
        // Each top key starts plain, so a mode left by an earlier key cannot carry over.
        m_mode = Mode::Plain;
        const auto listed = [&key](const std::vector<std::string_view> &keys) {
            return std::find(keys.begin(), keys.end(), key) != keys.end();
        };
        // Neither the private key nor its value is written; the value is skipped through
        // Mode::Skip.
        if (listed(m_schema.privateKeys)) {
            m_mode = Mode::Skip;
            return true;
        }
        separate();
        appendJsonString(m_out, key);
        m_out += ':';
        m_fresh.back() = true;
        // A masked key is written with an empty text, and the stored value after it is skipped.
        if (listed(m_schema.maskedKeys)) {
            m_out += "\"\"";
            m_mode = Mode::Skip;
            return true;
        }
        // Kept for the embed callbacks of this key's value; null for keys the schema does not
        // type.
        m_field = m_schema.field(key);
        if (m_field && m_field->kind == Kind::Ref)
            m_mode = Mode::Ref;
        else if (m_field && m_field->kind == Kind::RefList)
            m_mode = Mode::RefList;
        return true;
    }

    // Throws rather than returning false, so a damaged stored document fails the request instead
    // of yielding a cut-off reply. Whatever was already written stays in `out`.
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &error) override
    {
        throw std::runtime_error(std::string("stored document: ") + error.what());
    }

private:
    // What happens to the value of the current top-level key: Plain writes it, Skip leaves it out,
    // Ref embeds one reference, RefList embeds the ids of a list.
    enum class Mode { Plain, Skip, Ref, RefList };

    // A comma before every element of a container but its first; m_fresh: a key was just written, its value follows.
    void separate()
    {
        if (m_fresh.back()) {
            m_fresh.back() = false;
            return;
        }
        if (m_count.back()++ > 0)
            m_out += ',';
    }

    // A value of the top object whose key decided what becomes of it; true when it is dealt with.
    bool topValue(bool opens)
    {
        // Only values of top-level keys in Skip or Ref mode are handled here; RefList reaches
        // open(), and a RefList value that is not a list is written as it is.
        if (m_level != 1 || m_mode == Mode::Plain || m_mode == Mode::RefList)
            return false;
        const Mode mode = m_mode;
        m_mode = Mode::Plain;
        m_fresh.back() = false;
        if (mode == Mode::Skip) {
            // An object or list being left out is counted in m_skip from 1; its own close brings
            // m_skip back to 0 without touching m_level.
            if (opens)
                m_skip = 1;
            return true;
        }
        // A reference that is not an id embeds nothing.
        m_out += "null";
        // A Ref value that is a number, flag, object or list is written as null, and an opened one
        // is skipped to its end.
        if (opens)
            m_skip = 1;
        return true;
    }

    template <typename Write>
    bool scalar(Write write)
    {
        if (m_skip > 0)
            return true;
        // Numbers, flags and nulls inside a reference list are not ids and are left out.
        if (m_level == 2 && m_inRefList)
            return true;
        if (topValue(false))
            return true;
        if (m_level > 0)
            separate();
        write();
        return true;
    }

    bool open(char bracket)
    {
        // m_skip is the depth inside a left-out value: each nested open adds one, and each close
        // takes one.
        if (m_skip > 0) {
            ++m_skip;
            return true;
        }
        // An object or list inside a reference list is left out whole.
        if (m_level == 2 && m_inRefList) {
            m_skip = 1;
            return true;
        }
        // A list of references: its ids embedded, anything else in it left out. Not a list: written as it is.
        const bool refList = m_level == 1 && m_mode == Mode::RefList && bracket == '[';
        if (topValue(true))
            return true;
        if (m_level > 0)
            separate();
        // Values inside the opened container are written plainly, whatever the key above them
        // chose.
        m_mode = Mode::Plain;
        m_out += bracket;
        ++m_level;
        m_count.push_back(0);
        m_fresh.push_back(false);
        // Set only after the list is open, so its items are read at level 2.
        if (refList)
            m_inRefList = true;
        return true;
    }

    bool close(char bracket)
    {
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        // A close while not skipping always matches a written open, so the stacks pop in step.
        m_out += bracket;
        --m_level;
        m_count.pop_back();
        m_fresh.pop_back();
        // Back at the top object, the reference list has ended.
        if (m_level == 1)
            m_inRefList = false;
        return true;
    }

    const ModelSchema &m_schema;
    std::string &m_out;
    Embed m_embed;
    int m_level = 0;
    int m_skip = 0; // depth inside a value left out
    Mode m_mode = Mode::Plain;
    const Field *m_field = nullptr;
    bool m_inRefList = false;
    // The stacks start with one entry for the level outside the top object, so back() is valid
    // before the first open.
    std::vector<std::size_t> m_count = {0};
    std::vector<bool> m_fresh = {false};
};

} // namespace

// Every store call is scoped to `tenant`. nowMillis fixes the time for the whole repository, so
// every id and timestamp it makes uses this one instant.
Repository::Repository(Store &store, std::string tenant, std::int64_t nowMillis)
    : m_store(store)
    , m_tenant(std::move(tenant))
    , m_now(nowMillis)
{}

// The schema named by a request's useModel; 400 when it is not a text or names no known model.
const ModelSchema &Repository::schemaOf(const Json &useModel)
{
    if (!useModel.is_string())
        throw badRequest("useModel must be the name of a model");
    const ModelSchema *schema = findSchema(useModel.get_ref<const std::string &>());
    if (!schema)
        throw badRequest("Unknown model \"" + useModel.get<std::string>() + "\"");
    return *schema;
}

// Loads a model's documents once and indexes them by _id. Each stored document must have a text
// _id, or at() and get() throw. With duplicate ids the later position wins the index.
const std::vector<Json> &Repository::stored(const std::string &model)
{
    auto found = m_cache.find(model);
    if (found == m_cache.end()) {
        found = m_cache.emplace(model, m_store.documents(m_tenant, model)).first;
        auto &index = m_index[model];
        index.clear();
        for (std::size_t i = 0; i < found->second.size(); ++i)
            index[found->second[i].at("_id").get<std::string>()] = i;
    }
    return found->second;
}

// A loaded list answers at once. Otherwise m_single keeps each id read by key, absence included
// (nullopt), so a missing id is asked of the store only once.
const Json *Repository::storedById(const std::string &model, const std::string &id)
{
    if (const auto cached = m_cache.find(model); cached != m_cache.end()) {
        const auto &index = m_index[model];
        const auto found = index.find(id);
        return found == index.end() ? nullptr : &cached->second[found->second];
    }
    // One document is read by its key, not the model's whole list: a look-up costs the same in a large shop.
    auto &single = m_single[model];
    auto found = single.find(id);
    if (found == single.end())
        found = single.emplace(id, m_store.document(m_tenant, model, id)).first;
    return found->second ? &*found->second : nullptr;
}

// Reply form as a Json, kept per "model/_id" (a document without _id is kept under "model/").
// References that are not texts or name no record become null, and missing ids of reference lists
// are left out.
Json Repository::expand(const std::string &model, const Json &stored)
{
    const ModelSchema *schema = findSchema(model);
    if (!schema || !stored.is_object())
        return stored;
    const std::string cacheKey = model + "/" + stored.value("_id", std::string());
    if (const auto found = m_expanded.find(cacheKey); found != m_expanded.end())
        return found->second;
    // Past the depth bound the stored form is returned, so nested references stay plain ids.
    if (m_depth >= maxExpandDepth)
        return stored;
    ++m_depth;
    Json out = Json::object();
    for (const auto &[key, value] : stored.items()) {
        if (contains(schema->privateKeys, key))
            continue;
        if (contains(schema->maskedKeys, key)) {
            out[key] = "";
            continue;
        }
        const Field *field = schema->field(key);
        if (field && field->kind == Kind::Ref) {
            const Json *target =
                value.is_string() ? storedById(std::string(field->ref), value.get<std::string>()) : nullptr;
            out[key] = target ? expand(std::string(field->ref), *target) : Json(nullptr);
        } else if (field && field->kind == Kind::RefList && value.is_array()) {
            Json list = Json::array();
            for (const Json &id : value) {
                const Json *target =
                    id.is_string() ? storedById(std::string(field->ref), id.get<std::string>()) : nullptr;
                if (target)
                    list.push_back(expand(std::string(field->ref), *target));
            }
            out[key] = std::move(list);
        } else {
            out[key] = value;
        }
    }
    --m_depth;
    // Kept at every depth, unlike appendExpanded's text, which keeps only nested records.
    m_expanded[cacheKey] = out;
    return out;
}

std::string Repository::expandText(const std::string &model, const Json &stored)
{
    std::string out;
    appendExpanded(out, model, stored);
    return out;
}

// The same reply form as expand(), written straight into text: private keys dropped, masked keys
// emptied, references embedded through storedById.
void Repository::appendExpanded(std::string &out, const std::string &model, const Json &stored)
{
    const ModelSchema *schema = findSchema(model);
    if (!schema || !stored.is_object()) {
        appendJsonText(out, stored);
        return;
    }
    const std::string cacheKey = model + "/" + stored.value("_id", std::string());
    if (const auto found = m_expandedText.find(cacheKey); found != m_expandedText.end()) {
        out += found->second;
        return;
    }
    // Past the depth bound the document is written as it is stored.
    if (m_depth >= maxExpandDepth) {
        appendJsonText(out, stored);
        return;
    }
    ++m_depth;
    // Where this record's text starts, so the part written here can be kept alone.
    const std::size_t start = out.size();
    out += '{';
    bool first = true;
    for (const auto &[key, value] : stored.items()) {
        if (contains(schema->privateKeys, key))
            continue;
        if (!first)
            out += ',';
        first = false;
        appendJsonString(out, key);
        out += ':';
        if (contains(schema->maskedKeys, key)) {
            out += "\"\"";
            continue;
        }
        const Field *field = schema->field(key);
        if (field && field->kind == Kind::Ref) {
            const Json *target =
                value.is_string() ? storedById(std::string(field->ref), value.get<std::string>()) : nullptr;
            if (target)
                appendExpanded(out, std::string(field->ref), *target);
            else
                out += "null";
        } else if (field && field->kind == Kind::RefList && value.is_array()) {
            out += '[';
            bool firstItem = true;
            for (const Json &id : value) {
                const Json *target =
                    id.is_string() ? storedById(std::string(field->ref), id.get<std::string>()) : nullptr;
                if (!target)
                    continue;
                if (!firstItem)
                    out += ',';
                firstItem = false;
                appendExpanded(out, std::string(field->ref), *target);
            }
            out += ']';
        } else {
            appendJsonText(out, value);
        }
    }
    out += '}';
    --m_depth;
    // Records read from a list are written once; only those embedded elsewhere are met again.
    if (m_depth > 0)
        m_expandedText[cacheKey] = out.substr(start);
}

// Reply form of a stored JSON text without building the Json. With an unknown model, or past the
// depth bound, the text is parsed and written back as it is. References are embedded through
// appendReference().
void Repository::appendExpandedText(std::string &out, const std::string &model, const std::string &text)
{
    const ModelSchema *schema = findSchema(model);
    if (!schema || m_depth >= maxExpandDepth) {
        appendJsonText(out, Json::parse(text));
        return;
    }
    ++m_depth;
    ExpandingWriter writer(*schema, out, [this](std::string &into, const Field &field, const std::string &id) {
        return appendReference(into, std::string(field.ref), id);
    });
    // m_depth is raised around the parse, so references embedded from this text count one level
    // deeper.
    Json::sax_parse(text, &writer);
    --m_depth;
}

// Embeds one reference, in this order: text already written for "model/id"; a document this
// request already holds (so its own writes show); otherwise the stored text, streamed through
// appendExpandedText(). False when no such record exists.
bool Repository::appendReference(std::string &out, const std::string &model, const std::string &id)
{
    if (const auto found = m_expandedText.find(model + "/" + id); found != m_expandedText.end()) {
        out += found->second;
        return true;
    }
    // A record this request holds as a document (read or written) is written from it.
    const auto single = m_single.find(model);
    if (m_cache.contains(model) || (single != m_single.end() && single->second.contains(id))) {
        const Json *target = storedById(model, id);
        if (!target)
            return false;
        appendExpanded(out, model, *target);
        return true;
    }
    const std::optional<std::string> text = m_store.documentText(m_tenant, model, id);
    if (!text) {
        // Absence is recorded in m_single, so storedById and later references do not ask the store
        // again.
        m_single[model][id] = std::nullopt;
        return false;
    }
    const std::size_t start = out.size();
    appendExpandedText(out, model, *text);
    // Kept at any depth; a record named by many others is written once and copied after.
    m_expandedText[model + "/" + id] = out.substr(start);
    return true;
}

std::string Repository::expandStoredText(const std::string &model, const std::string &text)
{
    std::string out;
    appendExpandedText(out, model, text);
    return out;
}

// The reply form of every stored document of the model, in stored order.
std::vector<Json> Repository::expandAll(const std::string &model)
{
    std::vector<Json> out;
    const auto &docs = stored(model);
    out.reserve(docs.size());
    for (const Json &doc : docs)
        out.push_back(expand(model, doc));
    return out;
}

// The stored form of a client value for a typed field, or a 400 error naming the key.
Json Repository::normaliseValue(const std::string &key, const Field &field, const Json &value)
{
    switch (field.kind) {
    case Kind::Text:
        if (!value.is_string())
            throw wrongKind(key, field.kind);
        checkCharacters(key, field, value.get_ref<const std::string &>());
        return value;
    // A number or numeric text up to 9e15 in size, where doubles still hold every whole number
    // exactly, rounded half away from zero: "3.5" gives 4 and -2.5 gives -3.
    case Kind::WholeNumber: {
        const auto number = readNumber(value);
        if (!number || std::fabs(*number) > 9.0e15)
            throw wrongKind(key, field.kind);
        return static_cast<std::int64_t>(std::llround(*number));
    }
    case Kind::Number: {
        const auto number = readNumber(value);
        if (!number)
            throw wrongKind(key, field.kind);
        // JSON numbers are kept as sent. A numeric text becomes a whole number when it has no
        // fraction: "12" gives 12, "12.5" gives 12.5.
        if (value.is_number())
            return value;
        const double rounded = std::round(*number);
        if (rounded == *number && std::fabs(*number) < 9.0e15)
            return static_cast<std::int64_t>(rounded);
        return *number;
    }
    case Kind::Flag:
        if (!value.is_boolean())
            throw wrongKind(key, field.kind);
        return value;
    case Kind::DateTime: {
        if (!value.is_string())
            throw wrongKind(key, field.kind);
        // shopDateText gives the kept text of a date or date-time, or nothing when the text is not
        // one.
        auto kept = date_time::shopDateText(value.get_ref<const std::string &>());
        if (!kept)
            throw badRequest("\"" + key + "\" must be a date or date-time, not \"" + value.get<std::string>() + "\"");
        return std::move(*kept);
    }
    case Kind::Ref: {
        // null or an empty text clears a nullable reference; for any other it is a missing
        // required value.
        if (value.is_null() || (value.is_string() && value.get_ref<const std::string &>().empty())) {
            if (field.nullable)
                return nullptr;
            throw badRequest("\"" + key + "\" is required");
        }
        std::string id;
        // An id text, or an object with a text _id (an embedded record sent back as it was
        // received).
        if (value.is_string())
            id = value.get<std::string>();
        else if (value.is_object() && value.contains("_id") && value["_id"].is_string())
            id = value["_id"].get<std::string>();
        else
            throw wrongKind(key, field.kind);
        // The reference must name a record of this tenant; the look-up is kept for later reads.
        const Json *target = storedById(std::string(field.ref), id);
        if (!target)
            throw badRequest("\"" + key + "\" names no " + std::string(field.ref) + " (" + id + ")");
        // Colours, brands and finance companies share one model: each reference names an entry of its own list.
        const std::string list = key == "pcolor"           ? "color"
                                 : key == "brand"          ? "brand"
                                 : key == "financeCompany" ? "finance"
                                                           : std::string();
        // Example: "pcolor" must name a SingleValue whose valueType is "color"; a brand id there
        // is refused.
        if (!list.empty() && field.ref == "SingleValue" && storedText(*target, "valueType") != list)
            throw badRequest("\"" + key + "\" must name a " + list + " of the value lists, not " + id);
        return id;
    }
    case Kind::RefList: {
        if (!value.is_array())
            throw wrongKind(key, field.kind);
        Json ids = Json::array();
        // Each item is checked as a required reference, so null or "" inside the list fails with
        // "is required".
        Field element = field;
        element.kind = Kind::Ref;
        element.nullable = false;
        for (const Json &item : value)
            ids.push_back(normaliseValue(key, element, item));
        return ids;
    }
    case Kind::TextList:
        if (!value.is_array() || !std::all_of(value.begin(), value.end(), [](const Json &v) { return v.is_string(); }))
            throw wrongKind(key, field.kind);
        for (const Json &text : value)
            checkCharacters(key, field, text.get_ref<const std::string &>());
        return value;
    case Kind::Object:
        if (!value.is_object())
            throw wrongKind(key, field.kind);
        return value;
    case Kind::Any:
        return value;
    case Kind::AnyList:
        if (!value.is_array())
            throw wrongKind(key, field.kind);
        return value;
    case Kind::Lines: {
        // null stands for no lines.
        if (value.is_null())
            return Json::array();
        if (!value.is_array())
            throw wrongKind(key, field.kind);
        Json lines = Json::array();
        for (const Json &line : value) {
            if (!line.is_object())
                throw badRequest("every line of \"" + key + "\" must be an object");
            Json out = Json::object();
            // Each line is rebuilt from the field's subfields only: other keys are dropped and
            // missing subfields take their defaults. Errors name the subfield, as "items.qty".
            for (const Field &sub : *field.lines) {
                const auto found = line.find(std::string(sub.name));
                out[std::string(sub.name)] = found == line.end()
                                                 ? defaultFor(sub, nowText())
                                                 : normaliseValue(key + "." + std::string(sub.name), sub, *found);
            }
            lines.push_back(std::move(out));
        }
        return lines;
    }
    }
    return value;
}

// Only for AdminStaff. An absent or empty password is required on insert and leaves the stored
// hash on update; a password of 6 bytes or more is stored hashed.
void Repository::applyPassword(const ModelSchema &schema, Json &target, const Json &data, bool isInsert)
{
    // Staff passwords are only ever kept hashed, whatever key the request names for them.
    if (schema.name != "AdminStaff")
        return;
    const auto found = data.find("staffPassword");
    if (found == data.end() || (found->is_string() && found->get_ref<const std::string &>().empty())) {
        if (isInsert)
            throw badRequest("\"staffPassword\" is required");
        return;
    }
    if (!found->is_string())
        throw wrongKind("staffPassword", Kind::Text);
    if (found->get_ref<const std::string &>().size() < 6)
        throw badRequest("Minimum 6 Characters Required");
    // A hash already held for exactly this text in m_passwordHashes is used instead of hashing
    // again.
    const auto prepared = m_passwordHashes.find(found->get_ref<const std::string &>());
    target["staffPassword"] =
        prepared != m_passwordHashes.end() ? prepared->second : auth::hashPassword(found->get<std::string>());
}

// A client's value of `key` into a document being written: private and transient keys are not taken, the rest is
// normalised to its field's kind (status to a whole number).
void Repository::takeClientValue(const ModelSchema &schema, Json &doc, const std::string &key, const Json &value)
{
    // Private and transient keys from a client are dropped without an error.
    if (contains(schema.privateKeys, key) || contains(schema.transientKeys, key))
        return;
    // status is read as a whole number in every model, whether or not the schema types it.
    if (key == "status") {
        doc[key] = normaliseValue(key, Field{"status", Kind::WholeNumber}, value);
        return;
    }
    if (key == "sku" && (schema.name == "PurchaseStock" || schema.name == "SecondStock")) {
        // Every write of a unit keeps its SKU trimmed and well formed, so that one SKU is one unit.
        doc[key] = unit_rules::cleanSku(value);
        return;
    }
    if (key == "memberContact" && schema.name == "MemberInfo") {
        // Every write of a member keeps its contact in the one form the bills find it by. A contact kept as it is
        // stored is not judged again, so a member of an older folder stays editable.
        if (value.is_string() && doc.value(key, Json()) == Json(member_contacts::trimmed(value.get<std::string>())))
            return;
        doc[key] = member_contacts::checked(*this, value);
        return;
    }
    // Money is held in whole paise within its bounds, whichever path writes it.
    if (const unit_rules::MoneyField *amount = unit_rules::moneyField(schema.name, key)) {
        doc[key] = money::jsonAmount(unit_rules::checkedAmount(value, "\"" + key + "\"", amount->ceiling));
        return;
    }
    const Field *field = schema.field(key);
    // A text sent back as it is stored is kept: a record saved before its characters were judged stays editable.
    if (field && (field->kind == Kind::Text || field->kind == Kind::TextList || field->kind == Kind::Lines) &&
        doc.contains(key) && doc[key] == value)
        return;
    if (field && field->kind == Kind::Lines && value.is_array()) {
        // The amounts of embedded lines by the same rule, before the lines take their form.
        Json lines = value;
        for (Json &line : lines) {
            if (!line.is_object())
                continue;
            // The path a line's amount is known by, as "items.price".
            for (auto item = line.begin(); item != line.end(); ++item) {
                const std::string path = key + "." + item.key();
                if (const unit_rules::MoneyField *amount = unit_rules::moneyField(schema.name, path))
                    item.value() =
                        money::jsonAmount(unit_rules::checkedAmount(item.value(), "\"" + path + "\"", amount->ceiling));
            }
        }
        doc[key] = normaliseValue(key, *field, lines);
        return;
    }
    // Untyped keys are stored as sent; their names have already passed checkKeyName.
    doc[key] = field ? normaliseValue(key, *field, value) : value;
}

// Builds a whole new document: id, status 1, each field's default, then the client values over
// them. The order of checks below matters, and the stored document is returned.
Json Repository::insert(const std::string &model, const Json &data)
{
    const ModelSchema *schema = findSchema(model);
    if (!schema)
        throw badRequest("Unknown model \"" + model + "\"");
    if (!data.is_object())
        throw badRequest("useData must be an object");
    const std::string now = nowText();
    Json doc = Json::object();
    doc["_id"] = newId();
    doc["status"] = 1;
    for (const Field &field : schema->fields)
        doc[std::string(field.name)] = defaultFor(field, now);
    for (const auto &[key, value] : data.items()) {
        checkKeyName(key);
        // The password is dealt with by applyPassword, from data, after the other keys.
        if (serverKey(key) || key == "staffPassword")
            continue;
        takeClientValue(*schema, doc, key, value);
    }
    // Checked after the client values, because a reference's default is null and only a client
    // value can fill it.
    for (const Field &field : schema->fields) {
        if (field.kind == Kind::Ref && !field.nullable && doc[std::string(field.name)].is_null())
            throw badRequest("\"" + std::string(field.name) + "\" is required");
    }
    // Cleans the SKU even when the client sent none, so the default goes through the same rule.
    if (model == "PurchaseStock" || model == "SecondStock")
        doc["sku"] = unit_rules::cleanSku(doc["sku"]);
    applyPassword(*schema, doc, data, true);
    // The size is checked before loginToken and the timestamps are added.
    checkSize(doc);
    // Set after the client values, so a new staff member always starts with no session, whatever
    // was sent.
    if (model == "AdminStaff")
        doc["loginToken"] = Json::array();
    doc["createdAt"] = now;
    doc["updatedAt"] = now;
    put(model, doc);
    return doc;
}

// Starts from the stored document, so keys the client leaves out keep their stored values; 404
// when the id names no record.
Json Repository::update(const std::string &model, const std::string &id, const Json &data)
{
    const ModelSchema *schema = findSchema(model);
    if (!schema)
        throw badRequest("Unknown model \"" + model + "\"");
    if (!data.is_object())
        throw badRequest("useData must be an object");
    const Json *existing = storedById(model, id);
    if (!existing)
        throw ApiError(404, "Record Not Found");
    Json doc = *existing;
    for (const auto &[key, value] : data.items()) {
        checkKeyName(key);
        if (serverKey(key) || key == "staffPassword")
            continue;
        if (key == "loginToken" && model == "AdminStaff") {
            // A client may end every session of a staff member, never add one.
            if (!value.is_array() || !value.empty())
                throw badRequest("\"loginToken\" can only be emptied");
            doc[key] = Json::array();
            continue;
        }
        takeClientValue(*schema, doc, key, value);
    }
    applyPassword(*schema, doc, data, false);
    // A removed staff member keeps no session.
    if (model == "AdminStaff" && doc.value("status", 1) == 0)
        doc["loginToken"] = Json::array();
    doc["updatedAt"] = nowText();
    // Checked after updatedAt is set, on the document exactly as it will be written.
    checkSize(doc);
    put(model, doc);
    return doc;
}

// Writes one document through the store and keeps this request's view of it current.
void Repository::put(const std::string &model, const Json &written)
{
    // A unit is written with its parties brought up to date, and any record with its date fields in the shop's form;
    // a record that needs neither is written as it is, without a copy (a record may be a megabyte, written while
    // other writers wait).
    const ModelSchema *schema = findSchema(model);
    const bool unit = model == "PurchaseStock" || model == "SecondStock";
    std::optional<Json> changed;
    if (unit || (schema && !shop_dates::inShopForm(*schema, written))) {
        changed = written;
        if (schema)
            shop_dates::keepShopForm(*schema, *changed);
        if (unit)
            unit_parties::follow(*this, model, *changed);
    }
    const Json &doc = changed ? *changed : written;
    // The member as it was, for the units that carry its name and contact (they follow it below).
    std::optional<Json> member;
    // Read before the write, while the caches still hold the old record; followMember then gets
    // the old and the new form.
    if (model == "MemberInfo") {
        if (const Json *stored = storedById(model, doc.value("_id", std::string())))
            member = *stored;
    }
    m_store.putDocument(m_tenant, model, doc);
    // Only an id already kept by key is updated; ids not yet read are left for the store.
    if (const auto single = m_single.find(model); single != m_single.end()) {
        const std::string id = doc.at("_id").get<std::string>();
        if (const auto found = single->second.find(id); found != single->second.end())
            found->second = doc;
    }
    // Later reads of this request see the write; anything embedded may have changed with it.
    if (const auto cached = m_cache.find(model); cached != m_cache.end()) {
        auto &index = m_index[model];
        const std::string id = doc.at("_id").get<std::string>();
        // The cached list and its index change together: an existing id is replaced in place, a
        // new one is appended at the position the index records.
        if (const auto found = index.find(id); found != index.end()) {
            cached->second[found->second] = doc;
        } else {
            index[id] = cached->second.size();
            cached->second.push_back(doc);
        }
    }
    // Any kept expansion may embed the record just written, so all of them are dropped.
    m_expanded.clear();
    m_expandedText.clear();
    if (member)
        unit_parties::followMember(*this, *member, doc);
}

// The id starts with 8 hex digits of the low 32 bits of m_now in seconds (0 before the epoch),
// then randomHex(8). Example: m_now 1000000 gives the prefix "000003e8".
std::string Repository::newId() const
{
    // As the app reads an id: its first 4 bytes are the second it was made in (big-endian), the other 8 random.
    const std::int64_t seconds = m_now >= 0 ? m_now / 1000 : 0;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%08x", static_cast<unsigned>(seconds & 0xffffffff));
    return prefix + auth::randomHex(8);
}

// The repository's fixed instant as UTC text; createdAt, updatedAt and date defaults of one
// repository all share it.
std::string Repository::nowText() const
{
    return date_time::formatUtc(m_now);
}

} // namespace localserver
