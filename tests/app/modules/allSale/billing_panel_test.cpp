// Given a cart with a line, when a kind of bill is chosen from the speed dial, then the billing panel asks for the
// right kind of member, offers WhatsApp by the balance, and looks a member up only by a complete contact or a chosen
// suggestion.
#include "loopback_sale.h"

#include <QLabel>

#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_widgets.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/searchable_drop_down.h"

using namespace Qt::StringLiterals;

namespace new_sale_test {
namespace {

// Every test here starts on the cart page with one line, the unit looked up as SKU-P0001, already
// in the cart. The fake clock is moved past the speed dial's fill delay before any bill is chosen.
class BillingPanelTest : public LoopbackSaleTest {
protected:
    // The order matters. The base SetUp builds the controller, navigator and fakes that every
    // later step uses. lookUp must run on the open cart so that addToCart has a selected unit to
    // add. If any ASSERT here fails, googletest skips the test body.
    void SetUp() override
    {
        LoopbackSaleTest::SetUp();
        ASSERT_NE(openCart(), nullptr);
        lookUp(u"SKU-P0001"_s);
        controller->newSale().addToCart();
        ASSERT_EQ(controller->newSale().cartItems.size(), 1);
        fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
    }

    // findChild searches the whole panel by object name. When no panel is built, this returns
    // nullptr rather than reading from a missing panel.
    toolkit::TypeAheadField *typeAheadOf(const QString &name) const
    {
        return panel() ? panel()->findChild<toolkit::TypeAheadField *>(name) : nullptr;
    }
    // Only getOne requests whose useModel is MemberInfo count. Unit look-ups go to the same
    // endpoint and are skipped, so sizes here count member look-ups alone. The bodies are
    // re-parsed from the full request log on each call.
    std::vector<nlohmann::ordered_json> memberLookUps() const
    {
        std::vector<nlohmann::ordered_json> bodies;
        for (const Request &request : requestsTo("common/getOne")) {
            auto body = nlohmann::ordered_json::parse(request.body);
            if (body["useModel"] == "MemberInfo")
                bodies.push_back(body);
        }
        return bodies;
    }
    // The look-ups of a typed or chosen name: by the whole name, two members at most.
    std::vector<nlohmann::ordered_json> nameLookUps() const
    {
        std::vector<nlohmann::ordered_json> bodies;
        // This uses the same MemberInfo filter as memberLookUps, but over getAll, which carries
        // the name look-ups.
        for (const Request &request : requestsTo("common/getAll")) {
            auto body = nlohmann::ordered_json::parse(request.body);
            if (body["useModel"] == "MemberInfo")
                bodies.push_back(body);
        }
        return bodies;
    }
};

TEST_F(BillingPanelTest, FieldsAndLabelsFollowTheKindOfBill)
{
    // Each row gives a speed dial entry, the member type and bill type it must set, and whether
    // the WhatsApp box appears. Only Sale Bill offers WhatsApp, and Exchange Out switches members
    // to Barter.
    const struct {
        QString entry;
        QString memberType;
        QString billType;
        bool whatsApp;
    } cases[] = {
        {u"Sale Bill"_s, u"Customer"_s, u"soldOut"_s, true},
        {u"Hold"_s, u"Customer"_s, u"onHold"_s, false},
        {u"Exchange Out"_s, u"Barter"_s, u"exchangedOut"_s, false},
    };
    auto *view = qobject_cast<ShoppingView *>(navigator->currentPage());
    ASSERT_NE(view, nullptr);
    // The clock is fixed so the invoice date field has one known text for every case.
    fakes.clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    for (const auto &c : cases) {
        // The key is read before each choice. A changed key proves each choice builds a new panel,
        // even when a panel is already open.
        const quint64 previousKey = cartPage()->sideBarFormKey.value();
        chooseBill(c.entry);
        EXPECT_TRUE(cartPage()->endDrawerOpen.value()) << c.entry.toStdString();
        EXPECT_NE(cartPage()->sideBarFormKey.value(), previousKey) << "each panel is built anew";
        EXPECT_EQ(controller->newSale().memberType(), c.memberType);
        EXPECT_EQ(controller->newSale().billType(), c.billType);
        ASSERT_NE(panelField(u"memberContactHelp"_s), nullptr);
        EXPECT_EQ(panelField(u"memberContactHelp"_s)->label(), c.memberType + u" Contact"_s);
        EXPECT_EQ(panelField(u"memberNameHelp"_s)->label(), c.memberType + u" Name"_s);
        EXPECT_EQ(panel()->findChild<QCheckBox *>(u"whatsAppOnSale"_s) != nullptr, c.whatsApp) << c.entry.toStdString();
        EXPECT_EQ(panelField(u"invDate"_s)->text(), u"Tue, 05-03-2024"_s) << "today, on the fake clock";
        EXPECT_EQ(panelField(u"memberCityHelp"_s)->text(), u"Pune"_s);
        EXPECT_EQ(panelField(u"memberState"_s)->text(), u"Maharashtra"_s);
        // The total is the single line's price, 1000, and the button says "Item" in the singular
        // for one line.
        EXPECT_EQ(view->sideBarTitleLabel()->text(), u"Total : "_s + common_utils::indianPriceFormat(1000.0));
        EXPECT_EQ(cartPage()->host()->sideBarSaveBtn().value(), u"Save 1 Item"_s);
    }
}

TEST_F(BillingPanelTest, WhatsAppCheckBoxFollowsTheBalanceAndRemembersTheChoice)
{
    // The rows show the rules. The box is enabled only for a balance above zero. It is ticked only
    // when it is enabled and the choice was remembered, so 25 with nothing remembered stays
    // unticked. The low-balance line appears only for a negative balance, such as -4, not for
    // zero.
    const struct {
        qint64 balance;
        bool remembered;
        bool enabled;
        bool ticked;
        bool lowBalanceLine;
    } cases[] = {
        {0, true, false, false, false}, {-4, true, false, false, true},  {1, true, true, true, false},
        {25, true, true, true, false},  {25, false, true, false, false},
    };
    for (const auto &c : cases) {
        global->whatsAppBalance.set(c.balance);
        global->whatsAppOnSale.set(c.remembered);
        // The panel is rebuilt for each row, so the box reads that row's balance and remembered
        // choice.
        controller->newSale().sideBarDisplay(sale_calculation::BillKind::SaleBill);
        settle();
        auto *box = panel()->findChild<QCheckBox *>(u"whatsAppOnSale"_s);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), u"Share Invoice on WhatsApp"_s);
        EXPECT_EQ(box->isEnabled(), c.enabled) << c.balance;
        EXPECT_EQ(box->isChecked(), c.ticked) << c.balance << " " << c.remembered;
        auto *low = panel()->findChild<QLabel *>(u"lowWhatsAppBalance"_s);
        EXPECT_EQ(low != nullptr, c.lowBalanceLine) << c.balance;
        if (low) {
            EXPECT_EQ(low->text(), u"Low WhatsApp Balance"_s);
        }
    }
    // The choice stays for later sales.
    panel()->findChild<QCheckBox *>(u"whatsAppOnSale"_s)->setChecked(true);
    EXPECT_TRUE(global->whatsAppOnSale.value());
}

