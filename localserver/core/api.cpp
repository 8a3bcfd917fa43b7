#include "core/api.h"

#include <stdexcept>

namespace localserver {

void EndpointTable::add(const std::string &path, const std::string &method, Access access, Handler handler, Mode mode)
{
    if (!m_endpoints.emplace(path, Endpoint{method, access, std::move(handler), mode}).second)
        throw std::logic_error("endpoint registered twice: " + path);
}

const Endpoint *EndpointTable::find(const std::string &path) const
{
    const auto found = m_endpoints.find(path);
    return found == m_endpoints.end() ? nullptr : &found->second;
}

} // namespace localserver
