/*
 * Builds test data for the Sale list tests: invoices derived from a record fixture, page replies
 * shaped like the list endpoint's, and readable texts for spreadsheet rows. invoiceOf clones the
 * fixture's first invoice and changes only its id, number, units and finance company. readInvoice
 * turns such JSON into a SaleInvoice through the app's own model reader, and pageReply wraps
 * several of them into one page.
 */
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <string>
#include <variant>
#include <vector>

#include "dataModels/payment_methods.h"
#include "dataModels/sale_invoice.h"
#include "testlib/fixtures.h"
#include "toolkit/xlsx_writer.h"

namespace sale_list_test {

using json = nlohmann::ordered_json;

// The first invoice of the record fixture, as the server sends it; tests change the keys they care about.
inline json invoiceJson()
{
    // Static, so the fixture is read and parsed once per process; at(0) throws if the fixture
    // holds no invoice.
    static const json fixture =
        json::parse(testlib::readFixture(QStringLiteral("dataModels/sale_invoice.json")).toStdString());
    return fixture.at(0);
}

// An invoice with its own id and number, its units of the given brand ids, with or without a finance company.
inline json invoiceOf(const std::string &id, const std::vector<std::string> &brandIds, bool financed)
{
    json invoice = invoiceJson();
    invoice["_id"] = id;
    invoice["invNumberDisplay"] = "VR/" + id;
    // The first unit is copied before the stock array is replaced, and each brand id gets its own
    // copy with only the brand changed. at(0) throws if the fixture invoice has no units.
    const json unit = invoice["stock"].at(0);
    invoice["stock"] = json::array();
    for (const std::string &brandId : brandIds) {
        json line = unit;
        line["product"]["brand"]["_id"] = brandId;
        invoice["stock"].push_back(line);
    }
    // The quantity follows the unit count, so two brand ids give a finalQty of 2.
    invoice["finalQty"] = brandIds.size();
    // A financed invoice gets a fixed finance company. Otherwise the key is erased, so the invoice
    // reads as unfinanced whatever the fixture holds.
    if (financed)
        invoice["financeCompany"] = json{{"_id", "fin-1"},
                                         {"valueType", "finance"},
                                         {"valueName", "Easy Credit Ltd"},
                                         {"remarks", ""},
                                         {"profileImage", ""},
                                         {"status", 1},
                                         {"createdAt", "2024-01-02T00:00:00.000Z"},
                                         {"updatedAt", "2024-01-02T00:00:00.000Z"}};
    else
        invoice.erase("financeCompany");
    return invoice;
}

inline SaleInvoice readInvoice(const json &invoice)
{
    return sale_invoice::oneSaleInvoiceFromJson(QByteArray::fromStdString(invoice.dump()));
}

inline PaymentMethods paymentMethod(const QString &id, const QString &name)
{
    PaymentMethods method;
    method.id = id;
    method.methodName = name;
    method.status = 1;
    return method;
}

// A list page reply.
inline std::string pageReply(const std::vector<json> &invoices, bool hasNextPage, const json &nextPage)
{
    // nextPage is taken as JSON so a test can pass a page number or null.
    json docs = json::array();
    for (const json &invoice : invoices)
        docs.push_back(invoice);
    return json{{"message", "Sale Info"},
                {"data", {{"docs", docs}, {"hasNextPage", hasNextPage}, {"nextPage", nextPage}}}}
        .dump();
}

// A spreadsheet row as texts that carry the cell's kind: t:text, i:whole number, r:real number.
inline std::vector<std::string> describe(const toolkit::XlsxRow &row)
{
    // Any cell that is neither text nor a whole number is read as a double, so std::get throws if
    // the variant holds some other type. Reals use the shortest round-trip form, so 2.5 becomes
    // "r:2.5".
    std::vector<std::string> cells;
    for (const toolkit::XlsxCell &cell : row) {
        if (const auto *text = std::get_if<QString>(&cell))
            cells.push_back("t:" + text->toStdString());
        else if (const auto *whole = std::get_if<qint64>(&cell))
            cells.push_back("i:" + std::to_string(*whole));
        else
            cells.push_back("r:" +
                            QString::number(std::get<double>(cell), 'g', QLocale::FloatingPointShortest).toStdString());
    }
    return cells;
}

// One described row per row, in the same order.
inline std::vector<std::vector<std::string>> describe(const QList<toolkit::XlsxRow> &rows)
{
    std::vector<std::vector<std::string>> all;
    for (const toolkit::XlsxRow &row : rows)
        all.push_back(describe(row));
    return all;
}

} // namespace sale_list_test
