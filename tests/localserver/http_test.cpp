// The server's HTTP layer on its own, without sockets: the framing of a connection's bytes into requests (whole or
// in any pieces, which must agree), the memory for replies, and the workers' shares per client.
#include "http/reply_memory.h"
#include "http/request_framer.h"
#include "http/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace localserver::testing {
namespace {

using http::RequestFramer;

// What a connection's bytes frame into: each request whole ("METHOD PATH [body]"), then at most one refusal
// ("refused 400"), as the connection would see them.
struct Framed {
    std::vector<std::string> requests;
    int refusal = 0;
    bool operator==(const Framed &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Framed &framed)
{
    for (const std::string &request : framed.requests)
        out << "[" << request << "] ";
    return out << "refusal " << framed.refusal;
}

// Feeds `bytes` to a framer `piece` bytes at a time (0: all at once), as a connection reads them: what the framer
// takes is dropped, and more is read only when it takes nothing. Each body is kept up to `bodyLimit`.
Framed frame(const std::string &bytes, std::size_t piece, std::size_t bodyLimit, http::FramingLimits limits = {})
{
    RequestFramer framer(limits);
    Framed out;
    std::string pending;
    std::size_t sent = 0;
    for (;;) {
        std::size_t taken = 0;
        if (framer.state() == RequestFramer::State::Head || framer.state() == RequestFramer::State::Body)
            taken = pending.empty() ? 0 : framer.put(pending);
        pending.erase(0, taken);
        switch (framer.state()) {
        case RequestFramer::State::HeadDone:
            framer.takeBody(bodyLimit, true);
            continue;
        case RequestFramer::State::Done: {
            http::Request &request = framer.request();
            out.requests.push_back(request.method + " " + request.path +
                                   (request.body.empty() ? std::string() : " " + request.body));
            framer.start();
            continue;
        }
        case RequestFramer::State::Refused:
            out.refusal = framer.refusal();
            return out;
        case RequestFramer::State::Head:
        case RequestFramer::State::Body:
            break;
        }
        if (taken > 0)
            continue;
        if (sent == bytes.size())
            return out; // the connection has nothing more to say: what is left is not a request
        const std::size_t next = piece == 0 ? bytes.size() - sent : std::min(piece, bytes.size() - sent);
        pending.append(bytes, sent, next);
        sent += next;
    }
}

std::string headers(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "X-" + std::to_string(i) + ": v\r\n";
    return out;
}

// Given a connection's bytes, when they are framed whole and byte by byte, then both give the same requests, a
// body by its length or its chunks, what follows a request is the next one, and every head RFC 9112 tells a server
// to refuse (or that passes the limits) is refused with its status before anything after it is served.
TEST(RequestFramingTest, RequestsAreFramedOrRefusedAsRfc9112Asks)
{
    const std::string get = "GET /varnell/_media/a.jpg HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string smuggled = "POST /varnell/_api/entry/logOut HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}";
    const std::string post = "POST /p HTTP/1.1\r\nHost: x\r\n";
    // "GET /", the path's letters, " HTTP/1.1": 14 bytes and the letters.
    const auto requestLine = [](std::size_t bytes) { return "GET /" + std::string(bytes - 14, 'a') + " HTTP/1.1"; };
    struct Case {
        const char *what;
        std::string bytes;
        Framed framed;
    };
    const std::vector<Case> cases = {
        {"a head alone", get, {{"GET /varnell/_media/a.jpg"}, 0}},
        {"a body by its length, the next request after it",
         post + "Content-Length: 5\r\n\r\nhello" + get,
         {{"POST /p hello", "GET /varnell/_media/a.jpg"}, 0}},
        {"a chunked body with a trailer",
         post + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\nX-T: 1\r\n\r\n" + get,
         {{"POST /p hello", "GET /varnell/_media/a.jpg"}, 0}},
        {"the same length twice", post + "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}", {{"POST /p {}"}, 0}},
        {"a query", "GET /q?a=b HTTP/1.1\r\n\r\n", {{"GET /q"}, 0}},
        {"a request line of 8,192 bytes", requestLine(8192) + "\r\n\r\n", {{"GET /" + std::string(8192 - 14, 'a')}, 0}},
        {"100 header lines", "GET / HTTP/1.1\r\n" + headers(100) + "\r\n", {{"GET /"}, 0}},
        // Framing that two readers could take apart differently: 400, and nothing after it is a request.
        {"Content-Length and Transfer-Encoding",
         post + "Content-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + smuggled,
         {{}, 400}},
        {"Transfer-Encoding and Content-Length",
         post + "Transfer-Encoding: chunked\r\nContent-Length: 4\r\n\r\n0\r\n\r\n" + smuggled,
         {{}, 400}},
        {"two different lengths", post + "Content-Length: 2\r\nContent-Length: 70\r\n\r\n{}" + smuggled, {{}, 400}},
        {"a length with letters", post + "Content-Length: 2abc\r\n\r\n{}" + smuggled, {{}, 400}},
        {"a length with a sign", post + "Content-Length: +2\r\n\r\n{}" + smuggled, {{}, 400}},
        {"a coding other than chunked", post + "Transfer-Encoding: gzip\r\n\r\n" + smuggled, {{}, 400}},
        {"chunked twice in one list", post + "Transfer-Encoding: chunked, chunked\r\n\r\n0\r\n\r\n", {{}, 400}},
        {"chunked, then another coding", post + "Transfer-Encoding: chunked, gzip\r\n\r\n" + smuggled, {{}, 400}},
        {"a header line without a colon", "GET / HTTP/1.1\r\nHost x\r\n\r\n" + smuggled, {{}, 400}},
        {"a blank before the colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", {{}, 400}},
        {"a folded header line", "GET / HTTP/1.1\r\nX-A: b\r\n c\r\n\r\n" + smuggled, {{}, 400}},
        {"a folded line after a tab", "GET / HTTP/1.1\r\nX-A: b\r\n\tc\r\n\r\n", {{}, 400}},
        {"a NUL in a value", std::string("GET / HTTP/1.1\r\nX-A: b\0c\r\n\r\n", 28), {{}, 400}},
        {"a bare CR in a value", "GET / HTTP/1.1\r\nX-A: b\rc\r\n\r\n", {{}, 400}},
        {"bare line feeds", "GET / HTTP/1.1\nHost: x\n\n", {{}, 400}},
        {"a bad chunk size", post + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n", {{}, 400}},
        {"HTTP/2.0", "GET / HTTP/2.0\r\n\r\n", {{}, 400}},
        // Past the limits.
        {"a request line of 8,193 bytes", requestLine(8193) + "\r\n\r\n", {{}, 414}},
        {"a request line that does not end", "GET /" + std::string(20000, 'a'), {{}, 414}},
        {"101 header lines", "GET / HTTP/1.1\r\n" + headers(101) + "\r\n", {{}, 431}},
        {"a head over 32 KiB", "GET / HTTP/1.1\r\nX: " + std::string(33000, 'v') + "\r\n\r\n" + smuggled, {{}, 431}},
        {"a head over 32 KiB that does not end", "GET / HTTP/1.1\r\n" + std::string(40000, 'v'), {{}, 431}},
        {"a body over its limit by its length", post + "Content-Length: 11\r\n\r\nhello world", {{}, 413}},
        {"a chunked body over its limit",
         post + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
         {{}, 413}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(frame(c.bytes, 0, 10), c.framed);
        EXPECT_EQ(frame(c.bytes, 1, 10), c.framed) << "byte by byte";
        EXPECT_EQ(frame(c.bytes, 4096, 10), c.framed) << "in pieces of 4 KiB";
    }
}

// Given a head that stops before its end, then the framer waits for more without refusing, and a head past the
// limit is refused as soon as the byte past it comes, not at the head's end.
TEST(RequestFramingTest, AHeadIsRefusedAsSoonAsItPassesItsLimit)
{
    const http::FramingLimits limits{1024, 100, 256};
    EXPECT_EQ(frame("GET / HTTP/1.1\r\nX: " + std::string(900, 'v'), 0, 10, limits), Framed{});
    EXPECT_EQ(frame("GET / HTTP/1.1\r\nX: " + std::string(1100, 'v'), 0, 10, limits), (Framed{{}, 431}));
    EXPECT_EQ(frame("GET /" + std::string(250, 'p'), 0, 10, limits), Framed{});
    EXPECT_EQ(frame("GET /" + std::string(300, 'p'), 0, 10, limits), (Framed{{}, 414}));
}

// Given a body the route takes none of, when it is dropped, then it is read to its end and not kept, and the next
// request after it is framed; an Expect: 100-continue and the connection's keep-alive are told from the head.
TEST(RequestFramingTest, ADroppedBodyIsReadToItsEndAndNotKept)
{
    RequestFramer framer;
    const std::string bytes = "GET /a HTTP/1.0\r\nContent-Length: 6\r\nExpect: 100-continue\r\n\r\nPOST x"
                              "GET /b HTTP/1.1\r\n\r\n";
    std::size_t taken = framer.put(bytes);
    ASSERT_EQ(framer.state(), RequestFramer::State::HeadDone);
    EXPECT_TRUE(framer.hasBody());
    EXPECT_EQ(framer.announcedLength(), 6u);
    EXPECT_TRUE(framer.expectsContinue());
    EXPECT_FALSE(framer.keepAlive()) << "HTTP/1.0 without keep-alive";
    framer.takeBody(64, false);
    taken += framer.put(std::string_view(bytes).substr(taken));
    ASSERT_EQ(framer.state(), RequestFramer::State::Done);
    EXPECT_EQ(framer.request().body, "");
    EXPECT_EQ(framer.bodyBytes(), 6u);
    framer.start();
    framer.put(std::string_view(bytes).substr(taken));
    ASSERT_EQ(framer.state(), RequestFramer::State::HeadDone);
    EXPECT_EQ(framer.request().path, "/b");
    EXPECT_FALSE(framer.hasBody());
    EXPECT_TRUE(framer.keepAlive());
    // A header sent blank is there, empty; one not sent is not.
    RequestFramer blank;
    blank.put("POST / HTTP/1.1\r\nIdempotency-Key:   \r\n\r\n");
    ASSERT_EQ(blank.state(), RequestFramer::State::HeadDone);
    ASSERT_NE(blank.request().header("idempotency-key"), nullptr);
    EXPECT_EQ(*blank.request().header("idempotency-key"), "");
    EXPECT_EQ(blank.request().header("authorization"), nullptr);
}

// Given replies charged to a memory of 100 bytes, when more is asked for, then the replies that have waited longest
// for their readers are closed first and only as many as needed; a reply that cannot fit beside those being built
// is refused without closing anyone, unless it is already built; bytes of a closed reply are not given back twice.
TEST(ReplyMemoryTest, TheRepliesWaitingLongestAreClosedToMakeRoom)
{
    http::ReplyMemory memory(100);
    std::vector<std::string> closed;
    const auto waiting = [&](std::size_t bytes, std::string name) {
        http::ReplyCharge charge(&memory);
        EXPECT_TRUE(charge.growTo(bytes));
        charge.waitForReader([&closed, name] { closed.push_back(name); });
        return charge;
    };
    http::ReplyCharge first = waiting(40, "first");
    http::ReplyCharge second = waiting(30, "second");
    EXPECT_EQ(memory.held(), 70u);

    http::ReplyCharge building(&memory);
    EXPECT_TRUE(building.growTo(50));
    EXPECT_EQ(closed, std::vector<std::string>{"first"});
    EXPECT_EQ(memory.held(), 80u);

    http::ReplyCharge another(&memory);
    EXPECT_FALSE(another.growTo(60)) << "50 being built and 60 more cannot fit in 100";
    EXPECT_EQ(closed, std::vector<std::string>{"first"}) << "nobody closed for a refusal";
    EXPECT_EQ(another.bytes(), 0u);
    another.forceTo(60);
    EXPECT_EQ(closed, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(memory.held(), 110u) << "a reply already built goes past the bound";

    first.reset();
    second.reset();
    EXPECT_EQ(memory.held(), 110u) << "closed replies were counted back when they were closed";
    building.reset();
    another = http::ReplyCharge();
    EXPECT_EQ(memory.held(), 0u);
    EXPECT_EQ(memory.waitingReplies(), 0u);
}

// Given jobs of one client filling its share of the workers, when another client's job comes after them, then it
// runs at once on a free worker, and no more than the share of the first client's jobs ever run at once.
TEST(WorkerPoolTest, OneClientTakesNoMoreThanItsShareOfTheWorkers)
{
    http::WorkerPool pool(4, 2);
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    int running = 0;
    int mostRunning = 0;
    for (int i = 0; i < 6; ++i) {
        pool.enqueue("127.0.0.2", [&] {
            std::unique_lock lock(mutex);
            mostRunning = std::max(mostRunning, ++running);
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            --running;
        });
    }
    std::atomic<bool> otherRan = false;
    pool.enqueue("127.0.0.1", [&] { otherRan = true; });
    const auto start = std::chrono::steady_clock::now();
    while (!otherRan && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(otherRan) << "the other client waited behind the first one's jobs";
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(running, 2);
        release = true;
    }
    changed.notify_all();
    pool.stop();
    EXPECT_EQ(mostRunning, 2);
}

} // namespace
} // namespace localserver::testing
