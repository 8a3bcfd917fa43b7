#include "core/page_access.h"

#include "core/schema.h"

#include <algorithm>

namespace localserver::page_access {
namespace {

const Json *controlsOf(const Json &level)
{
    const auto found = level.find("pageControls");
    return found != level.end() && found->is_object() ? &*found : nullptr;
}

// A page is hidden only by a flag that is false; a missing key (or anything else) shows it, as in the app.
bool flagShows(const Json *controls, std::string_view key)
{
    if (!controls || key.empty())
        return true;
    const auto found = controls->find(std::string(key));
    return found == controls->end() || *found != false;
}

std::string modelOf(const Json &query)
{
    if (!query.is_object())
        return {};
    const auto found = query.find("useModel");
    if (found == query.end() || !found->is_string() || !findSchema(found->get_ref<const std::string &>()))
        return {};
    return found->get<std::string>();
}

// The app loads the signed-in member's own record by its id alone.
bool readsOwnRecord(const Json &body, const std::string &staffId)
{
    const auto where = body.find("useWhere");
    return where != body.end() && *where == Json{{"_id", staffId}};
}

} // namespace

const std::vector<MenuPage> &menuPages()
{
    static const std::vector<MenuPage> pages = {
        {"home", ""},
        {"registerEnquiry", ""},
        {"purchaseStock", ""},
        {"currentStock", ""},
        {"saleStock", ""},
        {"searchSku", ""},
        {"searchPreOwned", ""},
        {"basicReports", ""},
        {"holdPurchase", "basicReports"},
        {"allSaleValue", "basicReports"},
        {"allSaleUploaded", "basicReports"},
        {"allExchange", "basicReports"},
        {"secondHand", ""},
        {"purchaseSecond", "secondHand"},
        {"saleSecond", "secondHand"},
        {"secondProfitLoss", "secondHand"},
        {"otherSale", ""},
        {"otherSearch", "otherSale"},
        {"otherAllSale", "otherSale"},
        {"master", ""},
        {"modelBrand", "master"},
        {"productTypeColor", "master"},
        {"financePayment", "master"},
        {"loginControls", "master"},
    };
    return pages;
}

std::string readKey(std::string_view model)
{
    return "read " + std::string(model);
}

std::string writeKey(std::string_view model)
{
    return "write " + std::string(model);
}

std::string uploadKey(std::string_view folder)
{
    return "upload " + std::string(folder);
}

// What each screen of the app sends. A screen opened from another page (a member's profile from Accounts, the cart
// from the billing pages) lists the pages it is opened from. The print page is listed with the screens that open
// it ("share/getPdf", "share/sendSms").
const std::vector<Screen> &screens()
{
    static const std::vector<Screen> table = {
        // The frame after sign-in: the member's own record, the business profile and the master lists every form
        // offers, the settings drawer's profile forms, the release note, the password and sign-out.
        {"dashboard",
         {},
         {ownStaffRecord, "read BusinessInfo", "read ProductType", "read SingleValue", "read PaymentMethod",
          "custom/releaseNote", "entry/changePassword", "entry/logOut"}},
        {"businessProfile", {}, {"write BusinessInfo", "upload profilePicture"}},
        {"homePage", {"home"}, {"custom/dashboardData"}},
        {"registerEnquiry",
         {"registerEnquiry"},
         {"read MemberInfo", "write MemberInfo", "custom/saveNewMember", "upload profilePicture"}},
        {"memberProfile", {"registerEnquiry"}, {"read MemberTransaction"}},
        {"memberAccounts", {"registerEnquiry"}, {"read MemberTransaction", "write MemberTransaction"}},
        {"memberMedia",
         {"registerEnquiry"},
         {"read MemberMedia", "write MemberMedia", "upload documents", viewDocuments}},
        {"allPurchase",
         {"purchaseStock"},
         {"read PurchaseInvoice", "read PurchaseStock", "write PurchaseStock", "read ProductModel", "read MemberInfo",
          "custom/savePurchase", "custom/saveTempPurchase", "custom/cancelPurchaseInvoice", "custom/modifyPurchase"}},
        {"shopping", {"saleStock", "purchaseStock", "otherAllSale"}, {}},
        {"currentStock", {"currentStock"}, {"custom/getCurrentStock", "write PurchaseStock"}},
        {"stockAudit", {"currentStock"}, {"read StockAudit", "write StockAudit", "custom/getCurrentStock"}},
        {"allSale",
         {"saleStock"},
         {"read SaleInvoice", "write SaleInvoice", "read PurchaseStock", "read MemberInfo", "custom/saveSale",
          "custom/deleteSaleSingle", "custom/cancelInvoice", "custom/addSaleLater", "share/getPdf", "share/sendSms"}},
        {"searchSku",
         {"searchSku"},
         {"read PurchaseStock", "read SaleInvoice", "read PurchaseInvoice", "share/getPdf", "share/sendSms"}},
        {"searchPreOwned", {"searchPreOwned"}, {"read SecondStock"}},
        {"holdPurchase",
         {"holdPurchase"},
         {"read OnHold", "read SaleInvoice", "read SecondStock", "custom/returnOnHold", "custom/savePayment",
          "share/getPdf", "share/sendSms"}},
        {"allSaleValue", {"allSaleValue"}, {"read PurchaseStock", "read ProductModel"}},
        {"allSaleUploaded",
         {"allSaleUploaded"},
         {"write PurchaseStock", "custom/getUploadSale", "custom/getProfitLoss", "share/getPdf", "share/sendSms"}},
        {"allExchange", {"allExchange"}, {"read Barter", "read MemberInfo", "custom/cancelExchange"}},
        {"purchaseSecond",
         {"purchaseSecond"},
         {"read SecondStock", "write SecondStock", "read MemberInfo", "custom/saveSecondPurchase",
          "custom/updateSecondPurchase", "upload documents", viewDocuments, "upload profilePicture"}},
        {"saleSecond",
         {"saleSecond"},
         {"read SecondStock", "write SecondStock", "read MemberInfo", "custom/saveSecondSale",
          "custom/deleteSecondSale"}},
        {"secondProfitLoss", {"secondProfitLoss"}, {"read SecondStock"}},
        {"otherSearch", {"otherSearch"}, {"read OtherSale", "share/getPdf", "share/sendSms"}},
        {"otherAllSale",
         {"otherAllSale"},
         {"read OtherSale", "write OtherSale", "read MemberInfo", "custom/saveOtherSale", "share/getPdf",
          "share/sendSms"}},
        {"modelBrand",
         {"modelBrand"},
         {"read ProductModel", "write ProductModel", "read SingleValue", "write SingleValue", "upload profilePicture"}},
        {"productTypeColor",
         {"productTypeColor"},
         {"read ProductType", "write ProductType", "read SingleValue", "write SingleValue", "upload profilePicture"}},
        {"financePayment",
         {"financePayment"},
         {"read SingleValue", "write SingleValue", "read PaymentMethod", "write PaymentMethod"}},
        {"loginControls",
         {"loginControls"},
         {"read AdminStaff", "write AdminStaff", "read AccessLevel", "write AccessLevel", "upload profilePicture"}},
    };
    return table;
}

// What a read returns that belongs to pages of its own, decided per record kind as the app's screens read it.
// A value stays for a level that shows one of its pages: the page it belongs to, and every page whose screen
// shows it in this kind of record (the screens that stay visible must keep working). A hidden value is blanked in
// place, its key kept: the app's readers require every key, and a blanked value is one no visible screen shows.
//
// - A unit's purchase amounts (basic, GST, cost) belong to Purchase, the only page that shows them. Its landed
//   cost (trueValue) is shown by Current Stock (through custom/getCurrentStock, which only its pages send, so
//   it needs no row of its own), Search and the profit report of Sale Report too. A model's dealer price is its
//   purchase price, typed on Purchase and on the model master.
// - Invoices and holds embed their units whole; their screens show the sale amounts, never what a unit cost.
// - The ledger entry of a sale belongs to the member's ledger (Accounts): no screen reads it from the invoice.
//   A purchase invoice's totals and its ledger amount belong to Purchase (its entry to Accounts as well); Search's
//   "Purchase Info" reads the invoice for its vendor, number, quantity and date, and its reader takes the ledger
//   entry whole, so only the entry's amount is blanked.
// - The exchange register, the one screen of exchanges, shows an exchange in at its unit's cost and an exchange
//   out at its ledger amount: whoever may read exchanges sees both.
// - A pre-owned unit's cost is shown by Search Pre-Owned and by Hold & Pending, whose trade-in pays an invoice at
//   it, besides the pre-owned purchase and profit pages; the pre-owned sale page does not show it. The ledger
//   entry of its purchase belongs to Accounts and to the pre-owned purchase, whose edit sends it back.
// - Members embedded in invoices, holds, exchanges and units are not hidden: the sale, hold, exchange and
//   other-sale pages read members themselves, and Search shows an invoice's member (a member's password never
//   leaves the server).
const std::vector<PageField> &pageFields()
{
    static const std::vector<PageField> table = {
        {"PurchaseStock", "basicPrice", {"purchaseStock"}},
        {"PurchaseStock", "gstAmount", {"purchaseStock"}},
        {"PurchaseStock", "costPrice", {"purchaseStock"}},
        {"PurchaseStock", "trueValue", {"purchaseStock", "currentStock", "searchSku", "allSaleUploaded"}},
        {"PurchaseStock", "product.dealerPrice", {"purchaseStock", "modelBrand"}},
        {"ProductModel", "dealerPrice", {"purchaseStock", "modelBrand"}},

        {"SaleInvoice", "transaction", {"registerEnquiry"}},
        {"SaleInvoice", "stock.basicPrice", {"purchaseStock"}},
        {"SaleInvoice", "stock.gstAmount", {"purchaseStock"}},
        {"SaleInvoice", "stock.costPrice", {"purchaseStock"}},
        {"SaleInvoice", "stock.trueValue", {"purchaseStock"}},
        {"SaleInvoice", "stock.product.dealerPrice", {"purchaseStock", "modelBrand"}},

        {"PurchaseInvoice", "finalBasicPrice", {"purchaseStock"}},
        {"PurchaseInvoice", "finalGstAmount", {"purchaseStock"}},
        {"PurchaseInvoice", "finalSubTotal", {"purchaseStock"}},
        {"PurchaseInvoice", "finalNetAmount", {"purchaseStock"}},
        {"PurchaseInvoice", "finalRoundOff", {"purchaseStock"}},
        {"PurchaseInvoice", "invDiscount", {"purchaseStock"}},
        {"PurchaseInvoice", "invAddCharges", {"purchaseStock"}},
        {"PurchaseInvoice", "transaction.transAmount", {"purchaseStock", "registerEnquiry"}},
        {"PurchaseInvoice", "stock.basicPrice", {"purchaseStock"}},
        {"PurchaseInvoice", "stock.gstAmount", {"purchaseStock"}},
        {"PurchaseInvoice", "stock.costPrice", {"purchaseStock"}},
        {"PurchaseInvoice", "stock.trueValue", {"purchaseStock"}},
        {"PurchaseInvoice", "stock.product.dealerPrice", {"purchaseStock", "modelBrand"}},

        {"OnHold", "stock.basicPrice", {"purchaseStock"}},
        {"OnHold", "stock.gstAmount", {"purchaseStock"}},
        {"OnHold", "stock.costPrice", {"purchaseStock"}},
        {"OnHold", "stock.trueValue", {"purchaseStock"}},
        {"OnHold", "stock.product.dealerPrice", {"purchaseStock", "modelBrand"}},

        {"Barter", "transaction", {"registerEnquiry", "allExchange"}},
        {"Barter", "stock.basicPrice", {"purchaseStock"}},
        {"Barter", "stock.gstAmount", {"purchaseStock"}},
        {"Barter", "stock.costPrice", {"purchaseStock", "allExchange"}},
        {"Barter", "stock.trueValue", {"purchaseStock"}},
        {"Barter", "stock.product.dealerPrice", {"purchaseStock", "modelBrand"}},

        {"SecondStock", "costPrice", {"purchaseSecond", "secondProfitLoss", "searchPreOwned", "holdPurchase"}},
        {"SecondStock", "purchaseTransaction", {"registerEnquiry", "purchaseSecond"}},
    };
    return table;
}

std::vector<std::string> requestKeys(const std::string &path, const Json &body, const std::string &staffId)
{
    const bool reads = path == "common/getAll" || path == "common/getOne" || path == "common/typeData";
    if (reads || path == "common/insertOne" || path == "common/updateOne") {
        const std::string model = modelOf(body);
        if (model.empty())
            return {};
        if (model == "AdminStaff" && path == "common/getOne" && readsOwnRecord(body, staffId))
            return {std::string(ownStaffRecord)};
        return {reads ? readKey(model) : writeKey(model)};
    }
    if (path == "common/getMultipleAll") {
        std::vector<std::string> keys;
        const auto queries = body.find("useData");
        if (queries == body.end() || !queries->is_array())
            return {};
        for (const Json &query : *queries) {
            const std::string model = modelOf(query);
            if (model.empty())
                return {};
            std::string key = readKey(model);
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(std::move(key));
        }
        return keys;
    }
    return {path};
}

bool shows(const Json &level, std::string_view page)
{
    const Json *controls = controlsOf(level);
    for (const MenuPage &entry : menuPages()) {
        if (entry.key == page)
            return flagShows(controls, entry.key) && flagShows(controls, entry.group);
    }
    return false;
}

bool allows(const Json &level, std::string_view request)
{
    for (const Screen &screen : screens()) {
        if (std::find(screen.requests.begin(), screen.requests.end(), request) == screen.requests.end())
            continue;
        if (screen.pages.empty())
            return true;
        for (std::string_view page : screen.pages) {
            if (shows(level, page))
                return true;
        }
    }
    return false;
}

std::vector<std::string> shownPages(const Json &level)
{
    std::vector<std::string> pages;
    for (const MenuPage &entry : menuPages()) {
        if (shows(level, entry.key))
            pages.emplace_back(entry.key);
    }
    return pages;
}

std::vector<std::string> hiddenPaths(const Json &level, std::string_view model)
{
    std::vector<std::string> paths;
    for (const PageField &field : pageFields()) {
        if (field.model != model)
            continue;
        const bool shown = std::any_of(field.pages.begin(), field.pages.end(),
                                       [&level](std::string_view page) { return shows(level, page); });
        if (!shown)
            paths.emplace_back(field.path);
    }
    return paths;
}

} // namespace localserver::page_access
