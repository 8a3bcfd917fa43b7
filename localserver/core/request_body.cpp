#include "core/request_body.h"

#include "core/api_error.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace localserver {
namespace {

// Builds the document from the parser's events. The JSON library's own builders either check each new key of an
// object against all its earlier keys (documents keep their keys in order) or, with a callback, look the whole
// parent over each time one of its members ends: both grow with the square of a wide object or a long array.
class BodyBuilder {
public:
    using Entries = std::vector<std::pair<const std::string, Json>>;

    explicit BodyBuilder(const BodyLimits &limits)
        : m_limits(limits)
    {}

    Json take() { return std::move(m_root); }

    bool null() { return place(Json(nullptr)); }
    bool boolean(bool value) { return place(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return place(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string &) { return place(Json(value)); }
    bool string(std::string &value)
    {
        if (value.size() > m_limits.maxTextBytes)
            throw badRequest("A text of the request body is longer than " + std::to_string(m_limits.maxTextBytes) +
                             " bytes");
        return place(Json(std::move(value)));
    }
    bool binary(Json::binary_t &) { return false; }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(std::string &value)
    {
        if (++m_open.back().keys > m_limits.maxKeysPerObject)
            throw badRequest("An object of the request body has more than " +
                             std::to_string(m_limits.maxKeysPerObject) + " keys");
        m_key = std::move(value);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        throw badRequest("Malformed JSON body");
    }

private:
    struct Open {
        Json *value;
        std::size_t keys = 0;
        // Where each key of an object stands among its entries; a key sent twice keeps its first place and its
        // last value, as the library's own parser keeps it.
        std::unordered_map<std::string, std::size_t> index;
    };

    bool open(Json value)
    {
        if (m_open.size() >= static_cast<std::size_t>(m_limits.maxDepth))
            throw badRequest("Request body is nested too deeply");
        Json *at = put(std::move(value));
        m_open.push_back(Open{at, 0, {}});
        return true;
    }
    bool close()
    {
        m_open.pop_back();
        return true;
    }
    bool place(Json value)
    {
        put(std::move(value));
        return true;
    }
    // Only the innermost open value gains members, so the places of the open values above it never move.
    Json *put(Json value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Open &top = m_open.back();
        if (top.value->is_array()) {
            top.value->push_back(std::move(value));
            return &top.value->back();
        }
        auto &entries = static_cast<Entries &>(top.value->get_ref<Json::object_t &>());
        const auto [found, added] = top.index.try_emplace(m_key, entries.size());
        if (!added) {
            entries[found->second].second = std::move(value);
            return &entries[found->second].second;
        }
        entries.emplace_back(std::move(m_key), std::move(value));
        return &entries.back().second;
    }

    const BodyLimits &m_limits;
    Json m_root;
    std::vector<Open> m_open;
    std::string m_key;
};

} // namespace

Json parseRequestBody(std::string_view text, const BodyLimits &limits)
{
    if (text.empty())
        return Json::object();
    BodyBuilder builder(limits);
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception &) {
        parsed = false;
    }
    if (!parsed)
        throw badRequest("Malformed JSON body");
    Json body = builder.take();
    if (!body.is_object())
        throw badRequest("Request body must be a JSON object");
    return body;
}

} // namespace localserver
