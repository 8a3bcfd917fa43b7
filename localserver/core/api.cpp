#include "core/api.h"

#include "core/api_error.h"
#include "core/server_config.h"
#include "http/reply_memory.h"

#include <algorithm>
#include <stdexcept>

namespace localserver {

void chargeReply(RequestContext &ctx, std::size_t bytes, std::size_t held)
{
    if (bytes > ctx.config.maxReplyBytes)
        throw ApiError(413, "Reply too large; ask for fewer records at a time (useLimit)");
    bytes = std::max(bytes, held);
    http::ReplyCharge *charge = ctx.reply;
    if (!charge || bytes <= charge->bytes())
        return;
    // A small reply is never refused for want of memory (the version check, a write's record): it is what a busy
    // server must still answer.
    constexpr std::size_t small = 1u << 20;
    if (bytes <= small) {
        charge->forceTo(bytes);
        return;
    }
    // Taken a megabyte ahead, so that a reply of many records asks for memory now and then, not at each record.
    if (charge->growTo(std::max(bytes, charge->bytes() + small)) || charge->growTo(bytes))
        return;
    throw ApiError(503, "The server is short of memory for replies; try again");
}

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
