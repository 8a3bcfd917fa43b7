/*
 * Builds ParseError's location while the error unwinds outward: each prepend adds the enclosing
 * key or index in front and rebuilds the cached what() text.
 */
#include "dataModels/core/parse_error.h"

namespace records {

ParseError::ParseError(std::string message)
    : m_message(std::move(message))
{
    update();
}

// A dot separates a key from a following key but not from an index: "gstPercent" becomes
// "productType.gstPercent", while "[2]" becomes "a[2]".
void ParseError::prependKey(std::string_view key)
{
    std::string path(key);
    if (!m_path.empty() && m_path.front() != '[')
        path.push_back('.');
    m_path = path + m_path;
    update();
}

void ParseError::prependIndex(std::size_t index)
{
    std::string path = '[' + std::to_string(index) + ']';
    if (!m_path.empty() && m_path.front() != '[')
        path.push_back('.');
    m_path = path + m_path;
    update();
}

void ParseError::update()
{
    m_what = m_path.empty() ? m_message : m_path + ": " + m_message;
}

} // namespace records
