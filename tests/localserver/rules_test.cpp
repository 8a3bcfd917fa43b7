// Given the demo shop, the server keeps its own rules whatever endpoint a client uses: generic writes cannot
// change what only the sale endpoints keep consistent (while every generic write the app's screens make still
// works), each token writes only what its access level allows, and a new password ends the member's other
// sessions.
#include "demo_shop_server.h"
#include "testlib/sale_bodies.h"

#include "core/demo_seed.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace localserver::testing {
namespace {

// Sends requests over HTTP to the demo shop's server and checks each reply's status, the refusal's
// message and whether stored records moved. The first test sells a two-line bill. It then tries
// generic updateOne and insertOne writes that would alter what the sale endpoints keep, and each
// must be refused while a snapshot of watchedModels stays equal. It then replays writes the app's
// screens make, which must return 200. The second test adds staff on three access levels, signs
// each in and expects one status per level and write; the third checks which of a member's
// sessions outlive a password change or a cleared login list.
const std::vector<std::string> watchedModels = {"PurchaseStock", "SaleInvoice", "OnHold",     "Barter",
                                                "SingleValue",   "AccessLevel", "AdminStaff", "MemberTransaction"};

// Adds to the demo shop fixture the request bodies the app builds; update and insert fall back to
// m_token, the token these tests treat as the administrator's, when no token is passed.
class RulesTest : public DemoShopServer {
protected:
    // Returns the unit at position skip among live 18 % units in stock. EXPECT_GT only records a
    // shortfall, and at() then throws std::out_of_range, so too few units ends the test instead of
    // reading past the end.
    Json inStockUnit(std::size_t skip = 0)
    {
        const std::vector<Json> units =
            find("PurchaseStock", Json{{"currentStatus", "inStock"}, {"status", 1}, {"gstPercent", 18}});
        EXPECT_GT(units.size(), skip);
        return units.at(skip);
    }

    // The body of a two-line sale bill of two units in stock.
    Json saleBody() { return sale_bodies::unitsSale({inStockUnit(0), inStockUnit(1)}, "9000012345", "Asha Kulkarni"); }

    // A two-line sale bill; returns the invoice id and the unit ids.
    std::pair<std::string, std::vector<std::string>> sellTwo()
    {
        // The body is built first so the unit ids can be read back from its cart, in cart order,
        // once the save is sent.
        const Json body = saleBody();
        const HttpResult result = post("custom/saveSale", body, m_token);
        EXPECT_EQ(result.status, 200) << result.body;
        // value() gives an empty id when the returned data object has no _id, leaving the failure
        // to the status expectation above rather than to a throw here.
        return {result.json["data"].value("_id", std::string()),
                {body["finalCart"][0]["productId"], body["finalCart"][1]["productId"]}};
    }

    // A generic update as the app sends it: the list request along, the record named by useUpdateWhere.
    HttpResult update(const std::string &model, const std::string &id, const Json &data, const std::string &token = {})
    {
        // The list request's keys ride along as the screen sends them, so each case also shows the
        // server accepts an update carrying them.
        Json body = {{"useModel", model}, {"useWhere", Json::object()}, {"useLimit", 100},       {"useMessage", "Info"},
                     {"useData", data},   {"useUpdateWhere", id},       {"skipMiddleWare", true}};
        // A write of status 0 is how the app deletes, so such bodies also carry isDelete; the
        // cases "a sold unit deleted" and "unit in stock deleted" go through here.
        if (data.contains("status") && data["status"] == 0)
            body["isDelete"] = true;
        // An empty token falls back to m_token, so callers pass a token only to write as someone
        // else.
        return m_server.put("common/updateOne", body, token.empty() ? m_token : token);
    }

