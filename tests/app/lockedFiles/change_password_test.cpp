#include "lockedFiles/common_widgets_password.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "lockedFiles/api_service.h"
#include "testlib/loopback_server.h"
#include "toolkit/widgets/form_field.h"

namespace {

using Reply = LoopbackServer::Reply;

class SilentSink : public ApiFailureSink {
public:
    QStringList shown;
    void showError(const QString &message) override { shown.append(message); }
};

class ChangePasswordTest : public ::testing::Test {
protected:
    LoopbackServer server;
    std::shared_ptr<SilentSink> sink = std::make_shared<SilentSink>();
    std::unique_ptr<ApiEnvironment> env;
    toolkit::Rx<QString> newPassword{QStringLiteral("left over")};
    QList<std::pair<toolkit::MessageKind, QString>> toasts;

    void SetUp() override
    {
        ApiSettings settings = ApiSettings::builtIn();
        settings.apiBase = QUrl(server.apiBase());
        env = std::make_unique<ApiEnvironment>(settings);
        env->setTokenSource([] { return QStringLiteral("tok-1"); });
        env->setFailureSink(sink);
    }

    ToastFunction toast()
    {
        return [this](toolkit::MessageKind kind, const QString &text) { toasts.append({kind, text}); };
    }

    static void type(ChangePassword &sheet, const QString &text) { QTest::keyClicks(sheet.field()->lineEdit(), text); }
    static void pressUpdate(ChangePassword &sheet)
    {
        QTest::mouseClick(sheet.findChild<QPushButton *>(QStringLiteral("updateButton")), Qt::LeftButton);
    }
};

TEST_F(ChangePasswordTest, ShowingTheSheetEmptiesTheSharedPasswordAndTypingStoresIt)
{
    ChangePassword sheet(newPassword, env.get(), toast());
    sheet.show();
    EXPECT_TRUE(newPassword.value().isEmpty());
    EXPECT_EQ(sheet.field()->objectName(), QStringLiteral("resetPasswordNew"));
    EXPECT_EQ(sheet.field()->label(), QStringLiteral("New Password"));
    EXPECT_EQ(sheet.field()->lineEdit()->echoMode(), QLineEdit::Password);

    type(sheet, QStringLiteral("abc"));
    EXPECT_EQ(newPassword.value(), QStringLiteral("abc"));
    EXPECT_EQ(sheet.field()->errorText(), QStringLiteral("Value must have a length greater than or equal to 6"));
}

TEST_F(ChangePasswordTest, FiveCharactersShowTheErrorAndSendNothing)
{
    ChangePassword sheet(newPassword, env.get(), toast());
    sheet.show();
    type(sheet, QStringLiteral("12345"));
    pressUpdate(sheet);
    QTest::qWait(50);
    EXPECT_EQ(server.requestCount(), 0U);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.front().first, toolkit::MessageKind::Error);
    EXPECT_EQ(toasts.front().second, QStringLiteral("Minimum 6 Characters Required"));
    EXPECT_TRUE(sheet.isVisible());
}

// Given six characters, when "Update" is pressed, then the request goes out with the token and, once the server
// agrees, the sheet closes with "Password Changed" (not the server's message).
TEST_F(ChangePasswordTest, SixCharactersAreSentAndSuccessClosesTheSheet)
{
    server.script("entry/changePassword", Reply::with(200, R"({"message":"Updated Staff","data":{}})"));
    ChangePassword sheet(newPassword, env.get(), toast());
    sheet.show();
    type(sheet, QStringLiteral("123456"));
    pressUpdate(sheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.isEmpty(); }, 5000));

    ASSERT_EQ(server.requestCount(), 1U);
    const LoopbackServer::Request request = server.requests().front();
    EXPECT_EQ(request.path, "/varnell/_api/entry/changePassword");
    EXPECT_EQ(request.header("authorization"), "Bearer tok-1");
    EXPECT_EQ(request.body, R"({"useModel":"AdminStaff","useForPassword":"staffPassword","useNewPassword":"123456",)"
                            R"("skipMiddleWare":true,"useMessage":"Staff "})");
    EXPECT_EQ(toasts.front().first, toolkit::MessageKind::Success);
    EXPECT_EQ(toasts.front().second, QStringLiteral("Password Changed"));
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST_F(ChangePasswordTest, AFailedChangeLeavesTheSheetOpen)
{
    server.script("entry/changePassword", Reply::with(400, R"({"message":"Password unchanged"})"));
    ChangePassword sheet(newPassword, env.get(), toast());
    sheet.show();
    type(sheet, QStringLiteral("secret99"));
    pressUpdate(sheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sink->shown.isEmpty(); }, 5000));
    QTest::qWait(20);
    EXPECT_EQ(sink->shown, QStringList{QStringLiteral("Password unchanged")});
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(sheet.isVisible());
}

TEST_F(ChangePasswordTest, CancelClosesWithoutSending)
{
    ChangePassword sheet(newPassword, env.get(), toast());
    sheet.show();
    type(sheet, QStringLiteral("123456"));
    QTest::mouseClick(sheet.findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    QTest::qWait(50);
    EXPECT_EQ(server.requestCount(), 0U);
}

} // namespace
