// Bad input gets a 4xx with a message, and nothing of a refused request is kept.
#include "testlib/test_server.h"

#include "core/api_error.h"
#include "core/generic_write_rules.h"

#include <gtest/gtest.h>

namespace localserver::testing {
namespace {

// The limits a record kind of its own keeps on its fields under the generic writes: every limited field on an
// insert, the fields sent on an update, whole numbers as numbers or texts of them.
TEST(GenericValueLimits, RefuseABlankTextAndAWholeNumberOutOfItsRangeNamingTheField)
{
    using generic_write_rules::ValueRule;
    // termName must be filled and months must be a whole number from 0 to 60 inclusive; no rule
    // names PaymentMethod, so its values pass unchecked.
    const std::vector<ValueRule> rules = {{"WarrantyTerm", "termName", ValueRule::Kind::Filled},
                                          {"WarrantyTerm", "months", ValueRule::Kind::WholeNumber, 0, 60}};
    // The record an update applies to; an insert passes nullptr instead.
    const Json stored = {{"_id", "w1"}, {"termName", "Screen"}, {"months", 6}, {"status", 1}};
    struct Case {
        const char *name;
        const char *model;
        bool insert;
        Json data;
        const char *refusal; // "" when it passes
    };
    // On an insert every limited field is checked, so a missing termName is refused as missing and
    // one of only space and tab as empty; on an update only the sent fields are, so remarks or
    // status alone pass. "60" as text is read as 60 and passes, while 61, "-1", 6.5 and "6 months"
    // are refused.
    const std::vector<Case> cases = {
        {"a whole term", "WarrantyTerm", true, {{"termName", "Screen"}, {"months", 12}}, ""},
        {"months as text, at both ends", "WarrantyTerm", true, {{"termName", "A"}, {"months", "60"}}, ""},
        {"zero months", "WarrantyTerm", true, {{"termName", "A"}, {"months", 0}}, ""},
        {"no name", "WarrantyTerm", true, {{"months", 12}}, "\"termName\" of a WarrantyTerm record is missing"},
        {"a blank name",
         "WarrantyTerm",
         true,
         {{"termName", " \t"}, {"months", 1}},
         "\"termName\" of a WarrantyTerm record cannot be empty"},
        {"too many months",
         "WarrantyTerm",
         true,
         {{"termName", "A"}, {"months", 61}},
         "\"months\" of a WarrantyTerm record must be a whole number from 0 to 60"},
        {"below the range",
         "WarrantyTerm",
         false,
         {{"months", "-1"}},
         "\"months\" of a WarrantyTerm record must be a whole number from 0 to 60"},
        {"a fraction",
         "WarrantyTerm",
         false,
         {{"months", 6.5}},
         "\"months\" of a WarrantyTerm record must be a whole number from 0 to 60"},
        {"no number",
         "WarrantyTerm",
         false,
         {{"months", "6 months"}},
         "\"months\" of a WarrantyTerm record must be a whole number from 0 to 60"},
        {"an update of another field", "WarrantyTerm", false, {{"remarks", ""}}, ""},
        {"a delete", "WarrantyTerm", false, {{"status", 0}}, ""},
        {"another kind", "PaymentMethod", true, {{"methodName", ""}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // checkValues throws ApiError for a refused value and returns normally when all pass.
            generic_write_rules::checkValues(c.model, c.insert ? nullptr : &stored, c.data, rules);
            // Reached only when nothing was thrown, so a case that expects a refusal fails here on
            // its non-empty text.
            EXPECT_STREQ(c.refusal, "");
        } catch (const ApiError &error) {
            // Every refusal is a 400 whose text names the field and the model.
            EXPECT_EQ(error.status(), 400);
            EXPECT_EQ(std::string(error.what()), c.refusal);
        }
    }
}

// Tenant "shop", a signed-in token and one ProductType, "Mobile", whose id later cases refer to.
class BadInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.addTenant("shop", "91", "9000000001", "9000000001", "secret1");
        m_token = m_server.signIn("91", "9000000001", "9000000001", "secret1");
        // gstPercent goes in as the text "18"; a later test finds it stored as an integer.
        const HttpResult type = m_server.post("common/insertOne",
                                              Json{{"useModel", "ProductType"},
                                                   {"useMessage", "Type Data"},
                                                   {"useData",
                                                    {{"typeName", "Mobile"},
                                                     {"hsn", "8517"},
                                                     {"gstPercent", "18"},
                                                     {"profileImage", ""},
                                                     {"useInPreOwned", true}}}},
                                              m_token);
        ASSERT_EQ(type.status, 200) << type.body;
        m_typeId = type.json["data"]["_id"];
    }

