/*
 * Test base that gives each home test a global controller and a signed-in staff member on the
 * loopback server. SetUp must run before signIn, because signIn writes into the controller that
 * SetUp builds. envelope wraps reply data in the server's message and data shape, and requestsTo
 * picks recorded requests by API path.
 */
#pragma once

#include "testlib/frame_support.h"

#include "dataModels/business_info.h"
#include "dataModels/single_staff_info.h"

// A global controller on the loopback server with a signed-in staff member whose access level holds the given
// page and activity controls.
class HomeTest : public FrameTest {
protected:
    std::unique_ptr<GlobalController> global;

    void SetUp() override
    {
        FrameTest::SetUp();
        token = tokenWithPayload(R"({"_id":"st2","newDbName":"shop1"})");
        global = std::make_unique<GlobalController>(seams());
        // Starts with the master lists not loading, so a page is not held on its skeleton; a test
        // that wants the skeleton sets it back to true.
        global->isRecordsLoading.set(false);
        signIn(R"({})", R"({})");
    }

    void signIn(const char *pageControls, const char *activityControls)
    {
        nlohmann::ordered_json staff = fixtureJson("dataModels/single_staff_info.json");
        // Both control strings go through parse, which throws on malformed JSON; the rest of the
        // fixture record stays as loaded.
        staff["accessLevel"]["pageControls"] = nlohmann::ordered_json::parse(pageControls);
        staff["accessLevel"]["activityControls"] = nlohmann::ordered_json::parse(activityControls);
        global->staffInfo = single_staff_info::singleStaffInfoFromJson(QByteArray::fromStdString(staff.dump()));
    }

    static std::string envelope(const nlohmann::ordered_json &data, const char *message = "OK")
    {
        return nlohmann::ordered_json{{"message", message}, {"data", data}}.dump();
    }

    std::vector<LoopbackServer::Request> requestsTo(const std::string &path) const
    {
        std::vector<LoopbackServer::Request> found;
        for (const LoopbackServer::Request &request : server.requests()) {
            // The whole path after the API prefix must match exactly, so "custom/dashboardData"
            // does not count requests to longer paths that share it as a start.
            if (request.path == "/varnell/_api/" + path)
                found.push_back(request);
        }
        return found;
    }
};