TEST_F(BillingPanelTest, MemberIsLookedUpOnlyByACompleteContactOrAChosenSuggestion)
{
    // Exchange Out makes the member type Barter, which the look-up's filter below must carry.
    chooseBill(u"Exchange Out"_s);

    // A name typed in part is looked up whole once the typing pauses, and names nobody.
    type(typeAheadOf(u"memberNameHelp"_s), u"Ravi"_s);
    // The name look-up waits for a pause in typing. Its regex is anchored at both ends, so "Ravi"
    // matches only a member named exactly Ravi.
    fakes.clock.advance(1000);
    ASSERT_TRUE(waitFor([&] { return nameLookUps().size() == 1; }));
    EXPECT_EQ(nameLookUps()[0]["useWhere"]["$and"][0]["$or"][0]["memberName"]["$regex"], "^Ravi$");
    // Nine digits are not a contact yet; the tenth is, once the typing pauses.
    type(typeAheadOf(u"memberContactHelp"_s), u"987654321"_s);
    fakes.clock.advance(AllSaleController::lookupDelayMs);
    settle();
    EXPECT_TRUE(memberLookUps().empty());
    // The typed digit is appended, which makes the ten-digit contact 9876543210 and starts the
    // look-up after the delay.
    type(typeAheadOf(u"memberContactHelp"_s), u"0"_s);
    fakes.clock.advance(AllSaleController::lookupDelayMs);
    ASSERT_TRUE(waitFor([&] { return controller->newSale().memberFound(); }));
    ASSERT_TRUE(waitAllSettled());

    std::vector<nlohmann::ordered_json> asked = memberLookUps();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["useMessage"], "Member Profile");
    // The contact is matched against both name and contact, anchored and case-insensitive, and
    // only among active Barter members.
    const nlohmann::ordered_json expectedWhere = nlohmann::ordered_json::parse(
        R"({"$and":[{"$or":[{"memberName":{"$regex":"^9876543210$","$options":"i"}},)"
        R"({"memberContact":{"$regex":"^9876543210$","$options":"i"}}]},{"memberType":"Barter"},{"status":1}]})");
    EXPECT_EQ(asked[0]["useWhere"], expectedWhere);

    // The member fills the panel.
    EXPECT_EQ(panelField(u"memberNameHelp"_s)->text(), u"Ravi Kumar"_s);
    EXPECT_EQ(panelField(u"memberEmail"_s)->text(), u"ravi@example.com"_s);
    EXPECT_EQ(panelField(u"memberAddress"_s)->text(), u"12, Lake Road"_s);
    EXPECT_EQ(panelField(u"memberCityHelp"_s)->text(), u"Surat"_s);
    EXPECT_EQ(panelField(u"memberState"_s)->text(), u"Gujarat"_s);

    // Once a member is in, nothing looks up again until the panel is built anew.
    typeAheadOf(u"memberNameHelp"_s)->chooseSuggestion(u"Ravi Kumar"_s);
    settle();
    EXPECT_EQ(memberLookUps().size(), 1u);

    // A new bill builds a fresh panel, which drops the found member and empties the fields.
    chooseBill(u"Sale Bill"_s);
    EXPECT_FALSE(controller->newSale().memberFound());
    EXPECT_EQ(panelField(u"memberNameHelp"_s)->text(), QString()) << "a new panel starts empty";
    // From here, the name look-up answers with one matching member, so choosing a suggestion can
    // find one.
    server.respond("common/getAll", [](const Request &) {
        const nlohmann::ordered_json docs = nlohmann::ordered_json::array({memberJson()});
        return Reply::with(200, reply({{"docs", docs}, {"hasNextPage", false}}, "Member Profile"));
    });
    // The parentheses arrive escaped in the regex, so they match literally. The filter now asks
    // for Customer because Sale Bill was chosen.
    typeAheadOf(u"memberNameHelp"_s)->chooseSuggestion(u"Ravi (Kumar)"_s);
    ASSERT_TRUE(waitFor([&] { return nameLookUps().size() == 2; }));
    ASSERT_TRUE(waitAllSettled());
    asked = nameLookUps();
    EXPECT_EQ(asked[1]["useWhere"]["$and"][0]["$or"][0]["memberName"]["$regex"], "^Ravi \\(Kumar\\)$");
    EXPECT_EQ(asked[1]["useWhere"]["$and"][1], (nlohmann::ordered_json{{"memberType", "Customer"}}));
    EXPECT_TRUE(controller->newSale().memberFound());
}