    // Builds an insertOne body: the model, a message and the record, with no list request and no
    // target id.
    HttpResult insert(const std::string &model, const Json &data, const std::string &token = {})
    {
        return post("common/insertOne", Json{{"useModel", model}, {"useMessage", "Info"}, {"useData", data}},
                    token.empty() ? m_token : token);
    }
};

TEST_F(RulesTest, GenericWritesCannotBreakSalesButTheAppsOwnWritesPass)
{
    // A fresh sale gives a sold unit and a live invoice for the refused writes to aim at.
    const auto [invoiceId, unitIds] = sellTwo();
    // The stored invoice is kept for its invNumber and as the template of the inserted copy.
    const Json invoice = find("SaleInvoice", Json{{"_id", invoiceId}}).front();
    const std::string soldId = unitIds[0];
    // Looked up after the sale with the in-stock filter, so fresh is a unit that no bill holds.
    const Json fresh = inStockUnit();
    // Takes the first stored hold, for its member and as the hold to delete; front() on an empty
    // list is undefined, so the seed must hold at least one.
    const Json held = find("OnHold", Json::object()).front();
    const Json sold = find("PurchaseStock", Json{{"_id", soldId}}).front();
    // otherModel ends as the last model whose _id differs from the sold unit's, so setting it is a
    // real change; the assert stops the test when the seed has only one model.
    Json otherModel;
    for (const Json &model : find("ProductModel", Json::object())) {
        if (model["_id"] != sold["product"]["_id"])
            otherModel = model;
    }
    ASSERT_TRUE(otherModel.is_object());
    std::string otherColour;
    // Likewise a colour other than the sold unit's, so the pcolor case changes something.
    for (const Json &colour : find("SingleValue", Json{{"valueType", "color"}})) {
        if (colour["_id"] != sold["pcolor"]["_id"])
            otherColour = colour["_id"];
    }
    ASSERT_FALSE(otherColour.empty());

    // One refused write: its label, the request, and a part that the refusal's message must
    // contain.
    struct Refused {
        const char *name;
        std::function<HttpResult()> send;
        const char *message;
    };
    const std::vector<Refused> refused = {
        {"a sold unit set back in stock",
         [&] {
             return update("PurchaseStock", soldId, {{"currentStatus", "inStock"}});
         },
         "currentStatus"},
        {"a sold unit's sale amount",
         [&] {
             return update("PurchaseStock", soldId, {{"saleBasicPrice", 1}});
         },
         "saleBasicPrice"},
        {"a sold unit's selling price",
         [&] {
             return update("PurchaseStock", soldId, {{"sellingPrice", 1}});
         },
         "sellingPrice"},
        {"a sold unit deleted",
         [&] {
             // Deleting is refused for a unit that is not in stock, while the allowed case "unit
             // in stock deleted" passes with the same body.
             return update("PurchaseStock", soldId, {{"status", 0}});
         },
         "not in stock"},
        {"a sold unit's model",
         [&] {
             // The field name is matched with its quotes, so a message that only contains
             // productId or another word beginning with product does not pass.
             return update("PurchaseStock", soldId, {{"product", otherModel["_id"]}});
         },
         "\"product\""},
        {"a sold unit's colour",
         [&] {
             return update("PurchaseStock", soldId, {{"pcolor", otherColour}});
         },
         "\"pcolor\""},
        {"a sold unit's SKU",
         [&] {
             return update("PurchaseStock", soldId, {{"sku", "RENAMED-1"}});
         },
         "\"sku\""},
        {"a unit in stock marked sold",
         [&] {
             return update("PurchaseStock", fresh["_id"], {{"currentStatus", "soldOut"}});
         },
         "currentStatus"},
        {"a unit in stock marked uploaded",
         [&] {
             // isUploaded on a unit in stock is refused, while the allowed case "sold unit marked
             // uploaded" passes.
             return update("PurchaseStock", fresh["_id"], {{"isUploaded", true}});
         },
         "is not sold"},
        {"a unit inserted as uploaded",
         [&] {
             // A copy of fresh without its _id and under a new SKU, so the only point at issue is
             // the upload mark on a unit never sold.
             Json data = fresh;
             data.erase("_id");
             data["sku"] = "NEW-UPLOADED-1";
             data["isUploaded"] = true;
             return insert("PurchaseStock", data);
         },
         "not sold yet"},
        {"a sale invoice deleted",
         [&] {
             return update("SaleInvoice", invoiceId, {{"status", 0}});
         },
         "status"},
        {"an invoice's number",
         [&] {
             // Any number other than the stored one is refused; the allowed case that sends the
             // stored invNumber shows that an unchanged value passes.
             return update("SaleInvoice", invoiceId, {{"invNumber", 1}});
         },
         "invNumber"},
        {"an invoice's units",
         [&] {
             // Replaces the invoice's two units with one.
             return update("SaleInvoice", invoiceId, {{"stock", Json::array({soldId})}});
         },
         "stock"},
        {"an invoice's net amount",
         [&] {
             return update("SaleInvoice", invoiceId, {{"finalNetAmount", 1}});
         },
         "finalNetAmount"},
        {"a sale invoice inserted",
         [&] {
             // A copy of the real invoice without its id or timestamps, pointing at fresh; the
             // expected message names the model, not a field.
             Json data = invoice;
             for (const char *key : {"_id", "createdAt", "updatedAt"})
                 data.erase(key);
             data["stock"] = Json::array({fresh["_id"]});
             return insert("SaleInvoice", data);
         },
         "SaleInvoice"},
        {"a unit inserted as sold",
         [&] {
             // The same copy as the uploaded insert, but carrying soldOut, and it must name
             // currentStatus.
             Json data = fresh;
             data.erase("_id");
             data["sku"] = "NEW-SOLD-1";
             data["currentStatus"] = "soldOut";
             return insert("PurchaseStock", data);
         },
         "currentStatus"},
        {"a hold inserted",
         [&] {
             // A hold for fresh on the held record's member; expected to fail with 403 below.
             return insert("OnHold", {{"stock", fresh["_id"]}, {"memberId", held["memberId"]["_id"]}});
         },
         "OnHold"},
        {"a hold deleted",
         [&] {
             return update("OnHold", held["_id"], {{"status", 0}});
         },
         "status"},
        {"the WhatsApp balance raised by the profile's edit",
         [&] {
             // The active business profile, whose smsLimit, a message balance, is raised through
             // the generic update the profile's edit uses.
             const Json profile = find("BusinessInfo", Json{{"status", 1}}).front();
             return update("BusinessInfo", profile["_id"], {{"smsLimit", 100000}});
         },
         "smsLimit"},
    };
    // One snapshot serves every case, since each refusal must leave watchedModels as they were;
    // BusinessInfo and ProductModel are not in that list, so the smsLimit case rests on its status
    // and message alone.
    const std::string before = snapshot(watchedModels);
    for (const Refused &c : refused) {
        SCOPED_TRACE(c.name);
        const HttpResult result = c.send();
        // No screen writes holds through the generic writes, so the page rule refuses them before these rules.
        const bool noScreenSendsIt = std::string(c.name).starts_with("a hold");
        // 400 for the sale rules and 403 for the page rule; only the first 300 characters of a
        // failing body are printed.
        EXPECT_EQ(result.status, noScreenSendsIt ? 403 : 400) << result.body.substr(0, 300);
        EXPECT_NE(result.message().find(noScreenSendsIt ? "Limited Access!" : c.message), std::string::npos)
            << result.message();
        // Taken after each case, so the first request that leaves a trace is the one reported.
        EXPECT_EQ(snapshot(watchedModels), before);
    }

    // What the app's screens write through the same endpoints keeps working.
    const std::string financeId = find("SingleValue", Json{{"valueType", "finance"}}).front()["_id"];
    // The first model, which the in-stock unit is moved to; it may already be that unit's own.
    const Json model = find("ProductModel", Json::object()).front();
    const Json member = find("MemberInfo", Json{{"memberType", "Customer"}}).front();
    const Json business = find("BusinessInfo", Json{{"status", 1}}).front();
    const Json level = find("AccessLevel", Json{{"status", 1}}).front();
    // The first pre-owned record, returned to stock below.
    const Json preOwned = find("SecondStock", Json::object()).front();
    // No expected message: each of these must simply return 200.
    struct Allowed {
        const char *name;
        std::function<HttpResult()> send;
    };
    // Run in order on shared records: the invoice edit uses financeId before "master deleted"
    // removes it, and "unit in stock edited" comes before "unit in stock deleted", so no edit aims
    // at a deleted record.
    const std::vector<Allowed> allowed = {
        {"invoice edit: date, finance, GST billing",
         [&] {
             // Invoice fields outside the totals, units and number may change through the generic
             // write.
             return update("SaleInvoice", invoiceId,
                           {{"invDate", "2026-12-10"}, {"financeCompany", financeId}, {"isGstBilling", true}});
         }},
        {"invoice edit sending the stored number along",
         [&] {
             // Sending invNumber unchanged passes, unlike the refused case that sets it to 1, so
             // the rule reacts to a change and not to the key.
             return update("SaleInvoice", invoiceId, {{"invNumber", invoice["invNumber"]}, {"isGstBilling", false}});
         }},
        {"sold unit marked uploaded",
         [&] {
             // The upload report's mark, allowed on a sold unit though refused on one in stock.
             return update("PurchaseStock", soldId, {{"isUploaded", true}});
         }},
        {"sold unit's edit sending what it is unchanged",
         [&] {
             // Product, colour and SKU sent exactly as stored pass, so these keys are refused only
             // when their value changes.
             return update(
                 "PurchaseStock", soldId,
                 {{"product", sold["product"]["_id"]}, {"pcolor", sold["pcolor"]["_id"]}, {"sku", sold["sku"]}});
         }},
        {"unit in stock edited",
         [&] {
             // A unit in stock may take a new model and SKU; its colour is sent unchanged.
             return update("PurchaseStock", fresh["_id"],
                           {{"product", model["_id"]}, {"pcolor", fresh["pcolor"]["_id"]}, {"sku", "EDITED-1"}});
         }},
        {"unit in stock deleted",
         [&] {
             // Deletion passes for a unit in stock, where it was refused for the sold one.
             return update("PurchaseStock", fresh["_id"], {{"status", 0}});
         }},
        {"master added",
         [&] {
             return insert("SingleValue", {{"valueType", "brand"}, {"valueName", "Zen"}});
         }},
        {"master edited",
         [&] {
             // Renames the finance master that the invoice edit above pointed at.
             return update("SingleValue", financeId, {{"valueName", "Easy Finance"}});
         }},
        {"member edited",
         [&] {
             return update("MemberInfo", member["_id"], {{"memberCity", "Nashik"}});
         }},
        {"business profile saved",
         [&] {
             return update("BusinessInfo", business["_id"], {{"businessTagline", "Phones and more"}});
         }},
        {"staff member added",
         [&] {
             // Adds staff on the first active level through the generic insert, as the
             // administrator.
             return insert("AdminStaff", {{"staffName", "Ravi"},
                                          {"staffContact", "9000000077"},
                                          {"staffPassword", "counter7"},
                                          {"accessLevel", level["_id"]}});
         }},
        {"pre-owned hold returned",
         [&] {
             // A pre-owned unit goes back to stock through the generic write, which is refused for
             // a sold unit of PurchaseStock.
             return update("SecondStock", preOwned["_id"], {{"currentStatus", "inStock"}});
         }},
        {"master deleted",
         [&] {
             // Last, so that no earlier case refers to a deleted master.
             return update("SingleValue", financeId, {{"status", 0}});
         }},
    };
    for (const Allowed &c : allowed) {
        SCOPED_TRACE(c.name);
        const HttpResult result = c.send();
        // Only the status is checked; what was stored is not read back.
        EXPECT_EQ(result.status, 200) << result.body.substr(0, 300);
    }
}

TEST_F(RulesTest, EachTokenWritesOnlyWhatItsLevelAllows)
{
    // Levels besides the demo's administrator level, and one member on each.
    std::map<std::string, std::string> tokens = {{"administrator", m_token}};
    // The id of the stored level with status 2, given to the raise-one's-own-level case.
    std::string adminLevel;
    // The id of the "no keys" level, which Bystander is placed on and which the
    // change-an-access-level case edits.
    std::string customLevel;
    std::map<std::string, std::string> staffIds;
    // "sales desk" may only add, "nothing" may do none of the three, and "no keys" has an empty
    // activityControls; the expectations below give "no keys" the administrator's results on
    // masters and sales, but 403 on levels and staff.
    const std::vector<std::pair<std::string, Json>> levels = {
        {"sales desk", Json{{"add_data", true}, {"edit_data", false}, {"delete_data", false}}},
        {"nothing", Json{{"add_data", false}, {"edit_data", false}, {"delete_data", false}}},
        {"no keys", Json::object()},
    };
    // Written straight into the tenant's repository, so the setup passes through no access rule.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        for (const Json &level : repo.stored("AccessLevel")) {
            if (level["status"] == 2)
                adminLevel = level["_id"];
        }
        // n numbers the contacts and passwords. A braced list is evaluated left to right, so the
        // first staff gets the contact ending 110 with n still 0 and then the password secret-1
        // after the increment; the next get 111 with secret-2 and 112 with secret-3. The sign-in
        // loop rebuilds the same pairs.
        int n = 0;
        for (const auto &[name, controls] : levels) {
            const Json level = repo.insert("AccessLevel", Json{{"accessName", name}, {"activityControls", controls}});
            if (name == "no keys")
                customLevel = level["_id"];
            const Json staff = repo.insert("AdminStaff", Json{{"staffName", name},
                                                              {"staffContact", "90000001" + std::to_string(10 + n++)},
                                                              {"staffPassword", "secret-" + std::to_string(n)},
                                                              {"accessLevel", level["_id"]}});
            // Kept so that a level's own member can be the caller of the raise-one's-own-level
            // case.
            staffIds[name] = staff["_id"];
        }
    });
    // Signs each member in with the contact and password built above, in the order of levels.
    for (int n = 0; n < 3; ++n) {
        const std::string &name = levels[static_cast<std::size_t>(n)].first;
        tokens[name] = m_server.signIn(demo::countryCode, demo::masterContact, "90000001" + std::to_string(10 + n),
                                       "secret-" + std::to_string(n + 1));
    }
    std::string ownerId;
    std::string bystanderId;
    // A member on the "no keys" level who is the target of set-another-member's-password, so no
    // caller edits itself there.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        bystanderId = repo.insert("AdminStaff", Json{{"staffName", "Bystander"},
                                                     {"staffContact", "9000000199"},
                                                     {"staffPassword", "bystander1"},
                                                     {"accessLevel", customLevel}})["_id"];
        // ownerId is the staff whose contact is demo::adminUser, the target of
        // reset-the-owner's-password.
        for (const Json &staff : repo.stored("AdminStaff")) {
            if (staff["staffContact"] == demo::adminUser)
                ownerId = staff["_id"];
        }
    });
    // The first brand, edited by the edit-a-master case at each level.
    const std::string brandId = find("SingleValue", Json{{"valueType", "brand"}}).front()["_id"];

    using Send = std::function<HttpResult()>;
    // prepare runs with the administrator's token to create what the write needs, then returns the
    // write to be sent with the level's token; caller is the id of the member behind that token.
    struct Case {
        const char *name;
        // Makes what the write needs (as the administrator) and returns the write itself, sent with the token.
        std::function<Send(const std::string &caller, const std::string &token)> prepare;
        std::map<std::string, int> status; // by level
    };
    // The expected statuses of every write on levels and staff: 200 for the administrator and 403
    // for the three custom levels.
    const std::map<std::string, int> onlyAdministrator = {
        {"administrator", 200}, {"sales desk", 403}, {"nothing", 403}, {"no keys", 403}};
    const std::vector<Case> cases = {
        {"add a master",
         [&](const std::string &, const std::string &token) -> Send {
             // The closure copies token and captures this for insert; prepare's parameters are
             // references that end when it returns, so capturing them by reference would dangle.
             return [=, this] { return insert("SingleValue", {{"valueType", "brand"}, {"valueName", "New"}}, token); };
         },
         {{"administrator", 200}, {"sales desk", 200}, {"nothing", 403}, {"no keys", 200}}},
        {"edit a master",
         [&](const std::string &, const std::string &token) -> Send {
             return [=, this] { return update("SingleValue", brandId, {{"remarks", "edited"}}, token); };
         },
         {{"administrator", 200}, {"sales desk", 403}, {"nothing", 403}, {"no keys", 200}}},
        {"delete a master",
         [&](const std::string &, const std::string &token) -> Send {
             // A fresh brand is inserted for every level, so each level's delete aims at a live
             // record whatever an earlier level's delete did.
             const std::string id =
                 insert("SingleValue", {{"valueType", "brand"}, {"valueName", "Gone"}}).json["data"]["_id"];
             return [=, this] { return update("SingleValue", id, {{"status", 0}}, token); };
         },
         {{"administrator", 200}, {"sales desk", 403}, {"nothing", 403}, {"no keys", 200}}},
        {"save a sale bill",
         [&](const std::string &, const std::string &token) -> Send {
             // The sale body and its two in-stock units are chosen in prepare, before the
             // snapshot, so only the send is measured.
             const Json body = saleBody();
             return [=, this] { return post("custom/saveSale", body, token); };
         },
         {{"administrator", 200}, {"sales desk", 200}, {"nothing", 403}, {"no keys", 200}}},
        {"remove a unit from an invoice",
         [&](const std::string &, const std::string &token) -> Send {
             // Each level gets its own two-line invoice from the administrator and tries to remove
             // that invoice's second unit.
             const auto sale = sellTwo();
             return [=, this] {
                 return post("custom/deleteSaleSingle", Json{{"invId", sale.first}, {"stockId", sale.second[1]}},
                             token);
             };
         },
         {{"administrator", 200}, {"sales desk", 403}, {"nothing", 403}, {"no keys", 200}}},
        {"change an access level",
         [&](const std::string &, const std::string &token) -> Send {
             return [=, this] {
                 // Edits the "no keys" level's controls. std::map visits levels in key order, so
                 // in each case the administrator's write comes first, and the "no keys" member
                 // already has delete_data set when it tries.
                 return update("AccessLevel", customLevel, {{"activityControls", {{"delete_data", true}}}}, token);
             };
         },
         onlyAdministrator},
        {"reset the owner's password",
         [&](const std::string &, const std::string &token) -> Send {
             return [=, this] { return update("AdminStaff", ownerId, {{"staffPassword", "taken-over"}}, token); };
         },
         onlyAdministrator},
        {"raise one's own level",
         [&](const std::string &caller, const std::string &token) -> Send {
             // caller is the member behind the token, so this tries to move oneself onto
             // adminLevel.
             return [=, this] { return update("AdminStaff", caller, {{"accessLevel", adminLevel}}, token); };
         },
         onlyAdministrator},
        {"set another member's password",
         [&](const std::string &, const std::string &token) -> Send {
             // The bystander's password, changed by someone else.
             return [=, this] { return update("AdminStaff", bystanderId, {{"staffPassword", "changed-1"}}, token); };
         },
         onlyAdministrator},
    };
    // demoId is the staff whose contact is demo::demoUser; it stands as the caller for the
    // administrator row.
    std::string demoId;
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        for (const Json &staff : repo.stored("AdminStaff")) {
            if (staff["staffContact"] == demo::demoUser)
                demoId = staff["_id"];
        }
    });
    for (const Case &c : cases) {
        // Levels come in key order: administrator, "no keys", "nothing", "sales desk".
        for (const auto &[level, expected] : c.status) {
            SCOPED_TRACE(std::string(c.name) + " as " + level);
            const std::string caller = level == "administrator" ? demoId : staffIds[level];
            // prepare runs before the snapshot, so the records it creates for the case do not
            // count against a refusal.
            const Send send = c.prepare(caller, tokens[level]);
            const std::string before = snapshot(watchedModels);
            const HttpResult result = send();
            EXPECT_EQ(result.status, expected) << result.body.substr(0, 300);
            // A refusal must carry the page rule's message and leave watchedModels unchanged; a
            // 200 is checked by its status only.
            if (expected == 403) {
                EXPECT_NE(result.message().find("Limited Access!"), std::string::npos) << result.message();
                EXPECT_EQ(snapshot(watchedModels), before);
            }
        }
    }
}

