// The sale of goods that are not stock units: custom/saveOtherSale. Everything is checked before anything is
// written, and the request's transaction takes back whatever was written when a later step still refuses.
#include "core/api_error.h"
#include "core/bill_member.h"
#include "core/date_time.h"
#include "core/endpoints.h"
#include "core/money.h"
#include "core/rights.h"
#include "core/unit_rules.h"

#include <re2/re2.h>

#include <set>
#include <string>

namespace localserver {
namespace {

// Each line must carry these four as non-empty texts, and they are stored as sent.
const char *const otherLineTexts[] = {"otherProduct", "otherDescription", "otherHsnCode", "otherSku"};
// The amounts are used by index below: 0 is basic, 1 is GST, 2 is discount and 3 is the selling
// price.
const char *const otherLineAmounts[] = {"saleBasicPrice", "saleGstAmount", "saleDiscount", "sellingPrice"};

// The lines as stored: the four texts, the GST percent and the four amounts at 2 decimals, sold.
Json checkedOtherLines(const Json &body)
{
    const auto stock = body.find("stock");
    if (stock == body.end() || !stock->is_array())
        throw badRequest("\"stock\" must be a list of lines");
    // An empty list is refused, so every invoice has at least one line.
    if (stock->empty())
        throw badRequest("No Items In Cart");
    Json lines = Json::array();
    // SKUs are collected across the lines to catch the same SKU sold twice on one invoice.
    std::set<std::string> skus;
    for (std::size_t i = 0; i < stock->size(); ++i) {
        const Json &line = (*stock)[i];
        const std::string where = "stock line " + std::to_string(i + 1) + ": ";
        if (!line.is_object())
            throw badRequest(where + "must be an object");
        Json stored = Json::object();
        for (const char *key : otherLineTexts) {
            const auto found = line.find(key);
            if (found == line.end() || !found->is_string() || found->get<std::string>().empty())
                throw badRequest(where + "\"" + key + "\" is required");
            stored[key] = *found;
        }
        if (!skus.insert(storedText(line, "otherSku")).second)
            throw badRequest("SKU " + storedText(line, "otherSku") + " is twice on the invoice");
        // The rate is checked by gstRateAt and stored as the integer it returns.
        const std::int64_t rate = unit_rules::gstRateAt(line, "gstPercent", where);
        stored["gstPercent"] = rate;
        money::Paise amounts[4] = {};
        for (std::size_t k = 0; k < 4; ++k) {
            // Each amount is read through amountAt and stored back in the form jsonAmount gives
            // it.
            amounts[k] = unit_rules::amountAt(line, otherLineAmounts[k], where);
            stored[otherLineAmounts[k]] = money::jsonAmount(amounts[k]);
        }
        // The counter's rule: the GST comes out of the price before the discount, and the price less the
        // discount is what the line sells for.
        const money::Paise price = amounts[0] + amounts[1];
        // Worked: a basic of 100.00 and GST of 18.00 make a price of 118.00. With a discount of
        // 8.00, the selling price must be 110.00, and the GST must equal what lineOf works out
        // from 110.00, 8.00 and the rate.
        const money::Line expected = money::lineOf(amounts[3], amounts[2], rate);
        // A discount larger than the price is refused before the other two tests, so no line sells
        // below zero.
        if (amounts[2] > price || price - amounts[2] != amounts[3] || expected.gst != amounts[1])
            throw badRequest(where + "basic " + dumpJson(stored["saleBasicPrice"]) + " + GST " +
                             dumpJson(stored["saleGstAmount"]) + " - discount " + dumpJson(stored["saleDiscount"]) +
                             " does not make the selling price " + dumpJson(stored["sellingPrice"]) + " at " +
                             std::to_string(rate) + " % (GST " + dumpJson(money::jsonAmount(expected.gst)) + ")");
        // Every stored line is marked sold.
        stored["currentStatus"] = "soldOut";
        lines.push_back(std::move(stored));
    }
    return lines;
}

// An invoice number typed at the counter: 1 to 16 letters, digits, "-" or "/", not used by another live other-sale
// invoice of the tenant.
std::string checkedInvoiceNumber(Repository &repo, const Json &body)
{
    const std::string number = textParam(body, "invNumberDisplay");
    // Static, so the pattern is compiled once and shared by every request.
    static const RE2 pattern(R"([A-Za-z0-9/-]{1,16})");
    if (!RE2::FullMatch(number, pattern))
        throw badRequest("Invalid Invoice Number : use up to 16 letters, digits, - or /");
    // Every OtherSale of the tenant is scanned, and only those with status 1 count, so the number
    // of a cancelled invoice can be used again.
    for (const Json &invoice : repo.stored("OtherSale")) {
        if (invoice.value("status", 0) == 1 && storedText(invoice, "invNumberDisplay") == number)
            throw ApiError(409, "Invoice Number " + number + " is already used; nothing was saved");
    }
    return number;
}

// Checks the lines, invoice number, dates and GST fields first, then inserts the invoice and,
// after it, the customer's ledger Debit.
Reply saveOtherSale(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Add);
    const Json &body = ctx.body;
    const Json lines = checkedOtherLines(body);
    const std::string number = checkedInvoiceNumber(repo, body);
    const std::string invDate = textParam(body, "invDate");
    if (invDate.empty() || !date_time::parseMillis(invDate))
        throw badRequest("\"invDate\" must be a date");
    // Unlike invDate, a transDate that does not parse is not refused; it is replaced by invDate.
    std::string transDate = textParam(body, "transDate", invDate);
    if (!date_time::parseMillis(transDate))
        transDate = invDate;
    // Only a JSON true turns GST billing on. A memberGst that is then empty or the text "null" is
    // refused.
    if (body.value("isGstBilling", false) == true) {
        const std::string gst = textParam(body, "memberGst");
        if (gst.empty() || gst == "null")
            throw badRequest("GST is Made Compulsory");
    }
    // gstType defaults to "SGST" when it is not sent.
    const std::string gstType = textParam(body, "gstType", "SGST");
    if (gstType != "SGST" && gstType != "IGST" && gstType != "UGST")
        throw badRequest("\"gstType\" must be \"SGST\", \"IGST\" or \"UGST\"");

