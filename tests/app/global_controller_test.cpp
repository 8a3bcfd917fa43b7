/*
 * Tests GlobalController against a LoopbackServer that answers its HTTP calls, using the fake
 * clock, fake connectivity and UI recorders that FrameTest supplies. Each test sets the stored
 * token and scripts replies for the endpoints the controller calls. It then runs a load, check or
 * event and waits for the callbacks. Finally it compares the recorded request lines, headers, load
 * states and shown messages. Timed behaviour, such as release notes, the update screen and
 * connection banners, is driven by moving the fake clock by exact milliseconds instead of waiting.
 */
#include "testlib/frame_support.h"

#include "dynamicFiles/global_controller.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;
using Reply = LoopbackServer::Reply;
using Kind = toolkit::Connectivity::Kind;

namespace {

// The payload names staff "st2" and a database, so the controller treats the session as signed in;
// the expected start-up lines use this same "_id" in the staff lookup.
const QString staffToken = tokenWithPayload(R"({"_id":"st2","newDbName":"shop1"})");

// Wraps data in the {"message":"OK","data":...} shape of every successful reply in these tests.
std::string envelope(const nlohmann::ordered_json &data)
{
    return nlohmann::ordered_json{{"message", "OK"}, {"data", data}}.dump();
}

// The release note text is fixed as "Faster billing"; only the notice test passes a
// specialMessage.
std::string versionReply(const char *softVersion, bool forceUpdate, const char *specialMessage = "")
{
    return envelope({{"status", 1},
                     {"specialMessage", specialMessage},
                     {"softVersion", softVersion},
                     {"forceUpdate", forceUpdate},
                     {"softMessage", "Faster billing"}});
}

// Overrides the access level status; the version test uses 2 and 3 for levels that see the release
// note and 1 for one that does not.
nlohmann::ordered_json staffJson(qint64 levelStatus = 1)
{
    nlohmann::ordered_json staff = fixtureJson("dataModels/single_staff_info.json");
    staff["accessLevel"]["status"] = levelStatus;
    return staff;
}

// Goes through the app's own staff parser, so the rights test sees the activity controls as the
// controller would, ill-typed values included.
SingleStaffInfo staffWith(const nlohmann::ordered_json &activityControls, qint64 levelStatus = 1)
{
    nlohmann::ordered_json staff = staffJson(levelStatus);
    staff["accessLevel"]["activityControls"] = activityControls;
    return single_staff_info::singleStaffInfoFromJson(QByteArray::fromStdString(staff.dump()));
}

// The softVersion set here is the profile's version, which the version check compares with the
// installed 1.3.5.
BusinessInfo businessWithVersion(const char *softVersion)
{
    nlohmann::ordered_json business = fixtureJson("dataModels/business_info.json");
    business["softVersion"] = softVersion;
    return business_info::businessInfoFromJson(QByteArray::fromStdString(business.dump()));
}

// Five lists in the order the getMultipleAll request asks for them: product types, colours,
// brands, finance values and payment methods. The fourth list is empty, which is why financeValues
// is expected empty after start-up.
std::string masterListsReply()
{
    auto docs = [](const nlohmann::ordered_json &list) { return nlohmann::ordered_json{{"data", {{"docs", list}}}}; };
    const nlohmann::ordered_json values = fixtureJson("dataModels/single_value.json");
    return envelope(nlohmann::ordered_json::array({docs(fixtureJson("dataModels/product_type.json")), docs(values),
                                                   docs(values), docs(nlohmann::ordered_json::array()),
                                                   docs(fixtureJson("dataModels/payment_methods.json"))}));
}

// Each test gets a fresh server, clock and recorders from FrameTest; SetUp adds handlers for the
// three endpoints every load touches.
class GlobalControllerTest : public FrameTest {
protected:
    // The server's handler reads this while the test body sets it, so it is atomic.
    std::atomic<bool> staffAvailable{true};
    // Stays -1 until the prepareMenu seam runs; after that it holds the server's request count at
    // that moment, which places the menu build within the request order.
    int menuBuiltAfterRequests = -1;

