#pragma once

// The fixture of the tests that drive the local server's demo shop over HTTP.
#include "record_shapes.h"
#include "testlib/test_server.h"

#include "core/books_check.h"
#include "core/demo_seed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace localserver::testing {

// The books check of the demo shop; every broken rule fails the test, with `context` (a seed, a step) in front.
inline std::vector<std::string> booksFaults(TestServer &server)
{
    std::vector<std::string> faults;
    server.withRepo(demo::tenantName, [&](Repository &repo) { faults = books::check(repo); });
    return faults;
}

inline void expectBooksBalance(TestServer &server, const std::string &context = {})
{
    const std::vector<std::string> faults = booksFaults(server);
    std::string listed;
    for (std::size_t i = 0; i < faults.size() && i < 20; ++i)
        listed += "\n  " + faults[i];
    EXPECT_TRUE(faults.empty()) << context << faults.size() << " broken rules of the books:" << listed;
}

// A fresh demo shop on its own server for each test, signed in with the demo login; requests go with that session
// unless a test names another token.
class DemoShopServer : public ::testing::Test {
protected:
    DemoShopServer()
        : m_server(/*demo=*/true)
    {
        m_token = m_server.signIn(demo::countryCode, demo::masterContact, demo::demoUser, demo::demoPassword);
    }

    // Whatever a test did, the shop's books still hold together; unless the test stored records no write makes (to
    // see how the endpoints meet them) and says so in m_booksBrokenOnPurpose.
    void TearDown() override
    {
        if (m_booksBrokenOnPurpose.empty())
            expectBooksBalance(m_server);
    }

    HttpResult post(const std::string &path, const Json &body, const std::string &token = {})
    {
        return m_server.post(path, body, token.empty() ? m_token : token);
    }
    HttpResult put(const std::string &path, const Json &body, const std::string &token = {})
    {
        return m_server.put(path, body, token.empty() ? m_token : token);
    }

    // The live records of `model` matching `where`, as the app lists them; fails the test when the list is refused.
    std::vector<Json> find(const std::string &model, const Json &where)
    {
        const HttpResult result = post("common/getAll", Json{{"useModel", model}, {"useWhere", where}});
        EXPECT_EQ(result.status, 200) << result.body.substr(0, 200);
        std::vector<Json> docs;
        for (const Json &doc : result.json["data"]["docs"])
            docs.push_back(doc);
        return docs;
    }

    // The record `id` of `model` as the app lists it, null when it is not listed.
    Json byId(const std::string &model, const std::string &id)
    {
        const std::vector<Json> docs = find(model, Json{{"_id", id}});
        return docs.empty() ? Json() : docs.front();
    }

    // The record `id` of `model` as stored, whatever its status; null when there is none.
    Json stored(const std::string &model, const std::string &id)
    {
        Json doc;
        m_server.withRepo(demo::tenantName, [&](Repository &repo) {
            if (const Json *found = repo.storedById(model, id))
                doc = *found;
        });
        return doc;
    }

    // Every stored document of the models, as text: equal before and after a request means it changed nothing.
    std::string snapshot(const std::vector<std::string> &models)
    {
        std::string out;
        m_server.withRepo(demo::tenantName, [&](Repository &repo) {
            for (const std::string &model : models) {
                for (const Json &doc : repo.stored(model))
                    out += doc.dump() + "\n";
            }
        });
        return out;
    }

    // Fails the test, naming every fault, when the app's strict reader would refuse this top-level record.
    static void expectReads(const Json &doc, const shapes::Shape &shape, const std::string &name)
    {
        std::vector<std::string> faults;
        // Units carry whom they were bought from and sold to for the lists' searches; their readers skip these.
        const bool unit = &shape == &shapes::stockUnit || &shape == &shapes::saleLine || &shape == &shapes::secondStock;
        const std::vector<std::string> extras =
            unit ? std::vector<std::string>{"purchaseContact", "purchaseName", "saleContact", "saleName"}
                 : std::vector<std::string>{};
        shapes::check(doc, shape, name, true, extras, faults);
        std::string listed;
        for (const std::string &fault : faults)
            listed += "\n  " + fault;
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << listed;
    }

    TestServer m_server;
    std::string m_token;
    std::string m_booksBrokenOnPurpose;
};

// The demo shop on one server for a whole suite, signed in with the demo login, for tests that read it or write
// what no other test of the suite reads.
class SharedDemoShop : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = new TestServer(/*demo=*/true);
        s_token = s_server->signIn(demo::countryCode, demo::masterContact, demo::demoUser, demo::demoPassword);
    }
    static void TearDownTestSuite()
    {
        expectBooksBalance(*s_server);
        delete s_server;
        s_server = nullptr;
    }

    static inline TestServer *s_server = nullptr;
    static inline std::string s_token;
};

} // namespace localserver::testing
