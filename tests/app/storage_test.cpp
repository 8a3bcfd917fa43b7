/*
 * Tests the token-decoding and storage helpers of `common_utils`. A parameterised suite feeds
 * `decodeTokenText` well-formed and broken tokens. The fixture tests start the application with
 * its containers under a temporary folder, then check four things: when a stored token counts as
 * signed in, where the token and other keys are written, that the set-if-null helper writes to the
 * preference container, and that every helper acts only on the context it is passed. A last test
 * runs the helpers with no context at all.
 */
#include <optional>

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "dynamicFiles/dynamic_utils.h"
#include "dynamicFiles/dynamic_utils_storage.h"
#include "lockedFiles/common_utils_storage.h"
#include "shell_fixture.h"
#include "testlib/qt_printers.h"
#include "toolkit/key_value_store.h"
#include "toolkit/secret_store.h"

using namespace Qt::StringLiterals;
using shell_test::makeToken;

namespace {

// `label` names the case in failure output and in the generated test name; `decodes` says whether
// a payload object must come back.
struct DecodeCase {
    const char *label;
    QString token;
    bool decodes;
};

class DecodeTokenText : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTokenText, ReadsThePayloadOrFailsCleanly)
{
    const DecodeCase &c = GetParam();
    QString error;
    const std::optional<QJsonObject> payload = common_utils::decodeTokenText(c.token, &error);
    EXPECT_EQ(payload.has_value(), c.decodes) << c.label;
    // Every decodable case carries `_id` "abc", so checking that one field proves the payload was
    // read. A failure must always fill `error`, so a rejected token is never silent.
    if (c.decodes) {
        EXPECT_EQ(payload->value(u"_id"_s).toString(), u"abc"_s);
        EXPECT_TRUE(error.isEmpty());
    } else {
        EXPECT_FALSE(error.isEmpty());
    }
}

