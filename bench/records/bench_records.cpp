// Reads one page of 1500 sale invoices (about 5 MB, generated the same way on every run) and prints:
//   - the CPU instructions of the full strict parse into SaleInvoice records divided by those of
//     QJsonDocument::fromJson alone on the same text, both counted in the same run;
//   - records read per second (wall clock, best of several rounds);
//   - the heap bytes the 1500 records hold.
//
// Instructions are counted with the CPU's counter through perf_event_open when the kernel allows it. Otherwise the
// program runs itself again under callgrind, marks the two parses with client requests and reads callgrind's totals.
// Usage: bench_records [--callgrind]  (force the callgrind method)

#include "dataModels/sale_invoice.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonDocument>

#include <nlohmann/json.hpp>

#include <valgrind/callgrind.h>

#include <linux/perf_event.h>
#include <malloc.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/random.h"

namespace {

constexpr int kInvoices = 1500;
// Marks the process that valgrind runs: main sees the variable and only runs the instrumented
// parses.
constexpr const char *kChildEnv = "VARNELL_BENCH_CALLGRIND_CHILD";

// A 24-character lowercase hex id, shaped like the ids in the page.
std::string hexId(bench_support::Random &random)
{
    // The index from random.below(16) must stay within the 16 digits.
    static const char kDigits[] = "0123456789abcdef";
    std::string id(24, '0');
    for (char &c : id)
        c = kDigits[random.below(16)];
    return id;
}

// Produces stamps such as "2024-03-07T14:05:09.042Z"; with utc false the trailing Z is dropped, as
// purchaseDate uses.
std::string stamp(bench_support::Random &random, bool utc = true)
{
    // Sized for the widest value each field's type could print, so the compiler can prove nothing is cut.
    char text[96];
    std::snprintf(text, sizeof text, "2024-%02d-%02dT%02d:%02d:%02d.%03d%s", 1 + random.below(12), 1 + random.below(28),
                  random.below(24), random.below(60), random.below(60), random.below(1000), utc ? "Z" : "");
    return text;
}

// A small named-value record (brand, colour, finance company) with fixed status and empty image
// fields.
nlohmann::ordered_json valueEntry(bench_support::Random &random, const char *type, const std::string &name)
{
    return {{"_id", hexId(random)},       {"valueType", type},
            {"valueName", name},          {"remarks", random.below(4) == 0 ? "imported" : ""},
            {"profileImage", ""},         {"status", 1},
            {"createdAt", stamp(random)}, {"updatedAt", stamp(random)}};
}

// Contact, address, email and name are derived from n, so each customer differs: n = 2 gives
// contact 9000015838 and "Customer 2".
nlohmann::ordered_json member(bench_support::Random &random, int n)
{
    return {{"_id", hexId(random)},
            {"memberContact", std::to_string(9000000000LL + n * 7919)},
            {"memberType", "Customer"},
            {"status", 1},
            {"createdAt", stamp(random)},
            {"isNotInterested", random.below(2) == 0},
            {"memberAdditionalContact", ""},
            {"memberAddress", "Shop " + std::to_string(n % 97) + ", Market Road"},
            {"memberAnniversary", stamp(random)},
            {"memberBloodGp", "O+"},
            {"memberCity", "Pune"},
            {"memberCountry", "India"},
            {"memberDob", stamp(random)},
            {"memberEmail", "customer" + std::to_string(n) + "@example.com"},
            {"memberGst", random.below(3) == 0 ? "27ABCDE1234F1Z5" : ""},
            {"memberMarital", "Single"},
            {"memberName", "Customer " + std::to_string(n)},
            {"memberOccupation", ""},
            {"memberPassword", "$2b$10$0123456789abcdefghijkl"},
            {"memberQuery", ""},
            {"memberState", "Maharashtra"},
            {"profileImage", ""},
            {"updatedAt", stamp(random)}};
}

// One stock line, nesting a product that itself nests a product type and a brand entry, with a
// colour entry beside it.
nlohmann::ordered_json line(bench_support::Random &random, int n)
{
    static const char *const kBrands[] = {"Orvane", "Tellmo", "Kesari", "Nuvio"};
    static const char *const kColours[] = {"Midnight Black", "Ocean Blue", "Silver", "Forest Green"};
    // The brand is chosen once and used both in the brand entry and in the model name.
    const std::string brand = kBrands[random.below(4)];
    nlohmann::ordered_json type = {{"useInPreOwned", random.below(2) == 0},
                                   {"_id", hexId(random)},
                                   {"typeName", "Mobile Phone"},
                                   {"hsn", "85171300"},
                                   {"gstPercent", 18},
                                   {"profileImage", ""},
                                   {"status", 1},
                                   {"createdAt", stamp(random)},
                                   {"updatedAt", stamp(random)}};
    nlohmann::ordered_json product = {{"_id", hexId(random)},
                                      {"productType", std::move(type)},
                                      {"brand", valueEntry(random, "brand", brand)},
                                      {"pcolors", {hexId(random), hexId(random)}},
                                      {"modelName", brand + " Note " + std::to_string(n % 20)},
                                      {"modelNumber", "N" + std::to_string(n % 20) + "-8/128"},
                                      {"dealerPrice", random.price(8000, 20000)},
                                      {"sellingPrice", random.price(9000, 25000)},
                                      {"minQty", 5},
                                      {"profileImage", ""},
                                      {"status", 1},
                                      {"createdAt", stamp(random)},
                                      {"updatedAt", stamp(random)}};
    return {{"_id", hexId(random)},
            {"purchaseSource", "Vendor"},
            {"status", 1},
            {"basicPrice", random.price(8000, 20000)},
            {"costPrice", random.price(9000, 23000)},
            {"createdAt", stamp(random)},
            {"currentStatus", "soldOut"},
            {"gstAmount", random.price(1000, 3000)},
            {"gstPercent", 18},
            {"isDemo", false},
            {"isUploaded", random.below(2) == 0},
            {"hideSku", false},
            {"pcolor", valueEntry(random, "color", kColours[random.below(4)])},
            {"product", std::move(product)},
            {"purchaseDate", stamp(random, false)},
            {"saleBasicPrice", random.price(9000, 21000)},
            {"saleDate", stamp(random)},
            {"saleDiscount", 0.0},
            {"saleGstAmount", random.price(1000, 3500)},
            {"sellingPrice", random.price(10000, 25000)},
            {"sku", std::to_string(350000000000000LL + n * 104729LL)},
            {"trueValue", random.price(9000, 23000)},
            {"updatedAt", stamp(random)}};
}

QByteArray generatePage()
{
    bench_support::Random random;
    nlohmann::ordered_json page = nlohmann::ordered_json::array();
    for (int n = 0; n < kInvoices; ++n) {
        // One to three stock lines per invoice; finalQty records the same count.
        const int lines = 1 + random.below(3);
        nlohmann::ordered_json stock = nlohmann::ordered_json::array();
        for (int l = 0; l < lines; ++l)
            stock.push_back(line(random, n * 3 + l));
        nlohmann::ordered_json customer = member(random, n);
        // The id is copied out before the customer is moved into the invoice, because the
        // transaction below reuses it as its memberId.
        const std::string customerId = customer["_id"];
        nlohmann::ordered_json logs = nlohmann::ordered_json::array({{{hexId(random), random.price(1000, 30000)}}});
        nlohmann::ordered_json invoice = {
            {"_id", hexId(random)},
            {"memberId", std::move(customer)},
            {"finalQty", lines},
            {"finalBasicPrice", random.price(10000, 60000)},
            {"finalGstAmount", random.price(1000, 9000)},
            {"finalSubTotal", random.price(10000, 70000)},
            {"finalNetAmount", static_cast<double>(10000 + random.below(60000))},
            {"finalRoundOff", random.below(2) == 0 ? "+0.4" : "-0.25"},
            {"invDate", stamp(random)},
            {"invNumber", 1000 + n},
            {"invNumberDisplay", "VR/2024/" + std::to_string(1000 + n)},
            {"invDiscount", 0.0},
            {"gstType", random.below(5) == 0 ? "IGST" : "SGST"},
            {"stock", std::move(stock)},
            {"invModified", false},
            {"isGstBilling", random.below(2) == 0},
            {"billingSession", ""},
            {"isPaymentReceived", true},
            {"paymentLogs", std::move(logs)},
            {"status", 1},
            {"createdAt", stamp(random)},
            {"updatedAt", stamp(random)},
            {"financeCompany",
             random.below(4) == 0 ? valueEntry(random, "finance", "Easy Credit Ltd") : nlohmann::ordered_json()},
            {"transaction", random.below(2) == 0
                                ? nlohmann::ordered_json{{"_id", hexId(random)},
                                                         {"memberId", customerId},
                                                         {"transDate", stamp(random)},
                                                         {"transAmount", random.price(1000, 30000)},
                                                         {"transDescription", "VR/2024/" + std::to_string(1000 + n)},
                                                         {"transType", "Credit"},
                                                         {"transSource", "sale"},
                                                         {"entryType", "Goods"},
                                                         {"profileImage", ""},
                                                         {"status", 1},
                                                         {"createdAt", stamp(random)},
                                                         {"updatedAt", stamp(random)}}
                                : nlohmann::ordered_json()}};
        page.push_back(std::move(invoice));
    }
    // Compact dump with no whitespace, copied into the QByteArray both parsers read.
    const std::string text = page.dump();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The two measured operations. Each returns something derived from the result so the work cannot be dropped.
qsizetype parseRecords(const QByteArray &text)
{
    // Can throw records::ParseError on input it rejects; main catches that once before measuring.
    const QList<SaleInvoice> invoices = sale_invoice::saleInvoiceFromJson(text);
    return invoices.size();
}

qsizetype parseQJson(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // Returns 1 for the expected top-level array, which the callgrind child checks.
    return document.isArray() ? 1 : 0;
}

// Instruction counter of this thread through perf_event_open; empty when the kernel refuses.
class InstructionCounter {
public:
    static std::optional<InstructionCounter> open()
    {
        // Counts user-space instructions of the calling thread on any CPU; the event is created
        // disabled, so only the span between ENABLE and DISABLE in count() is counted.
        perf_event_attr attr{};
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_HARDWARE;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.disabled = 1;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        // perf_event_open is reached through syscall; a negative result means the kernel refused
        // the event.
        const long fd = syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0);
        if (fd < 0)
            return std::nullopt;
        return InstructionCounter(static_cast<int>(fd));
    }
    template <class F>
    std::uint64_t count(F &&work)
    {
        // Reset before enable, so each call starts from zero.
        ioctl(m_fd, PERF_EVENT_IOC_RESET, 0);
        ioctl(m_fd, PERF_EVENT_IOC_ENABLE, 0);
        work();
        ioctl(m_fd, PERF_EVENT_IOC_DISABLE, 0);
        std::uint64_t value = 0;
        // A short read reports 0 instructions.
        if (read(m_fd, &value, sizeof value) != sizeof value)
            return 0;
        return value;
    }

private:
    explicit InstructionCounter(int fd)
        : m_fd(fd)
    {}
    // Descriptor of the opened perf event.
    int m_fd;
};

// Instruction totals of both parses, plus a text naming the counting method, which main prints.
struct Counts {
    std::uint64_t records = 0;
    std::uint64_t qjson = 0;
    const char *method = "";
};

std::optional<Counts> countWithPerf(const QByteArray &text)
{
    auto counter = InstructionCounter::open();
    if (!counter)
        return std::nullopt;
    // Both counts start at the largest uint64, so the first round's samples always replace them.
    Counts counts{~0ULL, ~0ULL, "perf_event_open (PERF_COUNT_HW_INSTRUCTIONS, user space)"};
    // The least of five rounds is kept as the count least disturbed by other activity; the two
    // parses alternate each round.
    for (int round = 0; round < 5; ++round) {
        counts.records = std::min(counts.records, counter->count([&] { parseRecords(text); }));
        counts.qjson = std::min(counts.qjson, counter->count([&] { parseQJson(text); }));
    }
    return counts;
}

// Inside callgrind (started with instrumentation off): instrument each parse alone and dump its totals.
void runUnderCallgrind(const QByteArray &text)
{
    parseRecords(text); // warm-up: the reusable parser buffer, first-use allocations
    parseQJson(text);
    // The child runs with instrumentation off at start, so only what follows is counted; zeroing
    // drops anything gathered before.
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    const qsizetype records = parseRecords(text);
    // Dumping also zeroes callgrind's counters, so the "qjson" dump covers only the second parse.
    CALLGRIND_DUMP_STATS_AT("records");
    const qsizetype qjson = parseQJson(text);
    CALLGRIND_DUMP_STATS_AT("qjson");
    CALLGRIND_STOP_INSTRUMENTATION;
    // A wrong result makes the child exit non-zero, and the parent then ignores its dumps.
    if (records != kInvoices || qjson != 1)
        std::exit(1);
}

// Instructions ("Ir" totals) of each dump named `name`, from callgrind's output files.
std::optional<std::uint64_t> callgrindTotal(const std::filesystem::path &dir, const std::string &name)
{
    // Scans every file in the output directory, since the dumps may be written to separate files.
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path());
        std::string lineText;
        bool ours = false;
        while (std::getline(in, lineText)) {
            // "desc: Trigger: Client Request: records"
            if (lineText.rfind("desc: Trigger:", 0) == 0)
                ours = lineText.size() >= name.size() &&
                       lineText.compare(lineText.size() - name.size(), name.size(), name) == 0;
            // stoull skips the spaces after the colon and stops at the first number, the
            // instruction count.
            if (ours && (lineText.rfind("totals:", 0) == 0 || lineText.rfind("summary:", 0) == 0))
                return std::stoull(lineText.substr(lineText.find(':') + 1));
        }
    }
    return std::nullopt;
}

