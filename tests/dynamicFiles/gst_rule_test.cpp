/*
 * Checks the GST rule and the state lists it relies on. A parameterised suite feeds pairs of form
 * state and business state to gst_rule::gstType and compares the returned type name. A plain test
 * checks how splitGst spreads one amount over the four tax fields. A last test pins the size,
 * order and uniqueness of project_constants::stateNames and the exact contents of ugstStates.
 */
#include "dynamicFiles/project_constants.h"
#include "lockedFiles/gst_rule.h"

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"

namespace {

// One row of the table: both states and the expected type name, as UTF-8 C strings that the test
// turns into QString.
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

// As the rows show, Delhi and Puducherry give UGST whatever the business state is, while Ladakh,
// which is not in ugstStates, follows the same-state SGST rule. Empty states give IGST.
INSTANTIATE_TEST_SUITE_P(
    Cases, GstTypeRule,
    ::testing::Values(GstCase{"Maharashtra", "Maharashtra", "SGST"}, GstCase{"Gujarat", "Maharashtra", "IGST"},
                      GstCase{"Delhi", "Delhi", "UGST"}, GstCase{"Delhi", "Maharashtra", "UGST"},
                      GstCase{"Ladakh", "Maharashtra", "IGST"}, GstCase{"Ladakh", "Ladakh", "SGST"},
                      GstCase{"Puducherry", "Puducherry", "UGST"},
                      // Free-text states of a business outside India are compared exactly.
                      GstCase{"bavaria", "Bavaria", "IGST"}, GstCase{"", "", "IGST"},
                      GstCase{"", "Maharashtra", "IGST"}, GstCase{"delhi", "Maharashtra", "IGST"}));

TEST(GstSplit, SplitsTheAmountByType)
{
    // SGST halves the amount between sgst and cgst: 1800 gives 900 each, with igst and ugst left
    // at zero.
    const auto s = gst_rule::splitGst(QStringLiteral("SGST"), 1800.0);
    EXPECT_DOUBLE_EQ(s.sgst, 900.0);
    EXPECT_DOUBLE_EQ(s.cgst, 900.0);
    EXPECT_DOUBLE_EQ(s.igst + s.ugst, 0.0);

    // IGST and UGST keep the whole 1800 in their own field.
    EXPECT_DOUBLE_EQ(gst_rule::splitGst(QStringLiteral("IGST"), 1800.0).igst, 1800.0);
    EXPECT_DOUBLE_EQ(gst_rule::splitGst(QStringLiteral("UGST"), 1800.0).ugst, 1800.0);
    // An unknown type is shown under UGST, as the exports have always done.
    EXPECT_DOUBLE_EQ(gst_rule::splitGst(QString(), 1800.0).ugst, 1800.0);
}

TEST(StateLists, HoldTheOfferedEntriesInOrder)
{
    const QStringList &states = project_constants::stateNames();
    ASSERT_EQ(states.size(), 38);
    EXPECT_EQ(states.first(), QStringLiteral("Andaman and Nicobar Islands"));
    // Nothing may sit between Jammu and Jharkhand.
    EXPECT_EQ(states.indexOf(QStringLiteral("Jammu")) + 1, states.indexOf(QStringLiteral("Jharkhand")));
    // Plain byte order would put "Uttar Pradesh" first, because a space sorts before 'a', so this
    // pins the list's own order.
    EXPECT_LT(states.indexOf(QStringLiteral("Uttarakhand")), states.indexOf(QStringLiteral("Uttar Pradesh")));
    EXPECT_EQ(states.last(), QStringLiteral("West Bengal"));
    // The check runs on a copy because the list is held by const reference. A result of 0 removed
    // means no entry repeats.
    EXPECT_EQ(QStringList(states).removeDuplicates(), 0);

    const QStringList &ugst = project_constants::ugstStates();
    // The order is exact and not alphabetical: Andaman and Nicobar Islands and Delhi come last.
    EXPECT_EQ(ugst,
              (QStringList{QStringLiteral("Chandigarh"), QStringLiteral("Dadra and Nagar Haveli"),
                           QStringLiteral("Daman and Diu"), QStringLiteral("Lakshadweep"), QStringLiteral("Puducherry"),
                           QStringLiteral("Andaman and Nicobar Islands"), QStringLiteral("Delhi")}));
    // Every union territory must also be an offered state; the streamed name shows which one is
    // missing.
    for (const QString &territory : ugst)
        EXPECT_TRUE(states.contains(territory)) << territory.toStdString();
}

} // namespace
