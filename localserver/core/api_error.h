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
    // A JSON text sent along with the message as "firstAnswer" ("" for none).
    const std::string &firstAnswer() const { return m_firstAnswer; }
    ApiError &withFirstAnswer(std::string answer)
    {
        m_firstAnswer = std::move(answer);
        return *this;
    }

private:
    int m_status;
    std::string m_firstAnswer;
};

inline ApiError badRequest(const std::string &message)
{
    return ApiError(400, message);
}

} // namespace localserver
