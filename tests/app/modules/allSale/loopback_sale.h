#pragma once

#include "new_sale_support.h"

#include <mutex>

namespace new_sale_test {

using Reply = LoopbackServer::Reply;
using Request = LoopbackServer::Request;

// The Sale screen on a scripted loopback server. Suggestions answer with none; a unit look-up answers with the
// unit whose SKU is the pattern's text (held back or missing as a test arranges).
class LoopbackSaleTest : public SaleScreenTest {
protected:
    LoopbackServer server;

    void SetUp() override
    {
        startOn(server.apiBase());
        signInWith();
        server.script("common/typeData", Reply::with(200, R"({"message":"Type Data","data":[]})"));
        server.respond("common/getOne", [](const Request &request) { return unitFor(request); });
    }

    // The text a look-up asks for: its anchored pattern without the anchors.
    static std::string lookedUpSku(const Request &request)
    {
        const auto body = nlohmann::ordered_json::parse(request.body);
        const std::string pattern = body["useWhere"]["$and"][0]["sku"]["$regex"];
        return pattern.size() >= 2 ? pattern.substr(1, pattern.size() - 2) : pattern;
    }

    static Reply unitFor(const Request &request)
    {
        if (nlohmann::ordered_json::parse(request.body)["useModel"] == "MemberInfo")
            return Reply::with(200, reply(memberJson(), "Member Profile"));
        const std::string sku = lookedUpSku(request);
        return Reply::with(200, reply(unitJson("id-" + sku, sku), "Stock Data"));
    }

    std::vector<Request> requestsTo(const std::string &path) const
    {
        std::vector<Request> found;
        for (const Request &request : server.requests()) {
            if (request.path == "/varnell/_api/" + path)
                found.push_back(request);
        }
        return found;
    }

    // Waits until every request the server received has been answered and handled.
    bool waitAllSettled()
    {
        const bool ok = waitFor([&] { return settled >= int(server.requestCount()); });
        settle();
        return ok;
    }

    // Types a SKU, lets the look-up run and waits for its reply.
    void lookUp(const QString &sku)
    {
        const std::size_t before = requestsTo("common/getOne").size();
        typeSku(sku);
        ASSERT_TRUE(waitFor([&] { return requestsTo("common/getOne").size() > before; }));
        ASSERT_TRUE(waitAllSettled());
    }
};

} // namespace new_sale_test
