// Given a billing panel's member fields over the loopback server, when the user types a contact or a name or
// chooses a suggestion, then the member of the panel's type is looked up once the typing pauses and fills the panel;
// once filled, nothing more is looked up and every field stays the user's to correct. A reply that is no longer the
// latest fills nothing.
#include "testlib/frame_support.h"

#include <QLineEdit>
#include <QTest>

#include <functional>

#include "lockedFiles/forms/member_panel.h"
#include "lockedFiles/requests/member_lookup.h"
#include "theme/app_responsive_widget.h"
#include "toolkit/widgets/searchable_drop_down.h"
#include "toolkit/widgets/type_ahead_field.h"

using namespace Qt::StringLiterals;

namespace {

using Reply = LoopbackServer::Reply;
using Request = LoopbackServer::Request;

// "9876543210" is Ravi Kumar of Surat, Gujarat; any other contact belongs to nobody.
nlohmann::ordered_json ravi()
{
    return raviKumarJson("24AAAAA0000A1Z5");
}

class MemberPanelTest : public FrameTest {
protected:
    MemberLookup lookup;
    std::unique_ptr<MemberPanel> panel;

    void SetUp() override
    {
        FrameTest::SetUp();
        server.script("common/typeData", Reply::with(200, R"({"message":"Type Data","data":[]})"));
        server.respond("common/getOne", [](const Request &request) {
            const auto body = nlohmann::ordered_json::parse(request.body);
            const std::string pattern = body["useWhere"]["$and"][0]["$or"][1]["memberContact"]["$regex"];
            const std::string found =
                pattern == "^9876543210$" || pattern.find("Kumar") != std::string::npos
                    ? nlohmann::ordered_json{{"message", "Member Profile"}, {"data", ravi()}}.dump()
                    : R"({"message":"Member Profile","data":null})";
            return Reply::with(200, found);
        });
        // By name: Ravi Kumar is one member, two members are called Meena Shah, nobody else is.
        server.respond("common/getAll", [](const Request &request) {
            const auto body = nlohmann::ordered_json::parse(request.body);
            const std::string pattern = body["useWhere"]["$and"][0]["$or"][0]["memberName"]["$regex"];
            nlohmann::ordered_json docs = nlohmann::ordered_json::array();
            if (pattern == "^Ravi Kumar$")
                docs.push_back(ravi());
            if (pattern == "^Meena Shah$") {
                for (const char *id : {"meena-1", "meena-2"}) {
                    nlohmann::ordered_json meena = ravi();
                    meena["_id"] = id;
                    meena["memberName"] = "Meena Shah";
                    docs.push_back(meena);
                }
            }
            return Reply::with(200, nlohmann::ordered_json{{"message", "Member Profile"},
                                                           {"data", {{"docs", docs}, {"hasNextPage", false}}}}
                                        .dump());
        });
        open(u"Customer"_s);
    }

    void TearDown() override
    {
        server.endResponders();
        panel.reset();
        FrameTest::TearDown();
    }

    // A fresh panel for members of `memberType`, in a business of Pune, Maharashtra.
    void open(const QString &memberType)
    {
        lookup.start({memberType, env.get(), &fakes.clock});
        MemberPanel::Setup setup;
        setup.memberType = memberType;
        setup.countryCode = u"91"_s;
        setup.defaultCity = u"Pune"_s;
        setup.defaultState = u"Maharashtra"_s;
        setup.environment = env.get();
        panel = std::make_unique<MemberPanel>(setup, &lookup);
    }