TEST_F(BillingPanelTest, OpenPanelFollowsEveryChangeOfTheCartAndItsSaveBillsWhatItShows)
{
    auto *view = qobject_cast<ShoppingView *>(navigator->currentPage());
    ASSERT_NE(view, nullptr);
    chooseBill(u"Sale Bill"_s);
    // An ASSERT inside the lambda leaves only the lambda, not the test. The title shows the total
    // in Indian price format.
    auto shows = [&](double total, const QString &button) {
        EXPECT_EQ(view->sideBarTitleLabel()->text(), u"Total : "_s + common_utils::indianPriceFormat(total));
        ASSERT_NE(view->sideBarSaveButton(), nullptr);
        EXPECT_EQ(view->sideBarSaveButton()->button()->look().text, button);
    };
    shows(1000, u"Save 1 Item"_s);

    // The item form stays usable beside the open panel: a second unit goes in with its button.
    lookUp(u"SKU-P0002"_s);
    // The item form's own button still adds a line while the drawer stays open.
    itemForm()->findChild<RmButton *>(u"addToCart"_s)->button()->click();
    settle();
    ASSERT_EQ(controller->newSale().cartItems.size(), 2);
    EXPECT_TRUE(cartPage()->endDrawerOpen.value());
    shows(2000, u"Save 2 Items"_s);

    // A row's delete takes the line out of the panel's totals too.
    controller->newSale().removeSaleStockLine(0);
    settle();
    shows(1000, u"Save 1 Item"_s);

    // What the panel shows is what its save bills.
    server.script("custom/saveSale", Reply::with(200, R"({"message":"Sale Saved","data":{"_id":"inv1"}})"));
    // The panel is filled with default values so the save has what it needs.
    fillPanel({});
    cartPage()->saveFromSideBar();
    ASSERT_TRUE(waitFor([&] { return requestsTo("custom/saveSale").size() == 1; }));
    ASSERT_TRUE(waitAllSettled());
    const auto body = nlohmann::ordered_json::parse(requestsTo("custom/saveSale").front().body);
    // The billed count and net amount are the ones the panel showed after the delete: one item and
    // 1000.
    EXPECT_EQ(body["finalQty"], 1);
    ASSERT_EQ(body["finalCart"].size(), 1u);
    EXPECT_EQ(body["finalCart"][0]["productId"], "id-SKU-P0002");
    EXPECT_EQ(body["finalNetAmount"], 1000.0);
}

