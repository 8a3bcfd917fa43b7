#include "core/api_error.h"
#include "core/auth.h"
#include "core/endpoints.h"
#include "core/filter.h"
#include "core/generic_write_rules.h"
#include "core/hidden_fields.h"
#include "core/json_text.h"
#include "core/query_sql.h"
#include "core/rights.h"
#include "core/server_config.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace localserver {
namespace {

constexpr std::size_t maxQueriesPerRequest = 50;

std::optional<std::int64_t> positiveWhole(const Json &body, const char *key)
{
    const auto found = body.find(key);
    if (found == body.end() || found->is_null())
        return std::nullopt;
    double value = 0;
    if (found->is_number())
        value = found->get<double>();
    else
        throw badRequest(std::string(key) + " must be a positive whole number");
    if (value < 1 || value != std::floor(value) || value > 1.0e9)
        throw badRequest(std::string(key) + " must be a positive whole number");
    return static_cast<std::int64_t>(value);
}

const Json &member(const Json &body, const char *key)
{
    static const Json null;
    const auto found = body.find(key);
    return found == body.end() ? null : *found;
}

std::string messageOf(const Json &body, const std::string &action)
{
    std::string label = textParam(body, "useMessage");
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    return (label.empty() ? std::string("Data") : label) + " " + action;
}

void checkUniqueStaffContact(Repository &repo, const Json &doc)
{
    const std::string contact = doc.value("staffContact", std::string());
    const std::string id = doc.value("_id", std::string());
    for (const Json &other : repo.stored("AdminStaff")) {
        if (other.value("_id", std::string()) != id && other.value("status", 0) != 0 &&
            other.value("staffContact", std::string()) == contact)
            throw badRequest("Staff Contact Already Exists");
    }
}

// A unit of a live purchase invoice deleted from the stock leaves its invoice as "deleteSingle" takes it off: the
// invoice and the supplier's ledger entry are recomputed for the units it keeps (its last unit cancels it).
void takeOffItsPurchase(Repository &repo, const std::string &unitId)
{
    for (const Json &invoice : repo.stored("PurchaseInvoice")) {
        if (!isLive(invoice))
            continue;
        const Json stock = invoice.value("stock", Json::array());
        if (std::find(stock.begin(), stock.end(), Json(unitId)) != stock.end()) {
            takeUnitOffPurchase(repo, Json(invoice), unitId);
            return;
        }
    }
}

// What the member's level hides of the query's model; a filter or sort that reaches a hidden value is refused, so
// that it cannot be found out by bisecting ranges of it either.
HiddenFields shownOnly(RequestContext &ctx, const Json &query)
{
    if (!query.is_object())
        throw badRequest("A query must be a JSON object");
    const ModelSchema &schema = Repository::schemaOf(member(query, "useModel"));
    HiddenFields hidden = HiddenFields::of(*ctx.repo, ctx.staffId, schema.name);
    hidden.requireShownQuery(query);
    return hidden;
}

// One page of a query as the member may see it, counted against the reply's bounds (chargeReply) as it grows, after
// `before` bytes of reply already written (`beforeHeld` of memory). With nothing hidden it is written as text while
// the documents are read, as fast as ever; otherwise each document is built, its hidden values blanked, and written.
std::string shownPageText(RequestContext &ctx, const Json &query, std::size_t before = 0, std::size_t beforeHeld = 0)
{
    const HiddenFields hidden = shownOnly(ctx, query);
    const auto grown = [&](std::size_t bytes, std::size_t held) {
        chargeReply(ctx, before + bytes, beforeHeld + held);
    };
    if (hidden.none())
        return listPageText(*ctx.repo, query, grown);
    return listPageText(*ctx.repo, query, grown, [&](Json &doc) { hidden.blank(doc); });
}

// A written record in reply form, as the member may see it.
Json shownRecord(RequestContext &ctx, const std::string &model, const Json &stored)
{
    Json doc = ctx.repo->expand(model, stored);
    HiddenFields::of(*ctx.repo, ctx.staffId, model).blank(doc);
    return doc;
}

Reply getAll(RequestContext &ctx)
{
    return {"Success", nullptr, shownPageText(ctx, ctx.body)};
}

Reply getOne(RequestContext &ctx)
{
    const HiddenFields hidden = shownOnly(ctx, ctx.body);
    Json query = ctx.body;
    query.erase("useLimit");
    query.erase("usePage");
    std::vector<Json> docs = findDocuments(*ctx.repo, query, 1);
    if (docs.empty())
        return {"Success", nullptr};
    hidden.blank(docs.front());
    return {"Success", std::move(docs.front())};
}

Reply getMultipleAll(RequestContext &ctx)
{
    const Json &queries = member(ctx.body, "useData");
    if (!queries.is_array())
        throw badRequest("useData must be an array of queries");
    // Each query may answer a whole model; many of them in one request would hold the server for long.
    if (queries.size() > maxQueriesPerRequest)
        throw badRequest("useData holds more than " + std::to_string(maxQueriesPerRequest) + " queries");
    std::string results = "[";
    for (const Json &query : queries) {
        if (!query.is_object())
            throw badRequest("every query of useData must be an object");
        if (results.size() > 1)
            results += ',';
        results += "{\"data\":";
        results += shownPageText(ctx, query, results.size(), results.capacity());
        results += '}';
    }
    results += ']';
    return {"Success", nullptr, std::move(results)};
}

Reply typeData(RequestContext &ctx)
{
    const std::string field = textParam(ctx.body, "textId");
    if (field.empty())
        throw badRequest("textId must name a field");
    shownOnly(ctx, ctx.body).requireShown(field);
    Json query = ctx.body;
    query.erase("useLimit");
    query.erase("usePage");
    Json values = Json::array();
    for (const Json &doc : findDocuments(*ctx.repo, query)) {
        for (const Json *value : valuesAtPath(doc, field)) {
            if (value->is_array() || value->is_object() || value->is_null())
                continue;
            if (std::find(values.begin(), values.end(), *value) == values.end())
                values.push_back(*value);
            break;
        }
    }
    return {"Success", values};
}

Reply insertOne(RequestContext &ctx)
{
    const ModelSchema &schema = Repository::schemaOf(member(ctx.body, "useModel"));
    const std::string model(schema.name);
    const Json &data = member(ctx.body, "useData");
    rights::require(*ctx.repo, ctx.staffId, rights::Right::Add);
    rights::checkAccountWrite(*ctx.repo, ctx.staffId, model, nullptr, data);
    generic_write_rules::checkInsert(model, data);
    generic_write_rules::checkValues(model, nullptr, data);
    generic_write_rules::checkAgainstRecords(*ctx.repo, model, nullptr, data);
    const bool account = model == "AdminStaff" || model == "AccessLevel";
    const int administrators = account ? rights::administratorCount(*ctx.repo) : 0;
    const Json doc = ctx.repo->insert(model, data);
    if (model == "AdminStaff")
        checkUniqueStaffContact(*ctx.repo, doc);
    if (account)
        rights::requireAdministratorLeft(*ctx.repo, administrators);
    return {messageOf(ctx.body, "Added Successfully"), shownRecord(ctx, model, doc)};
}

Reply updateOne(RequestContext &ctx)
{
    const ModelSchema &schema = Repository::schemaOf(member(ctx.body, "useModel"));
    const std::string model(schema.name);
    // The app sends its list filter along in useWhere; only useUpdateWhere names the document to change.
    const std::string id = textParam(ctx.body, "useUpdateWhere");
    if (id.empty())
        throw badRequest("useUpdateWhere must be the _id of the document to change");
    const Json &data = member(ctx.body, "useData");
    const Json *stored = ctx.repo->storedById(model, id);
    if (!stored)
        throw ApiError(404, "Record Not Found");
    const Json existing = *stored;
    // Setting the status to 0 is the soft delete and needs the delete right; any other change the edit right.
    const bool deletes = data.is_object() && data.contains("status") &&
                         data["status"] != existing.value("status", Json(1)) &&
                         (data["status"] == 0 || data["status"] == "0");
    const bool edits = data.is_object() && std::any_of(data.items().begin(), data.items().end(),
                                                       [](const auto &item) { return item.key() != "status"; });
    if (deletes)
        rights::require(*ctx.repo, ctx.staffId, rights::Right::Delete);
    if (edits || !deletes)
        rights::require(*ctx.repo, ctx.staffId, rights::Right::Edit);
    rights::checkAccountWrite(*ctx.repo, ctx.staffId, model, &existing, data);
    generic_write_rules::checkUpdate(model, existing, data);
    generic_write_rules::checkValues(model, &existing, data);
    generic_write_rules::checkAgainstRecords(*ctx.repo, model, &existing, data);
    const bool account = model == "AdminStaff" || model == "AccessLevel";
    const int administrators = account ? rights::administratorCount(*ctx.repo) : 0;
    Json doc = ctx.repo->update(model, id, data);
    if (deletes && model == "SecondStock")
        voidPreOwnedPurchaseEntry(*ctx.repo, doc);
    if (deletes && model == "PurchaseStock")
        takeOffItsPurchase(*ctx.repo, id);
    generic_write_rules::applyFollowUps(*ctx.repo, model, existing, doc);
    if (model == "SecondStock" || model == "OtherSale")
        doc = *ctx.repo->storedById(model, id);
    if (model == "AdminStaff") {
        checkUniqueStaffContact(*ctx.repo, doc);
        // A new password ends the member's other sessions: on other devices it must be signed in again.
        const auto password = data.find("staffPassword");
        if (password != data.end() && password->is_string() && !password->get_ref<const std::string &>().empty()) {
            doc["loginToken"] = id == ctx.staffId ? Json::array({ctx.tokenDigest}) : Json::array();
            ctx.repo->put(model, doc);
        }
    }
    if (account)
        rights::requireAdministratorLeft(*ctx.repo, administrators);
    const bool isDelete = member(ctx.body, "isDelete") == true;
    return {messageOf(ctx.body, isDelete ? "Deleted Successfully" : "Updated Successfully"),
            shownRecord(ctx, model, doc)};
}

// A generic write run after its read: a staff member's new password is hashed there, before the write lock is
// taken, so that other writers do not wait for it; the write itself only stores the hash.
Reply hashingFirst(RequestContext &ctx, Reply (*write)(RequestContext &))
{
    std::optional<std::pair<std::string, std::string>> hashed;
    const Json &data = member(ctx.body, "useData");
    if (member(ctx.body, "useModel") == "AdminStaff" && data.is_object()) {
        const auto password = data.find("staffPassword");
        if (password != data.end() && password->is_string() && password->get_ref<const std::string &>().size() >= 6)
            hashed.emplace(password->get<std::string>(),
                           auth::hashPassword(password->get<std::string>(), ctx.config.passwordHashIterations));
    }
    ctx.then = [hashed, write](RequestContext &writing) {
        if (hashed)
            writing.repo->usePasswordHash(hashed->first, hashed->second);
        return write(writing);
    };
    return {};
}

Reply insertOneHashingFirst(RequestContext &ctx)
{
    return hashingFirst(ctx, insertOne);
}

Reply updateOneHashingFirst(RequestContext &ctx)
{
    return hashingFirst(ctx, updateOne);
}

Reply getSoftwareVersion(RequestContext &ctx)
{
    return {"Version Data", ctx.config.softwareVersion};
}

} // namespace