std::optional<Counts> countWithCallgrind(const char *self)
{
    // mkdtemp rewrites the X's in place, so pattern then holds the new directory's path.
    char pattern[] = "/tmp/varnell-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return std::nullopt;
    const std::filesystem::path dir(pattern);
    const std::string outFile = "--callgrind-out-file=" + (dir / "callgrind.out").string();
    const pid_t pid = fork();
    if (pid == 0) {
        // The variable is inherited through valgrind by the program it runs, which is this same
        // binary.
        setenv(kChildEnv, "1", 1);
        execlp("valgrind", "valgrind", "-q", "--tool=callgrind", "--instr-atstart=no", outFile.c_str(), self,
               static_cast<char *>(nullptr));
        // Reached only when exec fails; _exit skips the parent's exit handlers and stdio buffers
        // copied by fork.
        std::perror("valgrind");
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::optional<Counts> counts;
    // Counts are read only after a normal exit with status 0.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        const auto records = callgrindTotal(dir, "records");
        const auto qjson = callgrindTotal(dir, "qjson");
        if (records && qjson)
            counts = Counts{*records, *qjson, "callgrind (valgrind --tool=callgrind, client requests)"};
    }
    // The directory is removed whether or not totals were found.
    std::filesystem::remove_all(dir);
    return counts;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray text = generatePage();

    // The child builds the same page itself instead of receiving it, then does only the
    // instrumented parses.
    if (std::getenv(kChildEnv)) {
        runUnderCallgrind(text);
        return 0;
    }
    const bool forceCallgrind = argc > 1 && std::strcmp(argv[1], "--callgrind") == 0;

    std::printf("page: %d sale invoices, %lld bytes\n", kInvoices, static_cast<long long>(text.size()));
    try {
        // The page is checked to read as all 1500 invoices before anything is measured; the QJson
        // parse that follows also serves as a warm-up.
        if (parseRecords(text) != kInvoices) {
            std::fprintf(stderr, "the page did not read as %d invoices\n", kInvoices);
            return 1;
        }
    } catch (const records::ParseError &error) {
        std::fprintf(stderr, "the page failed to read: %s\n", error.what());
        return 1;
    }
    parseQJson(text);

    // perf is tried first unless callgrind is forced; a refusal falls through to callgrind.
    std::optional<Counts> counts = forceCallgrind ? std::nullopt : countWithPerf(text);
    if (!counts) {
        if (!forceCallgrind)
            std::printf("perf_event_open not permitted here; counting under callgrind\n");
        counts = countWithCallgrind(argv[0]);
    }
    if (counts) {
        std::printf("instructions: records %llu, QJsonDocument %llu (method: %s)\n",
                    static_cast<unsigned long long>(counts->records), static_cast<unsigned long long>(counts->qjson),
                    counts->method);
        // The goal means the record parse may spend at most half the instructions of
        // QJsonDocument::fromJson on the same text.
        std::printf("ratio instructions records/QJsonDocument: %.2f (goal <= 0.5)\n",
                    static_cast<double>(counts->records) / static_cast<double>(counts->qjson));
    } else {
        std::printf("ratio instructions records/QJsonDocument: unavailable (no perf_event_open, no valgrind)\n");
    }

    using Clock = std::chrono::steady_clock;
    // A sentinel of a billion seconds, so the first round always sets the best time.
    double best = 1e9;
    double bestQJson = 1e9;
    for (int round = 0; round < 10; ++round) {
        const auto start = Clock::now();
        parseRecords(text);
        const auto middle = Clock::now();
        parseQJson(text);
        const auto end = Clock::now();
        best = std::min(best, std::chrono::duration<double>(middle - start).count());
        bestQJson = std::min(bestQJson, std::chrono::duration<double>(end - middle).count());
    }
    // For example, a best of 0.015 s gives 1500 / 0.015 = 100000 records per second.
    std::printf("records per second: %.0f (%.2f ms per page; QJsonDocument::fromJson %.2f ms)\n", kInvoices / best,
                best * 1000, bestQJson * 1000);

    // Taken before the parse; the reading after it is taken while the records are still alive, so
    // the difference is the heap they hold.
    const auto before = mallinfo2().uordblks;
    {
        const QList<SaleInvoice> invoices = sale_invoice::saleInvoiceFromJson(text);
        const auto after = mallinfo2().uordblks;
        std::printf("memory held by the %lld records: %zu bytes (heap in use, %zu per invoice)\n",
                    static_cast<long long>(invoices.size()), after - before,
                    (after - before) / static_cast<std::size_t>(invoices.size()));
    }
    return 0;
}