    void SetUp() override
    {
        FrameTest::SetUp();
        // One handler serves both getOne lookups: the staff lookup, which can be made to fail with
        // a 500, and any other model, which is answered with the business fixture.
        server.respond("common/getOne", [this](const LoopbackServer::Request &request) {
            const auto body = nlohmann::ordered_json::parse(request.body);
            if (body.value("useModel", "") == "AdminStaff")
                return staffAvailable ? Reply::with(200, envelope(staffJson()))
                                      : Reply::with(500, R"({"message":"Database busy"})");
            return Reply::with(200, envelope(fixtureJson("dataModels/business_info.json")));
        });
        // The default version reply is 1.3.5 and not forced; tests that need another reply
        // rescript it.
        server.script("common/getSoftwareVersion", Reply::with(200, versionReply("1.3.5", false)));
        server.script("common/getMultipleAll", Reply::with(200, masterListsReply()));
    }

    std::unique_ptr<GlobalController> makeController()
    {
        GlobalControllerSeams s = seams();
        // Replaces the real menu build with a recorder of the request count, so tests see when it
        // ran without building a menu.
        s.prepareMenu = [this] { menuBuiltAfterRequests = int(server.requestCount()); };
        return std::make_unique<GlobalController>(std::move(s));
    }

    // Runs fetchInitData to its end.
    void load(GlobalController &global)
    {
        bool done = false;
        global.fetchInitData([&done] { done = true; });
        // done is set only by the completion callback; if it never arrives, the ASSERT fails the
        // test.
        ASSERT_TRUE(waitFor([&] { return done; }));
    }
};

// The four requests of a signed-in start, each written as its path and compact JSON body, in
// order: staff record, business profile, version check, master lists. The retry test compares
// against all but the first.
const std::vector<std::string> signedInStartUp{
    R"(common/getOne {"useModel":"AdminStaff","useWhere":{"_id":"st2"}})",
    R"(common/getOne {"useModel":"BusinessInfo","useWhere":{"status":1},"useMessage":"Business Info"})",
    R"(common/getSoftwareVersion {})",
    R"(common/getMultipleAll {"useData":[)"
    R"({"useModel":"ProductType","useWhere":{"status":1},"useSort":"typeName"},)"
    R"({"useModel":"SingleValue","useWhere":{"$and":[{"valueType":"color"},{"status":1}]},"useSort":"valueName"},)"
    R"({"useModel":"SingleValue","useWhere":{"$and":[{"valueType":"brand"},{"status":1}]},"useSort":"valueName"},)"
    R"({"useModel":"SingleValue","useWhere":{"$and":[{"valueType":"finance"},{"status":1}]},"useSort":"valueName"},)"
    R"({"useModel":"PaymentMethod","useWhere":{"status":1},"useSort":"methodName"}]})",
};

TEST_F(GlobalControllerTest, SignedInStartLoadsStaffProfileVersionThenMenuAndMasterLists)
{
    token = staffToken;
    auto global = makeController();
    global->start();
    // Start-up counts as finished once all four requests are in and isRecordsLoading has gone
    // false.
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 4 && !global->isRecordsLoading.value(); }));

    EXPECT_EQ(requestLines(), signedInStartUp);
    const auto requests = server.requests();
    for (const auto &request : requests) {
        const bool versionCheck = request.path.ends_with("getSoftwareVersion");
        // The version check is the only request sent without the bearer token; every other request
        // carries the staff token.
        EXPECT_EQ(request.header("authorization"), versionCheck ? "" : "Bearer " + staffToken.toStdString())
            << request.path;
    }
    EXPECT_EQ(menuBuiltAfterRequests, 3) << "the menu is built between the version check and the master lists";

    ASSERT_TRUE(global->staffInfo);
    EXPECT_EQ(global->staffInfo->id, u"st2"_s);
    EXPECT_EQ(global->staffLoadState.value(), GlobalController::LoadState::Loaded);
    EXPECT_FALSE(global->isUserLoading.value());
    EXPECT_FALSE(global->isFetchingUser.value());
    ASSERT_TRUE(global->businessInfo);
    // The WhatsApp balance is taken from the profile's smsLimit.
    EXPECT_EQ(global->whatsAppBalance.value(), global->businessInfo->smsLimit);
    EXPECT_EQ(global->whatsAppOnSale.value(), global->businessInfo->whatsAppOnSale);

    ASSERT_EQ(global->productTypes.size(), global->productTypeOptions.size());
    ASSERT_FALSE(global->productTypes.isEmpty());
    // The first dropdown entry mirrors the first product type: searchValue is the name in lower
    // case, and subText carries the fixture's 18% figure.
    const SearchableDropDown first = global->productTypeOptions.at(0);
    EXPECT_EQ(first.id, global->productTypes[0].id);
    EXPECT_EQ(first.mainValue, u"Mobile Phone"_s);
    EXPECT_EQ(first.searchValue, u"mobile phone"_s);
    EXPECT_EQ(first.subText, u"18%"_s);
    for (const ProductType &type : global->preOwnedTypes)
        EXPECT_TRUE(type.useInPreOwned);
    EXPECT_FALSE(global->colorValues.isEmpty());
    EXPECT_TRUE(global->financeValues.isEmpty());
    EXPECT_FALSE(global->paymentMethodList.isEmpty());
}