std::string textParam(const Json &body, const char *key, const std::string &fallback)
{
    const auto found = body.find(key);
    if (found == body.end() || found->is_null())
        return fallback;
    if (!found->is_string())
        throw badRequest(std::string(key) + " must be a text");
    return found->get<std::string>();
}

namespace {

// Whether a path reads the same in the stored form as in the reply form: its first key is kept as it is (not a
// reference, which replies embed, nor a key replies leave out or mask).
bool readsAsStored(const ModelSchema &schema, const std::string &path)
{
    const std::string first = path.substr(0, path.find('.'));
    const auto listed = [&first](const std::vector<std::string_view> &keys) {
        return std::find(keys.begin(), keys.end(), first) != keys.end();
    };
    if (listed(schema.privateKeys) || listed(schema.maskedKeys))
        return false;
    const Field *field = schema.field(first);
    return !field || (field->kind != Kind::Ref && field->kind != Kind::RefList);
}

// The ids of the documents among those `where` selects that a query matches, in its order; nullopt when its filter
// or sort looks into references or hidden keys, which only the reply form answers. Only the keys the filter and the
// sort read are taken from the database, so the cost follows what is read, not the size of the documents.
std::optional<std::vector<std::string>> matchStored(Repository &repo, const ModelSchema &schema, const Filter &filter,
                                                    const Json &useSort, const SqlText &where)
{
    std::vector<std::string> paths = filter.paths();
    for (std::string &field : sortFields(useSort))
        paths.push_back(std::move(field));
    std::vector<std::string> keys;
    for (const std::string &path : paths) {
        if (!readsAsStored(schema, path))
            return std::nullopt;
        const std::string key = path.substr(0, path.find('.'));
        if (key.find_first_of("\"\\") != std::string::npos)
            return std::nullopt;
        if (key != "_id" && std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    }
    std::vector<Json> docs = repo.store().projections(repo.tenant(), std::string(schema.name), keys, where);
    std::vector<const Json *> matched;
    for (const Json &doc : docs) {
        if (filter.matches(doc))
            matched.push_back(&doc);
    }
    sortDocuments(matched, useSort);
    std::vector<std::string> ids;
    ids.reserve(matched.size());
    for (const Json *doc : matched)
        ids.push_back((*doc)["_id"].get<std::string>());
    return ids;
}

struct Matches {
    std::vector<std::string> texts; // stored documents' JSON texts, when the database answered alone
    std::vector<Json> docs;
    bool expanded = false; // docs in reply form already; otherwise in stored form
    bool hasNext = false;
    std::string model;
};

// The documents of a query from the first-th match on, at most `limit` of them (all when nothing).
// A filter and sort that SQL can say exactly are answered by the database, which reads only the page (through the
// indexes it keeps); anything else is matched here, on the rows the part SQL can say selects.
Matches matchQuery(Repository &repo, const Json &query, std::optional<std::int64_t> limit, std::int64_t first)
{
    const ModelSchema &schema = Repository::schemaOf(member(query, "useModel"));
    const Filter filter = Filter::compile(member(query, "useWhere"));
    const Json &useSort = member(query, "useSort");
    const std::string model(schema.name);
    const QueryPlan plan = planQuery(schema, filter, useSort);
    Matches out;
    out.model = model;
    if (plan.exact && plan.order) {
        // One more than the page tells whether another page follows.
        out.texts =
            repo.store().findTexts(repo.tenant(), model, plan.where, *plan.order, limit ? *limit + 1 : -1, first);
        if (limit && static_cast<std::int64_t>(out.texts.size()) > *limit) {
            out.hasNext = true;
            out.texts.pop_back();
        }
        return out;
    }
    const auto page = [&](std::size_t total) {
        const auto begin = std::min(static_cast<std::size_t>(first), total);
        const auto end = limit ? std::min(total, begin + static_cast<std::size_t>(*limit)) : total;
        out.hasNext = end < total;
        return std::pair{begin, end};
    };
    // Only the page's documents are read whole when the filter and the sort read the stored form.
    if (const auto ids = matchStored(repo, schema, filter, useSort, plan.where)) {
        const auto [begin, end] = page(ids->size());
        for (std::size_t i = begin; i < end; ++i) {
            if (const Json *doc = repo.storedById(model, (*ids)[i]))
                out.docs.push_back(*doc);
        }
        return out;
    }
    std::vector<Json> matched;
    for (const Json &doc : repo.store().find(repo.tenant(), model, plan.where)) {
        Json expanded = repo.expand(model, doc);
        if (filter.matches(expanded))
            matched.push_back(std::move(expanded));
    }
    sortDocuments(matched, useSort);
    const auto [begin, end] = page(matched.size());
    for (std::size_t i = begin; i < end; ++i)
        out.docs.push_back(std::move(matched[i]));
    out.expanded = true;
    return out;
}

// The documents in reply form; `grown`, when given, is told the size of their JSON text so far after each one.
std::vector<Json> replyDocs(Repository &repo, Matches matches, const ReplyGrowth &grown = {})
{
    for (const std::string &text : matches.texts)
        matches.docs.push_back(Json::parse(text));
    std::size_t bytes = 0;
    for (Json &doc : matches.docs) {
        if (!matches.expanded)
            doc = repo.expand(matches.model, doc);
        if (grown) {
            bytes += jsonTextSize(doc) + 1;
            grown(bytes, bytes);
        }
    }
    return std::move(matches.docs);
}

struct PageQuery {
    std::optional<std::int64_t> limit;
    std::int64_t page = 1;
};

PageQuery pageOf(const Json &query)
{
    if (!query.is_object())
        throw badRequest("A query must be a JSON object");
    PageQuery out;
    out.limit = positiveWhole(query, "useLimit");
    out.page = positiveWhole(query, "usePage").value_or(1);
    return out;
}

Matches pageMatches(Repository &repo, const Json &query, const PageQuery &paging)
{
    return matchQuery(repo, query, paging.limit, paging.limit ? (paging.page - 1) * *paging.limit : 0);
}

} // namespace

std::vector<Json> findDocuments(Repository &repo, const Json &query, std::optional<std::int64_t> limit,
                                const ReplyGrowth &grown)
{
    if (!query.is_object())
        throw badRequest("A query must be a JSON object");
    return replyDocs(repo, matchQuery(repo, query, limit, 0), grown);
}

Json listPage(Repository &repo, const Json &query)
{
    const PageQuery paging = pageOf(query);
    Matches matches = pageMatches(repo, query, paging);
    const bool hasNext = matches.hasNext;
    Json docs = Json::array();
    for (Json &doc : replyDocs(repo, std::move(matches)))
        docs.push_back(std::move(doc));
    return Json{
        {"docs", std::move(docs)}, {"hasNextPage", hasNext}, {"nextPage", hasNext ? Json(paging.page + 1) : Json()}};
}

std::string listPageText(Repository &repo, const Json &query, const ReplyGrowth &grown,
                         const std::function<void(Json &)> &shown)
{
    const PageQuery paging = pageOf(query);
    Matches matches = pageMatches(repo, query, paging);
    // With `shown`, each record is built, changed and written in turn: never the whole page at once.
    const auto shownText = [&](Json doc) {
        shown(doc);
        return dumpJson(doc);
    };
    std::string text = "{\"docs\":[";
    for (std::size_t i = 0; i < matches.texts.size(); ++i) {
        if (i > 0)
            text += ',';
        if (shown)
            text += shownText(repo.expand(matches.model, Json::parse(matches.texts[i])));
        else
            text += repo.expandStoredText(matches.model, matches.texts[i]);
        if (grown)
            grown(text.size(), text.capacity());
    }
    for (std::size_t i = 0; i < matches.docs.size(); ++i) {
        if (i > 0)
            text += ',';
        if (shown)
            text +=
                shownText(matches.expanded ? std::move(matches.docs[i]) : repo.expand(matches.model, matches.docs[i]));
        else
            text += matches.expanded ? dumpJson(matches.docs[i]) : repo.expandText(matches.model, matches.docs[i]);
        if (grown)
            grown(text.size(), text.capacity());
    }
    text += "],\"hasNextPage\":";
    text += matches.hasNext ? "true,\"nextPage\":" + std::to_string(paging.page + 1) : "false,\"nextPage\":null";
    text += '}';
    return text;
}

void registerCommonEndpoints(EndpointTable &table)
{
    table.add("common/getAll", "POST", Access::Token, getAll, Mode::Read);
    table.add("common/getOne", "POST", Access::Token, getOne, Mode::Read);
    table.add("common/getMultipleAll", "POST", Access::Token, getMultipleAll, Mode::Read);
    table.add("common/typeData", "POST", Access::Token, typeData, Mode::Read);
    table.add("common/insertOne", "POST", Access::Token, insertOneHashingFirst, Mode::ReadThenWrite);
    table.add("common/updateOne", "PUT", Access::Token, updateOneHashingFirst, Mode::ReadThenWrite);
    table.add("common/getSoftwareVersion", "POST", Access::Public, getSoftwareVersion, Mode::Read);
}

Json defaultSoftwareVersion()
{
    return Json{{"status", 1},
                {"specialMessage", ""},
                {"softVersion", "1.3.5"},
                {"forceUpdate", false},
                {"softMessage", "Bug fixes and improvements."}};
}

} // namespace localserver
