// The local server under the loads a shop puts on it, each figure a ratio against a reference measured in the same
// run (medians over several rounds; a p99 where clients wait on each other):
//   - keep-alive: the version check over one keep-alive connection of an ordinary client, against a request
//     answered 404 on the same connection (no 40 ms waits for delayed acknowledgements);
//   - slow clients: a ninth client's p99 for the version check while eight clients hold connections open with
//     half-sent headers, against its p99 with nobody else connected;
//   - durability: custom/saveSale with every commit on disk (synchronous=FULL), against commits that may be lost
//     on power loss (synchronous=NORMAL);
//   - scale: a common/getAll page of 20 invoices and a custom/saveSale in a tenant of 20,000 invoices and 30,000
//     units, against the same in a tenant of 200 invoices; and a page of 1,000 invoices against the same page
//     answered by expanding every invoice in memory and filtering there (what a filter the database cannot say
//     still costs, and what every list cost before lists were asked of the database), and against the time the
//     page took before (a figure measured on an earlier build, given on the command line);
//   - the same two tenants (the large one with half as many units again as invoices): a one-unit custom/savePurchase
//     as the purchase cart sends it, and custom/dashboardData, each against the same in the small tenant;
//   - hostile requests: the longest a sale waits while one client sends, one after another, a request the server
//     must refuse or bound (bodies and texts over their limits, a 100,000-digit telephone number, an object of
//     20,000 keys, a page of 1,000, an upload trickling in, failed sign-ins, the largest record it accepts), against
//     the longest sale while that client sends an ordinary request instead; and the sale's extra wait behind the
//     worst record the server accepts (the largest, and one of texts a third of whose characters are written
//     escaped; its shape is printed), as a write holds the one write lock while it stores the record;
//   - a memory limit: the server program started with its address space capped at 1 GB, the large tenant's folder
//     served to 32 clients at once reading pages of 1,000 and saving sales; any 5xx, dropped request or abort there
//     is a failure of the run.
// Usage: bench_local_server [invoices of the large tenant, default 20000] [page of 1,000 before, ms, default 4650]
// Figures are printed, never judged; the exit status is non-zero only when the server failed a request (a 5xx, a
// dropped connection, a wrong answer) or its process ended abnormally.

#include "core/demo_seed.h"
#include "core/local_server.h"
#include "core/process_memory.h"
#include "core/repository.h"
#include "testlib/sale_bodies.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using localserver::Json;
using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// A vendor's purchase bill of one unit of the product model `productId` in the colour `colourId`, with `sku`, at
// 1000 with 18 % GST included, from the supplier with `contact` and `name`, dated 2026-12-14: the keys the purchase
// cart sends.
Json oneUnitPurchase(const std::string &productId, const std::string &colourId, const std::string &sku,
                     const std::string &contact, const std::string &name)
{
    const Json line = {{"product", productId}, {"pcolor", colourId},         {"sku", sku},
                       {"gstPercent", 18},     {"basicPrice", 847.46},       {"gstAmount", 152.54},
                       {"costPrice", 1000},    {"purchaseSource", "Vendor"}, {"trueValue", 1000}};
    return Json{{"skipMiddleWare", true},
                {"finalCart", Json::array({line})},
                {"finalQty", 1},
                {"finalBasicPrice", 847.46},
                {"finalGstAmount", 152.54},
                {"finalSubTotal", 1000},
                {"finalNetAmount", 1000},
                {"finalRoundOff", "0.0"},
                {"gstType", "SGST"},
                {"memberType", "Vendor"},
                {"invDate", "2026-12-14"},
                {"invNumber", "B/" + sku},
                {"invDiscount", 0},
                {"invAddCharges", 0},
                {"memberContactHelp", contact},
                {"memberNameHelp", name},
                {"memberAddress", "12 Mall Road"},
                {"memberCityHelp", "Ludhiana"},
                {"memberState", "Punjab"},
                {"memberContact", contact},
                {"memberName", name},
                {"memberCity", "Ludhiana"},
                {"transDate", "2026-12-14"},
                {"barterDate", "2026-12-14"}};
}

// A functional failure: the run ends with a non-zero status.
[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    std::fflush(stdout);
    std::exit(1);
}

