// Given a cart with a line, when a kind of bill is chosen from the speed dial, then the billing panel asks for the
// right kind of member, offers WhatsApp by the balance, and looks a member up only by a complete contact or a chosen
// suggestion.
#include "allSaleNew/loopback_sale.h"

#include <QLabel>

#include "lockedFiles/common_utils.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/searchable_drop_down.h"

using namespace Qt::StringLiterals;

namespace new_sale_test {
namespace {

// Before each test, opens a cart holding one line (SKU-P0001). The helpers find the panel's
// type-ahead fields and pick the member lookups out of the requests sent.
class BillingPanelTest : public LoopbackSaleTest {
protected:
    void SetUp() override
    {
        LoopbackSaleTest::SetUp();
        ASSERT_NE(openCart(), nullptr);
        lookUp(u"SKU-P0001"_s);
        controller->addToCart();
        ASSERT_EQ(controller->cartItems.size(), 1);
        // Moves the fake clock past speedDialFillDelayMs, so anything waiting on that delay has
        // run before a test chooses a bill.
        fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
    }

    toolkit::TypeAheadField *typeAheadOf(const QString &name) const
    {
        // Gives nullptr when no panel is open, so a test's ASSERT fails instead of the test
        // crashing.
        return panel() ? panel()->findChild<toolkit::TypeAheadField *>(name) : nullptr;
    }
    std::vector<nlohmann::ordered_json> memberLookUps() const
    {
        std::vector<nlohmann::ordered_json> bodies;
        // Each common/getOne body is parsed, and only those whose useModel is MemberInfo are kept,
        // in the order sent, so index 0 is the first lookup.
        for (const Request &request : requestsTo("common/getOne")) {
            auto body = nlohmann::ordered_json::parse(request.body);
            if (body["useModel"] == "MemberInfo")
                bodies.push_back(body);
        }
        return bodies;
    }
};

TEST_F(BillingPanelTest, FieldsAndLabelsFollowTheKindOfBill)
{
    // Each row is a speed dial entry, the member type and bill type it should set, and whether the
    // WhatsApp box should appear.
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
    // The clock is fixed to 5 March 2024, a Tuesday, so the invoice date must read "Tue,
    // 05-03-2024".
    fakes.clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    for (const auto &c : cases) {
        // The key is noted before each choice, which shows that each panel is built anew.
        const quint64 previousKey = cartPage()->sideBarFormKey.value();
        chooseBill(c.entry);
        EXPECT_TRUE(cartPage()->endDrawerOpen.value()) << c.entry.toStdString();
        EXPECT_NE(cartPage()->sideBarFormKey.value(), previousKey) << "each panel is built anew";
        EXPECT_EQ(controller->memberType(), c.memberType);
        EXPECT_EQ(controller->billType(), c.billType);
        ASSERT_NE(panelField(u"memberContactHelp"_s), nullptr);
        EXPECT_EQ(panelField(u"memberContactHelp"_s)->label(), c.memberType + u" Contact"_s);
        EXPECT_EQ(panelField(u"memberNameHelp"_s)->label(), c.memberType + u" Name"_s);
        EXPECT_EQ(panel()->findChild<QCheckBox *>(u"whatsAppOnSale"_s) != nullptr, c.whatsApp) << c.entry.toStdString();
        EXPECT_EQ(panelField(u"invDate"_s)->text(), u"Tue, 05-03-2024"_s) << "today, on the fake clock";
        EXPECT_EQ(panelField(u"memberCityHelp"_s)->text(), u"Pune"_s);
        EXPECT_EQ(panelField(u"memberState"_s)->text(), u"Maharashtra"_s);
        // The 1000.0 total comes from the single line added in SetUp.
        EXPECT_EQ(view->sideBarTitleLabel()->text(), u"Total : "_s + common_utils::indianPriceFormat(1000.0));
        EXPECT_EQ(cartPage()->host()->sideBarSaveBtn().value(), u"Save 1 Item"_s);
    }
}

TEST_F(BillingPanelTest, WhatsAppCheckBoxFollowsTheBalanceAndRemembersTheChoice)
{
    // A balance of 0 disables the box. A negative balance also shows the low-balance line. Any
    // positive balance enables it, ticked only when the choice is remembered: {25, false} gives
    // enabled but unticked.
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
        // The panel is rebuilt for each row, so it starts from the stored balance and choice.
        controller->sideBarDisplay(sale_calculation::BillKind::SaleBill);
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
    chooseBill(u"Exchange Out"_s);

    // A name typed in part never looks anything up, however long the pause.
    type(typeAheadOf(u"memberNameHelp"_s), u"Ravi"_s);
    fakes.clock.advance(1000);
    // Nine digits are not a contact yet; the tenth is, once the typing pauses.
    type(typeAheadOf(u"memberContactHelp"_s), u"987654321"_s);
    fakes.clock.advance(AllSaleController::lookupDelayMs);
    settle();
    EXPECT_TRUE(memberLookUps().empty());
    // The tenth digit makes 9876543210, which does send a lookup.
    type(typeAheadOf(u"memberContactHelp"_s), u"0"_s);
    fakes.clock.advance(AllSaleController::lookupDelayMs);
    ASSERT_TRUE(waitFor([&] { return controller->memberFound; }));
    ASSERT_TRUE(waitAllSettled());

    std::vector<nlohmann::ordered_json> asked = memberLookUps();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["useMessage"], "Member Profile");
    // The contact is matched against both name and contact as an anchored, case-insensitive regex.
    // The search is limited to Barter members with status 1, Barter being what Exchange Out sets.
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

    // The new panel has member type Customer and clears memberFound.
    chooseBill(u"Sale Bill"_s);
    EXPECT_FALSE(controller->memberFound);
    EXPECT_EQ(panelField(u"memberNameHelp"_s)->text(), QString()) << "a new panel starts empty";
    typeAheadOf(u"memberNameHelp"_s)->chooseSuggestion(u"Ravi (Kumar)"_s);
    ASSERT_TRUE(waitFor([&] { return memberLookUps().size() == 2; }));
    ASSERT_TRUE(waitAllSettled());
    asked = memberLookUps();
    // The parentheses of the chosen suggestion are escaped, so the regex matches the name
    // literally.
    EXPECT_EQ(asked[1]["useWhere"]["$and"][0]["$or"][0]["memberName"]["$regex"], "^Ravi \\(Kumar\\)$");
    EXPECT_EQ(asked[1]["useWhere"]["$and"][1], (nlohmann::ordered_json{{"memberType", "Customer"}}));
    EXPECT_TRUE(controller->memberFound);
}

} // namespace
} // namespace new_sale_test
