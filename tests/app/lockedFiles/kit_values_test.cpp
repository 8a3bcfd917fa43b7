#include "dataModels/single_type.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/requests/reply_record.h"
#include "lockedFiles/rules/bill_labels.h"
#include "lockedFiles/rules/line_amount_rule.h"
#include "lockedFiles/rules/master_labels.h"
#include "lockedFiles/values/button_state.h"
#include "lockedFiles/values/invoice_card_values.h"
#include "lockedFiles/values/module_kinds.h"

#include <optional>

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"

// The kit's value pieces that no screen is needed for: the closed sets and their texts, the bill and master labels,
// the date block of an invoice card, the line-amount rule of the bill forms and the record in a look-up's reply. On the
// services alone, in the shop's zone.

namespace {

using namespace Qt::StringLiterals;

// Given each stage of the save button, each form mode and each HTTP method, its text reads back as the same value;
// a text the set does not know reads as the stage that takes presses again (Idle) or as an added record (New).
TEST(KitClosedSets, TextsReadBackAndUnknownTextsFallBack)
{
    struct Stage {
        ButtonState state;
        const char16_t *name;
    };
    for (const Stage c : {Stage{ButtonState::Idle, u"idle"}, Stage{ButtonState::Loading, u"loading"},
                          Stage{ButtonState::Success, u"success"}, Stage{ButtonState::Fail, u"fail"}}) {
        EXPECT_EQ(buttonStateName(c.state), QString::fromUtf16(c.name));
        EXPECT_EQ(buttonStateFromName(QString::fromUtf16(c.name)), c.state);
    }
    for (const char16_t *unknown : {u"", u"Loading", u"done", u" fail"})
        EXPECT_EQ(buttonStateFromName(QString::fromUtf16(unknown)), ButtonState::Idle)
            << QString::fromUtf16(unknown).toStdString();

    EXPECT_EQ(formModeName(FormMode::New), u"NEW"_s);
    EXPECT_EQ(formModeName(FormMode::Edit), u"EDIT"_s);
    EXPECT_EQ(formModeFromName(u"EDIT"_s), FormMode::Edit);
    for (const char16_t *other : {u"NEW", u"edit", u"", u"EDIT "})
        EXPECT_EQ(formModeFromName(QString::fromUtf16(other)), FormMode::New)
            << QString::fromUtf16(other).toStdString();

    EXPECT_EQ(httpMethodName(HttpMethod::Post), u"POST"_s);
    EXPECT_EQ(httpMethodName(HttpMethod::Put), u"PUT"_s);
}

// Given the amounts of a bill, the labels write each one in the Indian grouping with the rupee sign, the save
// button counts its items in the singular for fewer than two, and the cards count pieces in "PC".
TEST(BillLabels, WriteAmountsAndCountsAsTheBillShowsThem)
{
    EXPECT_EQ(bill_labels::totalTitle(1575), u"Total : ₹1,575.00"_s);
    EXPECT_EQ(bill_labels::totalTitle(12345678.9), u"Total : ₹1,23,45,678.90"_s);
    EXPECT_EQ(bill_labels::totalTitle(0), u"Total : ₹0.00"_s);

    struct Count {
        int quantity;
        const char16_t *label;
    };
    for (const Count c :
         {Count{0, u"Save 0 Item"}, Count{1, u"Save 1 Item"}, Count{2, u"Save 2 Items"}, Count{3, u"Save 3 Items"}})
        EXPECT_EQ(bill_labels::saveLabel(c.quantity), QString::fromUtf16(c.label)) << c.quantity;
    EXPECT_EQ(bill_labels::quantityText(1), u"1 PC"_s);
    EXPECT_EQ(bill_labels::quantityText(12), u"12 PC"_s);

    EXPECT_EQ(bill_labels::salePriceSplit(847.46, 152.54, 18, 0, 1000), u"847.46 + 152.54[18%] - 0.0 = 1000.0"_s);
    EXPECT_EQ(bill_labels::salePriceSplit(100000, 12000, 12, 2000.5, 109999.5),
              u"100000.0 + 12000.0[12%] - 2000.5 = 109999.5"_s);
    EXPECT_EQ(bill_labels::saleTotalsLine(1694.92, 305.08, 100, 1900), u"1694.92 + 305.08 - 100.0 = 1900.0"_s);
}

// Given a line's amounts, its price split reads the same on every cart and every stored bill: plain decimals (no
// currency sign, no grouping, whole rupees with ".0"), a sale's discount after the GST and none on a purchase's line.
// A cart takes each amount to the paisa once; a stored bill's line is written as stored, so an amount finer than the
// paisa shows as it is.
TEST(BillLabels, CartAndStoredLinesWriteTheirPriceSplitInPlainDecimals)
{
    const struct {
        const char *name;
        double basic, gst;
        qint64 gstPercent;
        std::optional<double> discount;
        double price;
        const char16_t *cart;
        const char16_t *stored; // null: as on the cart
    } cases[] = {
        {"a sale line without discount", 847.46, 152.54, 18, 0.0, 1000, u"847.46 + 152.54[18%] - 0.0 = 1000.0",
         nullptr},
        {"a sale line with a discount", 847.46, 152.54, 18, 50.0, 950, u"847.46 + 152.54[18%] - 50.0 = 950.0", nullptr},
        {"no grouping of large amounts", 100000, 12000, 12, 2000.5, 109999.5,
         u"100000.0 + 12000.0[12%] - 2000.5 = 109999.5", nullptr},
        {"a purchase line has no discount", 13558.47, 2440.53, 18, std::nullopt, 15999,
         u"13558.47 + 2440.53[18%] = 15999.0", nullptr},
        {"no GST", 250, 0, 0, std::nullopt, 250, u"250.0 + 0.0[0%] = 250.0", nullptr},
        {"a split to the thousandth reads to the paisa", 847.458, 152.542, 18, 0.0, 1000,
         u"847.46 + 152.54[18%] - 0.0 = 1000.0", u"847.458 + 152.542[18%] - 0.0 = 1000.0"},
        {"half a paisa goes up", 0.125, 0.005, 5, 0.0, 0.13, u"0.13 + 0.01[5%] - 0.0 = 0.13",
         u"0.125 + 0.005[5%] - 0.0 = 0.13"},
        {"a paisa short of a rupee", 0.99, 0.0, 0, 0.0, 0.99, u"0.99 + 0.0[0%] - 0.0 = 0.99", nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(bill_labels::cartPriceSplit(c.basic, c.gst, c.gstPercent, c.discount, c.price),
                  QString::fromUtf16(c.cart))
            << c.name;
        EXPECT_EQ(bill_labels::storedPriceSplit(c.basic, c.gst, c.gstPercent, c.discount, c.price),
                  QString::fromUtf16(c.stored ? c.stored : c.cart))
            << c.name;
    }
}

// Given a stored purchase bill, its totals line is the lines' sum, each amount in its shortest stored text: whole
// rupees keep ".0", and a sum that misses by a hair is shown as stored, not rounded.
TEST(BillLabels, StoredTotalsLineShowsTheStoredSum)
{
    const struct {
        double basic, gst, subTotal;
        const char16_t *line;
    } cases[] = {
        {2000, 360, 2360, u"2000.0 + 360.0 = 2360.0"},
        {20461.86, 3683.64, 24145.5, u"20461.86 + 3683.64 = 24145.5"},
        {0.1, 0.2, 0.30000000000000004, u"0.1 + 0.2 = 0.30000000000000004"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bill_labels::storedTotalsLine(c.basic, c.gst, c.subTotal), QString::fromUtf16(c.line));
}

// Given a product type, the drop-downs of models name it with its GST rate, so two types of one name at different
// rates read apart; a rate of nothing is still written.
TEST(MasterLabels, ProductTypeNamesItsGstRate)
{
    const struct {
        const char16_t *name;
        qint64 gstPercent;
        const char16_t *label;
    } cases[] = {
        {u"Mobile", 18, u"Mobile [18%]"},
        {u"Mobile", 12, u"Mobile [12%]"},
        {u"Charger", 0, u"Charger [0%]"},
        {u"Smart Watch", 28, u"Smart Watch [28%]"},
        {u"", 5, u" [5%]"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(master_labels::productTypeLabel(QString::fromUtf16(c.name), c.gstPercent),
                  QString::fromUtf16(c.label));
    }
}

// Given a record's date-time text, the card's date block shows the day and "MMM - y" of its date, with the GST mark
// as asked; a text that is no date shows no day, month or year.
TEST(InvoiceCardValues, DateBlockReadsTheRecordsDate)
{
    struct Case {
        const char16_t *text;
        bool gst;
        DateBlockValues expected;
    };
    const Case cases[] = {
        {u"2024-03-05 22:00:00.000Z", true, {true, u"05"_s, u"Mar - 2024"_s}},
        {u"2024-12-31T18:45:00.000Z", false, {false, u"31"_s, u"Dec - 2024"_s}},
        {u"2023-01-01", false, {false, u"01"_s, u"Jan - 2023"_s}},
        {u"", true, {true, QString(), u" - "_s}},
        {u"not a date", false, {false, QString(), u" - "_s}},
        {u"2024-02-30 10:00:00", false, {false, QString(), u" - "_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DateBlockValues::fromDateText(QString::fromUtf16(c.text), c.gst), c.expected)
            << QString::fromUtf16(c.text).toStdString();
}

// Given what a clerk types into an amount of a bill line, the rule passes plain decimal numbers from 0 up to the
// server's ceiling of one line and names the fault of anything else.
TEST(LineAmountRule, PassesPlainAmountsWithinTheLinesCeiling)
{
    const QString numeric = u"Value must be numeric."_s;
    const QString negative = u"Value must be 0 or more."_s;
    const QString ceiling = u"Value must be at most ₹10,00,00,000.00."_s;
    struct Case {
        const char16_t *text;
        std::optional<QString> fault;
    };
    const Case cases[] = {
        {u"0", std::nullopt},
        {u"1499.50", std::nullopt},
        {u" 12 ", std::nullopt},
        {u".5", std::nullopt},
        {u"100000000", std::nullopt},
        {u"100000000.00", std::nullopt},
        {u"", numeric},
        {u".", numeric},
        {u"12abc", numeric},
        {u"1e3", numeric},
        {u"1,000", numeric},
        {u"-0.01", negative},
        {u"-5", negative},
        {u"100000000.01", ceiling},
        // Too long to count in paise, yet a number: out of range, not "numeric".
        {u"99999999999999999999999", ceiling},
        {u"-99999999999999999999999", negative},
    };
    const toolkit::ValidationRule rule = form_validators::lineAmount();
    for (const Case &c : cases)
        EXPECT_EQ(rule(QString::fromUtf16(c.text)), c.fault) << QString::fromUtf16(c.text).toStdString();
}

// Given the reply of a look-up, the record is read from its "data"; a null, missing or unreadable "data" is no
// record.
TEST(ReplyRecord, ReadsTheRecordInData)
{
    const ApiReply found(200,
                         R"({"message":"ok","data":{"_id":"c1","valueType":"color","valueName":"Blue","remarks":"",)"
                         R"("profileImage":"","status":1,"createdAt":"2024-03-05T10:19:44.000Z",)"
                         R"("updatedAt":"2024-03-05T10:19:44.000Z"}})",
                         u"ok"_s);
    const std::optional<SingleValue> record = reply_record::recordInData<SingleValue>(found);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->id, u"c1"_s);
    EXPECT_EQ(record->valueName, u"Blue"_s);

    for (const char *body : {R"({"message":"none","data":null})", R"({"message":"none"})", R"({"data":[1,2]})",
                             R"({"data":{"_id":5}})", "not json", ""}) {
        EXPECT_FALSE(reply_record::recordInData<SingleValue>(ApiReply(200, body, QString()))) << body;
    }
}

} // namespace