TEST_F(BillingPanelTest, PanelClosesWhenItsLastLineIsRemoved)
{
    chooseBill(u"Hold"_s);
    ASSERT_TRUE(cartPage()->endDrawerOpen.value());
    // The only line is removed, which leaves the cart empty while the Hold panel is open.
    controller->newSale().removeSaleStockLine(0);
    settle();
    EXPECT_FALSE(cartPage()->endDrawerOpen.value()) << "nothing is left to bill";
}

// The member look-up answers by contact: "9876543210" is Ravi Kumar, "9123456789" is Meena Shah, any other contact
// belongs to no member yet.
class MemberByContactTest : public BillingPanelTest {
protected:
    void SetUp() override
    {
        BillingPanelTest::SetUp();
        // The fake server replaces getOne for this fixture. Requests for anything but members
        // still get units from unitFor, so lookUp keeps working.
        server.respond("common/getOne", [](const Request &request) {
            const auto body = nlohmann::ordered_json::parse(request.body);
            if (body["useModel"] != "MemberInfo")
                return unitFor(request);
            // The second branch of $or carries memberContact, following the where-clause layout
            // checked above.
            const std::string pattern = body["useWhere"]["$and"][0]["$or"][1]["memberContact"]["$regex"];
            if (pattern == "^9876543210$")
                return Reply::with(200, reply(memberJson(), "Member Profile"));
            if (pattern == "^9123456789$") {
                // Meena is built as a copy of the default member with her own fields set, so every
                // field differs from Ravi's record.
                nlohmann::ordered_json meena = memberJson();
                meena["_id"] = "member-meena";
                meena["memberContact"] = "9123456789";
                meena["memberName"] = "Meena Shah";
                meena["memberEmail"] = "meena@example.com";
                meena["memberGst"] = "24AAAAA0000A1Z5";
                meena["memberAddress"] = "4, Ring Road";
                meena["memberCity"] = "Vadodara";
                meena["memberState"] = "Goa";
                return Reply::with(200, reply(meena, "Member Profile"));
            }
            // Any other contact gets a reply whose data is null, meaning no member.
            return Reply::with(200, R"({"message":"Member Profile","data":null})");
        });
        // A Sale Bill panel is opened, so every look-up here is for a Customer.
        chooseBill(u"Sale Bill"_s);
    }

