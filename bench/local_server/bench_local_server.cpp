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
//     page took before (a figure measured on an earlier build, given on the command line).
// Usage: bench_local_server [invoices of the large tenant, default 20000] [page of 1,000 before, ms, default 4650]

#include "core/demo_seed.h"
#include "core/local_server.h"
#include "core/repository.h"
#include "testlib/sale_bodies.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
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
        httplib::Headers headers;
        if (!m_token.empty())
            headers.emplace("authorization", "Bearer " + m_token);
        const auto result = (client ? client : m_client.get())
                                ->Post(("/varnell/_api/" + path).c_str(), headers, body.dump(), "application/json");
        if (!result || (result->status != 200 && result->status != 404)) {
            std::fprintf(stderr, "%s failed: %d %s\n", path.c_str(), result ? result->status : 0,
                         result ? result->body.substr(0, 200).c_str() : "");
            std::exit(1);
        }
        return result->body;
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

    int port() const { return m_port; }

private:
    QTemporaryDir m_dir;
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

} // namespace

int main(int argc, char **argv)
{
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
    }
    return 0;
}