TEST_F(RulesTest, NewPasswordOrRemoveAllLoginsEndsTheMembersOtherSessions)
{
    std::string memberId;
    // A staff member on the first stored level, with its own contact and password.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        const Json level = repo.stored("AccessLevel").front();
        memberId = repo.insert("AdminStaff", Json{{"staffName", "Ravi"},
                                                  {"staffContact", "9000000088"},
                                                  {"staffPassword", "counter8"},
                                                  {"accessLevel", level["_id"]}})["_id"];
    });
    struct Case {
        const char *name;
        // Sends the change with one of the member's two tokens (or the administrator's); returns the password after.
        std::function<std::string(const std::string &memberToken)> change;
        // Whether the token that sent the change still works afterwards.
        bool changingSessionStays;
    };
    const std::vector<Case> cases = {
        {"own password changed",
         [&](const std::string &token) {
             // The member changes its own password with the first token, which this case expects
             // to stay valid.
             EXPECT_EQ(post("entry/changePassword", Json{{"useNewPassword", "counter9"}}, token).status, 200);
             return std::string("counter9");
         },
         true},
        {"password set by an administrator",
         [&](const std::string &) {
             // The administrator sets the password through the generic update; the member's token
             // is not used.
             EXPECT_EQ(update("AdminStaff", memberId, {{"staffPassword", "counter10"}}).status, 200);
             return std::string("counter10");
         },
         false},
        {"Remove All Logins",
         [&](const std::string &) {
             // Clearing loginToken is the Remove All Logins action; the password stays what the
             // previous case set, so the cases depend on their order.
             EXPECT_EQ(update("AdminStaff", memberId, {{"loginToken", Json::array()}}).status, 200);
             return std::string("counter10");
         },
         false},
    };
    // Carries the password from case to case, starting with the one the member was created with.
    std::string password = "counter8";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Two fresh sessions for every case: first sends the change or looks on, and second is the
        // other session that must end.
        const std::string first = m_server.signIn(demo::countryCode, demo::masterContact, "9000000088", password);
        const std::string second = m_server.signIn(demo::countryCode, demo::masterContact, "9000000088", password);
        password = c.change(first);
        // A one-record getAll read serves as the probe of whether a token still works.
        const auto works = [&](const std::string &token) {
            return post("common/getAll", Json{{"useModel", "SingleValue"}, {"useLimit", 1}}, token).status == 200;
        };
        EXPECT_EQ(works(first), c.changingSessionStays);
        EXPECT_FALSE(works(second));
        EXPECT_TRUE(works(m_token)) << "the administrator's own session goes on";
        // Signing in again with the password the case returned shows that the new password took.
        EXPECT_FALSE(m_server.signIn(demo::countryCode, demo::masterContact, "9000000088", password).empty());
    }
}

} // namespace
} // namespace localserver::testing