// The status and body of one request; status 0 when no reply came.
struct Answer {
    int status = 0;
    std::string body;
};

Answer answerOf(const httplib::Result &result)
{
    return result ? Answer{result->status, result->body} : Answer{};
}

// A server on a fresh folder with the demo tenant, served by a background thread.
class Server {
public:
    explicit Server(bool durable)
    {
        localserver::ServerConfig config;
        config.dataDir = m_dir.path().toStdString();
        config.demo = true;
        config.durableCommits = durable;
        m_server = std::make_unique<localserver::LocalServer>(config);
        m_port = m_server->bind();
        m_thread = std::thread([this] { m_server->run(); });
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_port);
        m_client->set_read_timeout(300, 0);
        m_token = Json::parse(post("entry/signIn", Json{{"countryCode", localserver::demo::countryCode},
                                                        {"regContact", localserver::demo::masterContact},
                                                        {"loginUserName", localserver::demo::demoUser},
                                                        {"loginPassword", localserver::demo::demoPassword}}))["data"];
    }
    ~Server()
    {
        m_client.reset();
        m_server->stop();
        m_thread.join();
    }

    std::string post(const std::string &path, const Json &body, httplib::Client *client = nullptr)
    {
        const Answer answer = send(path, body.dump(), client);
        if (answer.status != 200 && answer.status != 404)
            fail(path + ": " + std::to_string(answer.status) + " " + answer.body.substr(0, 200));
        return answer.body;
    }

    // A request whose refusal is expected: only a failure of the server (no reply, a 5xx) ends the run.
    Answer attempt(const std::string &path, const std::string &text, httplib::Client &client)
    {
        const Answer answer = send(path, text, &client);
        if (answer.status == 0 || answer.status >= 500)
            fail(path + ": " + std::to_string(answer.status) + " " + answer.body.substr(0, 200));
        return answer;
    }

    Answer send(const std::string &path, const std::string &text, httplib::Client *client = nullptr)
    {
        httplib::Headers headers;
        if (!m_token.empty())
            headers.emplace("authorization", "Bearer " + m_token);
        return answerOf((client ? client : m_client.get())
                            ->Post(("/varnell/_api/" + path).c_str(), headers, text, "application/json"));
    }

    // Grows the demo tenant to `invoices` sale invoices of one unit each and `units` units, by copying the demo's
    // own invoices and units under new ids, straight into the database.
    void grow(int invoices, int units)
    {
        std::lock_guard lock(m_server->mutex());
        localserver::Transaction tx(m_server->store());
        localserver::Repository repo(m_server->store(), localserver::demo::tenantName, 0);
        const std::vector<Json> invoiceTemplates = repo.stored("SaleInvoice");
        const std::vector<Json> unitTemplates = repo.stored("PurchaseStock");
        std::int64_t number = 0;
        for (const Json &invoice : invoiceTemplates)
            number = std::max(number, invoice.value("invNumber", std::int64_t{0}));
        int unitCount = static_cast<int>(unitTemplates.size());
        int invoiceCount = static_cast<int>(invoiceTemplates.size());
        for (std::size_t k = 0; invoiceCount < invoices || unitCount < units; ++k) {
            Json unit = unitTemplates[k % unitTemplates.size()];
            unit["_id"] = repo.newId();
            unit["sku"] = "BENCH" + std::to_string(1000000 + k);
            const bool sold = invoiceCount < invoices;
            unit["currentStatus"] = sold ? "soldOut" : "inStock";
            m_server->store().putDocument(localserver::demo::tenantName, "PurchaseStock", unit);
            ++unitCount;
            if (!sold)
                continue;
            Json invoice = invoiceTemplates[k % invoiceTemplates.size()];
            invoice["_id"] = repo.newId();
            invoice["invNumber"] = ++number;
            invoice["invNumberDisplay"] = "DM/" + std::to_string(number);
            invoice["stock"] = Json::array({unit["_id"]});
            invoice["finalQty"] = 1;
            invoice["status"] = 1;
            m_server->store().putDocument(localserver::demo::tenantName, "SaleInvoice", invoice);
            ++invoiceCount;
        }
        tx.commit();
    }

    std::vector<Json> inStockUnits(int count)
    {
        const Json reply = Json::parse(
            post("common/getAll", Json{{"useModel", "PurchaseStock"},
                                       {"useWhere", {{"currentStatus", "inStock"}, {"status", 1}, {"gstPercent", 18}}},
                                       {"useLimit", count}}));
        std::vector<Json> units;
        for (const Json &unit : reply["data"]["docs"])
            units.push_back(unit);
        return units;
    }

    // Median time of custom/saveSale of one unit, over the given units.
    double saveSaleMillis(const std::vector<Json> &units)
    {
        std::vector<double> times;
        int n = 0;
        for (const Json &unit : units) {
            const Json body = sale_bodies::oneUnitSale(unit, "90000300" + std::to_string(10 + n++ % 80), "Bench Buyer");
            const auto start = Clock::now();
            post("custom/saveSale", body);
            times.push_back(millisSince(start));
        }
        return percentile(times, 0.5);
    }

    // where: the empty filter, or one only the reply form answers (through the embedded member).
    double pageMillis(int limit, int rounds, bool inMemory = false)
    {
        const Json where = inMemory ? Json{{"memberId._id", {{"$ne", ""}}}} : Json::object();
        const Json body = {{"useModel", "SaleInvoice"},
                           {"useWhere", where},
                           {"useSort", {{"invNumber", -1}}},
                           {"useLimit", limit},
                           {"usePage", 1}};
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i) {
            const auto start = Clock::now();
            post("common/getAll", body);
            times.push_back(millisSince(start));
        }
        return percentile(times, 0.5);
    }

    // Median time of a one-unit custom/savePurchase as the purchase cart sends it, over `rounds` bills of new SKUs
    // from one supplier (the first bill, which adds the supplier, is not timed).
    double savePurchaseMillis(int rounds)
    {
        if (m_productId.empty()) {
            const Json models = Json::parse(post(
                "common/getAll", Json{{"useModel", "ProductModel"}, {"useWhere", {{"status", 1}}}, {"useLimit", 50}}));
            for (const Json &model : models["data"]["docs"]) {
                const Json &colours = model["pcolors"];
                if (colours.empty())
                    continue;
                m_productId = model["_id"];
                m_colourId =
                    colours[0].is_object() ? colours[0]["_id"].get<std::string>() : colours[0].get<std::string>();
                break;
            }
            if (m_productId.empty())
                fail("the demo tenant has no product model with a colour");
        }
        std::vector<double> times;
        for (int i = 0; i <= rounds; ++i) {
            const std::string sku = "BPUR" + std::to_string(m_port) + "X" + std::to_string(m_purchases++);
            const Json body = oneUnitPurchase(m_productId, m_colourId, sku, "9000050001", "Bench Distributors");
            const auto start = Clock::now();
            const Json reply = Json::parse(post("custom/savePurchase", body));
            if (i > 0)
                times.push_back(millisSince(start));
            if (!reply["data"].contains("_id"))
                fail("custom/savePurchase saved no invoice: " + reply.dump().substr(0, 200));
        }
        return percentile(times, 0.5);
    }

    // Median time of custom/dashboardData.
    double dashboardMillis(int rounds)
    {
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i) {
            const auto start = Clock::now();
            const Json reply = Json::parse(post("custom/dashboardData", Json::object()));
            times.push_back(millisSince(start));
            if (!reply["data"]["visitGraph"].is_array() || reply["data"]["visitGraph"].size() != 8)
                fail("custom/dashboardData: no graph of 8 days: " + reply.dump().substr(0, 200));
        }
        return percentile(times, 0.5);
    }

    int port() const { return m_port; }
    std::string dataDir() const { return m_dir.path().toStdString(); }
    const std::string &token() const { return m_token; }

