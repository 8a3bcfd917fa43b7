#include "dynamicFiles/project_constants.h"
#include "lockedFiles/rules/gst_rule.h"
#include "lockedFiles/rules/money.h"

#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "testlib/fixtures.h"
#include "testlib/qt_printers.h"

namespace {

struct GstCase {
    const char *formState;
    const char *businessState;
    const char *expected;
};

class GstTypeRule : public ::testing::TestWithParam<GstCase> {};

TEST_P(GstTypeRule, DecidesTheTypeFromBothStates)
{
    const GstCase c = GetParam();
    EXPECT_EQ(gst_rule::gstType(QString::fromUtf8(c.formState), QString::fromUtf8(c.businessState)),
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GstTypeRule,
    ::testing::Values(GstCase{"Maharashtra", "Maharashtra", "SGST"}, GstCase{"Gujarat", "Maharashtra", "IGST"},
                      GstCase{"Delhi", "Delhi", "UGST"}, GstCase{"Delhi", "Maharashtra", "UGST"},
                      GstCase{"Ladakh", "Maharashtra", "IGST"}, GstCase{"Ladakh", "Ladakh", "SGST"},
                      GstCase{"Puducherry", "Puducherry", "UGST"},
                      // Free-text states of a business outside India are compared exactly.
                      GstCase{"bavaria", "Bavaria", "IGST"}, GstCase{"", "", "IGST"},
                      GstCase{"", "Maharashtra", "IGST"}, GstCase{"delhi", "Maharashtra", "IGST"}));

// The split every export writes: an SGST invoice's GST in paise, CGST half of it rounded once (halves away from
// zero) and SGST the rest, so the two add up to the GST; IGST and UGST take the whole amount at 2 decimals.
TEST(GstSplit, GstGoesToTheHeadsOfItsType)
{
    struct Case {
        const char *type;
        double amount;
        double sgst, cgst, igst, ugst;
    };
    const Case cases[] = {
        // 10.005 is held as 10.00500000000000078…, so it is 1001 paise: CGST 5.01 (500.5 rounded up), SGST 5.00.
        {"SGST", 10.005, 5.0, 5.01, 0, 0},
        {"SGST", 4576.28, 2288.14, 2288.14, 0, 0},
        {"SGST", 2440.53, 1220.26, 1220.27, 0, 0},
        {"SGST", 0.01, 0, 0.01, 0, 0},
        {"SGST", 0.001, 0, 0, 0, 0},
        {"SGST", 1800.0, 900.0, 900.0, 0, 0},
        // A GST taken back (a credit) splits the same way, away from zero.
        {"SGST", -1.05, -0.52, -0.53, 0, 0},
        {"IGST", 18.0, 0, 0, 18.0, 0},
        {"IGST", 762.5599999999999, 0, 0, 762.56, 0},
        {"UGST", 7.5, 0, 0, 0, 7.5},
        // An unknown type is shown under UGST, as the exports have always done.
        {"", 3.25, 0, 0, 0, 3.25},
        {"sgst", 2.0, 0, 0, 0, 2.0},
        {"CGST", 2.0, 0, 0, 0, 2.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.amount));
        const gst_rule::GstSplit gst = gst_rule::splitGst(QString::fromUtf8(c.type), c.amount);
        EXPECT_EQ(gst.sgst, c.sgst);
        EXPECT_EQ(gst.cgst, c.cgst);
        EXPECT_EQ(gst.igst, c.igst);
        EXPECT_EQ(gst.ugst, c.ugst);
    }
}

// The halves of the shared table of splits, the one the server's invoices and the purchase form are held to.
TEST(GstSplit, HalvesFollowTheSharedTable)
{
    const nlohmann::json table =
        nlohmann::json::parse(testlib::readFixture(QStringLiteral("gst_split.json")).toStdString());
    ASSERT_FALSE(table["cases"].empty());
    for (const auto &row : table["cases"]) {
        SCOPED_TRACE(row.dump());
        const gst_rule::GstSplit gst = gst_rule::splitGst(gst_rule::sgst, money::fromPaise(row["gst"].get<qint64>()));
        EXPECT_EQ(money::toPaise(gst.cgst), row["cgst"].get<qint64>());
        EXPECT_EQ(money::toPaise(gst.sgst), row["sgst"].get<qint64>());
    }
}

// Rows shown one under the other with their totals: each SGST row's halves add up to its GST, and the SGST and CGST
// columns add up to the halves of all the SGST rows' GST, the odd paise going to CGST and SGST in turn.
TEST(GstColumns, OddPaiseGoWhereTheColumnTotalsNeedThem)
{
    struct Row {
        const char *type;
        double gst;
        double cgst, sgst;
    };
    struct Case {
        const char *name;
        std::vector<Row> rows;
        double cgstTotal, sgstTotal;
    };
    const Case cases[] = {
        {"three odd rows: the middle one gives its paisa to SGST",
         {{"SGST", 2440.53, 1220.27, 1220.26}, {"SGST", 1.05, 0.52, 0.53}, {"SGST", 0.01, 0.01, 0}},
         1220.80,
         1220.79},
        {"two odd rows of an even total: one paisa each way",
         {{"SGST", 14643.01, 7321.51, 7321.50}, {"SGST", 0.03, 0.01, 0.02}},
         7321.52,
         7321.52},
        {"even rows and other types keep their split; the odd rows alternate",
         {{"SGST", 1800.0, 900.0, 900.0},
          {"IGST", 0.03, 0, 0},
          {"SGST", 0.07, 0.04, 0.03},
          {"UGST", 0.05, 0, 0},
          {"SGST", 0.09, 0.04, 0.05}},
         900.08,
         900.08},
        {"a GST taken back alternates away from zero",
         {{"SGST", -1.05, -0.53, -0.52}, {"SGST", -0.03, -0.01, -0.02}},
         -0.54,
         -0.54},
        {"one odd row keeps its paisa on CGST", {{"SGST", 0.01, 0.01, 0}}, 0.01, 0},
        {"no rows", {}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<gst_rule::GstRow> rows;
        for (const Row &row : c.rows)
            rows.append({QString::fromUtf8(row.type), row.gst});
        const QList<gst_rule::GstSplit> splits = gst_rule::splitColumns(rows);
        ASSERT_EQ(splits.size(), rows.size());
        money::Paise cgst = 0;
        money::Paise sgst = 0;
        for (qsizetype i = 0; i < splits.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i + 1));
            const Row &row = c.rows.at(std::size_t(i));
            const gst_rule::GstSplit alone = gst_rule::splitGst(rows.at(i).gstType, row.gst);
            if (rows.at(i).gstType != gst_rule::sgst) {
                EXPECT_EQ(splits.at(i).igst, alone.igst);
                EXPECT_EQ(splits.at(i).ugst, alone.ugst);
            }
            EXPECT_EQ(money::toPaise(splits.at(i).cgst), money::toPaise(row.cgst));
            EXPECT_EQ(money::toPaise(splits.at(i).sgst), money::toPaise(row.sgst));
            cgst += *money::toPaise(splits.at(i).cgst);
            sgst += *money::toPaise(splits.at(i).sgst);
        }
        EXPECT_EQ(cgst, money::toPaise(c.cgstTotal));
        EXPECT_EQ(sgst, money::toPaise(c.sgstTotal));
    }
}