// Each token here cannot be read as a staff session, so only the version check is sent.
TEST_F(GlobalControllerTest, WithoutAUsableTokenOnlyTheVersionIsChecked)
{
    const QList<QString> signedOutTokens{
        u""_s,
        u"   "_s,
        u"not-a-token"_s,
        u"a.%%%.c"_s,                                      // payload not base64
        tokenWithPayload("not json"),                      // payload not JSON
        tokenWithPayload(R"({"newDbName":"shop1"})"),      // no "_id"
        tokenWithPayload(R"({"_id":42,"newDbName":"s"})"), // "_id" not a text
    };
    // The server and its request log are shared across iterations, so the expected count grows by
    // one for each new controller.
    std::size_t expected = 0;
    for (const QString &stored : signedOutTokens) {
        SCOPED_TRACE(stored.toStdString());
        token = stored;
        auto global = makeController();
        load(*global);
        ++expected;
        ASSERT_EQ(server.requestCount(), expected);
        EXPECT_EQ(requestLines().back(), "common/getSoftwareVersion {}");
        EXPECT_FALSE(global->isSignedIn());
        EXPECT_EQ(menuBuiltAfterRequests, -1);
        EXPECT_TRUE(global->isUserLoading.value()) << "flags stay until a load after a sign-in";
        EXPECT_TRUE(global->isRecordsLoading.value());
        EXPECT_EQ(global->staffLoadState.value(), GlobalController::LoadState::NotLoaded);
    }
}

// A 500 from the staff lookup stops the start at the first request and shows the server's message
// through the sink.
TEST_F(GlobalControllerTest, StaffRecordThatFailsToLoadLeavesANotLoadedStateWithRetry)
{
    token = staffToken;
    staffAvailable = false;
    auto global = makeController();
    load(*global);

    EXPECT_EQ(server.requestCount(), 1u) << "no profile, version or master lists without the staff member";
    EXPECT_EQ(global->staffLoadState.value(), GlobalController::LoadState::Failed);
    EXPECT_FALSE(global->staffInfo);
    EXPECT_FALSE(global->isFetchingUser.value());
    EXPECT_TRUE(global->isUserLoading.value());
    EXPECT_EQ(menuBuiltAfterRequests, -1);
    // The "message" text from the 500 body reaches the sink unchanged.
    EXPECT_EQ(sink->shown, QStringList{u"Database busy"_s});
    // Rights are answered without a staff record: refused, never a crash.
    EXPECT_FALSE(global->isEditAllowed());
    // A refused right raises the Limited Access toast once.
    EXPECT_EQ(ui.shown, QStringList{u"toast warning: Limited Access!"_s});

    // Retry.
    staffAvailable = true;
    load(*global);
    EXPECT_EQ(global->staffLoadState.value(), GlobalController::LoadState::Loaded);
    ASSERT_TRUE(global->staffInfo);
    EXPECT_FALSE(global->isUserLoading.value());
    EXPECT_FALSE(global->isRecordsLoading.value());
    // The failed first load sent one request; the retry's staff, profile and version requests then
    // bring the count to 4 when the menu is prepared.
    EXPECT_EQ(menuBuiltAfterRequests, 4);
}