private:
    QTemporaryDir m_dir;
    std::string m_productId;
    std::string m_colourId;
    int m_purchases = 0;
    std::unique_ptr<localserver::LocalServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::unique_ptr<httplib::Client> m_client;
    std::string m_token;
};

// Times of `rounds` requests of `path` over one keep-alive connection of an ordinary client.
std::vector<double> keepAliveTimes(Server &server, const std::string &path, int rounds)
{
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        const auto result = client.Post(("/varnell/_api/" + path).c_str(), "{}", "application/json");
        if (!result)
            std::exit(1);
        times.push_back(millisSince(start));
    }
    return times;
}

// A connection that has sent half of its headers and then waits.
int holdConnection(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        std::exit(1);
    const std::string partial = "POST /varnell/_api/common/getAll HTTP/1.1\r\nHo";
    ::send(fd, partial.data(), partial.size(), MSG_NOSIGNAL);
    return fd;
}

void row(const char *what, double measured, double reference, const char *target)
{
    std::printf("%-58s %9.2f ms  %9.2f ms  %6.2fx  (%s)\n", what, measured, reference, measured / reference, target);
}

// A connection that sends an upload of a small picture in pieces, a tenth of a second apart, as a client on a poor
// line would; returns the reply's status.
int trickleUpload(int port, const std::string &token)
{
    const std::string boundary = "benchboundary7d1f";
    const std::string body = "--" + boundary +
                             "\r\nContent-Disposition: form-data; name=\"mediaFile\"; filename=\"face.png\"\r\n"
                             "Content-Type: image/png\r\n\r\n" +
                             std::string(20000, 'p') + "\r\n--" + boundary + "--\r\n";
    const std::string head = "POST /varnell/_api/common/media/profilePicture HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Authorization: Bearer " +
                             token + "\r\nContent-Type: multipart/form-data; boundary=" + boundary +
                             "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        fail("cannot connect for the slow upload");
    ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    const std::size_t pieces = 8;
    const std::size_t piece = (body.size() + pieces - 1) / pieces;
    for (std::size_t at = 0; at < body.size(); at += piece) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::send(fd, body.data() + at, std::min(piece, body.size() - at), MSG_NOSIGNAL);
    }
    std::string reply;
    char buffer[4096];
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    const std::size_t space = reply.find(' ');
    return space == std::string::npos ? 0 : std::atoi(reply.c_str() + space + 1);
}