    // Sums the "shop" documents of each model the bad requests could write to, so one number shows
    // whether any refused request kept something.
    std::size_t documentCount()
    {
        std::size_t total = 0;
        for (const char *model : {"ProductType", "ProductModel", "SingleValue", "AdminStaff", "PurchaseStock"})
            total += m_server.countDocuments("shop", model);
        return total;
    }

    TestServer m_server;
    std::string m_token;
    std::string m_typeId;
};

TEST_F(BadInputTest, RefusedRequestsAnswer4xxAndWriteNothing)
{
    struct Case {
        const char *name;
        const char *method;
        const char *path;
        std::string body;
        int status;
        const char *message; // a part of the reply's message
    };
    // A copy of the type id, spliced into the raw JSON of the update case.
    const std::string typeId = m_typeId;
    // Bodies are raw text so malformed JSON, a non-object and deep nesting reach the server
    // exactly as sent; 200 open brackets then 200 closing ones is valid JSON refused only for
    // depth, and 5 MiB of one field must be refused by size.
    const std::vector<Case> cases = {
        {"malformed JSON", "POST", "common/insertOne", R"({"useModel": "ProductType", "useData": {)", 400,
         "Malformed JSON"},
        {"body not an object", "POST", "common/getAll", R"([1, 2])", 400, "must be a JSON object"},
        {"unknown model", "POST", "common/insertOne", R"({"useModel": "Unicorn", "useData": {}})", 400,
         "Unknown model"},
        {"model not a text", "POST", "common/getAll", R"({"useModel": 5})", 400, "useModel"},
        {"wrong kind: text for a whole number", "POST", "common/insertOne",
         R"({"useModel": "ProductType", "useData": {"typeName": "Tab", "gstPercent": "eighteen"}})", 400, "gstPercent"},
        {"wrong kind: number for a text", "POST", "common/insertOne",
         R"({"useModel": "SingleValue", "useData": {"valueType": "brand", "valueName": 7}})", 400, "valueName"},
        {"wrong kind: text for a flag", "POST", "common/insertOne",
         R"({"useModel": "ProductType", "useData": {"typeName": "Tab", "useInPreOwned": "yes"}})", 400,
         "useInPreOwned"},
        {"wrong kind: bad date", "POST", "common/insertOne",
         R"({"useModel": "MemberInfo", "useData": {"memberName": "A", "memberDob": "yesterday"}})", 400, "memberDob"},
        {"reference to nothing", "POST", "common/insertOne",
         R"({"useModel": "ProductModel", "useData": {"modelName": "X", "productType": "nope", "brand": "nope"}})", 400,
         "productType"},
        {"required reference missing", "POST", "common/insertOne",
         R"({"useModel": "ProductModel", "useData": {"modelName": "X"}})", 400, "required"},
        {"operator in a field name", "POST", "common/insertOne",
         R"({"useModel": "SingleValue", "useData": {"$where": "1"}})", 400, "Invalid field name"},
        {"useData not an object", "POST", "common/insertOne", R"({"useModel": "SingleValue", "useData": [1]})", 400,
         "useData"},
        {"update without useUpdateWhere", "PUT", "common/updateOne",
         R"({"useModel": "ProductType", "useWhere": {"status": 1}, "useData": {"typeName": "Changed"}})", 400,
         "useUpdateWhere"},
        {"update of an unknown id", "PUT", "common/updateOne",
         R"({"useModel": "ProductType", "useUpdateWhere": "nope", "useData": {"typeName": "Changed"}})", 404,
         "Not Found"},
        {"update with a wrong kind", "PUT", "common/updateOne",
         R"({"useModel": "ProductType", "useUpdateWhere": ")" + typeId + R"(", "useData": {"gstPercent": true}})", 400,
         "gstPercent"},
        {"invalid regular expression", "POST", "common/getAll",
         R"({"useModel": "ProductType", "useWhere": {"typeName": {"$regex": "(unclosed", "$options": "i"}}})", 400,
         "Invalid regular expression"},
        {"unknown operator", "POST", "common/getAll",
         R"({"useModel": "ProductType", "useWhere": {"typeName": {"$where": "x"}}})", 400, "Unknown filter operator"},
        {"empty $or", "POST", "common/getAll", R"({"useModel": "ProductType", "useWhere": {"$or": []}})", 400, "$or"},
        {"filter not an object", "POST", "common/getAll", R"({"useModel": "ProductType", "useWhere": "all"})", 400,
         "filter"},
        {"bad sort", "POST", "common/getAll", R"({"useModel": "ProductType", "useSort": {"typeName": 2}})", 400,
         "useSort"},
        {"bad page size", "POST", "common/getAll", R"({"useModel": "ProductType", "useLimit": "ten"})", 400,
         "useLimit"},
        {"nested too deeply", "POST", "common/getAll", std::string(200, '[') + std::string(200, ']'), 400,
         "nested too deeply"},
        {"unknown endpoint", "POST", "common/deleteEverything", "{}", 404, "Not Found"},
        {"wrong method", "POST", "common/updateOne", "{}", 405, "Method Not Allowed"},
        {"oversized body", "POST", "common/insertOne",
         R"({"useModel": "SingleValue", "useData": {"remarks": ")" + std::string(5 * 1024 * 1024, 'x') + R"("}})", 413,
         "too large"},
    };
    // Counted after SetUp's insert and before any case; every refused request must leave it
    // unchanged.
    const std::size_t before = documentCount();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // send takes the method as text so PUT and POST cases share one loop.
        const HttpResult result = m_server.send(c.method, c.path, c.body, m_token);
        EXPECT_EQ(result.status, c.status) << result.body;
        // The expected message is only a part of the reply's message, matched with find.
        EXPECT_NE(result.message().find(c.message), std::string::npos) << result.body;
    }
    // No document was added or removed by any refused request.
    EXPECT_EQ(documentCount(), before);
    const HttpResult type =
        m_server.post("common/getOne", Json{{"useModel", "ProductType"}, {"useWhere", {{"_id", m_typeId}}}}, m_token);
    // The update cases aimed at the type changed nothing: its name is still "Mobile".
    EXPECT_EQ(type.json["data"]["typeName"], "Mobile");
}

TEST_F(BadInputTest, NumbersSentAsTextAreStoredAsNumbers)
{
    // The filter sends "18" as text and still finds the record, whose gstPercent comes back as an
    // integer.
    const HttpResult type = m_server.post(
        "common/getOne", Json{{"useModel", "ProductType"}, {"useWhere", {{"gstPercent", "18"}}}}, m_token);
    ASSERT_EQ(type.status, 200);
    EXPECT_TRUE(type.json["data"]["gstPercent"].is_number_integer());

    const HttpResult brand = m_server.post(
        "common/insertOne",
        Json{{"useModel", "SingleValue"}, {"useData", {{"valueType", "brand"}, {"valueName", "Nova"}}}}, m_token);
    ASSERT_EQ(brand.status, 200) << brand.body;
    // A new document gets every key of its kind, so strict readers find them all.
    EXPECT_EQ(brand.json["data"]["remarks"], "");
    EXPECT_EQ(brand.json["data"]["status"], 1);
    EXPECT_TRUE(brand.json["data"]["createdAt"].is_string());

    // Prices and quantity are sent as text; the reply shows how each was stored.
    const HttpResult model = m_server.post("common/insertOne",
                                           Json{{"useModel", "ProductModel"},
                                                {"useData",
                                                 {{"productType", m_typeId},
                                                  {"brand", brand.json["data"]["_id"]},
                                                  {"pcolors", Json::array()},
                                                  {"modelName", "Nova A1"},
                                                  {"dealerPrice", "1200.50"},
                                                  {"sellingPrice", "1500"},
                                                  {"minQty", "5"}}}},
                                           m_token);
    ASSERT_EQ(model.status, 200) << model.body;
    const Json &data = model.json["data"];
    // "1200.50" becomes the number 1200.5, "1500" a number equal to 1500, and "5" the integer 5.
    EXPECT_EQ(data["dealerPrice"], 1200.5);
    EXPECT_TRUE(data["sellingPrice"].is_number());
    EXPECT_EQ(data["sellingPrice"], 1500);
    EXPECT_TRUE(data["minQty"].is_number_integer());
    EXPECT_EQ(data["minQty"], 5);
    // References come back embedded whole.
    EXPECT_EQ(data["productType"]["typeName"], "Mobile");
    EXPECT_EQ(data["brand"]["valueName"], "Nova");

    // An update by useUpdateWhere changes that document only, whatever useWhere says.
    const HttpResult updated = m_server.put("common/updateOne",
                                            Json{{"useModel", "ProductModel"},
                                                 {"useWhere", {{"modelName", "something else"}}},
                                                 {"useUpdateWhere", data["_id"]},
                                                 {"useData", {{"minQty", 7.0}}}},
                                            m_token);
    ASSERT_EQ(updated.status, 200) << updated.body;
    // 7.0 is sent as a floating-point value but stored as a whole number, so it prints as "7", not
    // "7.0".
    EXPECT_EQ(updated.json["data"]["minQty"].dump(), "7");
}

} // namespace
} // namespace localserver::testing