TEST(StateLists, HoldTheOfferedEntriesInOrder)
{
    // Entry by entry, so that two neighbours swapped are caught: "Jammu" and "Kashmir" are separate entries and
    // "Uttarakhand" comes before "Uttar Pradesh".
    const char *const offered[] = {"Andaman and Nicobar Islands",
                                   "Andhra Pradesh",
                                   "Arunachal Pradesh",
                                   "Assam",
                                   "Bihar",
                                   "Chandigarh",
                                   "Chhattisgarh",
                                   "Dadra and Nagar Haveli",
                                   "Daman and Diu",
                                   "Delhi",
                                   "Goa",
                                   "Gujarat",
                                   "Haryana",
                                   "Himachal Pradesh",
                                   "Jammu",
                                   "Jharkhand",
                                   "Karnataka",
                                   "Kashmir",
                                   "Kerala",
                                   "Ladakh",
                                   "Lakshadweep",
                                   "Madhya Pradesh",
                                   "Maharashtra",
                                   "Manipur",
                                   "Meghalaya",
                                   "Mizoram",
                                   "Nagaland",
                                   "Odisha",
                                   "Puducherry",
                                   "Punjab",
                                   "Rajasthan",
                                   "Sikkim",
                                   "Tamil Nadu",
                                   "Telangana",
                                   "Tripura",
                                   "Uttarakhand",
                                   "Uttar Pradesh",
                                   "West Bengal"};
    const QStringList &states = project_constants::stateNames();
    ASSERT_EQ(states.size(), std::ssize(offered));
    for (qsizetype i = 0; i < states.size(); ++i)
        EXPECT_EQ(states.at(i), QString::fromUtf8(offered[i])) << "entry " << i + 1;

    const QStringList &ugst = project_constants::ugstStates();
    EXPECT_EQ(ugst,
              (QStringList{QStringLiteral("Chandigarh"), QStringLiteral("Dadra and Nagar Haveli"),
                           QStringLiteral("Daman and Diu"), QStringLiteral("Lakshadweep"), QStringLiteral("Puducherry"),
                           QStringLiteral("Andaman and Nicobar Islands"), QStringLiteral("Delhi")}));
    for (const QString &territory : ugst)
        EXPECT_TRUE(states.contains(territory)) << territory.toStdString();
}

} // namespace