    toolkit::TypeAheadField *typeAhead(const QString &key) const
    {
        return qobject_cast<toolkit::TypeAheadField *>(panel->field(key));
    }
    std::vector<nlohmann::ordered_json> lookUps(const char *path = "common/getOne") const
    {
        std::vector<nlohmann::ordered_json> bodies;
        for (const Request &request : server.requests()) {
            if (request.path.ends_with(path))
                bodies.push_back(nlohmann::ordered_json::parse(request.body));
        }
        return bodies;
    }
    std::vector<nlohmann::ordered_json> nameLookUps() const { return lookUps("common/getAll"); }
    void type(const QString &key, const QString &text)
    {
        QLineEdit *edit = typeAhead(key)->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    void eraseLastDigit()
    {
        QLineEdit *edit = typeAhead(u"memberContactHelp"_s)->lineEdit();
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    // Every request sent so far has had its reply.
    bool waitForReplies()
    {
        return waitFor([&] { return server.heldCount() == 0 && settled >= int(server.requests().size()); });
    }
    // Types Ravi's contact and lets the typing pause: Ravi fills the panel.
    void lookUpRavi()
    {
        type(u"memberContactHelp"_s, u"9876543210"_s);
        fakes.clock.advance(MemberLookup::lookupDelayMs);
        ASSERT_TRUE(waitFor([&] { return lookup.isFound(); }));
        ASSERT_TRUE(waitForReplies());
    }
};

TEST_F(MemberPanelTest, LooksUpTheMemberOfThePanelsTypeByTheExactContactOnceTheTypingPauses)
{
    for (const QString &memberType : {u"Customer"_s, u"Vendor"_s, u"Barter"_s}) {
        open(memberType);
        EXPECT_EQ(typeAhead(u"memberContactHelp"_s)->label(), memberType + u" Contact"_s);
        EXPECT_EQ(typeAhead(u"memberNameHelp"_s)->label(), memberType + u" Name"_s);
        const std::size_t before = lookUps().size();

        // Nine digits are no contact; the tenth is, once the typing pauses and not before.
        type(u"memberContactHelp"_s, u"987654321"_s);
        fakes.clock.advance(MemberLookup::lookupDelayMs);
        type(u"memberContactHelp"_s, u"0"_s);
        fakes.clock.advance(MemberLookup::lookupDelayMs - 1);
        QTest::qWait(20);
        EXPECT_EQ(lookUps().size(), before) << memberType.toStdString();
        fakes.clock.advance(1);
        ASSERT_TRUE(waitFor([&] { return lookup.isFound(); })) << memberType.toStdString();

        ASSERT_EQ(lookUps().size(), before + 1);
        EXPECT_EQ(lookUps().back().dump(),
                  R"({"useModel":"MemberInfo","useMessage":"Member Profile","useWhere":{"$and":[{"$or":[)"
                  R"({"memberName":{"$regex":"^9876543210$","$options":"i"}},)"
                  R"({"memberContact":{"$regex":"^9876543210$","$options":"i"}}]},{"memberType":")" +
                      memberType.toStdString() + R"("},{"status":1}]}})");
        const MemberValues shown = panel->values();
        EXPECT_EQ(shown.name, u"Ravi Kumar"_s);
        EXPECT_EQ(shown.email, u"ravi@example.com"_s);
        EXPECT_EQ(shown.gst, u"24AAAAA0000A1Z5"_s);
        EXPECT_EQ(shown.address, u"12, Lake Road"_s);
        EXPECT_EQ(shown.city, u"Surat"_s);
        EXPECT_EQ(shown.state, u"Gujarat"_s);
    }
}