    // The totals are the sums of the lines as stored, in paise, whatever the header said: a bill always adds up.
    money::Paise basic = 0, gst = 0, discount = 0, selling = 0;
    // The header totals are summed from the stored lines in paise, so the bill adds up even when
    // the body's header says otherwise.
    for (const Json &line : lines) {
        basic += money::toPaise(line["saleBasicPrice"].get<double>());
        gst += money::toPaise(line["saleGstAmount"].get<double>());
        discount += money::toPaise(line["saleDiscount"].get<double>());
        selling += money::toPaise(line["sellingPrice"].get<double>());
    }
    const double subTotal = money::rupees(selling);
    // The net is the subtotal rounded by roundTo to 0 decimals, and roundOffText records the
    // difference between the two.
    const double net = money::roundTo(subTotal, 0);

    const std::string memberId = panelMember(repo, body, "Customer");
    const auto finance = body.find("financeCompany");
    // A finance company counts only when it is a non-empty text other than "null"; liveMaster then
    // checks it against the SingleValue records.
    const bool financed = finance != body.end() && finance->is_string() && !finance->get<std::string>().empty() &&
                          finance->get<std::string>() != "null";
    if (financed)
        unit_rules::liveMaster(repo, *finance, "SingleValue", "finance", "financeCompany");
    Json invoice = repo.insert("OtherSale", Json{{"memberId", memberId},
                                                 {"finalQty", static_cast<std::int64_t>(lines.size())},
                                                 {"finalBasicPrice", money::jsonAmount(basic)},
                                                 {"finalGstAmount", money::jsonAmount(gst)},
                                                 {"finalSubTotal", money::jsonAmount(selling)},
                                                 {"finalNetAmount", money::jsonAmount(net)},
                                                 {"finalRoundOff", money::roundOffText(net, subTotal)},
                                                 {"invDate", invDate},
                                                 {"invNumberDisplay", number},
                                                 {"invDiscount", money::jsonAmount(discount)},
                                                 {"gstType", gstType},
                                                 {"stock", lines},
                                                 {"isGstBilling", body.value("isGstBilling", false) == true},
                                                 {"financeCompany", financed ? *finance : Json()}});
    // The customer's Debit for the net, dated by transDate, with source "otherSale" and the line
    // count in its description.
    addGoodsEntry(repo, memberId, transDate, money::jsonAmount(net),
                  "Invoice # " + number + " | " + std::to_string(lines.size()) + " PC", "Debit", "otherSale");
    // The reply returns the new _id together with the invoice number.
    return {"Invoice " + number + " Saved Successfully", Json{{"_id", invoice["_id"]}, {"invNumberDisplay", number}}};
}

} // namespace

// The endpoint is a POST that needs a token, added without a mode of its own.
void registerOtherSaleEndpoints(EndpointTable &table)
{
    table.add("custom/saveOtherSale", "POST", Access::Token, saveOtherSale);
}

} // namespace localserver
