// Exports 1500 sale invoices (generated the same way on every run) as the Sale screen does and prints:
//   - the time to build the "Sale Records" rows from the invoices (sale_export::saleRecordsRows);
//   - the time to build them and write the workbook through toolkit::writeXlsxFile (what "Download Excel" costs
//     before the file is saved);
//   - the time our writer takes for the rows already built;
//   - the time libxlsxwriter alone takes to write the same cells, prepared beforehand as UTF-8 texts and numbers;
//   - the ratio of the second to the fourth, best of several interleaved rounds each, measured in the same run.
// The same for the "Sale Details" sheet. Usage: bench_sale_export [rounds]

#include <QCoreApplication>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "modules/allSale/controllers/sale_export.h"
#include "toolkit/xlsx_writer.h"

#include "../support/random.h"

namespace {

// Generates a fixed invoice set, then for each sheet builds its rows once, copies them into plain
// UTF-8 texts and doubles for libxlsxwriter, and times four jobs in interleaved rounds, keeping
// the minimum of each. The invoices depend on the method list, because each invoice's first
// payment log is keyed by one of those method ids. The Sheet table captures the invoice and method
// lists by reference, so both must live as long as the loop in main. Each writer reuses one path
// and overwrites its file in every round.
constexpr int kInvoices = 1500;

QList<PaymentMethods> paymentMethods()
{
    QList<PaymentMethods> methods;
    const char *const names[] = {"Cash", "UPI", "Card", "Bank Transfer"};
    for (int i = 0; i < 4; ++i) {
        PaymentMethods method;
        // The index fills the last character of the id, so the four methods differ only in their
        // final digit.
        method.id = QStringLiteral("65e6f0a1c2b3d4e5f6a7e00%1").arg(i);
        method.methodName = QString::fromLatin1(names[i]);
        methods.append(method);
    }
    return methods;
}

QList<SaleInvoice> invoices(const QList<PaymentMethods> &methods)
{
    static const char *const kBrands[] = {"Orvane", "Tellmo", "Kesari", "Nuvio"};
    static const char *const kColours[] = {"Midnight Black", "Ocean Blue", "Silver", "Forest Green"};
    static const char *const kTypes[] = {"SGST", "SGST", "SGST", "IGST", "UGST"};
    // Random starts from the same seed each time it is made, so the same sequence of calls gives
    // the same invoices on every run. Adding, removing or reordering a below() or price() call
    // changes every value drawn after it.
    bench_support::Random random;
    QList<SaleInvoice> list;
    list.reserve(kInvoices);
    for (int n = 0; n < kInvoices; ++n) {
        SaleInvoice invoice;
        invoice.id = QStringLiteral("inv-%1").arg(n);
        invoice.memberId.memberName = QStringLiteral("Customer %1").arg(n);
        // n * 7919 stays within int (at most 1499 * 7919 = 11870881) before it is added to the
        // 64-bit base.
        invoice.memberId.memberContact = QString::number(9000000000LL + n * 7919);
        // About one invoice in three gets a GST number, and only those are marked as GST billing.
        invoice.memberId.memberGst = random.below(3) == 0 ? QStringLiteral("27ABCDE1234F1Z5") : QString();
        invoice.isGstBilling = !invoice.memberId.memberGst.isEmpty();
        // Each invoice has one to three stock lines, and finalQty below matches that count.
        const int lines = 1 + random.below(3);
        for (int l = 0; l < lines; ++l) {
            sale_invoice::Stock unit;
            // Because l is below 3, the index n * 3 + l is different for every line of every
            // invoice, so no two SKUs repeat. The product is computed in 64 bits because of the LL
            // factor.
            unit.sku = QString::number(350000000000000LL + (n * 3 + l) * 104729LL);
            unit.gstPercent = 18;
            unit.product.brand.valueName = QString::fromLatin1(kBrands[random.below(4)]);
            unit.product.modelName = unit.product.brand.valueName + QStringLiteral(" Note %1").arg(n % 20);
            unit.pcolor.valueName = QString::fromLatin1(kColours[random.below(4)]);
            invoice.stock.append(unit);
        }
        invoice.finalQty = lines;
        invoice.finalBasicPrice = random.price(10000, 60000);
        invoice.finalGstAmount = random.price(1000, 9000);
        invoice.invDiscount = random.below(5) == 0 ? 150.0 : 0.0;
        invoice.finalNetAmount = double(10000 + random.below(60000));
        invoice.finalRoundOff = random.below(2) == 0 ? QStringLiteral("+0.4") : QStringLiteral("-0.25");
        // Days stop at 28, so every month and day drawn here exists.
        invoice.invDate =
            *records::DateTimeValue::fromUtcFields(2024, 1 + random.below(12), 1 + random.below(28), random.below(24));
        invoice.invNumberDisplay = QStringLiteral("VR/2024/%1").arg(1000 + n);
        invoice.gstType = QString::fromLatin1(kTypes[random.below(5)]);
        const PaymentMethods &method = methods.at(random.below(int(methods.size())));
        // Each payment log is a one-key object mapping a method id to an amount. Extra entries
        // keyed "credit" (about one invoice in four) and "second" (about one in six) give the
        // export's other payment columns something to fill.
        invoice.paymentLogs.append(nlohmann::ordered_json{{method.id.toStdString(), random.price(1000, 30000)}});
        if (random.below(4) == 0)
            invoice.paymentLogs.append(nlohmann::ordered_json{{"credit", random.price(100, 5000)}});
        if (random.below(6) == 0)
            invoice.paymentLogs.append(nlohmann::ordered_json{{"second", random.price(1000, 8000)}});
        if (random.below(4) == 0) {
            invoice.financeCompany.emplace();
            invoice.financeCompany->valueName = QStringLiteral("Easy Credit Ltd");
        }
        list.append(invoice);
    }
    return list;
}

// The reference: cells already in the library's own form.
using PlainCell = std::variant<std::string, double>;
using PlainRows = std::vector<std::vector<PlainCell>>;

// Runs outside the timed rounds, so the reference time covers only the library writing and not the
// conversion. toStdString yields UTF-8, and qint64 cells become doubles because the library writes
// numbers as double.
PlainRows plainRows(const QList<toolkit::XlsxRow> &rows)
{
    PlainRows plain;
    plain.reserve(std::size_t(rows.size()));
    for (const toolkit::XlsxRow &row : rows) {
        std::vector<PlainCell> cells;
        cells.reserve(std::size_t(row.size()));
        for (const toolkit::XlsxCell &cell : row) {
            if (const auto *text = std::get_if<QString>(&cell))
                cells.emplace_back(text->toStdString());
            else if (const auto *whole = std::get_if<qint64>(&cell))
                cells.emplace_back(double(*whole));
            else
                cells.emplace_back(std::get<double>(cell));
        }
        plain.push_back(std::move(cells));
    }
    return plain;
}

// Returns false when the workbook cannot be created or when workbook_close reports an error. The
// file is assembled at close, so a timed call includes writing it to disk.
bool writeReference(const std::string &path, const PlainRows &rows)
{
    lxw_workbook *workbook = workbook_new(path.c_str());
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Sheet1");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const PlainCell &cell = rows[r][c];
            if (const auto *text = std::get_if<std::string>(&cell)) {
                // An empty text is skipped, leaving that cell blank rather than writing an empty
                // string.
                if (!text->empty())
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text->c_str(), nullptr);
            } else {
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), std::get<double>(cell), nullptr);
            }
        }
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// Milliseconds one call of work takes.
template <class F>
double timed(F &&work)
{
    // steady_clock is used so that changes to the wall clock during a round cannot distort the
    // measurement.
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// build rebuilds the rows from the invoices on every call, so any timing that calls it pays the
// whole conversion.
struct Sheet {
    const char *name;
    std::function<QList<toolkit::XlsxRow>()> build;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The default is 7 rounds. A missing number or one below 1 (atoi gives 0 for non-numeric text)
    // becomes 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QList<PaymentMethods> methods = paymentMethods();
    const QList<SaleInvoice> list = invoices(methods);
    // The range spans the whole year in which every invoice date was generated.
    const sale_export::DateRange range{QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")};

    const Sheet sheets[] = {
        {"Sale Records", [&] { return sale_export::saleRecordsRows(list, methods, range); }},
        {"Sale Details", [&] { return sale_export::saleDetailsRows(list, range); }},
    };
    std::printf("%d invoices, %d rounds (best of)\n", kInvoices, rounds);
    for (const Sheet &sheet : sheets) {
        // Built once outside the timing. These rows feed the cell count, the plain copy and the
        // writer-only measurement.
        const QList<toolkit::XlsxRow> rows = sheet.build();
        qsizetype cells = 0;
        for (const toolkit::XlsxRow &row : rows)
            cells += row.size();
        const PlainRows plain = plainRows(rows);
        // Both files sit in the temporary folder, which is removed when dir goes out of scope.
        const QString ours = dir.filePath(QStringLiteral("ours.xlsx"));
        const std::string reference = dir.filePath(QStringLiteral("reference.xlsx")).toStdString();

        // Each writer runs once before any timing, so a writer that cannot produce a workbook
        // stops the run with status 1 instead of aborting mid-measurement.
        if (!toolkit::writeXlsxFile(ours, rows).ok || !writeReference(reference, plain)) {
            std::fprintf(stderr, "%s: a workbook could not be written\n", sheet.name);
            return 1;
        }
        // Rounds interleave the measurements, so a busy moment of the machine weighs on all of them alike.
        double buildMs = 1e9, oursMs = 1e9, writerMs = 1e9, referenceMs = 1e9;
        // Every minimum starts at 1e9 ms so the first round replaces it. Since rounds is at least
        // 1, every value printed has been measured.
        for (int round = 0; round < rounds; ++round) {
            buildMs = std::min(buildMs, timed([&] {
                                   // The volatile read keeps the built list in use, so the build
                                   // cannot be dropped as dead work.
                                   volatile auto size = sheet.build().size();
                                   (void)size;
                               }));
            oursMs = std::min(oursMs, timed([&] {
                                  // Building and writing happen in one timed call, which is the
                                  // cost of a full export.
                                  if (!toolkit::writeXlsxFile(ours, sheet.build()).ok)
                                      std::abort();
                              }));
            writerMs = std::min(writerMs, timed([&] {
                                    if (!toolkit::writeXlsxFile(ours, rows).ok)
                                        std::abort();
                                }));
            referenceMs = std::min(referenceMs, timed([&] {
                                       if (!writeReference(reference, plain))
                                           std::abort();
                                   }));
        }
        std::printf("%s: %lld rows, %lld cells\n", sheet.name, static_cast<long long>(rows.size()),
                    static_cast<long long>(cells));
        std::printf("  rows built:                 %8.2f ms\n", buildMs);
        std::printf("  rows built + our writer:    %8.2f ms\n", oursMs);
        std::printf("  our writer, rows ready:     %8.2f ms\n", writerMs);
        std::printf("  libxlsxwriter alone:        %8.2f ms\n", referenceMs);
        // For example, 120 ms built and written against 40 ms for the reference prints 3.00.
        std::printf("  ratio ours/libxlsxwriter:   %8.2f (rows built and written)\n", oursMs / referenceMs);
        std::printf("  ratio writer/libxlsxwriter: %8.2f (rows ready, as excelRows are when exported)\n",
                    writerMs / referenceMs);
    }
    return 0;
}
