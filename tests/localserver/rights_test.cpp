// What a staff token may do on the server, whatever the app shows: the pages of its level decide which requests it
// may send (the table of which screen sends which request checked against the server's endpoints here, and against
// what the app's screens send in tests/app/page_table_test.cpp), no one reaches a stronger level, the shop keeps an
// administrator, a deleted level or member ends at once, uploads, WhatsApp sends and the release note need their
// rights, and no single client can lock others out.
#include "demo_shop_server.h"
#include "testlib/sale_bodies.h"

#include "core/api_error.h"
#include "core/date_time.h"
#include "core/demo_seed.h"
#include "core/endpoints.h"
#include "core/filter.h"
#include "core/hidden_fields.h"
#include "core/page_access.h"
#include "core/rights.h"
#include "core/schema.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <set>

namespace localserver::testing {
namespace {

// Tests the server's access rules from three sides: the static page table (menu pages, screens,
// their requests and hidden fields) against the schemas and the registered endpoints; the
// HiddenFields rule on its own; and live requests through the DemoShopServer fixture.
// RightsTest::memberOn writes an AccessLevel and an AdminStaff straight into the tenant's
// repository and signs the new member in, so a test can build levels that the rules under test
// would refuse to a client. RightsTest::send turns each request key of the page table into the
// smallest request of its kind. Tests that expect a refusal snapshot the touched kinds before the
// call, require an equal snapshot after it and require that no data key comes back. pageRefusal is
// the text a page-based refusal must carry.
const char *const pageRefusal = "This is on a page your access level does not show";

// Linear search over a screen's request list; the matrix test uses it to find every screen that
// sends a given request key.
bool listed(const std::vector<std::string_view> &list, std::string_view item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Union of the request keys of every screen. The set drops a key sent by several screens, so the
// matrix sends it once per level, and the endpoint check looks paths up in it.
std::set<std::string> allRequestKeys()
{
    // Ordered std::string keys, so lookups with a std::string path from the endpoint table work
    // directly.
    std::set<std::string> keys;
    for (const page_access::Screen &screen : page_access::screens()) {
        for (std::string_view request : screen.requests)
            keys.emplace(request);
    }
    return keys;
}

// The keys of group `group` in the table of pages: the group's own and its pages'.
std::set<std::string> pagesOfGroup(std::string_view group)
{
    // A key equal to the group is the group's own menu entry; a key whose group matches is one of
    // its pages. For "master" this yields "master" plus every page filed under it, which is what a
    // level hiding "master" loses.
    std::set<std::string> keys;
    for (const page_access::MenuPage &page : page_access::menuPages()) {
        if (page.key == group || page.group == group)
            keys.emplace(page.key);
    }
    return keys;
}

// Only named in failure messages, so a failing check points at the file that holds the table to
// edit.
const char *const pageTableFile = "localserver/core/page_access.cpp";

// ---- the table itself

TEST(PageRequestTable, NamesEveryPageKeyAndEveryEndpointThatTakesAToken)
{
    // Filled in menu order, so the group check below sees only the pages listed so far.
    std::set<std::string_view> keys;
    for (const page_access::MenuPage &page : page_access::menuPages()) {
        // insert(...).second is false when the key was already seen, which catches a page listed
        // twice.
        EXPECT_TRUE(keys.insert(page.key).second)
            << "page '" << page.key << "' is listed twice in " << pageTableFile << " menuPages(); list it once";
        if (!page.group.empty()) {
            // Because keys holds only earlier entries, a group listed after its own pages fails
            // here even though it is listed.
            EXPECT_TRUE(keys.contains(page.group))
                << "page '" << page.key << "' sits in group '" << page.group << "', which " << pageTableFile
                << " menuPages() does not list before it; add the group above its pages";
        }
    }
    for (const page_access::Screen &screen : page_access::screens()) {
        for (std::string_view page : screen.pages) {
            // A screen naming a page key that no menu page has could never be shown, so its
            // requests would follow nothing the app offers.
            EXPECT_TRUE(keys.contains(page))
                << "screen '" << screen.name << "' of " << pageTableFile << " screens() names the page '" << page
                << "', which menuPages() does not list; add it there";
        }
        // A read or write of a kind the server does not keep is refused whatever the table says.
        for (std::string_view request : screen.requests) {
            for (std::string_view verb : {"read ", "write "}) {
                // The own-staff-record key is exempt: send() maps it to a getOne on AdminStaff by
                // the member's own id, not to a kind named after the verb.
                if (request.starts_with(verb) && request != page_access::ownStaffRecord) {
                    // Drops the verb with its trailing space, so "write SaleInvoice" leaves
                    // "SaleInvoice" to look up in the schemas.
                    const std::string_view model = request.substr(verb.size());
                    EXPECT_NE(findSchema(model), nullptr)
                        << "screen '" << screen.name << "' of " << pageTableFile << " screens() lists '" << request
                        << "', but localserver/core/schema.cpp keeps no record kind '" << model
                        << "'; add the kind to buildSchemas() there";
                }
            }
        }
    }

    // A new endpoint is refused to everyone until a screen that sends it is listed.
    EndpointTable table;
    // All four registrations fill one table, so table.all() below sees every endpoint of the
    // server in one place.
    registerCommonEndpoints(table);
    registerEntryEndpoints(table);
    registerShareEndpoints(table);
    registerCustomEndpoints(table);
    const std::set<std::string> requests = allRequestKeys();
    // These generic endpoints are reached through the "read X" and "write X" keys of the table,
    // not by their own path, so they need no screen naming them.
    const std::set<std::string> generic = {"common/getAll",   "common/getOne",    "common/getMultipleAll",
                                           "common/typeData", "common/insertOne", "common/updateOne"};
    for (const auto &[path, endpoint] : table.all()) {
        // Only endpoints that take a token are checked; endpoints reached without one are outside
        // the page rules.
        if (endpoint.access == Access::Token && !generic.contains(path)) {
            EXPECT_TRUE(requests.contains(path)) << path << " is sent by no screen of " << pageTableFile
                                                 << " screens(); add it to the requests of the screens that send it";
        }
    }
}

// Every value the table hides is one the records of its kind hold (a misspelt path would hide nothing), named
// once, for pages of the menu.
TEST(PageFieldTable, NamesKeysTheRecordsHoldOncePerKindForPagesOfTheMenu)
{
    std::set<std::string_view> pageKeys;
    for (const page_access::MenuPage &page : page_access::menuPages())
        pageKeys.insert(page.key);
    // Pairs of kind and dotted path, to catch the same value named twice for one kind.
    std::set<std::pair<std::string_view, std::string_view>> seen;
    for (const page_access::PageField &row : page_access::pageFields()) {
        SCOPED_TRACE(std::string(row.model) + " " + std::string(row.path));
        EXPECT_TRUE(seen.emplace(row.model, row.path).second) << "named twice";
        // A row with no pages could never be shown, so every row must name at least one page, each
        // of them a menu key.
        EXPECT_FALSE(row.pages.empty());
        for (std::string_view page : row.pages)
            EXPECT_TRUE(pageKeys.contains(page)) << page;
        const ModelSchema *schema = findSchema(row.model);
        ASSERT_NE(schema, nullptr);
        // Walks the dotted path one segment at a time: each segment must be a field of the current
        // schema, and every segment before the last must be a Ref or RefList whose referenced kind
        // becomes the schema for the next segment. For "stock.product.dealerPrice", stock and
        // product must both be references and dealerPrice a field of the kind product refers to.
        std::string_view rest = row.path;
        while (true) {
            const std::size_t dot = rest.find('.');
            // When no dot is left, substr(0, npos) takes the whole remaining text as the last
            // segment.
            const Field *field = schema->field(rest.substr(0, dot));
            ASSERT_NE(field, nullptr) << rest.substr(0, dot) << " is no key of " << schema->name;
            if (dot == std::string_view::npos)
                break;
            ASSERT_TRUE(field->kind == Kind::Ref || field->kind == Kind::RefList) << field->name << " embeds nothing";
            schema = findSchema(field->ref);
            ASSERT_NE(schema, nullptr);
            // Skips the dot, so the next pass starts at the following segment.
            rest = rest.substr(dot + 1);
        }
    }
    // A level showing every page hides nothing; one showing none hides every row of a kind.
    const Json none = [] {
        // Every menu key set to false, the strongest hiding a level can ask for.
        Json pages = Json::object();
        for (const page_access::MenuPage &page : page_access::menuPages())
            pages[std::string(page.key)] = false;
        return Json{{"pageControls", pages}};
    }();
    for (const ModelSchema &schema : allSchemas()) {
        // An empty pageControls object hides nothing, because a page without a key counts as
        // shown.
        EXPECT_TRUE(page_access::hiddenPaths(Json{{"pageControls", Json::object()}}, schema.name).empty());
        // Counts the rows of this kind; with every page hidden, hiddenPaths must return exactly
        // that many paths, one per row.
        std::size_t rows = 0;
        for (const page_access::PageField &row : page_access::pageFields())
            rows += row.model == schema.name ? 1 : 0;
        EXPECT_EQ(page_access::hiddenPaths(none, schema.name).size(), rows) << schema.name;
    }
}

// A path reaches a hidden value when it names it or something inside it; a path above it (the id of an embedded
// record) or beside it does not. Blanking keeps every key, adds none, and walks every line of a list.
TEST(HiddenFieldsRule, RefusesPathsOnOrInsideAHiddenValueAndBlanksItOnEveryLine)
{
    // Three pages hidden, checked against the rows of SaleInvoice only; the cases below expect the
    // ledger entry, unit costs and dealer prices to be hidden under this level.
    const HiddenFields purchaseHidden(
        Json{{"pageControls", {{"purchaseStock", false}, {"registerEnquiry", false}, {"master", false}}}},
        "SaleInvoice");
    struct PathCase {
        std::string path;
        bool refused;
    };
    // Refused paths name a hidden value or reach inside one (transaction._id is inside the hidden
    // transaction). Allowed paths stop above a hidden value (stock, stock.product), sit beside it
    // (stock.sellingPrice, top-level costPrice), or only share a prefix with its name
    // (stock.costPriceNote, transactions), so the match is by whole segments.
    const std::vector<PathCase> paths = {
        {"transaction", true},
        {"transaction.transAmount", true},
        {"transaction._id", true},
        {"stock.costPrice", true},
        {"stock.product.dealerPrice", true},
        {"stock", false},
        {"stock.product", false},
        {"stock.sellingPrice", false},
        {"stock.costPriceNote", false},
        {"transactions", false},
        {"costPrice", false},
        {"finalNetAmount", false},
    };
    for (const PathCase &c : paths) {
        SCOPED_TRACE(c.path);
        if (c.refused) {
            EXPECT_THROW(purchaseHidden.requireShown(c.path), ApiError);
            // The hidden path sits in the second branch of an $or, so the query check must walk
            // into logical operators rather than look only at top-level keys.
            EXPECT_THROW(
                purchaseHidden.requireShownQuery(Json{{"useWhere", {{"$or", {{{"invNumber", 1}}, {{c.path, 1}}}}}}}),
                ApiError);
            // A sort object whose second key is hidden must be refused as well, not only its first
            // key.
            EXPECT_THROW(purchaseHidden.requireShownQuery(Json{{"useSort", {{"invNumber", 1}, {c.path, -1}}}}),
                         ApiError);
        } else {
            EXPECT_NO_THROW(purchaseHidden.requireShown(c.path));
            // The allowed form also passes when useSort is a bare path string rather than an
            // object.
            EXPECT_NO_THROW(purchaseHidden.requireShownQuery(Json{{"useWhere", {{c.path, 1}}}, {"useSort", c.path}}));
        }
    }

    // Two stock lines with different costs and dealer prices, so the expected result proves the
    // blanking reaches every line of the list and not only the first.
    Json invoice = {
        {"_id", "i1"},
        {"finalNetAmount", 2500},
        {"transaction", {{"_id", "t1"}, {"transAmount", 2500}}},
        {"stock",
         {{{"sku", "A"}, {"costPrice", 1200.5}, {"sellingPrice", 1300}, {"product", {{"dealerPrice", 1100}}}},
          {{"sku", "B"}, {"costPrice", 900}, {"sellingPrice", 1200}, {"product", {{"dealerPrice", 800}}}}}}};
    purchaseHidden.blank(invoice);
    // A hidden embedded record becomes null, hidden numbers become 0, and every other key,
    // including the invoice's own _id and the shown selling prices, stays as it was, with no key
    // added or removed.
    EXPECT_EQ(invoice,
              (Json{{"_id", "i1"},
                    {"finalNetAmount", 2500},
                    {"transaction", nullptr},
                    {"stock",
                     {{{"sku", "A"}, {"costPrice", 0}, {"sellingPrice", 1300}, {"product", {{"dealerPrice", 0}}}},
                      {{"sku", "B"}, {"costPrice", 0}, {"sellingPrice", 1200}, {"product", {{"dealerPrice", 0}}}}}}}));
}

// ---- the rights matrix

class RightsTest : public DemoShopServer {
protected:
    // A custom level with these page and activity controls, and a member on it signed in; returns the token.
    std::string memberOn(const std::string &name, const Json &pages, const Json &activities, std::string *levelId = {},
                         std::string *staffId = {})
    {
        // The counter makes each contact unique within one test: the first call gives
        // "9000000210", the next "9000000211", and so on, staying ten digits while fewer than 90
        // members are made.
        const std::string contact = "90000002" + std::to_string(10 + m_members++);
        // Written straight to the repository, so the setup does not pass through the rights checks
        // under test and any level can be built.
        m_server.withRepo(demo::tenantName, [&](Repository &repo) {
            // The page and activity controls are stored as given; an empty pageControls object
            // means every page is shown.
            const Json level = repo.insert(
                "AccessLevel", Json{{"accessName", name}, {"pageControls", pages}, {"activityControls", activities}});
            const Json staff = repo.insert("AdminStaff", Json{{"staffName", name},
                                                              {"staffContact", contact},
                                                              {"staffPassword", "secret-" + contact},
                                                              {"accessLevel", level["_id"]}});
            // Both out-parameters are optional; null pointers leave the ids unreported.
            if (levelId)
                *levelId = level["_id"];
            if (staffId)
                *staffId = staff["_id"];
        });
        // Signs in with the contact and its derived password "secret-" + contact;
        // ADeletedLevelOrMemberEndsAtOnce signs in again with the same pair.
        return m_server.signIn(demo::countryCode, demo::masterContact, contact, "secret-" + contact);
    }

    // Returns the _id of the first stored record of the kind whose values equal every key of
    // where, or an empty string when none matches.
    std::string idOf(const std::string &model, const Json &where)
    {
        std::string id;
        m_server.withRepo(demo::tenantName, [&](Repository &repo) {
            for (const Json &doc : repo.stored(model)) {
                bool all = true;
                // value(key, Json()) turns a missing key into null, so a record lacking a key
                // matches only a where value of null.
                for (const auto &[key, value] : where.items())
                    all = all && doc.value(key, Json()) == value;
                // id.empty() keeps the first match; the loop still visits every record.
                if (all && id.empty())
                    id = doc["_id"];
            }
        });
        return id;
    }

    // A request of each kind the table knows, with a body that names what it needs and nothing more: allowed, it
    // is answered by its endpoint (most often refused there for the empty body); refused, nothing of it is read.
    HttpResult send(const std::string &request, const std::string &token, const std::string &staffId)
    {
        const std::string nowhere = "000000000000000000000000";
        // Reads the member's own AdminStaff record by its id, the one read a level needs whatever
        // pages it shows.
        if (request == page_access::ownStaffRecord)
            return post("common/getOne", Json{{"useModel", "AdminStaff"}, {"useWhere", {{"_id", staffId}}}}, token);
        // substr(5) drops "read " and leaves the kind; useLimit 1 keeps an allowed reply small.
        if (request.starts_with("read "))
            return post("common/getAll", Json{{"useModel", request.substr(5)}, {"useLimit", 1}}, token);
        // substr(6) drops "write "; the update names a target id and a single field, so an allowed
        // write is answered by the endpoint, and the snapshot at the end of the matrix requires it
        // left the stored kinds unchanged.
        if (request.starts_with("write "))
            return put("common/updateOne",
                       Json{{"useModel", request.substr(6)}, {"useUpdateWhere", nowhere}, {"useData", {{"x", 1}}}},
                       token);
        // substr(7) drops "upload " and leaves the upload kind, such as "documents" or
        // "profilePicture", sent with a small PNG-like payload.
        if (request.starts_with("upload "))
            return m_server.upload(request.substr(7), "p.png", "\x89PNG....", token);
        // A GET of a file under the tenant's documents media path, for the document-viewing key of
        // the table.
        if (request == page_access::viewDocuments)
            return m_server.get("/varnell/_media/" + std::string(demo::tenantName) + "/documents/none.png", token);
        if (request == "entry/changePassword")
            return post(request, Json{{"useNewPassword", "x"}}, token);
        // Every other key gets a body with a single placeholder field, so whatever the endpoint
        // needs is missing and an allowed request is most often turned down by the endpoint
        // itself, never by the page rule.
        return post(request, Json{{"__", 1}}, token);
    }

    // Counts members made in this test, feeding the unique contact numbers of memberOn.
    int m_members = 0;
};

// Levels × every request the app sends: refused with 403 exactly when no page that sends it is shown (groups hide
// their pages, a missing key shows), answered by the endpoint otherwise; a refused request returns no data and
// changes nothing; a deleted level is refused everything with 401.
TEST_F(RightsTest, EachLevelSendsOnlyWhatItsPagesSend)
{
    // Every activity granted, so any refusal in the matrix comes from the pages alone.
    const Json all = {{"add_data", true}, {"edit_data", true}, {"delete_data", true}};
    struct Level {
        std::string name;
        Json pages;
        std::set<std::string> shown; // written out here, not computed: the pages the app shows for these controls
    };
    // Every menu key, the shown set of a level that hides nothing.
    std::set<std::string> everyPage;
    for (const page_access::MenuPage &page : page_access::menuPages())
        everyPage.emplace(page.key);
    // Expected shown set: every page except those listed, e.g. except({"loginControls"}) is every
    // key but that one.
    const auto except = [&](std::set<std::string> hidden) {
        std::set<std::string> shown;
        for (const std::string &page : everyPage) {
            if (!hidden.contains(page))
                shown.insert(page);
        }
        return shown;
    };
    // Unions of the table's groups and pages: a group hidden takes its pages with it.
    const auto joined = [](std::initializer_list<std::set<std::string>> parts) {
        std::set<std::string> all;
        for (const std::set<std::string> &part : parts)
            all.insert(part.begin(), part.end());
        return all;
    };
    // Every entry of the menu's own (no group's page) refused, but Home.
    Json homeOnly = {{"home", true}};
    for (const page_access::MenuPage &page : page_access::menuPages()) {
        if (page.group.empty() && page.key != "home")
            homeOnly[std::string(page.key)] = false;
    }
    // Five levels: the clerk hides three pages and the master group; "home only" shows home alone;
    // the reports level hides the basicReports group while ticking holdPurchase true, and the
    // expected set still drops every page of that group, so a ticked page inside a hidden group
    // counts as hidden; the fourth hides only loginControls; the last has no keys and shows
    // everything.
    const std::vector<Level> levels = {
        {"clerk",
         {{"registerEnquiry", false}, {"purchaseStock", false}, {"master", false}, {"loginControls", false}},
         except(joined({{"registerEnquiry", "purchaseStock"}, pagesOfGroup("master")}))},
        {"home only", homeOnly, {"home"}},
        {"reports group hidden, a report ticked",
         {{"basicReports", false}, {"holdPurchase", true}, {"secondProfitLoss", false}},
         except(joined({pagesOfGroup("basicReports"), {"secondProfitLoss"}}))},
        {"masters without login controls", {{"loginControls", false}}, except({"loginControls"})},
        {"no keys", Json::object(), everyPage},
    };
    struct Member {
        std::string token;
        std::string staffId;
        std::string levelId;
    };
    // Keyed by level name, so the loop below finds each level's token, staff id and level id.
    std::map<std::string, Member> members;
    for (const Level &level : levels) {
        Member &member = members[level.name];
        member.token = memberOn(level.name, level.pages, all, &member.levelId, &member.staffId);
    }
    Member deleted;
    // Signed in before the level is deleted, so it holds a token that the deletion must end.
    deleted.token = memberOn("deleted", Json::object(), all, &deleted.levelId, &deleted.staffId);
    // Sent with the fixture's own token, not the member's; status 0 deletes the level.
    ASSERT_EQ(put("common/updateOne",
                  Json{{"useModel", "AccessLevel"}, {"useUpdateWhere", deleted.levelId}, {"useData", {{"status", 0}}}})
                  .status,
              200);

    // The kinds whose stored state must be unchanged after the whole matrix, writes and uploads
    // included.
    const std::vector<std::string> models = {"PurchaseStock", "SaleInvoice", "OnHold",      "Barter",
                                             "SingleValue",   "AccessLevel", "MemberInfo",  "MemberTransaction",
                                             "BusinessInfo",  "SecondStock", "OtherSale",   "PurchaseInvoice",
                                             "ProductModel",  "StockAudit",  "MemberMedia", "PaymentMethod"};
    const std::string before = snapshot(models);
    const std::set<std::string> requests = allRequestKeys();
    for (const Level &level : levels) {
        const Member &member = members[level.name];
        for (const std::string &request : requests) {
            if (request == "entry/logOut")
                continue; // would end the session the matrix goes on with
            SCOPED_TRACE(level.name + " sends " + request);
            // A request is allowed when any screen that sends it has no pages (always reachable)
            // or shows at least one page of the level. A request sent only by a screen tied to
            // purchaseStock is refused to the clerk, who hides that page.
            bool allowed = false;
            for (const page_access::Screen &screen : page_access::screens()) {
                if (!listed(screen.requests, request))
                    continue;
                allowed = allowed || screen.pages.empty() ||
                          std::any_of(screen.pages.begin(), screen.pages.end(),
                                      [&](std::string_view page) { return level.shown.contains(std::string(page)); });
            }
            const HttpResult result = send(request, member.token, member.staffId);
            // A live level is never answered 401, which keeps page refusals apart from ended
            // sessions.
            EXPECT_NE(result.status, 401);
            if (allowed) {
                // An allowed request may still fail at its endpoint; the check is only that the
                // page refusal text is absent.
                EXPECT_EQ(result.message().find(pageRefusal), std::string::npos) << result.body.substr(0, 200);
            } else {
                // A refusal is 403 with the page refusal text and carries no data key at all.
                EXPECT_EQ(result.status, 403) << result.body.substr(0, 200);
                EXPECT_NE(result.message().find(pageRefusal), std::string::npos) << result.body.substr(0, 200);
                EXPECT_FALSE(result.json.contains("data")) << result.body.substr(0, 200);
            }
        }
    }
    // logOut is not skipped here: every key, that one included, must get 401 once the level is
    // deleted.
    for (const std::string &request : requests) {
        SCOPED_TRACE("deleted level sends " + request);
        const HttpResult result = send(request, deleted.token, deleted.staffId);
        EXPECT_EQ(result.status, 401) << result.body.substr(0, 200);
        EXPECT_FALSE(result.json.contains("data"));
    }
    // One comparison for everything sent above: neither refused nor allowed requests changed any
    // of these kinds.
    EXPECT_EQ(snapshot(models), before);

    // The administrator's own work goes on.
    for (const std::string &request : requests) {
        if (request == "entry/logOut")
            continue;
        SCOPED_TRACE("administrator sends " + request);
        EXPECT_EQ(
            send(request, m_token, idOf("AdminStaff", {{"staffContact", demo::demoUser}})).message().find(pageRefusal),
            std::string::npos);
    }
}

// ---- the reproductions

TEST_F(RightsTest, AClerkNoLongerReadsTheHiddenPages)
{
    // The same controls as the clerk of the matrix, with every activity, so its refusals come from
    // hidden pages.
    const std::string clerk = memberOn(
        "Clerk", {{"registerEnquiry", false}, {"purchaseStock", false}, {"master", false}, {"loginControls", false}},
        {{"add_data", true}, {"edit_data", true}, {"delete_data", true}});
    // Kinds that only the clerk's hidden pages read.
    for (const char *model : {"AdminStaff", "MemberTransaction", "MemberMedia", "AccessLevel"}) {
        SCOPED_TRACE(model);
        const HttpResult result = post("common/getAll", Json{{"useModel", model}}, clerk);
        EXPECT_EQ(result.status, 403);
        EXPECT_FALSE(result.json.contains("data"));
        // Nor by the other reads, nor hidden among allowed queries.
        EXPECT_EQ(post("common/getOne", Json{{"useModel", model}}, clerk).status, 403);
        EXPECT_EQ(post("common/typeData", Json{{"useModel", model}, {"textId", "_id"}}, clerk).status, 403);
        // One hidden kind among allowed queries refuses the whole batch, so no partial reply leaks
        // the allowed part alongside.
        EXPECT_EQ(post("common/getMultipleAll",
                       Json{{"useData", Json::array({Json{{"useModel", "SingleValue"}}, Json{{"useModel", model}}})}},
                       clerk)
                      .status,
                  403);
    }
    // What its pages and the frame need is still there: the sale form's lists and customers, the business profile.
    for (const char *model :
         {"SingleValue", "ProductType", "PaymentMethod", "BusinessInfo", "SaleInvoice", "MemberInfo"})
        EXPECT_EQ(post("common/getAll", Json{{"useModel", model}, {"useLimit", 1}}, clerk).status, 200) << model;
}

// What a hidden page's data leaves inside the records of pages a level shows, level × request × value: present,
// blanked in place (the key kept for the app's readers, and every record still read by them) or the request
// refused (a list, filter or sort that reaches the value). The demo's Sales Desk hides Accounts, Purchase, the
// sale reports, the Pre-Owned group and the masters; the other two levels show Accounts or the sale reports.
TEST_F(RightsTest, AHiddenPagesDataStaysHiddenInsideOtherRecords)
{
    // Present: at least one value found is not blank. Blanked: every value found is blank.
    // Refused: the request gets 403.
    enum class Seen { Present, Blanked, Refused };
    // The administrator, the demo's Sales Desk, and two custom levels made here: Accounts shows
    // everything but Purchase, Reports hides Purchase, Accounts and the masters.
    const std::map<std::string, std::string> tokens = {
        {"administrator", m_token},
        {"sales desk",
         m_server.signIn(demo::countryCode, demo::masterContact, demo::salesDeskUser, demo::salesDeskPassword)},
        {"accounts, no purchase",
         memberOn("Accounts", {{"purchaseStock", false}}, {{"add_data", true}, {"edit_data", true}})},
        {"reports, no purchase/accounts/masters",
         memberOn("Reports", {{"purchaseStock", false}, {"registerEnquiry", false}, {"master", false}},
                  {{"add_data", true}, {"edit_data", true}})},
    };
    // An empty token would mean the desk's sign-in failed, and every desk case below would test
    // nothing.
    ASSERT_FALSE(tokens.at("sales desk").empty());

    // A unit on a purchase invoice, as Search's "Purchase Info" looks its invoice up; a brand and month of a sale
    // with a unit not yet uploaded, as the upload report asks for them.
    const Json bill = post("common/getAll", Json{{"useModel", "PurchaseInvoice"}, {"useLimit", 1}}).json;
    // The first unit's id of the first purchase invoice, looked up below the way Search's Purchase
    // Info does.
    const std::string billedUnit = bill["data"]["docs"][0]["stock"][0]["_id"];
    std::string invoiceId;
    Json invoiceGstBilling;
    std::string uploadBrand;
    std::string uploadMonth;
    // The first active sale invoice having a unit not yet uploaded supplies the edit target, its
    // GST flag, and the brand and month for the upload report.
    for (const Json &invoice : find("SaleInvoice", Json{{"status", 1}})) {
        for (const Json &unit : invoice["stock"]) {
            // uploadBrand.empty() keeps the first match; later invoices and units are passed over.
            if (uploadBrand.empty() && unit["isUploaded"] == false) {
                invoiceId = invoice["_id"];
                invoiceGstBilling = invoice["isGstBilling"];
                uploadBrand = unit["product"]["brand"]["_id"];
                // The day key divided by 100 leaves year * 100 + month; the month part gets a
                // leading zero below 10, so month 7 is written "-07".
                const int month =
                    date_time::localDayKey(*date_time::parseMillis(invoice["invDate"].get<std::string>())) / 100;
                uploadMonth =
                    std::to_string(month / 100) + (month % 100 < 10 ? "-0" : "-") + std::to_string(month % 100);
            }
        }
    }
    ASSERT_FALSE(uploadBrand.empty());
    const Json upload = {{"useBrand", uploadBrand}, {"useMonth", uploadMonth}, {"useStatus", false}};
    // A sold-out filter sorted by saleDate, sent by the desk (refused) and by the reports level
    // and the administrator (answered).
    const Json profitLoss = {{"useWhere", {{"currentStatus", "soldOut"}, {"status", 1}}}, {"useSort", "saleDate"}};
    // getAll body with a limit of 60; where defaults to no condition and sort to none.
    const auto listOf = [](const char *model, Json where = Json::object(), Json sort = nullptr) {
        return Json{
            {"useModel", model}, {"useWhere", std::move(where)}, {"useSort", std::move(sort)}, {"useLimit", 60}};
    };
    // A typeData body listing the values at field with no condition.
    const auto typeData = [](const char *model, const char *field) {
        return Json{{"useModel", model}, {"textId", field}, {"useWhere", Json::object()}};
    };
    // Active purchase invoices whose stock holds the billed unit, newest first, the form of
    // Search's Purchase Info lookup.
    const Json purchaseInfo = {{"useModel", "PurchaseInvoice"},
                               {"useSort", {{"invDate", -1}}},
                               {"useWhere", {{"$and", {{{"stock", billedUnit}}, {{"status", 1}}}}}}};
    // Writes the invoice's own GST flag back onto it, so the update returns the record without
    // changing any value.
    const Json invoiceEdit = {
        {"useModel", "SaleInvoice"}, {"useUpdateWhere", invoiceId}, {"useData", {{"isGstBilling", invoiceGstBilling}}}};

    // A request a level sends and the values looked at in what comes back; {"", Refused}: the request refused.
    struct Looked {
        std::string field;
        Seen seen;
    };
    struct Case {
        std::string level;
        std::string path;
        Json body;
        std::vector<Looked> looked;
        const shapes::Shape *shape; // the app's reader of what comes back, when a screen reads it
    };
    // The sentinel for a case whose request must be refused: an empty field with Seen::Refused
    // first.
    const std::vector<Looked> refused = {{"", Seen::Refused}};
    // Each case names a level, an endpoint, a body and the dotted paths looked at in the reply; a
    // path such as stock.costPrice reaches every line of a list.
    const std::vector<Case> cases = {
        // The reproductions; the exchange register, which the desk shows, lists exchanges out at their ledger
        // amounts.
        {"sales desk", "common/typeData", typeData("SaleInvoice", "transaction.transAmount"), refused, nullptr},
        {"sales desk", "common/typeData", typeData("SecondStock", "purchaseTransaction.transAmount"), refused, nullptr},
        {"sales desk", "common/typeData", typeData("PurchaseStock", "costPrice"), refused, nullptr},
        {"sales desk", "custom/getProfitLoss", profitLoss, refused, nullptr},
        {"sales desk",
         "common/typeData",
         typeData("Barter", "transaction.transAmount"),
         {{"", Seen::Present}},
         nullptr},
        {"administrator",
         "common/typeData",
         typeData("SaleInvoice", "transaction.transAmount"),
         {{"", Seen::Present}},
         nullptr},
        {"administrator",
         "common/typeData",
         typeData("SecondStock", "purchaseTransaction.transAmount"),
         {{"", Seen::Present}},
         nullptr},
        {"administrator", "common/typeData", typeData("PurchaseStock", "costPrice"), {{"", Seen::Present}}, nullptr},
        {"accounts, no purchase",
         "common/typeData",
         typeData("SaleInvoice", "transaction.transAmount"),
         {{"", Seen::Present}},
         nullptr},

        // Sale invoices: the sale's ledger entry, and what their units cost.
        {"sales desk",
         "common/getAll",
         listOf("SaleInvoice"),
         {{"transaction", Seen::Blanked},
          {"stock.costPrice", Seen::Blanked},
          {"stock.basicPrice", Seen::Blanked},
          {"stock.trueValue", Seen::Blanked},
          {"stock.product.dealerPrice", Seen::Blanked},
          {"stock.sellingPrice", Seen::Present},
          {"memberId.memberName", Seen::Present}},
         &shapes::saleInvoice},
        {"sales desk",
         "common/getMultipleAll",
         {{"useData", {listOf("SaleInvoice"), listOf("SingleValue")}}},
         {{"transaction", Seen::Blanked}, {"stock.costPrice", Seen::Blanked}},
         &shapes::saleInvoice},
        {"sales desk", "common/getAll", listOf("SaleInvoice", {{"stock.costPrice", {{"$gte", 10000}}}}), refused,
         nullptr},
        {"sales desk", "common/getAll", listOf("SaleInvoice", {{"transaction.transAmount", {{"$lt", 1}}}}), refused,
         nullptr},
        {"sales desk",
         "common/getMultipleAll",
         {{"useData", {listOf("SingleValue"), listOf("SaleInvoice", Json::object(), {{"transaction", 1}})}}},
         refused,
         nullptr},
        {"accounts, no purchase",
         "common/getAll",
         listOf("SaleInvoice"),
         {{"transaction", Seen::Present}, {"stock.costPrice", Seen::Blanked}},
         &shapes::saleInvoice},
        {"reports, no purchase/accounts/masters",
         "common/updateOne",
         invoiceEdit,
         {{"transaction", Seen::Blanked}, {"stock.costPrice", Seen::Blanked}},
         &shapes::saleInvoice},
        {"administrator",
         "common/getAll",
         listOf("SaleInvoice"),
         {{"transaction", Seen::Present},
          {"stock.costPrice", Seen::Present},
          {"stock.product.dealerPrice", Seen::Present}},
         &shapes::saleInvoice},

        // Units: the landed cost is shown by Search and Current Stock, the rest of what they cost by Purchase alone.
        {"sales desk",
         "common/getAll",
         listOf("PurchaseStock"),
         {{"costPrice", Seen::Blanked},
          {"basicPrice", Seen::Blanked},
          {"gstAmount", Seen::Blanked},
          {"product.dealerPrice", Seen::Blanked},
          {"trueValue", Seen::Present},
          {"sellingPrice", Seen::Present}},
         &shapes::saleLine},
        {"sales desk",
         "common/getOne",
         listOf("PurchaseStock", {{"status", 1}}),
         {{"costPrice", Seen::Blanked}},
         &shapes::saleLine},
        // Bisecting a cost by ranges, sorting by it, hiding the condition in an "$or", or listing by it.
        {"sales desk", "common/getAll", listOf("PurchaseStock", {{"costPrice", {{"$gte", 10000}}}}), refused, nullptr},
        {"sales desk", "common/getAll", listOf("PurchaseStock", Json::object(), {{"costPrice", -1}}), refused, nullptr},
        {"sales desk", "common/getAll",
         listOf("PurchaseStock", {{"$or", {{{"sku", "x"}}, {{"basicPrice", {{"$lt", 5000}}}}}}}), refused, nullptr},
        {"sales desk",
         "common/typeData",
         {{"useModel", "PurchaseStock"}, {"textId", "sku"}, {"useWhere", {{"costPrice", {{"$gt", 1}}}}}},
         refused,
         nullptr},
        {"reports, no purchase/accounts/masters",
         "common/getAll",
         listOf("ProductModel"),
         {{"dealerPrice", Seen::Blanked}, {"sellingPrice", Seen::Present}},
         &shapes::productModel},

        // Search's "Purchase Info" reads the vendor, number and date; the bill's amounts are Purchase's.
        {"sales desk",
         "common/getOne",
         purchaseInfo,
         {{"memberId.memberName", Seen::Present},
          {"finalNetAmount", Seen::Blanked},
          {"finalSubTotal", Seen::Blanked},
          {"invAddCharges", Seen::Blanked},
          {"transaction.transAmount", Seen::Blanked},
          {"transaction._id", Seen::Present},
          {"stock.costPrice", Seen::Blanked}},
         &shapes::purchaseInvoice},
        {"accounts, no purchase",
         "common/getOne",
         purchaseInfo,
         {{"transaction.transAmount", Seen::Present}, {"finalNetAmount", Seen::Blanked}},
         &shapes::purchaseInvoice},
        {"administrator",
         "common/getOne",
         purchaseInfo,
         {{"finalNetAmount", Seen::Present}, {"transaction.transAmount", Seen::Present}},
         &shapes::purchaseInvoice},

        // Holds, exchanges and pre-owned units.
        {"sales desk",
         "common/getAll",
         listOf("OnHold"),
         {{"stock.costPrice", Seen::Blanked}, {"stock.sellingPrice", Seen::Present}},
         &shapes::onHold},
        {"sales desk",
         "common/getAll",
         listOf("Barter"),
         {{"transaction", Seen::Present}, {"stock.costPrice", Seen::Present}, {"stock.basicPrice", Seen::Blanked}},
         &shapes::barter},
        {"sales desk",
         "common/getAll",
         listOf("SecondStock"),
         {{"costPrice", Seen::Present}, {"purchaseTransaction", Seen::Blanked}},
         &shapes::secondStock},
        {"administrator",
         "common/getAll",
         listOf("SecondStock"),
         {{"purchaseTransaction", Seen::Present}},
         &shapes::secondStock},

        // The sale reports of a level that shows them but not Purchase or Accounts.
        {"reports, no purchase/accounts/masters",
         "custom/getProfitLoss",
         profitLoss,
         {{"trueValue", Seen::Present}, {"costPrice", Seen::Blanked}},
         &shapes::saleLine},
        {"reports, no purchase/accounts/masters",
         "custom/getProfitLoss",
         {{"useWhere", {{"currentStatus", "soldOut"}, {"costPrice", {{"$lt", 20000}}}}}},
         refused,
         nullptr},
        {"reports, no purchase/accounts/masters",
         "custom/getUploadSale",
         upload,
         {{"transaction", Seen::Blanked}, {"stock.costPrice", Seen::Blanked}},
         &shapes::saleInvoice},
        {"administrator", "custom/getProfitLoss", profitLoss, {{"costPrice", Seen::Present}}, &shapes::saleLine},
        {"administrator", "custom/getUploadSale", upload, {{"transaction", Seen::Present}}, &shapes::saleInvoice},
    };

    // Blank means null, the number zero or the empty string, so a value that is really zero would
    // read as blanked; a Present check needs at least one value that is neither.
    const auto blank = [](const Json *value) {
        return value->is_null() || (value->is_number() && value->get<double>() == 0) ||
               (value->is_string() && value->get_ref<const std::string &>().empty());
    };
    // Snapshotted around each refused case to require that the refused request changed nothing.
    const std::vector<std::string> models = {"SaleInvoice", "PurchaseStock", "MemberTransaction", "SecondStock"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level + " sends " + c.path + " " + c.body.dump().substr(0, 160));
        // Only the first Looked entry decides whether the case is a refusal.
        const bool refusal = c.looked.front().seen == Seen::Refused;
        const std::string before = refusal ? snapshot(models) : std::string();
        const std::string &token = tokens.at(c.level);
        // updateOne goes by PUT, every other endpoint here by POST.
        const HttpResult result =
            c.path == "common/updateOne" ? put(c.path, c.body, token) : post(c.path, c.body, token);
        if (refusal) {
            EXPECT_EQ(result.status, 403) << result.body.substr(0, 300);
            // These refusals carry the limited-access text of the rights module, not the page
            // refusal text.
            EXPECT_NE(result.message().find(rights::limitedAccess), std::string::npos);
            EXPECT_FALSE(result.json.contains("data"));
            EXPECT_EQ(snapshot(models), before);
            continue;
        }
        ASSERT_EQ(result.status, 200) << result.body.substr(0, 300);
        const Json &data = result.json["data"];
        // For typeData only a non-empty list is required; its values are not inspected.
        if (c.path == "common/typeData") {
            // The values of a field the level shows are listed.
            EXPECT_FALSE(data.empty());
            continue;
        }
        std::vector<Json> docs;
        // getAll and getProfitLoss answer with a docs list; getMultipleAll is read from its first
        // query's result, so those cases put SaleInvoice first; getUploadSale answers with a bare
        // list; getOne and updateOne answer with one record.
        if (c.path == "common/getAll" || c.path == "custom/getProfitLoss")
            docs = data["docs"].get<std::vector<Json>>();
        else if (c.path == "common/getMultipleAll")
            docs = data[0]["data"]["docs"].get<std::vector<Json>>();
        else if (c.path == "custom/getUploadSale")
            docs = data.get<std::vector<Json>>();
        else
            docs = {data};
        ASSERT_FALSE(docs.empty());
        for (const Json &doc : docs) {
            // The app's reader must still read each record after blanking, so blanking cannot
            // change a value's type or drop a key it reads.
            if (c.shape)
                expectReads(doc, *c.shape, c.path);
        }
        for (const Looked &looked : c.looked) {
            SCOPED_TRACE("looking at " + looked.field);
            std::size_t found = 0;
            std::size_t shown = 0;
            for (const Json &doc : docs) {
                // valuesAtPath yields every value at the path across list lines, so found counts
                // every occurrence in every record.
                for (const Json *value : valuesAtPath(doc, looked.field)) {
                    ++found;
                    shown += blank(value) ? 0 : 1;
                }
            }
            // Found must be positive even for Blanked, since blanking keeps each key in place.
            EXPECT_GT(found, 0u) << "every key stays in place";
            if (looked.seen == Seen::Blanked) {
                EXPECT_EQ(shown, 0u);
            } else {
                EXPECT_GT(shown, 0u);
            }
        }
    }
}

// Given the sales desk, which reads a unit's model with its dealer price blanked and a sold unit's cost as 0, when a
// condition compares whole records on a path that holds those values (the model, copies of it each with another
// dealer price in a $in, the units of an invoice), then the read is refused with 403 on every read endpoint, so no
// answer tells the copies apart; an id compared there shows nothing and is served, and a level that shows the value
// compares the records as before.
TEST_F(RightsTest, NoConditionOrSortComparesARecordHoldingAHiddenValue)
{
    const std::string desk =
        m_server.signIn(demo::countryCode, demo::masterContact, demo::salesDeskUser, demo::salesDeskPassword);
    ASSERT_FALSE(desk.empty());
    // An active in-stock unit read straight from storage, whose embedded model still holds its
    // real dealer price.
    const std::vector<Json> units = find("PurchaseStock", Json{{"currentStatus", "inStock"}, {"status", 1}});
    ASSERT_FALSE(units.empty());
    const Json &unit = units.front();
    const Json model = unit["product"];
    ASSERT_TRUE(model.is_object());
    const std::string unitId = unit["_id"];
    const std::string modelId = model["_id"];
    const std::vector<Json> invoices = find("SaleInvoice", Json{{"status", 1}});
    ASSERT_FALSE(invoices.empty());
    // The first unit embedded in the first active invoice, as stored there.
    const Json soldUnit = invoices.front()["stock"][0];
    const std::string soldUnitId = soldUnit["_id"];
    // Three copies of the model with dealer prices 1, 2 and 3 plus the model itself; a server
    // comparing whole records would match only the true copy, and the answer would tell which
    // dealer price is real.
    Json copies = Json::array();
    for (int price = 1; price <= 3; ++price) {
        Json copy = model;
        copy["dealerPrice"] = price;
        copies.push_back(std::move(copy));
    }
    copies.push_back(model);
    const auto query = [](const char *of, Json where, Json sort = nullptr) {
        return Json{{"useModel", of}, {"useWhere", std::move(where)}, {"useSort", std::move(sort)}};
    };
    struct Case {
        const char *what;
        // A reference to desk or m_token, both of which outlive the cases.
        const std::string &token;
        std::string path;
        Json body;
        int status;
    };
    // Every comparison of a whole record holding a hidden value is refused on each read endpoint,
    // $ne, $nin inside $or and a unit among an invoice's units included; comparing by id, sorting
    // on the model, and the administrator's own comparison are answered.
    const std::vector<Case> cases = {
        {"$in of copies of the model", desk, "common/getAll",
         query("PurchaseStock", {{"_id", unitId}, {"product", {{"$in", copies}}}}), 403},
        {"the model itself", desk, "common/getAll", query("PurchaseStock", {{"_id", unitId}, {"product", model}}), 403},
        {"$ne of the model", desk, "common/getAll",
         query("PurchaseStock", {{"_id", unitId}, {"product", {{"$ne", model}}}}), 403},
        {"$nin inside $or", desk, "common/getAll",
         query("PurchaseStock", {{"$or", {{{"product", {{"$nin", copies}}}}}}}), 403},
        {"a sold unit among an invoice's units", desk, "common/getAll",
         query("SaleInvoice", {{"stock", {{"$in", {soldUnit}}}}}), 403},
        {"a sort on the model, which orders nothing by it", desk, "common/getAll",
         query("PurchaseStock", {{"_id", unitId}}, {{"product", 1}}), 200},
        {"getOne", desk, "common/getOne", query("PurchaseStock", {{"product", {{"$in", copies}}}}), 403},
        {"getMultipleAll", desk, "common/getMultipleAll",
         Json{{"useData", {query("PurchaseStock", {{"product", model}})}}}, 403},
        {"typeData", desk, "common/typeData",
         Json{{"useModel", "PurchaseStock"}, {"textId", "sku"}, {"useWhere", {{"product", {{"$in", copies}}}}}}, 403},
        {"the model by its id", desk, "common/getAll", query("PurchaseStock", {{"_id", unitId}, {"product", modelId}}),
         200},
        {"$in of the model's id", desk, "common/getAll",
         query("PurchaseStock", {{"_id", unitId}, {"product", {{"$in", {modelId}}}}}), 200},
        {"an invoice's unit by its id", desk, "common/getAll", query("SaleInvoice", {{"stock", soldUnitId}}), 200},
        {"typeData by the model's id", desk, "common/typeData",
         Json{{"useModel", "PurchaseStock"}, {"textId", "sku"}, {"useWhere", {{"product", modelId}}}}, 200},
        {"the administrator's $in of copies", m_token, "common/getAll",
         query("PurchaseStock", {{"_id", unitId}, {"product", {{"$in", copies}}}}), 200},
    };
    // Every case goes by POST, typeData included.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResult result = post(c.path, c.body, c.token);
        EXPECT_EQ(result.status, c.status) << result.body.substr(0, 300);
        if (c.status == 403) {
            EXPECT_NE(result.message().find(rights::limitedAccess), std::string::npos);
            EXPECT_FALSE(result.json.contains("data"));
        }
    }
}

// A level that shows every page reads every reply exactly as an administrator does, byte for byte.
TEST_F(RightsTest, ALevelShowingEveryPageReadsRepliesAsTheyWere)
{
    // No page keys, so every page is shown; only add_data is granted, which the reads here do not
    // need.
    const std::string everything = memberOn("Everything", Json::object(), {{"add_data", true}});
    const std::vector<std::pair<std::string, Json>> requests = {
        {"common/getAll", {{"useModel", "SaleInvoice"}, {"useLimit", 40}, {"useSort", {{"invNumber", -1}}}}},
        {"common/getAll",
         {{"useModel", "PurchaseStock"}, {"useWhere", {{"costPrice", {{"$gte", 1000}}}}}, {"useLimit", 40}}},
        {"common/getAll", {{"useModel", "Barter"}}},
        {"common/getMultipleAll",
         {{"useData",
           {{{"useModel", "PurchaseInvoice"}, {"useLimit", 5}},
            {{"useModel", "SecondStock"}},
            {{"useModel", "OnHold"}}}}}},
        {"common/getOne", {{"useModel", "PurchaseInvoice"}, {"useWhere", {{"status", 1}}}}},
        {"common/typeData", {{"useModel", "SaleInvoice"}, {"textId", "transaction.transAmount"}}},
        {"custom/getProfitLoss", {{"useWhere", {{"currentStatus", "soldOut"}}}}},
    };
    for (const auto &[path, body] : requests) {
        SCOPED_TRACE(path + " " + body.dump());
        // Sent with the fixture's own token, whose reply is the reference.
        const HttpResult administrator = post(path, body);
        ASSERT_EQ(administrator.status, 200) << administrator.body.substr(0, 300);
        // Byte-for-byte equal bodies: no blanking, no reordering, no extra keys for a level that
        // hides nothing.
        EXPECT_EQ(post(path, body, everything).body, administrator.body);
    }
}

TEST_F(RightsTest, NoOneReachesAStrongerLevel)
{
    const Json addOnly = {{"add_data", true}, {"edit_data", false}, {"delete_data", false}};
    const Json editOnly = {{"add_data", false}, {"edit_data", true}, {"delete_data", false}};
    // Hides Purchase, so a level showing Purchase is stronger than the adder's and the editor's.
    const Json managerPages = {{"purchaseStock", false}};
    const Json nothing = {{"add_data", false}, {"edit_data", false}, {"delete_data", false}};
    std::string strongLevel;
    std::string weakLevel;
    std::string weakerLevel;
    std::string bystander;
    // Every page and every activity, stronger than the adder and the editor.
    memberOn("Strong", Json::object(), {{"add_data", true}, {"edit_data", true}, {"delete_data", true}}, &strongLevel);
    // Hides two pages and has no activities; bystander is its member, the target of the moves
    // below.
    memberOn("Weak", {{"purchaseStock", false}, {"saleStock", false}}, nothing, &weakLevel, &bystander);
    // Hides what Weak hides plus home, with no activities, so it lies within the editor's own
    // level.
    memberOn("Weaker", {{"purchaseStock", false}, {"saleStock", false}, {"home", false}}, nothing, &weakerLevel);
    const std::string adder = memberOn("Adder", managerPages, addOnly);
    std::string editorId;
    std::string editorLevel;
    const std::string editor = memberOn("Editor", managerPages, editOnly, &editorLevel, &editorId);
    const std::vector<std::string> models = {"AdminStaff", "AccessLevel"};

    struct Case {
        const char *name;
        std::function<HttpResult()> send;
        int status;
    };
    // The cases run in order, and only the last changes state; its move of the bystander comes
    // after every snapshot that must stay equal.
    const std::vector<Case> cases = {
        {"a new login on a stronger level",
         [&] {
             return post("common/insertOne",
                         Json{{"useModel", "AdminStaff"},
                              {"useData",
                               {{"staffName", "Mine"},
                                {"staffContact", "9000000777"},
                                {"staffPassword", "chosen-1"},
                                {"accessLevel", strongLevel}}}},
                         adder);
         },
         403},
        {"a new level stronger than one's own",
         [&] {
             // A level with only a name has no page keys, so it shows every page, Purchase
             // included, which is more than the adder shows.
             return post("common/insertOne",
                         Json{{"useModel", "AccessLevel"}, {"useData", {{"accessName", "All of it"}}}}, adder);
         },
         403},
        {"another member moved onto a stronger level",
         [&] {
             return put("common/updateOne",
                        Json{{"useModel", "AdminStaff"},
                             {"useUpdateWhere", bystander},
                             {"useData", {{"accessLevel", strongLevel}}}},
                        editor);
         },
         403},
        {"a weaker level raised",
         [&] {
             // Showing purchaseStock on Weak would give it a page the editor's level hides.
             return put("common/updateOne",
                        Json{{"useModel", "AccessLevel"},
                             {"useUpdateWhere", weakLevel},
                             {"useData", {{"pageControls", {{"purchaseStock", true}}}}}},
                        editor);
         },
         403},
        {"one's own level changed",
         [&] {
             // An editor changing its own level is refused even when the change only takes a right
             // away.
             return put("common/updateOne",
                        Json{{"useModel", "AccessLevel"},
                             {"useUpdateWhere", editorLevel},
                             {"useData", {{"activityControls", {{"add_data", false}}}}}},
                        editor);
         },
         403},
        {"moving oneself to a weaker level",
         [&] {
             // Moving oneself is refused even onto a weaker level.
             return put("common/updateOne",
                        Json{{"useModel", "AdminStaff"},
                             {"useUpdateWhere", editorId},
                             {"useData", {{"accessLevel", weakLevel}}}},
                        editor);
         },
         403},
        {"another member moved onto a level within one's own",
         [&] {
             // Weaker shows no page and no activity beyond the editor's, so this move is allowed.
             return put("common/updateOne",
                        Json{{"useModel", "AdminStaff"},
                             {"useUpdateWhere", bystander},
                             {"useData", {{"accessLevel", weakerLevel}}}},
                        editor);
         },
         200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken for each case, so a 403 must leave staff and levels exactly as before it.
        const std::string before = snapshot(models);
        const HttpResult result = c.send();
        EXPECT_EQ(result.status, c.status) << result.body.substr(0, 300);
        if (c.status == 403) {
            EXPECT_EQ(snapshot(models), before);
            EXPECT_FALSE(result.json.contains("data"));
        }
    }
}

TEST_F(RightsTest, TheShopAlwaysKeepsAnAdministrator)
{
    const std::string ownerToken =
        m_server.signIn(demo::countryCode, demo::masterContact, demo::adminUser, demo::adminPassword);
    // Staff and level ids are looked up by their stored values: contacts for the two
    // administrators, status 2 for the administrator level, the name for the Sales Desk level.
    const std::string ownerId = idOf("AdminStaff", {{"staffContact", demo::adminUser}});
    const std::string demoId = idOf("AdminStaff", {{"staffContact", demo::demoUser}});
    const std::string adminLevel = idOf("AccessLevel", {{"status", 2}});
    const std::string deskLevel = idOf("AccessLevel", {{"accessName", "Sales Desk"}});
    const auto update = [&](const std::string &model, const std::string &id, const Json &data) {
        return put("common/updateOne", Json{{"useModel", model}, {"useUpdateWhere", id}, {"useData", data}},
                   ownerToken);
    };
    // With two administrators, one may leave; moving oneself is refused whatever one's level.
    EXPECT_EQ(update("AdminStaff", ownerId, {{"accessLevel", deskLevel}}).status, 403);
    // Deleting the demo administrator leaves the owner as the last one.
    EXPECT_EQ(update("AdminStaff", demoId, {{"status", 0}}).status, 200);

    const std::vector<std::string> models = {"AdminStaff", "AccessLevel"};
    const std::string before = snapshot(models);
    struct Case {
        const char *name;
        std::string model;
        std::string id;
        Json data;
        int status;
    };
    // Demoting oneself and changing the administrator level are refused with 403; deleting (status
    // 0) or disabling (status 2) the last administrator is refused with 409.
    const std::vector<Case> cases = {
        {"the last administrator demotes themself", "AdminStaff", ownerId, {{"accessLevel", deskLevel}}, 403},
        {"the last administrator deletes themself", "AdminStaff", ownerId, {{"status", 0}}, 409},
        {"the last administrator disables themself", "AdminStaff", ownerId, {{"status", 2}}, 409},
        {"the last administrator level made custom", "AccessLevel", adminLevel, {{"status", 1}}, 403},
        {"the last administrator level deleted", "AccessLevel", adminLevel, {{"status", 0}}, 403},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult result = update(c.model, c.id, c.data);
        EXPECT_EQ(result.status, c.status) << result.body.substr(0, 300);
        EXPECT_FALSE(result.json.contains("data"));
        // Each refusal leaves staff and levels as the snapshot before the cases.
        EXPECT_EQ(snapshot(models), before);
    }
    // The administrator's own work is unchanged: staff and levels still listed and written.
    EXPECT_EQ(post("common/getAll", Json{{"useModel", "AdminStaff"}}, ownerToken).status, 200);
    EXPECT_EQ(update("AccessLevel", deskLevel, {{"accessName", "Front Desk"}}).status, 200);
    // Another administrator may take the level away from the last one's level only once it is no longer the last.
    EXPECT_EQ(update("AdminStaff", demoId, {{"status", 1}}).status, 200);
    const std::string demoToken =
        m_server.signIn(demo::countryCode, demo::masterContact, demo::demoUser, demo::demoPassword);
    // With two administrators, one may delete the other.
    EXPECT_EQ(put("common/updateOne",
                  Json{{"useModel", "AdminStaff"}, {"useUpdateWhere", ownerId}, {"useData", {{"status", 0}}}},
                  demoToken)
                  .status,
              200);
    // The demo administrator is now the last one and cannot delete itself.
    EXPECT_EQ(put("common/updateOne",
                  Json{{"useModel", "AdminStaff"}, {"useUpdateWhere", demoId}, {"useData", {{"status", 0}}}}, demoToken)
                  .status,
              409);
}

TEST_F(RightsTest, ADeletedLevelOrMemberEndsAtOnce)
{
    struct Case {
        const char *name;
        std::function<Json(const std::string &levelId)> change; // model, id and data of the ending write
        // Chooses the target of the ending write: the AccessLevel by levelId when true, the
        // member's AdminStaff by staffId otherwise.
        bool byLevel;
    };
    const std::vector<Case> cases = {
        {"level deleted",
         [](const std::string &) {
             return Json{{"status", 0}};
         },
         true},
        {"member deleted",
         [](const std::string &) {
             return Json{{"status", 0}};
         },
         false},
        {"member disabled",
         [](const std::string &) {
             return Json{{"status", 2}};
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string levelId;
        std::string staffId;
        const std::string token =
            memberOn(c.name, Json::object(), {{"add_data", true}, {"edit_data", true}, {"delete_data", true}}, &levelId,
                     &staffId);
        std::string contact;
        m_server.withRepo(demo::tenantName, [&](Repository &repo) {
            // The contact is read back from storage for the sign-in attempt after the end.
            contact = repo.storedById("AdminStaff", staffId)->value("staffContact", std::string());
        });
        const Json brand = {{"useModel", "SingleValue"}, {"useData", {{"valueType", "brand"}, {"valueName", "X"}}}};
        // Proves the token works before the end, so the 401 below comes from the deletion and not
        // from the request itself.
        ASSERT_EQ(post("common/insertOne", brand, token).status, 200);
        // Sent with the fixture's own token; the write's data comes from the case.
        ASSERT_EQ(put("common/updateOne", Json{{"useModel", c.byLevel ? "AccessLevel" : "AdminStaff"},
                                               {"useUpdateWhere", c.byLevel ? levelId : staffId},
                                               {"useData", c.change(levelId)}})
                      .status,
                  200);
        const std::size_t brands = m_server.countDocuments(demo::tenantName, "SingleValue");
        const HttpResult refused = post("common/insertOne", brand, token);
        EXPECT_EQ(refused.status, 401);
        // The refused insert added no brand.
        EXPECT_EQ(m_server.countDocuments(demo::tenantName, "SingleValue"), brands);
        EXPECT_EQ(post("common/getAll", Json{{"useModel", "SingleValue"}}, token).status, 401);
        // The same credentials memberOn signed in with no longer give a session.
        EXPECT_EQ(post("entry/signIn", Json{{"countryCode", demo::countryCode},
                                            {"regContact", demo::masterContact},
                                            {"loginUserName", contact},
                                            {"loginPassword", "secret-" + contact}})
                      .status,
                  401);
    }
}

TEST_F(RightsTest, UploadsWhatsAppAndTheReleaseNoteNeedTheirRights)
{
    const Json none = {{"add_data", false}, {"edit_data", false}, {"delete_data", false}};
    // Every page shown but no activity, so any refusal comes from the activity rights.
    const std::string idle = memberOn("Nothing", Json::object(), none);
    // Hides the enquiry, pre-owned and master pages with every activity granted.
    const std::string seller =
        memberOn("Seller only", {{"registerEnquiry", false}, {"secondHand", false}, {"master", false}},
                 {{"add_data", true}, {"edit_data", true}, {"delete_data", true}});
    const std::string invoice = idOf("SaleInvoice", {{"status", 1}});
    // Reads the first stored BusinessInfo record, whose smsLimit and softVersion are compared
    // before and after.
    const auto balance = [&] {
        Json profile;
        m_server.withRepo(demo::tenantName, [&](Repository &repo) { profile = repo.stored("BusinessInfo").front(); });
        return profile;
    };
    const Json profileBefore = balance();

    // With no activity, neither kind of upload is accepted.
    EXPECT_EQ(m_server.upload("profilePicture", "p.png", "\x89PNG....", idle).status, 403);
    EXPECT_EQ(m_server.upload("documents", "p.png", "\x89PNG....", idle).status, 403);
    // Documents are uploaded by the member and pre-owned pages alone.
    EXPECT_EQ(m_server.upload("documents", "p.png", "\x89PNG....", seller).status, 403);
    // The seller's shown pages and rights allow the profile picture.
    EXPECT_EQ(m_server.upload("profilePicture", "p.png", "\x89PNG....", seller).status, 200);

    EXPECT_EQ(post("share/sendSms", Json{{"selectedType", "sale_invoice"}, {"selectedId", invoice}}, idle).status, 403);
    EXPECT_EQ(post("custom/releaseNote", Json{{"softVersion", "9.9.9"}}, idle).status, 403);
    const Json profileAfter = balance();
    // The refused send spent nothing from the message allowance and the refused release note
    // changed no version.
    EXPECT_EQ(profileAfter["smsLimit"], profileBefore["smsLimit"]);
    EXPECT_EQ(profileAfter["softVersion"], profileBefore["softVersion"]);
    // With the fixture's own token the same send is accepted.
    EXPECT_EQ(post("share/sendSms", Json{{"selectedType", "sale_invoice"}, {"selectedId", invoice}}).status, 200);
}

TEST_F(RightsTest, OnlyAnAdministratorRenamesSignsOutOrDeletesOtherStaff)
{
    std::string otherId;
    memberOn("Other", Json::object(), {{"add_data", true}, {"edit_data", true}, {"delete_data", true}}, nullptr,
             &otherId);
    std::string selfId;
    // Every page and activity, but not the administrator level.
    const std::string manager = memberOn(
        "Manager", Json::object(), {{"add_data", true}, {"edit_data", true}, {"delete_data", true}}, nullptr, &selfId);
    const std::vector<std::string> models = {"AdminStaff"};
    // Renaming, changing the contact, removing sessions and deleting, each sent with isDelete set.
    for (const Json &data : {Json{{"staffName", "Renamed"}}, Json{{"staffContact", "9000000555"}},
                             Json{{"loginToken", Json::array()}, {"removeLogin", true}}, Json{{"status", 0}}}) {
        SCOPED_TRACE(data.dump());
        const std::string before = snapshot(models);
        const HttpResult result =
            put("common/updateOne",
                Json{{"useModel", "AdminStaff"}, {"useUpdateWhere", otherId}, {"useData", data}, {"isDelete", true}},
                manager);
        // The manager is refused each change to another member, and the snapshot shows nothing
        // moved.
        EXPECT_EQ(result.status, 403) << result.body;
        EXPECT_EQ(snapshot(models), before);
        // The administrator may.
        EXPECT_EQ(
            put("common/updateOne", Json{{"useModel", "AdminStaff"}, {"useUpdateWhere", otherId}, {"useData", data}})
                .status,
            200);
        // Restores status 1, so the next change acts on an active member.
        EXPECT_EQ(put("common/updateOne",
                      Json{{"useModel", "AdminStaff"}, {"useUpdateWhere", otherId}, {"useData", {{"status", 1}}}})
                      .status,
                  200);
    }
    // One's own name is one's own.
    EXPECT_EQ(put("common/updateOne",
                  Json{{"useModel", "AdminStaff"}, {"useUpdateWhere", selfId}, {"useData", {{"staffName", "Me"}}}},
                  manager)
                  .status,
              200);
}

TEST_F(RightsTest, TheDemoSalesDeskSellsButNeitherBuysNorMakesLogins)
{
    const std::string desk =
        m_server.signIn(demo::countryCode, demo::masterContact, demo::salesDeskUser, demo::salesDeskPassword);
    ASSERT_FALSE(desk.empty());
    std::string deskLevel;
    // The level is serialized inside the callback and parsed after it, so a copy outlives the
    // repository access; with several matches the last wins.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        for (const Json &level : repo.stored("AccessLevel")) {
            if (level["accessName"] == "Sales Desk")
                deskLevel = level.dump();
        }
    });
    const Json level = Json::parse(deskLevel);
    std::set<std::string> keys;
    for (const page_access::MenuPage &page : page_access::menuPages())
        keys.emplace(page.key);
    // Every key of the desk level is a menu key, and with equal counts it names every menu page.
    for (const auto &[key, value] : level["pageControls"].items())
        EXPECT_TRUE(keys.contains(key)) << key << " is no page key of the app";
    EXPECT_EQ(level["pageControls"].size(), keys.size()) << "the demo's level names every page of " << pageTableFile;
    // No Pre-Owned page: neither the group nor Search Pre-Owned, whose list shows each unit's cost and seller.
    for (const char *preOwned : {"secondHand", "searchPreOwned"})
        EXPECT_EQ(level["pageControls"][preOwned], false) << preOwned;

    const std::vector<std::string> models = {"AdminStaff", "PurchaseStock", "PurchaseInvoice", "SaleInvoice"};
    const std::string before = snapshot(models);
    // An empty cart is refused with 403 by the pages before any validation of the cart.
    const HttpResult purchase = post("custom/savePurchase", Json{{"finalCart", Json::array()}}, desk);
    EXPECT_EQ(purchase.status, 403);
    // A login on the desk's own level is still refused, since it hides the page that makes logins.
    const HttpResult login = post("common/insertOne",
                                  Json{{"useModel", "AdminStaff"},
                                       {"useData",
                                        {{"staffName", "Mine"},
                                         {"staffContact", "9000000778"},
                                         {"staffPassword", "chosen-1"},
                                         {"accessLevel", level["_id"]}}}},
                                  desk);
    EXPECT_EQ(login.status, 403);
    EXPECT_EQ(snapshot(models), before);
    // It sells.
    const std::vector<Json> units =
        find("PurchaseStock", Json{{"currentStatus", "inStock"}, {"status", 1}, {"gstPercent", 18}});
    ASSERT_GE(units.size(), 1u);
    EXPECT_EQ(post("custom/saveSale", sale_bodies::unitsSale({units[0]}, "9000012345", "Asha Kulkarni"), desk).status,
              200);
}

// ---- bounded work per request

TEST_F(RightsTest, AHugePhoneNumberIsRefusedAtOnceAndCodesAreLimitedPerAddress)
{
    // Within the 16 KiB a request without a token may send (a longer body is refused whole with 413).
    for (const std::size_t digits : {10000u, 16000u}) {
        const auto start = std::chrono::steady_clock::now();
        const HttpResult result =
            post("phoneVerification/sendCode", Json{{"phoneNumber", "+91" + std::string(digits, '9')}});
        EXPECT_EQ(result.status, 400);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    int sent = 0;
    HttpResult last;
    // Thirty distinct numbers from one client; the loop stops at the first answer other than 200,
    // so sent counts consecutive successes.
    for (int i = 0; i < 30; ++i) {
        last = post("phoneVerification/sendCode", Json{{"phoneNumber", "+9198111" + std::to_string(10000 + i)}});
        if (last.status != 200)
            break;
        ++sent;
    }
    // Twenty codes go out, and the twenty-first is refused with 429.
    EXPECT_EQ(sent, 20);
    EXPECT_EQ(last.status, 429);
}

TEST_F(RightsTest, FailuresWithOtherNamesDoNotLockAnAccountOut)
{
    const auto signIn = [&](const std::string &user, const std::string &password) {
        return post("entry/signIn", Json{{"countryCode", demo::countryCode},
                                         {"regContact", demo::masterContact},
                                         {"loginUserName", user},
                                         {"loginPassword", password}});
    };
    ASSERT_EQ(signIn(demo::adminUser, demo::adminPassword).status, 200);
    // Forty failed sign-ins, each under a different unknown user name.
    for (int i = 0; i < 40; ++i)
        signIn("95000000" + std::to_string(10 + i), "guess");
    // A further failure under yet another name is limited with 429.
    EXPECT_EQ(signIn("9500000099", "guess").status, 429);
    // The right credentials of both known accounts are still accepted after the failures of
    // others.
    EXPECT_EQ(signIn(demo::adminUser, demo::adminPassword).status, 200);
    EXPECT_EQ(signIn(demo::demoUser, demo::demoPassword).status, 200);
}

} // namespace
} // namespace localserver::testing