// The longest a sale waited, over sales sent one after another while another client sends `hostile` again and
// again for at least `minimum` (and once at the least).
double longestSaleDuring(Server &server, std::vector<Json> &units, const std::function<void()> &hostile,
                         std::chrono::milliseconds minimum)
{
    std::atomic<bool> done = false;
    std::thread other([&] {
        const auto end = Clock::now() + minimum;
        do
            hostile();
        while (Clock::now() < end);
        done = true;
    });
    double longest = 0;
    int sales = 0;
    while (!done || sales < 3) {
        if (units.empty())
            fail("the large tenant ran out of units in stock for the sales behind hostile requests");
        longest = std::max(longest, server.saveSaleMillis({units.back()}));
        units.pop_back();
        ++sales;
        // A counter's pace rather than a flood, so that the tenant's stock lasts the run.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    other.join();
    return longest;
}

// Each hostile request's longest sale against the longest sale while another client sends the version check, an
// ordinary request, the same way (so that both see the machine's own noise alike); and the worst difference.
void hostileRequests(Server &server)
{
    std::vector<Json> units = server.inStockUnits(700);
    double ordinary = 0;
    {
        httplib::Client client("127.0.0.1", server.port());
        ordinary = longestSaleDuring(
            server, units, [&] { server.attempt("common/getSoftwareVersion", "{}", client); },
            std::chrono::milliseconds(300));
    }
    const auto body = [](const Json &json) { return json.dump(); };
    const auto bigText = [](std::size_t bytes) {
        return R"({"useModel": "SingleValue", "useData": {"valueType": "brand", "remarks": ")" +
               std::string(bytes, 'x') + R"("}})";
    };
    Json twentyThousandKeys = Json::object();
    for (int i = 0; i < 20000; ++i)
        twentyThousandKeys["field" + std::to_string(i)] = Json{{"$regex", "a"}};
    // The largest record a write keeps: texts each within their limit, together just under a record's 1,048,576
    // bytes (with the keys the server adds).
    Json largeRecord = Json{{"valueType", "brand"}, {"valueName", "Bench large record"}};
    for (int i = 0; i < 16; ++i)
        largeRecord["note" + std::to_string(i)] = std::string(65000, 'x');
    const std::string largeInsert = body(Json{{"useModel", "SingleValue"}, {"useData", largeRecord}});
    if (const Answer kept = server.send("common/insertOne", largeInsert); kept.status != 200)
        fail("the largest record was not kept: " + std::to_string(kept.status) + " " + kept.body.substr(0, 200));
    // The worst record the server accepts for the work under the write lock: as many texts as fit, each of quotation
    // marks between short runs of letters, so that a third of its characters are written escaped. (Line breaks would
    // be escaped the same, but one-line fields such as a member's name refuse them.)
    const std::string escapedText = [] {
        std::string text;
        while (text.size() + 3 <= 54000)
            text += "xx\"";
        return text;
    }();
    Json escapedRecord = Json{{"valueType", "brand"}, {"valueName", "Bench escaped record"}};
    for (int i = 0; i < 13; ++i)
        escapedRecord["note" + std::to_string(i)] = escapedText;
    const std::string escapedInsert = body(Json{{"useModel", "SingleValue"}, {"useData", escapedRecord}});
    if (const Answer kept = server.send("common/insertOne", escapedInsert); kept.status != 200)
        fail("the escaped record was not kept: " + std::to_string(kept.status) + " " + kept.body.substr(0, 200));
    // The same texts on a new customer each time (a member write also checks its contact against the others).
    int customers = 0;
    const auto escapedCustomer = [&] {
        Json customer = Json{{"memberType", "Customer"}, {"memberContact", std::to_string(9100000000LL + customers++)}};
        for (const char *key : {"memberName", "memberAddress", "memberCity", "memberCountry", "memberEmail",
                                "memberGst", "memberMarital", "memberOccupation", "memberAdditionalContact",
                                "memberBloodGp", "memberState", "memberRemarks", "memberPincode"})
            customer[key] = escapedText;
        return body(Json{{"useModel", "MemberInfo"}, {"useData", customer}});
    };
    std::printf("worst record shape: 13 texts of %zu characters (\"xx\" and a quotation mark, repeated), %zu bytes of "
                "JSON once escaped, as a brand and as a new customer\n",
                escapedText.size(), escapedRecord.dump().size());
    struct Hostile {
        const char *name;
        std::string path;
        std::string text; // empty: `send` sends it
        std::function<void(httplib::Client &)> send;
    };
    const std::vector<Hostile> requests = {
        {"telephone number of 100,000 digits",
         "phoneVerification/sendCode",
         body(Json{{"phoneNumber", "+91" + std::string(100000, '9')}}),
         {}},
        {"body of 40 MB, over the limit", "common/insertOne", bigText(40u << 20), {}},
        {"text of 2 MB, over its limit", "common/insertOne", bigText(2u << 20), {}},
        {"object of 20,000 keys",
         "common/getAll",
         body(Json{{"useModel", "SingleValue"}, {"useWhere", twentyThousandKeys}}),
         {}},
        {"largest record kept (1 MB)", "common/insertOne", largeInsert, {}},
        {"record of escaped texts kept (0.9 MB)", "common/insertOne", escapedInsert, {}},
        {"customer of escaped texts kept (0.9 MB)",
         {},
         {},
         [&](httplib::Client &client) {
             if (const Answer kept = server.attempt("common/insertOne", escapedCustomer(), client); kept.status != 200)
                 fail("the escaped customer was not kept: " + std::to_string(kept.status) + " " +
                      kept.body.substr(0, 200));
         }},
        {"page of 1,000 invoices",
         "common/getAll",
         body(Json{{"useModel", "SaleInvoice"}, {"useSort", {{"invNumber", -1}}}, {"useLimit", 1000}, {"usePage", 1}}),
         {}},
        {"failed sign-in",
         "entry/signIn",
         body(Json{{"countryCode", localserver::demo::countryCode},
                   {"regContact", localserver::demo::masterContact},
                   {"loginUserName", "intruder"},
                   {"loginPassword", "not-the-password"}}),
         {}},
        {"upload trickling in over 0.8 s",
         {},
         {},
         [&server](httplib::Client &) {
             const int status = trickleUpload(server.port(), server.token());
             if (status == 0 || status >= 500)
                 fail("slow upload: " + std::to_string(status));
         }},
    };
    double worst = 0;
    double behindLargest = 0;
    for (const Hostile &request : requests) {
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(120, 0);
        client.set_write_timeout(120, 0);
        const auto hostile = [&] {
            if (request.send)
                request.send(client);
            else
                server.attempt(request.path, request.text, client);
        };
        const double longest = longestSaleDuring(server, units, hostile, std::chrono::milliseconds(300));
        worst = std::max(worst, longest - ordinary);
        if (request.text == largeInsert || request.text == escapedInsert ||
            std::string_view(request.name).starts_with("customer of escaped"))
            behindLargest = std::max(behindLargest, longest);
        char label[96];
        std::snprintf(label, sizeof label, "saveSale behind: %s", request.name);
        row(label, longest, ordinary, "at most 50 ms more");
    }
    std::printf("%-58s %9.2f ms  %23s  (%s)\n", "saveSale: longest wait behind one hostile request", worst, "",
                "at most 50 ms");
    // The figure, and the ratio of the sale's longest time behind the largest record to its longest time behind an
    // ordinary request.
    std::printf("%-58s %9.2f ms  %9.2f ms  %6.2fx  (%s)\n", "saveSale: extra wait behind the worst record kept",
                behindLargest - ordinary, ordinary, behindLargest / ordinary, "at most 50 ms");
}