// A typed name is looked up whole once the typing pauses, and fills the panel only when exactly one member has it;
// texts are matched literally.
TEST_F(MemberPanelTest, NameFillsThePanelOnlyWhenOneMemberHasIt)
{
    type(u"memberNameHelp"_s, u"Ravi"_s);
    fakes.clock.advance(MemberLookup::lookupDelayMs - 1);
    QTest::qWait(20);
    EXPECT_TRUE(nameLookUps().empty()) << "not while typing";
    fakes.clock.advance(1);
    ASSERT_TRUE(waitFor([&] { return nameLookUps().size() == 1; }));
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(nameLookUps()[0].dump(),
              R"({"useModel":"MemberInfo","useMessage":"Member Profile","useWhere":{"$and":[{"$or":[)"
              R"({"memberName":{"$regex":"^Ravi$","$options":"i"}},)"
              R"({"memberContact":{"$regex":"^Ravi$","$options":"i"}}]},{"memberType":"Customer"},{"status":1}]},)"
              R"("useLimit":2,"usePage":1})");
    EXPECT_FALSE(lookup.isFound()) << "a name typed in part names nobody";

    const struct {
        const char *how;
        std::function<void()> act;
        bool found;
    } cases[] = {
        {"two members of that name", [this] { typeAhead(u"memberNameHelp"_s)->chooseSuggestion(u"Meena Shah"_s); },
         false},
        {"a pattern's characters", [this] { typeAhead(u"memberNameHelp"_s)->chooseSuggestion(u"Ravi (K)"_s); }, false},
        {"one member of that name, typed",
         [this] {
             typeAhead(u"memberNameHelp"_s)->lineEdit()->clear();
             type(u"memberNameHelp"_s, u"Ravi Kumar"_s);
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        const std::size_t before = nameLookUps().size();
        c.act();
        fakes.clock.advance(MemberLookup::lookupDelayMs);
        ASSERT_TRUE(waitFor([&] { return nameLookUps().size() > before; }));
        ASSERT_TRUE(waitForReplies());
        QTest::qWait(20);
        EXPECT_EQ(lookup.isFound(), c.found);
    }
    EXPECT_EQ(nameLookUps()[2]["useWhere"]["$and"][0]["$or"][0]["memberName"]["$regex"], "^Ravi \\(K\\)$");
    const MemberValues shown = panel->values();
    EXPECT_EQ(shown.contact, u"9876543210"_s);
    EXPECT_EQ(shown.address, u"12, Lake Road"_s);

    // A new member's complete contact, which named nobody, is not replaced by a member who shares the typed name.
    open(u"Customer"_s);
    type(u"memberContactHelp"_s, u"9000000001"_s);
    fakes.clock.advance(MemberLookup::lookupDelayMs);
    ASSERT_TRUE(waitForReplies());
    const std::size_t names = nameLookUps().size();
    type(u"memberNameHelp"_s, u"Ravi Kumar"_s);
    fakes.clock.advance(1000);
    QTest::qWait(20);
    EXPECT_EQ(nameLookUps().size(), names);
    EXPECT_FALSE(lookup.isFound());
    EXPECT_EQ(panel->values().contact, u"9000000001"_s);
}

// Once a member is in, the clerk may correct any field, the contact too: nothing is looked up again and nothing the
// member filled in or the clerk typed is taken back, until the panel starts afresh.
TEST_F(MemberPanelTest, OnceFilledEveryFieldIsTheUsersAndNothingIsLookedUpAgain)
{
    lookUpRavi();
    panel->setText(u"memberAddress"_s, u"14, Lake Road"_s);
    const std::size_t contacts = lookUps().size();
    const std::size_t names = nameLookUps().size();

    eraseLastDigit();
    type(u"memberContactHelp"_s, u"1"_s);
    typeAhead(u"memberContactHelp"_s)->chooseSuggestion(u"9123456789"_s);
    type(u"memberNameHelp"_s, u"a"_s);
    typeAhead(u"memberNameHelp"_s)->chooseSuggestion(u"Ravi Kumar"_s);
    fakes.clock.advance(1000);
    QTest::qWait(20);
    EXPECT_EQ(lookUps().size(), contacts);
    EXPECT_EQ(nameLookUps().size(), names);
    EXPECT_TRUE(lookup.isFound());
    const MemberValues shown = panel->values();
    EXPECT_EQ(shown.contact, u"9123456789"_s);
    EXPECT_EQ(shown.name, u"Ravi Kumar"_s);
    EXPECT_EQ(shown.email, u"ravi@example.com"_s);
    EXPECT_EQ(shown.address, u"14, Lake Road"_s);
    EXPECT_EQ(shown.city, u"Surat"_s);
    EXPECT_EQ(shown.state, u"Gujarat"_s);

    // A panel built again looks up again.
    open(u"Customer"_s);
    lookUpRavi();
    EXPECT_EQ(lookUps().size(), contacts + 1);
}

TEST_F(MemberPanelTest, SameContactTypedAgainKeepsTheMember)
{
    lookUpRavi();
    // A suggestion of the very contact the member has changes nothing.
    typeAhead(u"memberContactHelp"_s)->chooseSuggestion(u"9876543210"_s);
    EXPECT_TRUE(lookup.isFound());
    EXPECT_EQ(panel->values().name, u"Ravi Kumar"_s);
}

TEST_F(MemberPanelTest, ReplyThatIsNoLongerTheLatestFillsNothing)
{
    const struct {
        const char *meanwhile;
        std::function<void()> act;
        QString nameAfter;
    } cases[] = {
        {"contact corrected", [this] { eraseLastDigit(); }, {}},
        {"another look-up asked for", [this] { typeAhead(u"memberNameHelp"_s)->chooseSuggestion(u"Meena Shah"_s); },
         u"Meena Shah"_s},
        {"panel built anew", [this] { open(u"Customer"_s); }, {}},
    };
    for (const auto &c : cases) {
        open(u"Customer"_s);
        const std::size_t before = lookUps().size();
        type(u"memberContactHelp"_s, u"9876543210"_s);
        // The look-up is sent now; its reply is read only once the event loop runs again, after the change.
        fakes.clock.advance(MemberLookup::lookupDelayMs);
        c.act();
        ASSERT_TRUE(waitFor([&] { return lookUps().size() > before; })) << c.meanwhile;
        ASSERT_TRUE(waitForReplies()) << c.meanwhile;
        QTest::qWait(20);
        EXPECT_FALSE(lookup.isFound()) << c.meanwhile;
        EXPECT_EQ(panel->values().name, c.nameAfter) << c.meanwhile;
    }
}

// The member arrives a moment after the contact or the name was left. What the clerk typed into the other fields
// since then stays; what was typed there before it is the member's to fill.
TEST_F(MemberPanelTest, MemberFoundAfterTheClerkMovedOnKeepsWhatWasTypedSince)
{
    auto typeInto = [this](const QString &key, const QString &text) {
        QLineEdit *edit = qobject_cast<toolkit::FormField *>(panel->field(key))->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };
    const struct {
        const char *how;
        std::function<void()> ask;
    } cases[] = {
        {"by the contact", [this] { type(u"memberContactHelp"_s, u"9876543210"_s); }},
        {"by the name", [this] { type(u"memberNameHelp"_s, u"Ravi Kumar"_s); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        open(u"Customer"_s);
        typeInto(u"memberAddress"_s, u"Typed before"_s);
        c.ask();
        // Moved on before the typing paused, and went on typing while the look-up was on its way.
        typeInto(u"memberEmail"_s, u"wal"_s);
        fakes.clock.advance(MemberLookup::lookupDelayMs);
        typeInto(u"memberCityHelp"_s, u"Nashik"_s);
        ASSERT_TRUE(waitFor([&] { return lookup.isFound(); }));
        ASSERT_TRUE(waitForReplies());
        QTest::keyClicks(qobject_cast<toolkit::FormField *>(panel->field(u"memberEmail"_s))->lineEdit(), u"kin@x.in"_s);
        const MemberValues shown = panel->values();
        EXPECT_EQ(shown.contact, u"9876543210"_s);
        EXPECT_EQ(shown.name, u"Ravi Kumar"_s);
        EXPECT_EQ(shown.email, u"walkin@x.in"_s);
        EXPECT_EQ(shown.city, u"Nashik"_s);
        EXPECT_EQ(shown.address, u"12, Lake Road"_s);
        EXPECT_EQ(shown.state, u"Gujarat"_s);
    }
}

TEST_F(MemberPanelTest, StateOutsideTheListKeepsTheChoiceAndOtherCountriesTypeIt)
{
    MemberValues values{u"9000000001"_s, u"A"_s, {}, {}, u"Road"_s, u"Town"_s, u"Atlantis"_s};
    panel->load(values);
    EXPECT_EQ(panel->values().state, u"Maharashtra"_s) << "the list offers fixed names";

    MemberPanel::Setup abroad;
    abroad.memberType = u"Vendor"_s;
    abroad.countryCode = u"1"_s;
    abroad.defaultState = u"Ohio"_s;
    abroad.withGst = false;
    MemberPanel typed(abroad, nullptr);
    EXPECT_EQ(qobject_cast<toolkit::SearchableDropDownField *>(typed.field(u"memberState"_s)), nullptr);
    EXPECT_EQ(typed.field(u"memberGst"_s), nullptr);
    EXPECT_EQ(typed.values().state, u"Ohio"_s);
    typed.load(values);
    EXPECT_EQ(typed.values().state, u"Atlantis"_s);

    // The address, the GST number and a typed state take a capital at the start of each word as they are typed.
    const struct {
        MemberPanel *panel;
        const char16_t *key;
        QString typed;
        QString shown;
    } capitals[] = {
        {&typed, u"memberAddress", u"12 lake road"_s, u"12 Lake Road"_s},
        {&typed, u"memberState", u"new york"_s, u"New York"_s},
        {panel.get(), u"memberGst", u"27aaaaa0000a1z5"_s, u"27aaaaa0000a1z5"_s},
        {panel.get(), u"memberAddress", u"flat 4, mg road"_s, u"Flat 4, Mg Road"_s},
    };
    for (const auto &c : capitals) {
        auto *field = qobject_cast<toolkit::FormField *>(c.panel->field(QString::fromUtf16(c.key)));
        ASSERT_NE(field, nullptr) << QString::fromUtf16(c.key).toStdString();
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), c.typed);
        EXPECT_EQ(field->text(), c.shown) << QString::fromUtf16(c.key).toStdString();
    }
}

TEST_F(MemberPanelTest, TheStateListOpensAsADialogOnADesktopWindowAndAsASheetOtherwise)
{
    struct Case {
        int windowWidth;
        int windowHeight;
        bool dialog;
        QSize size; // the dialog's; the sheet's height (its width is the window's)
    };
    for (const Case c :
         {Case{1280, 700, true, {500, 600}}, Case{AppResponsiveWidget::kDesktopFrom, 700, true, {500, 600}},
          Case{1280, 400, true, {500, 352}}, Case{AppResponsiveWidget::kDesktopFrom - 1, 700, false, {0, 350}},
          Case{600, 700, false, {0, 350}}, Case{600, 1200, false, {0, 500}}}) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
        QWidget window;
        window.resize(c.windowWidth, c.windowHeight);
        MemberPanel::Setup setup;
        setup.memberType = u"Customer"_s;
        setup.countryCode = u"91"_s;
        setup.defaultState = u"Maharashtra"_s;
        setup.environment = env.get();
        auto *shown = new MemberPanel(setup, nullptr, &window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto *state = qobject_cast<toolkit::SearchableDropDownField *>(shown->field(u"memberState"_s));
        ASSERT_NE(state, nullptr);
        state->openPopup();
        ASSERT_NE(state->popup(), nullptr);
        const QRect area(window.mapToGlobal(QPoint(0, 0)), window.size());
        const QRect popup = state->popup()->geometry();
        // The test platform draws a frame of a few pixels around each window, which may shift a popup by as much.
        const int frameSlack = 4;
        if (c.dialog) {
            // Centred over the window: 500 wide, at most 600 high, and inside the window.
            EXPECT_NEAR(popup.center().x(), area.center().x(), frameSlack);
            EXPECT_NEAR(popup.center().y(), area.center().y(), frameSlack);
            EXPECT_EQ(popup.size(), c.size);
        } else {
            // Across the whole width, resting on the window's foot, at most 500 high.
            EXPECT_NEAR(popup.left(), area.left(), frameSlack);
            EXPECT_EQ(popup.width(), area.width());
            EXPECT_EQ(popup.height(), c.size.height());
            EXPECT_NEAR(popup.bottom(), area.bottom(), frameSlack);
        }
        state->popup()->close();
    }
}

} // namespace
