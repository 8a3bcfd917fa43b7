// Staff logins, the signed-in staff member and access levels.

#include "testlib/record_test_support.h"

#include "dataModels/access_controls.h"
#include "dataModels/single_staff_info.h"
#include "dataModels/staff_info.h"

#include <gtest/gtest.h>

namespace {

using records_test::fixture;

// Each case rewrites the "otp" key in both fixtures and expects the written compact JSON to equal
// what was sent, so the field is held as raw JSON whatever its kind; an absent key comes back as
// null.
TEST(StaffInfo, OtpOfAnyKindIsKeptAsSent)
{
    struct OtpCase {
        std::optional<std::string> sent; // nullopt: the key is absent
        std::string written;
    };
    // The cases cover an absent key, JSON null, a bare number, a quoted string, a fraction and an
    // object, and each must come back unchanged, e.g. 48.5 stays the number 48.5 and is not turned
    // into text.
    const OtpCase cases[] = {
        {std::nullopt, "null"},       {"null", "null"}, {"482913", "482913"},
        {"\"771204\"", "\"771204\""}, {"48.5", "48.5"}, {R"({"code":"1","at":2})", R"({"code":"1","at":2})"},
    };
    for (const OtpCase &otpCase : cases) {
        // Labels any failure with the text sent, or "<absent>" when the key was removed.
        SCOPED_TRACE(otpCase.sent.value_or("<absent>"));
        // The list fixture is changed at index 1, the same entry that .at(1) reads on the next
        // line.
        const QByteArray text = records_test::withChange(fixture("staff_info.json"), "/1/otp", otpCase.sent);
        const StaffInfo staff = staff_info::staffInfoFromJson(text).at(1);
        EXPECT_EQ(records::toCompactText(staff.toJson().at("otp")).toStdString(), otpCase.written);
        // The single-record fixture is one object, so its pointer has no index.
        const QByteArray one = records_test::withChange(fixture("single_staff_info.json"), "/otp", otpCase.sent);
        EXPECT_EQ(
            records::toCompactText(single_staff_info::singleStaffInfoFromJson(one).toJson().at("otp")).toStdString(),
            otpCase.written);
    }
}

// The three fixture entries carry three different status values, and their page and activity
// control maps are read the same way whatever the status; entry 2 has both maps empty.
TEST(StaffInfo, AccessLevelsOfEveryStatusReadAlike)
{
    const QList<StaffInfo> staff = staff_info::staffInfoFromJson(fixture("staff_info.json"));
    ASSERT_EQ(staff.size(), 3);
    EXPECT_EQ(staff.at(0).accessLevel.status, 2);
    EXPECT_EQ(staff.at(1).accessLevel.status, 1);
    EXPECT_EQ(staff.at(2).accessLevel.status, 3);
    EXPECT_EQ(staff.at(1).accessLevel.pageControls.at("purchase"), false);
    EXPECT_TRUE(staff.at(2).accessLevel.pageControls.empty());
    EXPECT_TRUE(staff.at(2).accessLevel.activityControls.empty());
    // dump() of the stored value gives "1.0", so activity control values stay JSON and a fraction
    // is not narrowed to a bool or an int.
    EXPECT_EQ(staff.at(0).accessLevel.activityControls.at("notify2").dump(), "1.0");
}

// The debug text must leave out the password hash and the OTP but still name the staff member,
// both for a list entry and for the signed-in record.
TEST(StaffInfo, DebugTextHidesPasswordAndOtp)
{
    const StaffInfo staff = staff_info::staffInfoFromJson(fixture("staff_info.json")).at(1);
    const QString text = records::debugText(staff);
    EXPECT_FALSE(text.contains(QStringLiteral("secretHashValue")));
    EXPECT_FALSE(text.contains(QStringLiteral("482913")));
    EXPECT_TRUE(text.contains(QStringLiteral("Neha Kulkarni")));
    const SingleStaffInfo signedIn = single_staff_info::singleStaffInfoFromJson(fixture("single_staff_info.json"));
    EXPECT_FALSE(records::debugText(signedIn).contains(QStringLiteral("482913")));
}

TEST(StaffInfo, FailsTheWholeList)
{
    // Each row gives a JSON pointer to change, the replacement text (nullopt removes the key) and
    // the path the error must name; one bad field fails the whole list, not only its entry.
    records_test::expectWholeParseFails(
        QStringLiteral("dataModels/staff_info.json"), &staff_info::staffInfoFromJson,
        {
            {"/0/accessLevel", "null", "[0].accessLevel"},
            {"/1/accessLevel/pageControls", std::nullopt, "[1].accessLevel.pageControls"},
            {"/1/accessLevel/activityControls", "[]", "[1].accessLevel.activityControls"},
            {"/2/staffPassword", "null", "[2].staffPassword"},
            {"/2/staffContact", "9000000003", "[2].staffContact"},
        });
}

// The single-record reader takes one object only: the list fixture, an array, and the literal null
// both throw ParseError.
TEST(SingleStaffInfo, ReadsOneObjectOnly)
{
    const SingleStaffInfo staff = single_staff_info::singleStaffInfoFromJson(fixture("single_staff_info.json"));
    EXPECT_EQ(staff.id, QStringLiteral("st2"));
    EXPECT_EQ(staff.accessLevel.activityControls.at("edit_data"), false);
    EXPECT_THROW(single_staff_info::singleStaffInfoFromJson(fixture("staff_info.json")), records::ParseError);
    EXPECT_THROW(single_staff_info::singleStaffInfoFromJson("null"), records::ParseError);
}

TEST(SingleStaffInfo, FailsTheWholeRecord)
{
    // A status sent as the string "1" fails, so status is read strictly as a number; an empty
    // array where pageControls is expected fails too, as does a missing _id.
    records_test::expectWholeParseFails(QStringLiteral("dataModels/single_staff_info.json"),
                                        &single_staff_info::singleStaffInfoFromJson,
                                        {
                                            {"/accessLevel/pageControls", "[]", "accessLevel.pageControls"},
                                            {"/accessLevel/status", "\"1\"", "accessLevel.status"},
                                            {"/_id", std::nullopt, "_id"},
                                        });
}

TEST(AccessControls, FailsTheWholeList)
{
    // A status of 1.0 fails at [1].status, so a whole number written with a fraction part is
    // refused; true for activityControls and null for pageControls fail as well.
    records_test::expectWholeParseFails(QStringLiteral("dataModels/access_controls.json"),
                                        &access_controls::accessControlsFromJson,
                                        {
                                            {"/2/pageControls", "null", "[2].pageControls"},
                                            {"/2/activityControls", "true", "[2].activityControls"},
                                            {"/1/status", "1.0", "[1].status"},
                                            {"/0/accessName", std::nullopt, "[0].accessName"},
                                        });
}

} // namespace