// A figure of /proc/<pid>/status ("VmPeak", "VmHWM") in MB; -1 when it cannot be read.
long processMegabytes(pid_t pid, const std::string &key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(key + ":"))
            return std::atol(line.c_str() + key.size() + 1) / 1024;
    }
    return -1;
}

// The server program on `dataDir` in a process of its own whose address space is capped at `capBytes`, answering
// `clients` clients at once, each reading pages of 1,000 invoices and saving sales for `rounds` rounds. Any 5xx,
// request without a reply or abnormal end of the server fails the run.
void memoryLimitedRun(const std::string &dataDir, std::size_t capBytes, int clients, int rounds)
{
    QTemporaryDir scratch;
    const std::string errors = scratch.path().toStdString() + "/server-stderr.txt";
    int out[2];
    if (::pipe(out) != 0)
        fail("pipe");
    const pid_t pid = ::fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        const rlimit cap{capBytes, capBytes};
        ::setrlimit(RLIMIT_AS, &cap);
        ::dup2(out[1], STDOUT_FILENO);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, STDERR_FILENO);
        ::close(out[0]);
        ::execl(VARNELL_LOCALSERVER_PROGRAM, VARNELL_LOCALSERVER_PROGRAM, "--data", dataDir.c_str(), "--port", "0",
                static_cast<char *>(nullptr));
        std::_Exit(127);
    }
    ::close(out[1]);
    // The port the program prints once it listens.
    int port = 0;
    {
        std::string printed;
        char buffer[256];
        for (ssize_t got; port == 0 && (got = ::read(out[0], buffer, sizeof buffer)) > 0;) {
            printed.append(buffer, static_cast<std::size_t>(got));
            const std::size_t at = printed.find("listening on 127.0.0.1:");
            if (at != std::string::npos && printed.find('\n', at) != std::string::npos)
                port = std::atoi(printed.c_str() + at + 23);
        }
    }
    if (port == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        fail("the server program under a 1 GB address space did not start (status " + std::to_string(status) +
             "); see its errors above");
    }
    httplib::Client first("127.0.0.1", port);
    first.set_read_timeout(120, 0);
    const Answer signedIn = answerOf(first.Post("/varnell/_api/entry/signIn",
                                                Json{{"countryCode", localserver::demo::countryCode},
                                                     {"regContact", localserver::demo::masterContact},
                                                     {"loginUserName", localserver::demo::demoUser},
                                                     {"loginPassword", localserver::demo::demoPassword}}
                                                    .dump(),
                                                "application/json"));
    if (signedIn.status != 200)
        fail("sign-in to the memory-limited server: " + std::to_string(signedIn.status));
    const httplib::Headers headers = {
        {"authorization", "Bearer " + Json::parse(signedIn.body)["data"].get<std::string>()}};
    const Answer stock =
        answerOf(first.Post("/varnell/_api/common/getAll", headers,
                            Json{{"useModel", "PurchaseStock"},
                                 {"useWhere", {{"currentStatus", "inStock"}, {"status", 1}, {"gstPercent", 18}}},
                                 {"useLimit", clients * rounds}}
                                .dump(),
                            "application/json"));
    if (stock.status != 200)
        fail("units of the memory-limited server: " + std::to_string(stock.status));
    const Json units = Json::parse(stock.body)["data"]["docs"];
    if (units.size() < static_cast<std::size_t>(clients * rounds))
        fail("the large tenant has too few units in stock for the memory-limited run");

    const std::string page =
        Json{{"useModel", "SaleInvoice"}, {"useSort", {{"invNumber", -1}}}, {"useLimit", 1000}, {"usePage", 1}}.dump();
    std::mutex faultsMutex;
    std::vector<std::string> faults;
    std::atomic<int> answered = 0;
    std::vector<double> times;
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(300, 0);
            std::vector<double> own;
            for (int r = 0; r < rounds; ++r) {
                const auto check = [&](const char *what, const httplib::Result &result, const auto began) {
                    own.push_back(millisSince(began));
                    const Answer answer = answerOf(result);
                    if (answer.status == 200) {
                        ++answered;
                        return;
                    }
                    std::lock_guard lock(faultsMutex);
                    faults.push_back(std::string(what) + ": " + std::to_string(answer.status) + " " +
                                     answer.body.substr(0, 120));
                };
                auto began = Clock::now();
                check("page of 1,000", client.Post("/varnell/_api/common/getAll", headers, page, "application/json"),
                      began);
                const Json sale = sale_bodies::oneUnitSale(units[static_cast<std::size_t>(c * rounds + r)],
                                                           "90000400" + std::to_string(10 + c), "Bench Buyer");
                began = Clock::now();
                check("saveSale",
                      client.Post("/varnell/_api/custom/saveSale", headers, sale.dump(), "application/json"), began);
            }
            std::lock_guard lock(faultsMutex);
            times.insert(times.end(), own.begin(), own.end());
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const double wall = millisSince(start);
    const long peak = processMegabytes(pid, "VmPeak");
    const long resident = processMegabytes(pid, "VmHWM");
    int status = 0;
    const bool ended = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, &status, 0);
    }
    ::close(out[0]);
    std::ifstream errorText(errors);
    std::stringstream logged;
    logged << errorText.rdbuf();
    const bool aborted = ended || (WIFSIGNALED(status) && WTERMSIG(status) != SIGTERM) ||
                         (WIFEXITED(status) && WEXITSTATUS(status) != 0) ||
                         logged.str().find("terminate") != std::string::npos;
    char label[96];
    std::snprintf(label, sizeof label, "%d clients, address space capped at %zu MB", clients, capBytes >> 20);
    std::printf("%-58s %9.2f ms  p99 %9.2f ms  %d of %d answered, %zu failed, %s  (no 5xx, no abort)\n", label, wall,
                percentile(times, 0.99), answered.load(), clients * rounds * 2, faults.size(),
                aborted ? "server ABORTED" : "server alive");
    std::printf("%-58s %6ld MB   %9ld MB  (address space and resident peaks)\n", "  server's peaks", peak, resident);
    if (!faults.empty() || aborted) {
        for (std::size_t i = 0; i < faults.size() && i < 10; ++i)
            std::fprintf(stderr, "  %s\n", faults[i].c_str());
        const std::string text = logged.str();
        std::fprintf(stderr, "  server's last errors: %s\n",
                     text.substr(text.size() > 2000 ? text.size() - 2000 : 0).c_str());
        fail("the memory-limited server failed requests or ended abnormally");
    }
}

} // namespace

