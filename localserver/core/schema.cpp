/*
 * Builds the table of stored models, each with its typed keys, its server-only keys, its masked
 * keys and the form keys it does not keep. allSchemas builds the table once, on first use, and
 * every later call returns that same vector. ModelSchema::field and findSchema search it by name
 * and return pointers into that never-changed storage, so callers may keep them for the life of
 * the program. Callers that walk allSchemas see the models in the order they are pushed here.
 */
#include "core/schema.h"

namespace localserver {
namespace {

// Lines of goods of an other-sale invoice are held inside the invoice, not as stock documents.
const std::vector<Field> otherSaleLines = {
    {"otherProduct", Kind::Text},    {"otherDescription", Kind::Text},  {"otherHsnCode", Kind::Text},
    {"otherSku", Kind::Text},        {"gstPercent", Kind::WholeNumber}, {"saleBasicPrice", Kind::Number},
    {"saleGstAmount", Kind::Number}, {"saleDiscount", Kind::Number},    {"sellingPrice", Kind::Number},
    {"currentStatus", Kind::Text},
};

// Each brace list fills a ModelSchema in member order: name, fields, privateKeys, maskedKeys,
// transientKeys. A Field list fills name, kind, ref, nullable and lines, so a fourth value of true
// marks a reference that may hold null. Designated initializers set multiline and leave the other
// members at their defaults.
std::vector<ModelSchema> buildSchemas()
{
    std::vector<ModelSchema> schemas;
    // One model answers several references: ProductModel.brand, PurchaseStock.pcolor,
    // SecondStock.brand and the financeCompany of SaleInvoice and OtherSale all point here.
    schemas.push_back(
        {"SingleValue",
         {{"valueType", Kind::Text}, {"valueName", Kind::Text}, {"remarks", Kind::Text}, {"profileImage", Kind::Text}},
         {},
         {},
         {}});
    // gstPercent is a WholeNumber, so a rate sent as 12.4 is stored as 12.
    schemas.push_back({"ProductType",
                       {{"typeName", Kind::Text},
                        {"hsn", Kind::Text},
                        {"gstPercent", Kind::WholeNumber},
                        {"profileImage", Kind::Text},
                        {"useInPreOwned", Kind::Flag}},
                       {},
                       {},
                       {}});
    // productType and brand are stored as ids and embedded whole in replies; neither is nullable,
    // unlike the references marked true below.
    schemas.push_back({"ProductModel",
                       {{"productType", Kind::Ref, "ProductType"},
                        {"brand", Kind::Ref, "SingleValue"},
                        {"pcolors", Kind::TextList},
                        {"modelName", Kind::Text},
                        {"modelNumber", Kind::Text},
                        {"dealerPrice", Kind::Number},
                        {"sellingPrice", Kind::Number},
                        {"minQty", Kind::WholeNumber},
                        {"profileImage", Kind::Text}},
                       {},
                       {},
                       {}});
    // Named by MemberTransaction.transPaymentMethod, a reference that may be null.
    schemas.push_back({"PaymentMethod", {{"methodName", Kind::Text}, {"remarks", Kind::Text}}, {}, {}, {}});
    // A single unit of stock. SaleInvoice and PurchaseInvoice list these by id in stock, while
    // Barter and OnHold point at one. The unit carries its own sale prices and dates besides those
    // of its purchase.
    schemas.push_back({"PurchaseStock",
                       {{"isUploaded", Kind::Flag},
                        {"purchaseSource", Kind::Text},
                        {"basicPrice", Kind::Number},
                        {"costPrice", Kind::Number},
                        {"currentStatus", Kind::Text},
                        {"gstAmount", Kind::Number},
                        {"gstPercent", Kind::WholeNumber},
                        {"isDemo", Kind::Flag},
                        {"pcolor", Kind::Ref, "SingleValue"},
                        {"product", Kind::Ref, "ProductModel"},
                        {"purchaseDate", Kind::DateTime},
                        {"saleBasicPrice", Kind::Number},
                        {"saleDate", Kind::DateTime},
                        {"saleDiscount", Kind::Number},
                        {"saleGstAmount", Kind::Number},
                        {"sellingPrice", Kind::Number},
                        {"sku", Kind::Text},
                        {"trueValue", Kind::Number},
                        // The "Hide SKU" choice of the sale line that sold the unit; invoices show it per line.
                        {"hideSku", Kind::Flag},
                        // Whom the unit was bought from and sold or held for, kept for the searches of the lists.
                        {"purchaseContact", Kind::Text},
                        {"purchaseName", Kind::Text},
                        {"saleContact", Kind::Text},
                        {"saleName", Kind::Text}},
                       {},
                       {},
                       {}});
    // Has no references, so its replies embed nothing.
    schemas.push_back({"StockAudit",
                       {{"auditDate", Kind::DateTime},
                        {"auditBrand", Kind::Text},
                        {"auditRemarks", Kind::Text},
                        {"isComplete", Kind::Flag}},
                       {},
                       {},
                       {}});
    // invNumber is a WholeNumber kept beside its display text. purchaseMember must name a
    // MemberInfo, but purchaseTransaction and saleMember are nullable, so a unit that has not been
    // sold can hold null there.
    schemas.push_back({"SecondStock",
                       {{"invNumber", Kind::WholeNumber},
                        {"invNumberDisplay", Kind::Text},
                        {"sku", Kind::Text},
                        {"costPrice", Kind::Number},
                        {"validWarranty", Kind::Flag},
                        {"warrantyDate", Kind::DateTime},
                        {"purchaseRemarks", Kind::Text},
                        {"currentStatus", Kind::Text},
                        {"purchaseDate", Kind::DateTime},
                        {"purchaseMember", Kind::Ref, "MemberInfo"},
                        {"purchaseTransaction", Kind::Ref, "MemberTransaction", true},
                        {"saleDate", Kind::DateTime},
                        {"sellingPrice", Kind::Number},
                        {"saleRemarks", Kind::Text},
                        {"profileImage", Kind::Text},
                        {"proofMedia", Kind::TextList},
                        {"brand", Kind::Ref, "SingleValue"},
                        {"modelName", Kind::Text},
                        {"productType", Kind::Ref, "ProductType"},
                        {"saleMember", Kind::Ref, "MemberInfo", true},
                        {"isPaymentReceived", Kind::Flag},
                        // The _id of the sale invoice whose payment this unit's value settled as a trade-in; "" while
                        // none did, so one unit never settles two invoices.
                        {"tradeInInvoice", Kind::Text},
                        // The seller's and buyer's contact and name, kept for the searches of the pre-owned lists.
                        {"purchaseContact", Kind::Text},
                        {"purchaseName", Kind::Text},
                        {"saleContact", Kind::Text},
                        {"saleName", Kind::Text}},
                       {},
                       {},
                       {}});
    // memberPassword is masked, so replies carry the empty text in its place. memberCityHelp and
    // memberOccupationHelp may come with a form and steer the write, but they are never stored.
    schemas.push_back({"MemberInfo",
                       {{"memberContact", Kind::Text},
                        {"memberType", Kind::Text},
                        {"isNotInterested", Kind::Flag},
                        {"memberAdditionalContact", Kind::Text},
                        {"memberAddress", Kind::Text},
                        {"memberAnniversary", Kind::DateTime},
                        {"memberBloodGp", Kind::Text},
                        {"memberCity", Kind::Text},
                        {"memberCountry", Kind::Text},
                        {"memberDob", Kind::DateTime},
                        {"memberEmail", Kind::Text},
                        {"memberGst", Kind::Text},
                        {"memberMarital", Kind::Text},
                        {"memberName", Kind::Text},
                        {"memberOccupation", Kind::Text},
                        {"memberPassword", Kind::Text},
                        {"memberQuery", Kind::Text},
                        {"memberState", Kind::Text},
                        {"profileImage", Kind::Text}},
                       {},
                       {"memberPassword"},
                       {"memberCityHelp", "memberOccupationHelp"}});
    // memberId is Text, not Ref, so replies carry the id as it is and do not embed the member.
    // transPaymentMethod may be null.
    schemas.push_back({"MemberTransaction",
                       {{"memberId", Kind::Text},
                        {"transDate", Kind::DateTime},
                        {"transAmount", Kind::Number},
                        {.name = "transDescription", .kind = Kind::Text, .multiline = true},
                        {"transType", Kind::Text},
                        {"transSource", Kind::Text},
                        {"transPaymentMethod", Kind::Ref, "PaymentMethod", true},
                        {"entryType", Kind::Text},
                        {"profileImage", Kind::Text}},
                       {},
                       {},
                       {}});
    // As in MemberTransaction, memberId is plain text. remarks is multiline, so it keeps the line
    // breaks and tabs that a one-line text refuses.
    schemas.push_back({"MemberMedia",
                       {{"memberId", Kind::Text},
                        {"mediaDate", Kind::DateTime},
                        {"profileImage", Kind::Text},
                        {.name = "remarks", .kind = Kind::Text, .multiline = true},
                        {"entryType", Kind::Text}},
                       {},
                       {},
                       {}});
    // loginToken is only a private key, not a field: the server keeps it but never sends it in
    // replies or matches it in filters. otp is Kind::Any, so it holds any JSON value.
    // enablePassword and removeLogin steer the write but are not kept.
    schemas.push_back({"AdminStaff",
                       {{"staffName", Kind::Text},
                        {"staffContact", Kind::Text},
                        {"staffPassword", Kind::Text},
                        {"profileImage", Kind::Text},
                        {"accessLevel", Kind::Ref, "AccessLevel"},
                        {"otp", Kind::Any}},
                       {"loginToken"},
                       // The one-time code of a password recovery is as secret as the password itself.
                       {"staffPassword", "otp"},
                       {"enablePassword", "removeLogin"}});
    // pageControls and activityControls are held as whole JSON objects; the schema does not name
    // their inner keys.
    schemas.push_back({"AccessLevel",
                       {{"accessName", Kind::Text}, {"pageControls", Kind::Object}, {"activityControls", Kind::Object}},
                       {},
                       {},
                       {}});
    // mailPass is the only masked key here. stockAge, smsLimit and walletAmount are WholeNumbers,
    // so any fraction is rounded.
    schemas.push_back({"BusinessInfo",
                       {{"businessName", Kind::Text},
                        {"countryCode", Kind::Text},
                        {"businessTagline", Kind::Text},
                        {"businessContact", Kind::Text},
                        {"businessAdditionalContact", Kind::Text},
                        {"businessWebsite", Kind::Text},
                        {"businessEmail", Kind::Text},
                        {"ownerName", Kind::Text},
                        {"address", Kind::Text},
                        {"city", Kind::Text},
                        {"state", Kind::Text},
                        {"country", Kind::Text},
                        {"pinCode", Kind::Text},
                        {"mapLocation", Kind::Text},
                        {"twitterBusiness", Kind::Text},
                        {"facebookBusiness", Kind::Text},
                        {"instagramBusiness", Kind::Text},
                        {"whatsappBusiness", Kind::Text},
                        {"profileImage", Kind::Text},
                        {"businessGst", Kind::Text},
                        {"invoiceWishes", Kind::Text},
                        {.name = "termsConditions", .kind = Kind::Text, .multiline = true},
                        {"stockAge", Kind::WholeNumber},
                        {"regPrefix", Kind::Text},
                        {"bankName", Kind::Text},
                        {"bankBranchName", Kind::Text},
                        {"bankType", Kind::Text},
                        {"bankHolder", Kind::Text},
                        {"bankNumber", Kind::Text},
                        {"bankIfsc", Kind::Text},
                        {"printLogo", Kind::Flag},
                        {"printBankDetails", Kind::Flag},
                        {"showPrintHeader", Kind::Flag},
                        {"whatsAppOnSale", Kind::Flag},
                        {"autoSkuOnAddToCart", Kind::Flag},
                        {"emailOnRegister", Kind::Flag},
                        {"emailOnLogin", Kind::Flag},
                        {"mailUser", Kind::Text},
                        {"mailPass", Kind::Text},
                        {"appId", Kind::Text},
                        {"appAuthId", Kind::Text},
                        {"smsLimit", Kind::WholeNumber},
                        {"walletAmount", Kind::WholeNumber},
                        {"softVersion", Kind::Text}},
                       {},
                       {"mailPass"},
                       {}});
    // invNumber is a WholeNumber here but Text in PurchaseInvoice. stock lists PurchaseStock ids,
    // each embedded in replies. financeCompany and transaction are nullable, and paymentLogs holds
    // any JSON values.
    schemas.push_back({"SaleInvoice",
                       {{"memberId", Kind::Ref, "MemberInfo"},
                        {"finalQty", Kind::WholeNumber},
                        {"finalBasicPrice", Kind::Number},
                        {"finalGstAmount", Kind::Number},
                        {"finalSubTotal", Kind::Number},
                        {"finalNetAmount", Kind::Number},
                        {"finalRoundOff", Kind::Text},
                        {"invDate", Kind::DateTime},
                        {"invNumber", Kind::WholeNumber},
                        {"invNumberDisplay", Kind::Text},
                        {"invDiscount", Kind::Number},
                        {"gstType", Kind::Text},
                        {"stock", Kind::RefList, "PurchaseStock"},
                        {"invModified", Kind::Flag},
                        {"isGstBilling", Kind::Flag},
                        {"billingSession", Kind::Text},
                        {"isPaymentReceived", Kind::Flag},
                        {"paymentLogs", Kind::AnyList},
                        {"financeCompany", Kind::Ref, "SingleValue", true},
                        {"transaction", Kind::Ref, "MemberTransaction", true}},
                       {},
                       {},
                       {}});
    // Unlike SaleInvoice, transaction is a required reference and invNumber is text. There is no
    // finance company or payment flag.
    schemas.push_back({"PurchaseInvoice",
                       {{"memberId", Kind::Ref, "MemberInfo"},
                        {"finalQty", Kind::WholeNumber},
                        {"finalBasicPrice", Kind::Number},
                        {"finalGstAmount", Kind::Number},
                        {"finalSubTotal", Kind::Number},
                        {"finalNetAmount", Kind::Number},
                        {"finalRoundOff", Kind::Text},
                        {"invDate", Kind::DateTime},
                        {"invNumber", Kind::Text},
                        {"invDiscount", Kind::Number},
                        {"invAddCharges", Kind::Number},
                        {"transaction", Kind::Ref, "MemberTransaction"},
                        {"gstType", Kind::Text},
                        {"stock", Kind::RefList, "PurchaseStock"},
                        {"invModified", Kind::Flag}},
                       {},
                       {},
                       {}});
    // stock is Kind::Lines with an empty ref, so each line is an object with the keys of
    // otherSaleLines, embedded in the invoice. The pointer is to a namespace-scope vector, which
    // lives as long as the table. Only invNumberDisplay is kept, with no whole-number invoice
    // number.
    schemas.push_back({"OtherSale",
                       {{"memberId", Kind::Ref, "MemberInfo"},
                        {"finalQty", Kind::WholeNumber},
                        {"finalBasicPrice", Kind::Number},
                        {"finalGstAmount", Kind::Number},
                        {"finalSubTotal", Kind::Number},
                        {"finalNetAmount", Kind::Number},
                        {"finalRoundOff", Kind::Text},
                        {"invDate", Kind::DateTime},
                        {"invNumberDisplay", Kind::Text},
                        {"invDiscount", Kind::Number},
                        {"gstType", Kind::Text},
                        {"stock", Kind::Lines, {}, false, &otherSaleLines},
                        {"isGstBilling", Kind::Flag},
                        {"financeCompany", Kind::Ref, "SingleValue", true}},
                       {},
                       {},
                       {}});
    // Points at one PurchaseStock unit and requires a transaction.
    schemas.push_back({"Barter",
                       {{"memberId", Kind::Ref, "MemberInfo"},
                        {"barterDate", Kind::DateTime},
                        {"barterType", Kind::Text},
                        {"transaction", Kind::Ref, "MemberTransaction"},
                        {"stock", Kind::Ref, "PurchaseStock"}},
                       {},
                       {},
                       {}});
    // Ties one PurchaseStock unit to the member it is held for, with the date of the hold.
    schemas.push_back(
        {"OnHold",
         {{"memberId", Kind::Ref, "MemberInfo"}, {"holdDate", Kind::DateTime}, {"stock", Kind::Ref, "PurchaseStock"}},
         {},
         {},
         {}});
    // Returned by value; allSchemas keeps the only lasting copy.
    return schemas;
}

} // namespace

// Compares by exact, case-sensitive name over fields only. Keys outside fields return nullptr:
// _id, status, createdAt and updatedAt, and a key that is only private or transient. For
// AdminStaff, field("loginToken") is nullptr, while field("otp") returns the Any field.
const Field *ModelSchema::field(std::string_view key) const
{
    for (const Field &candidate : fields) {
        if (candidate.name == key)
            return &candidate;
    }
    return nullptr;
}

const std::vector<ModelSchema> &allSchemas()
{
    // A function-local static is built once, and C++ makes that first build run once even when
    // threads race. Later calls reuse the same vector, so pointers from field and findSchema stay
    // valid.
    static const std::vector<ModelSchema> schemas = buildSchemas();
    return schemas;
}

// Linear, case-sensitive scan. Each of the 18 names is pushed once, so the first match is the only
// one; "saleinvoice" gets nullptr.
const ModelSchema *findSchema(std::string_view model)
{
    for (const ModelSchema &schema : allSchemas()) {
        if (schema.name == model)
            return &schema;
    }
    return nullptr;
}

} // namespace localserver
