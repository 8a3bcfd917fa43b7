#pragma once

#include <stdexcept>
#include <string>

namespace localserver {

// A refusal that reaches the client as a non-2xx reply {"message": …}; thrown anywhere below a handler, it also
// rolls back the request's transaction, so nothing of the request is kept.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, const std::string &message)
        : std::runtime_error(message)
        , m_status(status)
    {}
    int status() const { return m_status; }

private:
    int m_status;
};

inline ApiError badRequest(const std::string &message)
{
    return ApiError(400, message);
}

} // namespace localserver