TEST_F(GlobalControllerTest, StaffReplyThatCannotBeReadIsAFailedLoad)
{
    token = staffToken;
    // A 200 reply whose data is null counts as a failed lookup: no staff record is kept and
    // nothing else is requested.
    server.respond("common/getOne",
                   [](const LoopbackServer::Request &) { return Reply::with(200, R"({"message":"OK","data":null})"); });
    auto global = makeController();
    load(*global);
    EXPECT_EQ(global->staffLoadState.value(), GlobalController::LoadState::Failed);
    EXPECT_FALSE(global->staffInfo);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(GlobalControllerTest, ActionRightsFollowTheActivityControls)
{
    struct Case {
        const char *controls;
        bool add, edit, remove;
        int refusals;
    };
    // An empty controls object allows all three actions, and an explicit false refuses only that
    // action. Values that are not booleans (a string, a number, null) refuse all three. Each
    // refusal adds one Limited Access toast, counted in refusals.
    const Case cases[] = {
        {R"({})", true, true, true, 0},
        {R"({"add_data":true,"edit_data":true,"delete_data":true})", true, true, true, 0},
        {R"({"add_data":true,"edit_data":false,"delete_data":false})", true, false, false, 2},
        {R"({"delete_data":false,"notify1":true})", true, true, false, 1},
        {R"({"add_data":"yes","edit_data":1,"delete_data":null})", false, false, false, 3},
    };
    // One controller is reused and its staffInfo is swapped per case; ui.shown is cleared so that
    // each case counts only its own toasts.
    auto global = makeController();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.controls);
        ui.shown.clear();
        global->staffInfo = staffWith(nlohmann::ordered_json::parse(c.controls));
        EXPECT_EQ(global->isAddAllowed(), c.add);
        EXPECT_EQ(global->isEditAllowed(), c.edit);
        EXPECT_EQ(global->isDeleteAllowed(), c.remove);
        EXPECT_EQ(ui.shown, QStringList(c.refusals, u"toast warning: Limited Access!"_s));
    }
}