// {"_id":"abc","n":1} is 19 bytes, so its base64 needs one '=' of padding.
INSTANTIATE_TEST_SUITE_P(Tokens, DecodeTokenText,
                         ::testing::Values(DecodeCase{"unpadded", makeToken(R"({"_id":"abc","n":1})"), true},
                                           DecodeCase{"padded", makeToken(R"({"_id":"abc","n":1})", true), true},
                                           DecodeCase{"surrounding blanks",
                                                      u"  "_s + makeToken(R"({"_id":"abc"})") + u"\n"_s, true},
                                           DecodeCase{"empty", QString(), false}, DecodeCase{"blank", u"   "_s, false},
                                           DecodeCase{"one part", u"abcdef"_s, false},
                                           DecodeCase{"two parts", u"eyJhIjoxfQ.eyJhIjoxfQ"_s, false},
                                           DecodeCase{"four parts", makeToken(R"({"_id":"abc"})") + u".x"_s, false},
                                           DecodeCase{"payload not base64", u"eyJhIjoxfQ.@@@!.sig"_s, false},
                                           DecodeCase{"payload not JSON", makeToken("not json"), false},
                                           DecodeCase{"payload a JSON array", makeToken(R"(["_id","abc"])"), false},
                                           DecodeCase{"payload empty", u"eyJhIjoxfQ..sig"_s, false}),
                         [](const ::testing::TestParamInfo<DecodeCase> &info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes '_', e.g. "surrounding blanks" gives
                             // "surrounding_blanks".
                             std::string name = info.param.label;
                             for (char &ch : name)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

using Storage = shell_test::AppFixture;

TEST_F(Storage, SignedInOnlyWithADecodableNonBlankTokenThatNamesTheStaffMember)
{
    start();
    // `decodes` and `signedIn` differ on purpose: a payload without `_id`, with an empty `_id` or
    // with a numeric `_id` still decodes, yet must not sign the user in.
    struct Case {
        const char *label;
        std::optional<QString> token;
        bool decodes;
        bool signedIn;
    };
    const Case cases[] = {
        {"absent", std::nullopt, false, false},
        {"empty", u""_s, false, false},
        {"spaces", u"    "_s, false, false},
        {"tabs and newlines", u"\t\n "_s, false, false},
        {"malformed", u"not-a-token"_s, false, false},
        {"payload not JSON", makeToken("garbage"), false, false},
        {"payload without _id", makeToken(R"({"newDbName":"shop_one"})"), true, false},
        {"_id empty", makeToken(R"({"_id":"","newDbName":"shop_one"})"), true, false},
        {"_id not a text", makeToken(R"({"_id":7,"newDbName":"shop_one"})"), true, false},
        {"valid", shell_test::validToken(), true, true},
    };
    // All cases share one running application, so each one overwrites the stored token. The absent
    // case erases the whole main container; with the file store the token lives in that container,
    // so no earlier token survives into it.
    for (const Case &c : cases) {
        if (c.token)
            ASSERT_TRUE(common_utils::setMyStorage(&root->context(), u"token"_s, *c.token));
        else
            root->context().mainBox->erase();
        EXPECT_EQ(common_utils::isLoggedIn(&root->context()), c.signedIn) << c.label;
        QString error;
        EXPECT_EQ(common_utils::decodeToken(&root->context(), &error).has_value(), c.decodes) << c.label;
        // The error text is empty exactly when decoding succeeds, for every case in the table.
        EXPECT_EQ(error.isEmpty(), c.decodes) << c.label;
    }
}

TEST_F(Storage, TokenGoesToTheSecretStoreAndOtherKeysToTheMainContainer)
{
    // The memory store keeps the token outside the main container, so the file checks below can
    // show where each key went.
    start(/*tokenInFile=*/false);
    const QString token = shell_test::validToken();
    ASSERT_TRUE(common_utils::setMyStorage(&root->context(), u"token"_s, token));
    ASSERT_TRUE(common_utils::setMyStorage(&root->context(), u"otpId"_s, u"otp-1"_s));

    EXPECT_EQ(root->context().tokenStore->value(), token);
    EXPECT_EQ(common_utils::getMyStorage(&root->context(), u"token"_s), token);
    EXPECT_TRUE(common_utils::isLoggedIn(&root->context()));
    EXPECT_EQ(common_utils::getMyStorage(&root->context(), u"otpId"_s), u"otp-1"_s);
    EXPECT_EQ(common_utils::getMyStorage(&root->context(), u"absent"_s), std::nullopt);
    // `onDisk` opens a fresh store over the data folder, so it reads what was actually written to
    // the file rather than the running container's state.
    EXPECT_EQ(onDisk(u"varnellDataBox"_s, u"otpId"_s).toString(), u"otp-1"_s);
    EXPECT_TRUE(onDisk(u"varnellDataBox"_s, u"token"_s).isUndefined()) << "never in the clear file";

    // Logging out must clear both the token in the secret store and the ordinary keys, not just
    // one of them.
    dynamic_utils::localLogoutAction(QString());
    EXPECT_EQ(common_utils::getMyStorage(&root->context(), u"token"_s), std::nullopt);
    EXPECT_EQ(common_utils::getMyStorage(&root->context(), u"otpId"_s), std::nullopt);
}

// `setMyStorageIfNull` goes to the style container. "isDarkMode" already holds false, so it must
// stay false, while "newKey" is absent and gets true.
TEST_F(Storage, SetIfNullWritesOnlyAbsentKeysOfThePreferenceContainer)
{
    start();
    ASSERT_TRUE(common_utils::setStyleStorage(&root->context(), u"isDarkMode"_s, false));
    ASSERT_TRUE(common_utils::setMyStorageIfNull(&root->context(), u"isDarkMode"_s, true));
    ASSERT_TRUE(common_utils::setMyStorageIfNull(&root->context(), u"newKey"_s, true));

    EXPECT_EQ(common_utils::getStyleStorage(&root->context(), u"isDarkMode"_s), QJsonValue(false));
    EXPECT_EQ(common_utils::getStyleStorage(&root->context(), u"newKey"_s), QJsonValue(true));
    // Never in the main container, whatever its name says.
    EXPECT_EQ(common_utils::getMyStorage(&root->context(), u"newKey"_s), std::nullopt);
    EXPECT_FALSE(root->context().mainBox->contains(u"newKey"_s));
}

// Given a running application and a second context of its own containers, the helpers read and write the context
// they are handed, never the running one.
TEST_F(Storage, HelpersUseTheContextTheyAreHanded)
{
    start();
    // The second context is built from containers in a separate temporary folder, with its token
    // store keeping the token inside its own main box under "token".
    QTemporaryDir folder;
    toolkit::KeyValueContainer mainBox(u"varnellDataBox"_s, folder.filePath(u"main.json"_s));
    toolkit::KeyValueContainer styleBox(u"varnellStyleBox"_s, folder.filePath(u"style.json"_s));
    toolkit::FileSecretStore tokenStore(&mainBox, u"token"_s);
    AppContext other;
    other.mainBox = &mainBox;
    other.styleBox = &styleBox;
    other.tokenStore = &tokenStore;

    ASSERT_TRUE(common_utils::setStyleStorage(&other, u"isDarkMode"_s, false));
    ASSERT_TRUE(common_utils::setMyStorage(&other, u"token"_s, shell_test::validToken()));
    ASSERT_TRUE(common_utils::setMyStorage(&other, u"otpId"_s, u"otp-9"_s));

    // The third argument is the fallback. The stored false must win over the fallback true, which
    // proves the write reached this context.
    EXPECT_FALSE(common_utils::getStyleFlag(&other, u"isDarkMode"_s, true));
    EXPECT_TRUE(common_utils::isLoggedIn(&other));
    EXPECT_EQ(common_utils::getMyStorage(&other, u"otpId"_s), u"otp-9"_s);
    // The running application's containers are untouched.
    EXPECT_TRUE(common_utils::getStyleFlag(&root->context(), u"isDarkMode"_s, false));
    EXPECT_FALSE(common_utils::isLoggedIn(&root->context()));
    EXPECT_EQ(common_utils::getMyStorage(&root->context(), u"otpId"_s), std::nullopt);
}

// Without a context, reads come back empty or undefined and every write reports false, with no
// application started.
TEST(StorageWithoutApplication, ReadsNothingAndReportsWritesAsNotDone)
{
    EXPECT_EQ(common_utils::getMyStorage(nullptr, u"token"_s), std::nullopt);
    EXPECT_FALSE(common_utils::setMyStorage(nullptr, u"otpId"_s, u"x"_s));
    EXPECT_TRUE(common_utils::getStyleStorage(nullptr, u"isDarkMode"_s).isUndefined());
    EXPECT_FALSE(common_utils::setStyleStorage(nullptr, u"isDarkMode"_s, true));
    EXPECT_FALSE(common_utils::isLoggedIn(nullptr));
    EXPECT_FALSE(dynamic_utils::setupDefaultStyleStorage(nullptr));
}

} // namespace
