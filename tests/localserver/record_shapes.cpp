/*
 * Describes each record the app reads as a Shape, a list of Keys that each pair a field name with
 * a one-letter kind (see the header's legend), and checks JSON replies against those shapes. Kinds
 * that nest a record point at another Shape by address. Some shapes are copies of others with one
 * key added (productType, saleLine, memberTransaction); others come from a helper that takes the
 * nested shape (productModelWith, stockUnitWith). check walks a shape's keys over a value and
 * hands each present key to checkKey, which tests its kind and calls check again for records and
 * lists of records. Faults are appended to the caller's errors vector as "path: what" strings
 * rather than thrown, so one pass reports every mismatch.
 */
#include "record_shapes.h"

#include <algorithm>
#include <regex>

namespace localserver::testing::shapes {

// Nested as brand, pcolor and financeCompany in the shapes below, so a change here changes what
// all of them accept.
const Shape singleValue = {{"_id", 't'},          {"valueType", 't'}, {"valueName", 't'}, {"remarks", 't'},
                           {"profileImage", 't'}, {"status", 'w'},    {"createdAt", 'd'}, {"updatedAt", 'd'}};
// The product type as it appears nested inside productModel; productType below is this plus one
// flag.
const Shape productTypeNested = {{"_id", 't'},          {"typeName", 't'}, {"hsn", 't'},       {"gstPercent", 'w'},
                                 {"profileImage", 't'}, {"status", 'w'},   {"createdAt", 'd'}, {"updatedAt", 'd'}};
// The immediately invoked lambda copies productTypeNested, which is defined above in this same
// file and so is already initialised when this copy runs; moving it below would copy an empty
// vector.
const Shape productType = [] {
    Shape shape = productTypeNested;
    shape.push_back({"useInPreOwned", 'f'});
    return shape;
}();
// Returns the model shape by value but stores `type` as a raw pointer, so callers pass the address
// of a namespace-scope Shape that outlives every check.
static Shape productModelWith(const Shape *type)
{
    return {{"_id", 't'},
            {"productType", 'r', type},
            {"brand", 'r', &singleValue},
            {"pcolors", 's'},
            {"modelName", 't'},
            {"modelNumber", 't'},
            {"dealerPrice", 'n'},
            {"sellingPrice", 'n'},
            {"minQty", 'w'},
            {"profileImage", 't'},
            {"status", 'w'},
            {"createdAt", 'd'},
            {"updatedAt", 'd'}};
}
// The model as nested in a stock unit, whose product type lacks useInPreOwned.
const Shape productModel = productModelWith(&productTypeNested);
// The model as nested in a sale line, whose product type carries useInPreOwned.
const Shape saleProductModel = productModelWith(&productType);
// Nested only as the nullable transPaymentMethod of memberTransaction.
const Shape paymentMethod = {{"_id", 't'},    {"methodName", 't'}, {"remarks", 't'},
                             {"status", 'w'}, {"createdAt", 'd'},  {"updatedAt", 'd'}};
// Same keys for both uses of a stock unit; only the nested product model differs, passed in as
// `model`.
static Shape stockUnitWith(const Shape *model)
{
    return {{"isUploaded", 'f'},     {"_id", 't'},           {"purchaseSource", 't'}, {"status", 'w'},
            {"basicPrice", 'n'},     {"costPrice", 'n'},     {"createdAt", 'd'},      {"currentStatus", 't'},
            {"gstAmount", 'n'},      {"gstPercent", 'w'},    {"isDemo", 'f'},         {"pcolor", 'r', &singleValue},
            {"product", 'r', model}, {"purchaseDate", 'd'},  {"saleBasicPrice", 'n'}, {"saleDate", 'd'},
            {"saleDiscount", 'n'},   {"saleGstAmount", 'n'}, {"sellingPrice", 'n'},   {"sku", 't'},
            {"trueValue", 'n'},      {"updatedAt", 'd'}};
}
// Used for purchaseInvoice lines and for the single units of barter and onHold.
const Shape stockUnit = stockUnitWith(&productModel);
// A sale invoice line: a stock unit with the sale-side model plus the hideSku flag, built as a
// copy so the two cannot drift apart on shared keys.
const Shape saleLine = [] {
    Shape shape = stockUnitWith(&saleProductModel);
    shape.push_back({"hideSku", 'f'});
    return shape;
}();
// Nested as memberId in the invoice, barter and hold shapes, so every key here except the 'a' and
// 'R' kinds must be present in each nested member.
const Shape member = {{"_id", 't'},
                      {"memberContact", 't'},
                      {"memberType", 't'},
                      {"status", 'w'},
                      {"createdAt", 'd'},
                      {"isNotInterested", 'f'},
                      {"memberAdditionalContact", 't'},
                      {"memberAddress", 't'},
                      {"memberAnniversary", 'd'},
                      {"memberBloodGp", 't'},
                      {"memberCity", 't'},
                      {"memberCountry", 't'},
                      {"memberDob", 'd'},
                      {"memberEmail", 't'},
                      {"memberGst", 't'},
                      {"memberMarital", 't'},
                      {"memberName", 't'},
                      {"memberOccupation", 't'},
                      {"memberPassword", 't'},
                      {"memberQuery", 't'},
                      {"memberState", 't'},
                      {"profileImage", 't'},
                      {"updatedAt", 'd'}};
// memberId is plain text here, unlike the invoice shapes where memberId is a nested member record.
const Shape transaction = {{"_id", 't'},         {"memberId", 't'},         {"transDate", 'd'},
                           {"transAmount", 'n'}, {"transDescription", 't'}, {"transType", 't'},
                           {"transSource", 't'}, {"entryType", 't'},        {"profileImage", 't'},
                           {"status", 'w'},      {"createdAt", 'd'},        {"updatedAt", 'd'}};
// Appends transPaymentMethod as 'R', so a ledger entry may leave it out or send null and still
// pass.
const Shape memberTransaction = [] {
    Shape shape = transaction;
    shape.push_back({"transPaymentMethod", 'R', &paymentMethod});
    return shape;
}();
const Shape memberMedia = {{"_id", 't'},          {"memberId", 't'},  {"mediaDate", 'd'},
                           {"profileImage", 't'}, {"remarks", 't'},   {"entryType", 't'},
                           {"status", 'w'},       {"createdAt", 'd'}, {"updatedAt", 'd'}};
// The two control maps are kind 'o', so only their being objects is checked, not their entries.
const Shape accessLevel = {{"_id", 't'},    {"accessName", 't'}, {"pageControls", 'o'}, {"activityControls", 'o'},
                           {"status", 'w'}, {"createdAt", 'd'},  {"updatedAt", 'd'}};
// otp is kind 'a': it may be absent or hold any value.
const Shape staff = {{"_id", 't'},           {"staffName", 't'},    {"staffContact", 't'},
                     {"staffPassword", 't'}, {"profileImage", 't'}, {"accessLevel", 'r', &accessLevel},
                     {"otp", 'a'},           {"status", 'w'},       {"createdAt", 'd'},
                     {"updatedAt", 'd'}};
// Built by loops so each run of keys shares one kind: 35 texts, 7 flags, 4 whole numbers and 2
// dates, 48 keys in all. Key order only affects the order of reported faults, since check looks
// each key up by name.
const Shape business = [] {
    Shape shape;
    for (const char *key : {"_id",
                            "businessName",
                            "countryCode",
                            "businessTagline",
                            "businessContact",
                            "businessAdditionalContact",
                            "businessWebsite",
                            "businessEmail",
                            "ownerName",
                            "address",
                            "city",
                            "state",
                            "country",
                            "pinCode",
                            "mapLocation",
                            "twitterBusiness",
                            "facebookBusiness",
                            "instagramBusiness",
                            "whatsappBusiness",
                            "profileImage",
                            "businessGst",
                            "invoiceWishes",
                            "termsConditions",
                            "regPrefix",
                            "bankName",
                            "bankBranchName",
                            "bankType",
                            "bankHolder",
                            "bankNumber",
                            "bankIfsc",
                            "mailUser",
                            "mailPass",
                            "appId",
                            "appAuthId",
                            "softVersion"})
        shape.push_back({key, 't'});
    // Flags must be JSON booleans; 0 or 1 fail as "flag expected".
    for (const char *key : {"printLogo", "printBankDetails", "showPrintHeader", "whatsAppOnSale", "autoSkuOnAddToCart",
                            "emailOnRegister", "emailOnLogin"})
        shape.push_back({key, 'f'});
    // status is a whole number here as in every other shape.
    for (const char *key : {"stockAge", "smsLimit", "walletAmount", "status"})
        shape.push_back({key, 'w'});
    shape.push_back({"createdAt", 'd'});
    shape.push_back({"updatedAt", 'd'});
    return shape;
}();
// Unlike the purchase invoice, invNumber is a whole number here, stock is a list of saleLine
// records, paymentLogs may be any list, and financeCompany and transaction may be null or absent.
const Shape saleInvoice = {{"_id", 't'},
                           {"memberId", 'r', &member},
                           {"finalQty", 'w'},
                           {"finalBasicPrice", 'n'},
                           {"finalGstAmount", 'n'},
                           {"finalSubTotal", 'n'},
                           {"finalNetAmount", 'n'},
                           {"finalRoundOff", 't'},
                           {"invDate", 'd'},
                           {"invNumber", 'w'},
                           {"invNumberDisplay", 't'},
                           {"invDiscount", 'n'},
                           {"gstType", 't'},
                           {"stock", 'l', &saleLine},
                           {"invModified", 'f'},
                           {"isGstBilling", 'f'},
                           {"billingSession", 't'},
                           {"isPaymentReceived", 'f'},
                           {"paymentLogs", 'A'},
                           {"status", 'w'},
                           {"createdAt", 'd'},
                           {"updatedAt", 'd'},
                           {"financeCompany", 'R', &singleValue},
                           {"transaction", 'R', &transaction}};
// invNumber is text here, and transaction is a required record, so a purchase without its ledger
// entry fails as missing.
const Shape purchaseInvoice = {{"_id", 't'},
                               {"memberId", 'r', &member},
                               {"finalQty", 'w'},
                               {"finalBasicPrice", 'n'},
                               {"finalGstAmount", 'n'},
                               {"finalSubTotal", 'n'},
                               {"finalNetAmount", 'n'},
                               {"finalRoundOff", 't'},
                               {"invDate", 'd'},
                               {"invNumber", 't'},
                               {"invDiscount", 'n'},
                               {"invAddCharges", 'n'},
                               {"transaction", 'r', &transaction},
                               {"gstType", 't'},
                               {"stock", 'l', &stockUnit},
                               {"invModified", 'f'},
                               {"status", 'w'},
                               {"createdAt", 'd'},
                               {"updatedAt", 'd'}};
// Lines of an other-item sale carry no _id, no nested records and no dates.
const Shape otherSaleLine = {{"otherProduct", 't'},  {"otherDescription", 't'}, {"otherHsnCode", 't'},
                             {"otherSku", 't'},      {"gstPercent", 'w'},       {"saleBasicPrice", 'n'},
                             {"saleGstAmount", 'n'}, {"saleDiscount", 'n'},     {"sellingPrice", 'n'},
                             {"currentStatus", 't'}};
// Shares the invoice totals with saleInvoice but nests otherSaleLine records and has no
// transaction key.
const Shape otherSale = {{"_id", 't'},
                         {"memberId", 'r', &member},
                         {"finalQty", 'w'},
                         {"finalBasicPrice", 'n'},
                         {"finalGstAmount", 'n'},
                         {"finalSubTotal", 'n'},
                         {"finalNetAmount", 'n'},
                         {"finalRoundOff", 't'},
                         {"invDate", 'd'},
                         {"invNumberDisplay", 't'},
                         {"invDiscount", 'n'},
                         {"gstType", 't'},
                         {"stock", 'l', &otherSaleLine},
                         {"isGstBilling", 'f'},
                         {"status", 'w'},
                         {"createdAt", 'd'},
                         {"updatedAt", 'd'},
                         {"financeCompany", 'R', &singleValue}};
// stock is one record here, not a list: an exchange moves a single unit.
const Shape barter = {{"_id", 't'},
                      {"memberId", 'r', &member},
                      {"barterDate", 'd'},
                      {"barterType", 't'},
                      {"transaction", 'r', &transaction},
                      {"stock", 'r', &stockUnit},
                      {"status", 'w'},
                      {"createdAt", 'd'},
                      {"updatedAt", 'd'}};
// A hold ties one member to one stock unit.
const Shape onHold = {{"_id", 't'},    {"memberId", 'r', &member}, {"holdDate", 'd'}, {"stock", 'r', &stockUnit},
                      {"status", 'w'}, {"createdAt", 'd'},         {"updatedAt", 'd'}};
// purchaseTransaction and saleMember may be null or absent, as an unsold unit may have no sale
// member; purchaseMember and productType are required records.
const Shape secondStock = {{"_id", 't'},
                           {"invNumber", 'w'},
                           {"invNumberDisplay", 't'},
                           {"sku", 't'},
                           {"costPrice", 'n'},
                           {"validWarranty", 'f'},
                           {"warrantyDate", 'd'},
                           {"purchaseRemarks", 't'},
                           {"currentStatus", 't'},
                           {"purchaseDate", 'd'},
                           {"purchaseMember", 'r', &member},
                           {"purchaseTransaction", 'R', &transaction},
                           {"saleDate", 'd'},
                           {"sellingPrice", 'n'},
                           {"saleRemarks", 't'},
                           {"profileImage", 't'},
                           {"proofMedia", 's'},
                           {"status", 'w'},
                           {"createdAt", 'd'},
                           {"updatedAt", 'd'},
                           {"brand", 'r', &singleValue},
                           {"modelName", 't'},
                           {"productType", 'r', &productType},
                           {"saleMember", 'R', &member},
                           {"isPaymentReceived", 'f'},
                           // The invoice the unit settled as a trade-in: the server's own, which the app never reads.
                           {"tradeInInvoice", 'a'}};
// auditBrand is plain text, not a nested brand record.
const Shape stockAudit = {{"_id", 't'},        {"auditDate", 'd'}, {"auditBrand", 't'}, {"auditRemarks", 't'},
                          {"isComplete", 'f'}, {"status", 'w'},    {"createdAt", 'd'},  {"updatedAt", 'd'}};

// Accepts a date alone or a date with a time, e.g. "2026-11-20", "2026-11-20 10:15" and
// "2026-11-20T10:15:30.5+05:30" all match; the time may stop after hours, minutes or seconds, and
// the zone is Z or a sign with four digits, colon optional.
static bool isDateTime(const Json &value)
{
    // Function-local static, so the pattern is compiled once on first use rather than per value.
    static const std::regex iso(R"(\d{4}-\d{2}-\d{2}([T ]\d{2}(:\d{2}(:\d{2}(\.\d+)?)?)?(Z|[+-]\d{2}:?\d{2})?)?)");
    // The type test runs first, so non-strings fail without reaching get<std::string>(), which
    // needs a string.
    return value.is_string() && std::regex_match(value.get<std::string>(), iso);
}

// Checks one present value against its key's kind and appends at most one fault per value, except
// for lists of records, which may add one per element.
static void checkKey(const Json &value, const Key &key, const std::string &path, std::vector<std::string> &errors)
{
    const auto fail = [&](const char *what) {
        // The dump is cut to 60 characters so a large nested value cannot swamp the message, e.g.
        // "Sale.stock[0].sku: text expected, got 12".
        errors.push_back(path + ": " + what + ", got " + value.dump().substr(0, 60));
    };
    // Kind 'a' reaches its case and adds nothing, so any value passes.
    switch (key.kind) {
    case 't':
        if (!value.is_string())
            fail("text expected");
        break;
    case 'w':
        if (!value.is_number_integer())
            fail("whole number expected");
        break;
    case 'n':
        // 'n' takes any JSON number, so whole numbers pass here too.
        if (!value.is_number())
            fail("number expected");
        break;
    case 'f':
        if (!value.is_boolean())
            fail("flag expected");
        break;
    case 'd':
        if (!isDateTime(value))
            fail("date-time expected");
        break;
    // A null optional record passes; any other value falls through to the 'r' checks below.
    case 'R':
        if (value.is_null())
            break;
        [[fallthrough]];
    case 'r':
        // Nested records are checked with topLevel false, so they may carry keys beyond their
        // shape. Every 'r', 'R' and 'l' key defined above carries a shape pointer, which is
        // dereferenced here.
        if (!value.is_object())
            fail("record expected");
        else
            check(value, *key.shape, path, false, {}, errors);
        break;
    case 'l':
        // A non-array gets a single fault and the element loop is skipped.
        if (!value.is_array()) {
            fail("list expected");
            break;
        }
        // Each element is checked in turn so every bad line is reported, each under an indexed
        // path such as "Sale.stock[1]".
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_object())
                fail("list of records expected");
            else
                check(value[i], *key.shape, path + "[" + std::to_string(i) + "]", false, {}, errors);
        }
        break;
    case 's':
        // An empty array passes, as all_of holds for no elements.
        if (!value.is_array() || !std::all_of(value.begin(), value.end(), [](const Json &v) { return v.is_string(); }))
            fail("list of texts expected");
        break;
    case 'W':
        if (!value.is_array() ||
            !std::all_of(value.begin(), value.end(), [](const Json &v) { return v.is_number_integer(); }))
            fail("list of whole numbers expected");
        break;
    case 'o':
        if (!value.is_object())
            fail("object expected");
        break;
    // Only the outer array is tested; elements may be anything.
    case 'A':
        if (!value.is_array())
            fail("list expected");
        break;
    case 'a':
        break;
    }
}

