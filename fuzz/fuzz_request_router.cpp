// Feeds any request to the server's dispatch as the HTTP library hands it over: the Range header read as the library
// reads it before routing, then the router's two steps, with the API's body read (and an upload's file part) as the
// server reads them. Each request runs on a thread with a worker's own stack, so that anything recursive on the
// client's text shows as a stack overflow. Every request must end answered (a status) with a bounded log line; an
// exception other than the server's refusals, a sanitizer report, a hang or a leak is a crash.
//
// Input: the method, a line break, the path, a line break, header lines ("Name: value") up to an empty line, then the
// body.

#include "core/api_error.h"
#include "core/request_router.h"
#include "core/upload_form.h"

#include <httplib.h>

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

namespace {

// Small, so that bodies over it are common.
constexpr std::size_t fuzzBodyLimit = 4096;

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::string_view nextLine(std::string_view &text)
{
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

void serve(std::string_view input)
{
    httplib::Request req;
    req.method = std::string(nextLine(input));
    req.path = std::string(nextLine(input));
    for (std::string_view line = nextLine(input); !line.empty(); line = nextLine(input)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        req.headers.emplace(std::string(line.substr(0, colon)), std::string(value));
    }
    const std::string body(input);

    if (req.has_header("Range") && !httplib::detail::parse_range_header(req.get_header_value("Range"), req.ranges))
        return; // the library answers 416 itself

    const localserver::RequestRouter router(
        localserver::RequestRouter::Handlers{
            [](const std::string &, const std::string &contentType, const httplib::Request &request,
               httplib::Response &res, const httplib::ContentReader &reader) {
                const std::optional<std::string> text = localserver::readBody(request, reader, fuzzBodyLimit);
                res.status = text ? 200 : 413;
                if (!text || !contentType.starts_with("multipart/form-data"))
                    return;
                const std::optional<localserver::UploadForm> form =
                    localserver::readUploadForm(contentType, *text, fuzzBodyLimit / 2);
                if (!form)
                    return;
                if (form->fileTooLarge ? !form->content.empty() : form->content.size() > fuzzBodyLimit / 2)
                    fault("a file part over its limit was kept");
                if (!form->content.empty() &&
                    (form->content.data() < text->data() ||
                     form->content.data() + form->content.size() > text->data() + text->size()))
                    fault("a file part lies outside the body");
            },
            [](const std::string &, const httplib::Request &, httplib::Response &res) { res.status = 200; }},
        fuzzBodyLimit);

    httplib::Response res;
    try {
        if (!router.beforeRouting(req, res)) {
            if (req.path != localserver::RequestRouter::bodyRoute)
                fault("a request left to the library's routing is not on the literal route");
            // The body arrives in pieces, as from a socket.
            const std::size_t piece = 1 + body.size() % 13;
            const httplib::ContentReader reader(
                [&body, piece](const httplib::ContentReceiver &receiver) {
                    for (std::size_t at = 0; at < body.size(); at += piece) {
                        if (!receiver(body.data() + at, std::min(piece, body.size() - at)))
                            return false;
                    }
                    return true;
                },
                [](const httplib::MultipartContentHeader &, const httplib::ContentReceiver &) { return false; });
            router.serveWithBody(req, res, reader);
        }
    } catch (const localserver::ApiError &) {
        res.status = 400;
    }
    if (res.status < 200)
        fault("a request was left unanswered");
    const std::string logged = localserver::loggedRequest(req);
    if (logged.size() > 250)
        fault("a request is logged at length");
    for (const char c : logged) {
        if (static_cast<unsigned char>(c) < 0x20)
            fault("a control byte reaches the log");
    }
}

// One worker thread with a worker's stack size, kept for the whole run: each input is handed to it and waited for.
class Worker {
public:
    Worker()
    {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, localserver::workerStackBytes);
        pthread_t thread;
        if (pthread_create(&thread, &attributes, &Worker::run, this) != 0)
            fault("cannot start a worker thread");
        pthread_attr_destroy(&attributes);
        pthread_detach(thread);
    }

    void serveOne(std::string_view input)
    {
        std::unique_lock lock(m_mutex);
        m_input = input;
        m_pending = true;
        m_wake.notify_all();
        m_wake.wait(lock, [this] { return !m_pending; });
    }

private:
    static void *run(void *self)
    {
        auto *worker = static_cast<Worker *>(self);
        for (;;) {
            std::unique_lock lock(worker->m_mutex);
            worker->m_wake.wait(lock, [worker] { return worker->m_pending; });
            serve(worker->m_input);
            worker->m_pending = false;
            worker->m_wake.notify_all();
        }
        return nullptr;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string_view m_input;
    bool m_pending = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Worker *worker = new Worker;
    worker->serveOne(std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
