// The panel's block of a bill's save body: the keys in the form's order, the optional ones left out when empty, and
// the invoice's date under each name the server files a bill by.
#include "lockedFiles/requests/bill_body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

bill_body::PanelMember member()
{
    bill_body::PanelMember m;
    m.invDate = u"2026-12-15T10:00:00.000Z"_s;
    m.isGstBilling = true;
    m.contactHelp = u"98765"_s;
    m.nameHelp = u"Asha"_s;
    m.address = u"MG Road"_s;
    m.cityHelp = u"Pun"_s;
    m.state = u"Maharashtra"_s;
    m.contact = u"9876543210"_s;
    m.name = u"Asha Patil"_s;
    m.city = u"Pune"_s;
    return m;
}

std::vector<std::string> keysOf(const nlohmann::ordered_json &body)
{
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

struct OptionalCase {
    const char *name;
    QString financeCompany;
    QString email;
    QString gst;
    std::vector<std::string> keys;
};

class PanelMemberBlock : public testing::TestWithParam<OptionalCase> {};

// Given a body with keys of its own, when the panel's block is appended, then the block follows in the form's order,
// holds only the optional values that were given, and the three dates are the invoice's.
TEST_P(PanelMemberBlock, FollowsTheFormsOrderAndLeavesEmptyOptionalsOut)
{
    const OptionalCase &c = GetParam();
    bill_body::PanelMember m = member();
    m.financeCompany = c.financeCompany;
    m.email = c.email;
    m.gst = c.gst;
    nlohmann::ordered_json body = {{"skipMiddleWare", true}};
    bill_body::putPanelMember(body, m);

    std::vector<std::string> expected = {"skipMiddleWare", "invDate"};
    expected.insert(expected.end(), c.keys.begin(), c.keys.end());
    EXPECT_EQ(keysOf(body), expected);
    for (const char *date : {"invDate", "transDate", "barterDate", "holdDate"})
        EXPECT_EQ(body[date], "2026-12-15T10:00:00.000Z") << date;
    EXPECT_EQ(body["memberContactHelp"], "98765");
    EXPECT_EQ(body["memberCityHelp"], "Pun");
    EXPECT_EQ(body["memberContact"], "9876543210");
    EXPECT_EQ(body["isGstBilling"], true);
}

const std::vector<std::string> tail = {"memberAddress", "memberCityHelp", "memberState", "memberContact", "memberName",
                                       "memberCity",    "transDate",      "barterDate",  "holdDate"};

std::vector<std::string> keys(std::vector<std::string> head)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

INSTANTIATE_TEST_SUITE_P(
    Optionals, PanelMemberBlock,
    testing::Values(OptionalCase{"none", {}, {}, {}, keys({"isGstBilling", "memberContactHelp", "memberNameHelp"})},
                    OptionalCase{"all", u"fin1"_s, u"asha@example.com"_s, u"27AAAAA0000A1Z5"_s,
                                 keys({"financeCompany", "isGstBilling", "memberContactHelp", "memberNameHelp",
                                       "memberEmail", "memberGst"})},
                    OptionalCase{"finance only",
                                 u"fin1"_s,
                                 {},
                                 {},
                                 keys({"financeCompany", "isGstBilling", "memberContactHelp", "memberNameHelp"})},
                    OptionalCase{"gst only",
                                 {},
                                 {},
                                 u"27AAAAA0000A1Z5"_s,
                                 keys({"isGstBilling", "memberContactHelp", "memberNameHelp", "memberGst"})}),
    [](const testing::TestParamInfo<OptionalCase> &info) {
        std::string name = info.param.name;
        for (char &ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

} // namespace

namespace {

// A sale's totals follow in their order, the round-off as the text it is.
TEST(SaleTotalsBlock, FollowsItsOrderWithTheRoundOffAsText)
{
    line_price::BillTotals totals;
    totals.finalQty = 2;
    totals.finalBasicPrice = 1694.92;
    totals.finalGstAmount = 305.08;
    totals.finalSubTotal = 2000;
    totals.invDiscount = 10.5;
    totals.finalNetAmount = 1990;
    totals.finalRoundOff = u"+0.5"_s;
    nlohmann::ordered_json body = {{"skipMiddleWare", true}};
    bill_body::putSaleTotals(body, totals);
    EXPECT_EQ(body.dump(),
              R"({"skipMiddleWare":true,"finalQty":2,"finalBasicPrice":1694.92,"finalGstAmount":305.08,)"
              R"("finalSubTotal":2000.0,"invDiscount":10.5,"finalNetAmount":1990.0,"finalRoundOff":"+0.5"})");
}

} // namespace
