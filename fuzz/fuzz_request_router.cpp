// Feeds any bytes to the server's request dispatch as a connection would: the bytes framed into requests by the
// HTTP layer's framer (whole, and again in pieces, which must agree), each head routed by its method and path, its
// body kept or dropped as its route takes it, an upload's file part and a Range header read as the server reads
// them. Each input runs on a thread with a worker's own stack, so that anything recursive on the client's text shows
// as a stack overflow. Every request must end framed or refused, with a bounded log line; framing must never take
// more bytes than it was given, keep a body past its limit, or let a head past its limits through. An exception, a
// sanitizer report, a hang or a leak is a crash.
//
// Input: its first byte chooses the size of the pieces the connection's bytes come in; the rest is those bytes.

#include "core/request_router.h"
#include "core/upload_form.h"
#include "http/exchange.h"
#include "http/request_framer.h"
#include "http/worker_pool.h"

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Small, so that bodies and heads over them are common.
constexpr std::size_t fuzzBodyLimit = 4096;
const localserver::http::FramingLimits fuzzLimits{2048, 16, 512};

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// What one request became, for comparing the framing of the same bytes in different pieces.
std::string outcome(localserver::http::RequestFramer &framer)
{
    using State = localserver::http::RequestFramer::State;
    if (framer.state() == State::Refused)
        return "refused " + std::to_string(framer.refusal());
    const localserver::http::Request &request = framer.request();
    return request.method + " " + request.target + " " + std::to_string(request.headers.size()) + " " +
           std::to_string(request.body.size());
}

void checkRequest(const localserver::http::Request &request, const localserver::Route &route)
{
    const std::string logged = localserver::http::loggedRequest(request.method, request.path);
    if (logged.size() > 250)
        fault("a request is logged at length");
    for (const char c : logged) {
        if (static_cast<unsigned char>(c) < 0x20)
            fault("a control byte reaches the log");
    }
    if (route.kind == localserver::Route::Kind::Media) {
        if (const std::string *range = request.header("range")) {
            localserver::ByteRanges ranges;
            if (localserver::readRangeHeader(*range, ranges) && localserver::fitRanges(ranges, 1000)) {
                std::size_t total = 0;
                for (const auto &[first, last] : ranges) {
                    if (first < 0 || last < first || last >= 1000)
                        fault("a range outside the body");
                    total += static_cast<std::size_t>(last - first + 1);
                }
                if (total > 1000)
                    fault("ranges longer than the body");
            }
        }
    }
    const std::string *type = request.header("content-type");
    if (route.kind != localserver::Route::Kind::Api || !type || !type->starts_with("multipart/form-data"))
        return;
    const std::optional<localserver::UploadForm> form =
        localserver::readUploadForm(*type, request.body, fuzzBodyLimit / 2);
    if (!form)
        return;
    if (form->fileTooLarge ? !form->content.empty() : form->content.size() > fuzzBodyLimit / 2)
        fault("a file part over its limit was kept");
    if (!form->content.empty() &&
        (form->content.data() < request.body.data() ||
         form->content.data() + form->content.size() > request.body.data() + request.body.size()))
        fault("a file part lies outside the body");
}

// The requests the connection's bytes frame into, coming `piece` bytes at a time (0: all at once).
std::vector<std::string> frame(std::string_view bytes, std::size_t piece)
{
    using State = localserver::http::RequestFramer::State;
    localserver::http::RequestFramer framer(fuzzLimits);
    std::vector<std::string> outcomes;
    std::string pending;
    std::size_t sent = 0;
    for (;;) {
        std::size_t taken = 0;
        if (framer.state() == State::Head || framer.state() == State::Body) {
            const std::size_t before = pending.size();
            taken = pending.empty() ? 0 : framer.put(pending);
            if (taken > before)
                fault("the framer took more bytes than it was given");
            if (framer.state() == State::Head && pending.size() - taken > 2 * fuzzLimits.maxHeadBytes)
                fault("a head past its limit is still waited for");
        }
        pending.erase(0, taken);
        switch (framer.state()) {
        case State::HeadDone: {
            const localserver::http::Request &head = framer.request();
            if (head.headers.size() > fuzzLimits.maxHeaderLines)
                fault("a head of too many lines was let through");
            const localserver::Route route = localserver::routeOf(head.method, head.path);
            // An API request keeps its body; anything else has it dropped.
            framer.takeBody(fuzzBodyLimit, route.kind == localserver::Route::Kind::Api);
            continue;
        }
        case State::Done: {
            localserver::http::Request &request = framer.request();
            if (request.body.size() > fuzzBodyLimit || framer.bodyBytes() > fuzzBodyLimit)
                fault("a body past its limit was taken");
            checkRequest(request, localserver::routeOf(request.method, request.path));
            outcomes.push_back(outcome(framer));
            framer.start();
            continue;
        }
        case State::Refused:
            outcomes.push_back(outcome(framer));
            return outcomes;
        case State::Head:
        case State::Body:
            break;
        }
        if (taken > 0)
            continue;
        if (sent == bytes.size())
            return outcomes;
        const std::size_t next = piece == 0 ? bytes.size() - sent : std::min(piece, bytes.size() - sent);
        pending.append(bytes.substr(sent, next));
        sent += next;
    }
}

void serve(std::string_view input)
{
    if (input.empty())
        return;
    const std::size_t piece = 1 + static_cast<unsigned char>(input.front()) % 97;
    const std::string_view bytes = input.substr(1);
    const std::vector<std::string> whole = frame(bytes, 0);
    std::vector<std::string> pieces = frame(bytes, piece);
    // The requests framed must be the same. A faulty head is refused either way, but not always for the same fault:
    // given more bytes at once, the parser may find a fault early in a head that, coming in pieces, is looked at only
    // once its end has come (or passes the head's limit first), or still waits for its end when the bytes run out.
    const auto refused = [](const std::vector<std::string> &outcomes) {
        return !outcomes.empty() && outcomes.back().starts_with("refused");
    };
    if (refused(whole) && pieces.size() + 1 == whole.size())
        pieces.push_back(whole.back());
    if (refused(whole) && refused(pieces) && whole.size() == pieces.size())
        pieces.back() = whole.back();
    if (whole != pieces) {
        const auto print = [](const char *name, const std::vector<std::string> &outcomes) {
            std::fprintf(stderr, "%s:", name);
            for (const std::string &one : outcomes)
                std::fprintf(stderr, " [%s]", one.substr(0, 120).c_str());
            std::fprintf(stderr, "\n");
        };
        print("whole", whole);
        print("in pieces", pieces);
        fault("the same bytes framed differently in pieces");
    }
}

// One worker thread with a worker's stack size, kept for the whole run: each input is handed to it and waited for.
class Worker {
public:
    Worker()
    {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, localserver::http::workerStackBytes);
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