    QString text(const QString &name) const
    {
        toolkit::FormField *found = panelField(name);
        // A missing field reads as "<missing>", so it fails the comparison instead of passing as
        // empty text.
        return found ? found->text() : u"<missing>"_s;
    }
    void lookUpContact(const QString &typed)
    {
        // The fixture waits for the count to grow past its earlier value and then for the reply to
        // be applied. It works the same on a first look-up or a later one.
        const std::size_t before = memberLookUps().size();
        type(typeAheadOf(u"memberContactHelp"_s), typed);
        fakes.clock.advance(AllSaleController::lookupDelayMs);
        ASSERT_TRUE(waitFor([&] { return memberLookUps().size() > before; }));
        ASSERT_TRUE(waitAllSettled());
    }
    // The clerk takes back the last digit of the contact.
    void eraseLastDigit()
    {
        // Focus and a cursor at the end with no selection are needed so that a real Backspace key
        // event removes the last digit, as a clerk would.
        QLineEdit *edit = typeAheadOf(u"memberContactHelp"_s)->lineEdit();
        edit->setFocus();
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
};

// Once a member fills the panel the clerk may correct any field, the contact too: nothing is looked up again, nothing
// is taken back, and the save sends the panel as it stands.
TEST_F(MemberByContactTest, CorrectedContactKeepsTheMemberFoundAndWhatWasEdited)
{
    lookUpContact(u"9876543210"_s);
    ASSERT_TRUE(controller->newSale().memberFound());
    ASSERT_EQ(text(u"memberNameHelp"_s), u"Ravi Kumar"_s);
    // This edit must survive both the contact correction and the save.
    panelField(u"memberAddress"_s)->setText(u"14, Lake Road"_s);

    eraseLastDigit();
    // 9876541 plus the typed 1 gives 9876543211, a complete ten-digit contact, which would start a
    // look-up if no member were found.
    type(typeAheadOf(u"memberContactHelp"_s), u"1"_s);
    fakes.clock.advance(AllSaleController::lookupDelayMs);
    // The short wait gives any stray look-up time to be sent before the count is checked.
    QTest::qWait(20);
    ASSERT_TRUE(waitAllSettled());
    EXPECT_EQ(memberLookUps().size(), 1u);
    EXPECT_TRUE(controller->newSale().memberFound());
    EXPECT_EQ(text(u"memberContactHelp"_s), u"9876543211"_s);
    EXPECT_EQ(text(u"memberNameHelp"_s), u"Ravi Kumar"_s);
    EXPECT_EQ(text(u"memberAddress"_s), u"14, Lake Road"_s);
    EXPECT_EQ(text(u"memberCityHelp"_s), u"Surat"_s);
    EXPECT_EQ(text(u"memberState"_s), u"Gujarat"_s);

    server.script("custom/saveSale", Reply::with(200, R"({"message":"Sale Saved","data":{"_id":"inv1"}})"));
    // The save body must carry the corrected contact and the edited address, with the found
    // member's name and city kept.
    controller->saveFormData1();
    ASSERT_TRUE(waitFor([&] { return requestsTo("custom/saveSale").size() == 1; }));
    ASSERT_TRUE(waitAllSettled());
    const auto body = nlohmann::ordered_json::parse(requestsTo("custom/saveSale").front().body);
    EXPECT_EQ(body["memberContact"], "9876543211");
    EXPECT_EQ(body["memberName"], "Ravi Kumar");
    EXPECT_EQ(body["memberAddress"], "14, Lake Road");
    EXPECT_EQ(body["memberCity"], "Surat");
}

TEST_F(MemberByContactTest, LookUpOfAContactChangedSinceFillsNothing)
{
    // Every getOne reply is held back, so the record arrives only when it is released.
    server.respond("common/getOne",
                   [](const Request &) { return Reply::with(200, reply(memberJson(), "Member Profile")).heldBack(); });
    type(typeAheadOf(u"memberContactHelp"_s), u"9876543210"_s);
    fakes.clock.advance(AllSaleController::lookupDelayMs);
    // One held reply means the look-up for 9876543210 is in flight.
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    // The contact is corrected while Ravi's record is on its way.
    eraseLastDigit();
    // Ravi's record arrives after the contact has dropped to nine digits. It must neither mark a
    // member found nor fill the name.
    server.release();
    ASSERT_TRUE(waitAllSettled());
    EXPECT_FALSE(controller->newSale().memberFound());
    EXPECT_EQ(text(u"memberNameHelp"_s), QString());
}

} // namespace
} // namespace new_sale_test