int main(int argc, char **argv)
{
    localserver::configureProcessMemory();
    const int largeInvoices = argc > 1 ? std::atoi(argv[1]) : 20000;
    const double pageBefore = argc > 2 ? std::atof(argv[2]) : 4650.0;
    int qtArgc = 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(qtArgc, argv);
    std::printf("%-58s %12s  %12s  %7s\n", "", "measured", "reference", "ratio");

    {
        Server server(true);
        const std::vector<double> version = keepAliveTimes(server, "common/getSoftwareVersion", 200);
        const std::vector<double> missing = keepAliveTimes(server, "common/noSuchEndpoint", 200);
        row("keep-alive version check vs 404 (median)", percentile(version, 0.5), percentile(missing, 0.5),
            "at most 2x");
        row("keep-alive version check p99 vs 404 p99", percentile(version, 0.99), percentile(missing, 0.99),
            "no 40 ms waits");

        const std::vector<double> idle = keepAliveTimes(server, "common/getSoftwareVersion", 300);
        std::vector<int> held;
        for (int i = 0; i < 8; ++i)
            held.push_back(holdConnection(server.port()));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::vector<double> busy = keepAliveTimes(server, "common/getSoftwareVersion", 300);
        for (const int fd : held)
            ::close(fd);
        row("ninth client p99 with 8 slow clients vs idle p99", percentile(busy, 0.99), percentile(idle, 0.99),
            "at most 3x");
    }

    {
        Server durable(true);
        Server lax(false);
        const std::vector<Json> durableUnits = durable.inStockUnits(40);
        const std::vector<Json> laxUnits = lax.inStockUnits(40);
        // Interleaved halves, so that neither server has the machine to itself.
        const auto half = [](const std::vector<Json> &units, int part) {
            return std::vector<Json>(units.begin() + part * 20, units.begin() + (part + 1) * 20);
        };
        const double full =
            (durable.saveSaleMillis(half(durableUnits, 0)) + durable.saveSaleMillis(half(durableUnits, 1))) / 2;
        const double normal = (lax.saveSaleMillis(half(laxUnits, 0)) + lax.saveSaleMillis(half(laxUnits, 1))) / 2;
        row("saveSale, synchronous=FULL vs NORMAL (median)", full, normal, "the cost of durable commits");
    }

    {
        Server small(true);
        small.grow(200, 400);
        Server large(true);
        large.grow(largeInvoices, largeInvoices * 3 / 2);
        const double smallPage = small.pageMillis(20, 15);
        const double largePage = large.pageMillis(20, 15);
        char label[96];
        std::snprintf(label, sizeof label, "getAll page of 20, %d vs 200 invoices", largeInvoices);
        row(label, largePage, smallPage, "at most 2x");
        const double smallSave = small.saveSaleMillis(small.inStockUnits(15));
        const double largeSave = large.saveSaleMillis(large.inStockUnits(15));
        std::snprintf(label, sizeof label, "saveSale, %d vs 200 invoices", largeInvoices);
        row(label, largeSave, smallSave, "at most 1.5x");
        const double thousand = large.pageMillis(1000, 5);
        std::snprintf(label, sizeof label, "getAll page of 1000 vs page of 20, %d invoices", largeInvoices);
        row(label, thousand, largePage, "what 980 more invoices cost");
        std::snprintf(label, sizeof label, "getAll page of 1000 vs expanded in memory, %d inv.", largeInvoices);
        row(label, thousand, large.pageMillis(1000, 1, true), "at most 0.2x: 5x faster");
        row("getAll page of 1000 vs the figure given as before", thousand, pageBefore, "at most 0.2x: 5x faster");

        const double smallPurchase = small.savePurchaseMillis(15);
        const double largePurchase = large.savePurchaseMillis(15);
        std::snprintf(label, sizeof label, "savePurchase of 1 unit, %d / %d units vs 200 / 400", largeInvoices,
                      largeInvoices * 3 / 2);
        row(label, largePurchase, smallPurchase, "at most 2x");
        const double smallDashboard = small.dashboardMillis(9);
        const double largeDashboard = large.dashboardMillis(9);
        std::snprintf(label, sizeof label, "dashboardData, %d vs 200 invoices", largeInvoices);
        row(label, largeDashboard, smallDashboard, "at most 2x");

        hostileRequests(large);
        // The large tenant's folder, served by the server program in a process of its own.
        memoryLimitedRun(large.dataDir(), std::size_t{1} << 30, 32, largeInvoices >= 20000 ? 3 : 1);
    }
    return 0;
}