// Walks the shape's keys first, then the value's own keys; faults only ever append to errors, so
// callers can collect several documents into one vector.
void check(const Json &value, const Shape &shape, const std::string &path, bool topLevel,
           const std::vector<std::string> &serverExtras, std::vector<std::string> &errors)
{
    for (const Key &key : shape) {
        const auto found = value.find(key.name);
        // A missing key is a fault unless its kind is 'a' or 'R', so an 'R' key may be absent as
        // well as null.
        if (found == value.end()) {
            if (key.kind != 'a' && key.kind != 'R')
                errors.push_back(path + "." + key.name + ": missing");
            continue;
        }
        // The path grows by ".name" at each level, e.g. "Sale" becomes "Sale.memberId.memberName".
        checkKey(*found, key, path + "." + key.name, errors);
    }
    // Nested records may carry more than their reader takes; a document itself carries nothing unexpected.
    for (const auto &[name, unused] : value.items()) {
        // Checked before the topLevel test, so a loginToken is a fault at every nesting depth; at
        // top level, when unlisted, it also counts as an unexpected key.
        if (name == "loginToken")
            errors.push_back(path + ".loginToken: sessions must never be sent");
        // Nested records stop here and may carry extra keys.
        if (!topLevel)
            continue;
        // A linear scan of the shape per key is enough for shapes of under fifty keys.
        const bool listed = std::any_of(shape.begin(), shape.end(), [&](const Key &key) { return name == key.name; });
        // Keys named in serverExtras pass at top level only, as the recursive calls pass an empty
        // list.
        if (!listed && std::find(serverExtras.begin(), serverExtras.end(), name) == serverExtras.end())
            errors.push_back(path + "." + name + ": unexpected key");
    }
}

} // namespace localserver::testing::shapes