// Each case sets the server's version and force flag, the profile's version, the access level
// status and the sign-in, then records what is shown at 6 and 10 seconds.
TEST_F(GlobalControllerTest, VersionCheckForcesUpdateOrShowsReleaseNote)
{
    struct Case {
        const char *name;
        const char *server;
        bool force;
        const char *profile;
        qint64 levelStatus;
        bool signedIn;
        QStringList atSixSeconds;
        QStringList atTenSeconds;
    };
    const QStringList none;
    const QStringList note{u"release note 1.3.5: Faster billing"_s};
    const QStringList update{u"update screen"_s};
    // A forced version that differs from the installed 1.3.5, newer or older, shows the update
    // screen by 10 s; an unforced newer one shows nothing. At equal versions the release note
    // appears at 6 s only when the profile is behind, the user is signed in and the level status
    // is 2 or 3, even if forced. ui.shown accumulates within a case, so the note listed at 10 s is
    // the one already shown at 6 s.
    const Case cases[] = {
        {"newer, forced", "1.3.6", true, "1.3.4", 2, true, none, update},
        {"older, forced", "1.3.4", true, "1.3.5", 2, true, none, update},
        {"newer, not forced", "1.3.6", false, "1.3.4", 2, true, none, none},
        {"equal, profile behind, administrator", "1.3.5", false, "1.3.4", 2, true, note, note},
        {"equal, profile behind, fixed level", "1.3.5", true, "1.3.4", 3, true, note, note},
        {"equal, profile behind, custom level", "1.3.5", false, "1.3.4", 1, true, none, none},
        {"equal, profile current", "1.3.5", false, "1.3.5", 2, true, none, none},
        {"equal, signed out", "1.3.5", false, "1.3.4", 2, false, none, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.shown.clear();
        // An empty token makes this case signed out.
        token = c.signedIn ? staffToken : QString();
        server.script("common/getSoftwareVersion", Reply::with(200, versionReply(c.server, c.force)));
        auto global = makeController();
        // hideSignUp is set first so the test can see the check clear it.
        global->hideSignUp.set(true);
        global->staffInfo = staffWith(nlohmann::ordered_json::object(), c.levelStatus);
        global->businessInfo = businessWithVersion(c.profile);
        bool ok = false;
        bool done = false;
        global->checkMyVersion([&](bool result) {
            ok = result;
            done = true;
        });
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_TRUE(ok);
        EXPECT_FALSE(global->hideSignUp.value());
        EXPECT_EQ(global->packageInfo.version, u"1.3.5"_s);
        EXPECT_EQ(global->softwareVersionData["data"]["softVersion"], c.server);

        // Nothing shows at 5999 ms; the release note lands exactly at 6000 ms, and the update
        // screen by 10000 ms.
        fakes.clock.advance(5999);
        EXPECT_EQ(ui.shown, none);
        fakes.clock.advance(1);
        EXPECT_EQ(ui.shown, c.atSixSeconds);
        fakes.clock.advance(4000);
        EXPECT_EQ(ui.shown, c.atTenSeconds);
    }
}

// Acknowledging sends the installed version and the business contact from the fixture, and uses
// the staff token.
TEST_F(GlobalControllerTest, ReleaseNoteOkayAcknowledgesTheInstalledVersion)
{
    token = staffToken;
    auto global = makeController();
    global->packageInfo.version = u"1.3.5"_s;
    global->businessInfo = businessWithVersion("1.3.4");
    global->acknowledgeReleaseNote();
    ASSERT_TRUE(waitSettled(1));
    EXPECT_EQ(requestLines(),
              std::vector<std::string>{
                  R"(custom/releaseNote {"softVersion":"1.3.5","countryCode":"91","businessContact":"9812345678"})"});
    EXPECT_EQ(server.requests()[0].header("authorization"), "Bearer " + staffToken.toStdString());
}

// The special message is queued again on every check rather than once, so two checks give two
// notices.
TEST_F(GlobalControllerTest, SpecialMessageIsQueuedAsANoticeOnEveryCheck)
{
    server.script("common/getSoftwareVersion", Reply::with(200, versionReply("1.3.5", false, "Closed on Sunday")));
    auto global = makeController();
    for (int check = 0; check < 2; ++check) {
        bool done = false;
        global->checkMyVersion([&](bool) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }
    // The second notice carries the same special message text as the first.
    ASSERT_EQ(global->notices.size(), 2);
    EXPECT_EQ(global->notices.at(1).message, u"Closed on Sunday"_s);
}

// A 500 from the version check still lets the master lists load as the fourth request. It adds no
// notice and clears both loading flags.
TEST_F(GlobalControllerTest, FailedVersionCheckStopsTheProfileLoadThere)
{
    token = staffToken;
    server.script("common/getSoftwareVersion", Reply::with(500, R"({"message":"Down for maintenance"})"));
    auto global = makeController();
    load(*global);
    EXPECT_EQ(server.requestCount(), 4u);
    EXPECT_TRUE(global->notices.isEmpty());
    EXPECT_FALSE(global->isUserLoading.value());
    EXPECT_FALSE(global->isRecordsLoading.value());
    EXPECT_EQ(global->recordsLoadState.value(), GlobalController::LoadState::Loaded)
        << "the profile and the master lists loaded: only the version check failed";
    EXPECT_FALSE(global->productTypes.isEmpty());
}

// Given a signed-in session, when the periodic reload of the profile fails anywhere (the profile, the version check,
// or a reply that cannot be read), then the records stop loading, and say they failed when the profile did (a
// version check that fails leaves the profile loaded); a reload that succeeds clears the failure.
TEST_F(GlobalControllerTest, EveryProfileReloadEndsTheRecordsLoadingWhateverItsOutcome)
{
    struct Case {
        const char *label;
        Reply profile;
        Reply version;
        GlobalController::LoadState outcome;
    };
    using enum GlobalController::LoadState;
    const Reply goodProfile = Reply::with(200, envelope(fixtureJson("dataModels/business_info.json")));
    const Reply goodVersion = Reply::with(200, versionReply("1.3.5", false));
    // Two cases break the version step (a 500, and a reply without softVersion) and keep the
    // records Loaded; two break the profile step and end Failed. After each case a good reload
    // must bring the state back to Loaded before the next one.
    const Case cases[] = {
        {"version check refused", goodProfile, Reply::with(500, R"({"message":"Down for maintenance"})"), Loaded},
        {"version reply unreadable", goodProfile, Reply::with(200, R"({"message":"OK","data":{"status":1}})"), Loaded},
        {"profile refused", Reply::with(500, R"({"message":"Database busy"})"), goodVersion, Failed},
        {"profile unreadable", Reply::with(200, R"({"message":"OK","data":null})"), goodVersion, Failed},
    };
    token = staffToken;
    auto global = makeController();
    load(*global);
    ASSERT_EQ(global->recordsLoadState.value(), GlobalController::LoadState::Loaded);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The handler gives every getOne call this case's reply, whichever model is asked for.
        server.respond("common/getOne", [reply = c.profile](const LoopbackServer::Request &) { return reply; });
        server.script("common/getSoftwareVersion", c.version);
        bool done = false;
        global->fetchBackgroundRecords([&done] { done = true; });
        // The flag is raised synchronously by fetchBackgroundRecords, before any reply arrives.
        EXPECT_TRUE(global->isRecordsLoading.value());
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_FALSE(global->isRecordsLoading.value());
        EXPECT_EQ(global->recordsLoadState.value(), c.outcome);

        server.respond("common/getOne", [goodProfile](const LoopbackServer::Request &) { return goodProfile; });
        server.script("common/getSoftwareVersion", goodVersion);
        done = false;
        global->fetchBackgroundRecords([&done] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_FALSE(global->isRecordsLoading.value());
        EXPECT_EQ(global->recordsLoadState.value(), GlobalController::LoadState::Loaded);
    }
}

// Given master lists that cannot be read at start, the records stop loading as failed with the lists kept as they
// were; the retry loads the profile and the lists again.
TEST_F(GlobalControllerTest, UnreadableMasterListsEndTheLoadAsFailedAndTheRetryLoadsThemAgain)
{
    token = staffToken;
    // A docs value of 7 is not a list, so the reply cannot be read as master lists.
    server.script("common/getMultipleAll", Reply::with(200, R"({"message":"OK","data":[{"data":{"docs":7}}]})"));
    auto global = makeController();
    load(*global);
    EXPECT_FALSE(global->isRecordsLoading.value());
    EXPECT_EQ(global->recordsLoadState.value(), GlobalController::LoadState::Failed);
    EXPECT_TRUE(global->productTypes.isEmpty());

    server.script("common/getMultipleAll", Reply::with(200, masterListsReply()));
    // Marks where the retry's requests begin in the shared request log.
    const std::size_t before = server.requestCount();
    bool done = false;
    global->retryRecords([&done] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    const std::vector<std::string> lines = requestLines();
    // The retry resends the profile, version and master lists requests but not the staff lookup.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + std::ptrdiff_t(before), lines.end()),
              std::vector<std::string>(signedInStartUp.begin() + 1, signedInStartUp.end()));
    EXPECT_FALSE(global->isRecordsLoading.value());
    EXPECT_EQ(global->recordsLoadState.value(), GlobalController::LoadState::Loaded);
    EXPECT_FALSE(global->productTypes.isEmpty());
}

// Connection tracking starts 5 s after the controller is ready. Each change then hides the banner
// and names the medium. An offline state after the first event raises a banner 5 s later unless
// the connection returns first.
TEST_F(GlobalControllerTest, ConnectivityIsFollowedFromFiveSecondsAfterReady)
{
    auto global = makeController();
    // Offline at start, so the first event reports status 0.
    fakes.connectivity.setCurrent(Kind::None);
    global->start();
    ASSERT_TRUE(waitFor([&] { return global->isReady(); }));
    ui.shown.clear();

    // Following begins exactly 5000 ms after ready and not a millisecond earlier.
    fakes.clock.advance(4999);
    EXPECT_FALSE(fakes.connectivity.isStarted());
    fakes.clock.advance(1);
    ASSERT_TRUE(fakes.connectivity.isStarted());

    // The state at start: offline, but no banner for the first event.
    EXPECT_EQ(global->connectionEvents, 1);
    EXPECT_EQ(global->connectionStatus.value(), 0);
    // The 10 s wait is past the 5 s banner delay, so the single hide shows that no offline banner
    // was pending.
    fakes.clock.advance(10000);
    EXPECT_EQ(ui.shown, QStringList{u"hide"_s});

    struct Step {
        Kind kind;
        int status;
        QStringList shown;
    };
    // Every change first hides the banner. A named medium shows its connected message, Other
    // counts as online but shows a network error snack, and None sets status 0.
    const Step steps[] = {
        {Kind::Wifi, 1, {u"hide"_s, u"connected Wifi"_s}},
        {Kind::Ethernet, 1, {u"hide"_s, u"connected Ethernet"_s}},
        {Kind::Bluetooth, 1, {u"hide"_s, u"connected Bluetooth"_s}},
        {Kind::Mobile, 1, {u"hide"_s, u"connected Mobile Data"_s}},
        {Kind::Other, 1, {u"hide"_s, u"snack Network Error: Failed to get Network Status (3000 ms)"_s}},
        {Kind::None, 0, {u"hide"_s}},
        // Online, but the platform names no medium: connected, and no error.
        {Kind::UnknownMedium, 1, {u"hide"_s}},
        {Kind::None, 0, {u"hide"_s}},
    };
    for (const Step &step : steps) {
        // Traces by the enum's number, since Kind has no text form here.
        SCOPED_TRACE(int(step.kind));
        ui.shown.clear();
        fakes.connectivity.emitChange(step.kind);
        EXPECT_EQ(global->connectionStatus.value(), step.status);
        EXPECT_EQ(ui.shown, step.shown);
    }

    // Offline from the second event on: the banner 5 s later.
    ui.shown.clear();
    // The last step left the state offline as a later event, so the offline banner is due 5000 ms
    // after it.
    fakes.clock.advance(4999);
    EXPECT_TRUE(ui.shown.isEmpty());
    fakes.clock.advance(1);
    EXPECT_EQ(ui.shown, QStringList{u"offline"_s});

    // Back online within the 5 s: no offline banner.
    ui.shown.clear();
    fakes.connectivity.emitChange(Kind::None);
    fakes.clock.advance(2000);
    fakes.connectivity.emitChange(Kind::Wifi);
    fakes.clock.advance(10000);
    // One hide for each event, then the connected message; the banner from the None event never
    // shows, because Wifi came back within the 5 s.
    EXPECT_EQ(ui.shown, (QStringList{u"hide"_s, u"hide"_s, u"connected Wifi"_s}));

    // "Retry" asks for the current state; when the platform cannot tell, nothing happens.
    ui.shown.clear();
    fakes.connectivity.setCurrent(Kind::Ethernet);
    global->checkMyConnect();
    EXPECT_EQ(ui.shown, (QStringList{u"hide"_s, u"connected Ethernet"_s}));
    fakes.connectivity.setCurrent(std::nullopt);
    // When the platform gives no current state, the event counter must not move.
    const int events = global->connectionEvents;
    global->checkMyConnect();
    EXPECT_EQ(global->connectionEvents, events);

    // Closed: events are no longer followed and a pending banner never shows.
    fakes.connectivity.emitChange(Kind::None);
    ui.shown.clear();
    // release() gives up the unique_ptr's ownership, leaving the controller's lifetime to
    // dispose().
    global.release()->dispose();
    fakes.connectivity.emitChange(Kind::Wifi);
    fakes.clock.advance(10000);
    EXPECT_TRUE(ui.shown.isEmpty());
    // Delivers pending DeferredDelete events, so any object queued with deleteLater is destroyed
    // within this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
