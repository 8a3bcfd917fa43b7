/*
 * Checks the toast, banner and snack-bar helpers against the application fixture. Kinds are mapped
 * from a message type, any message value is turned into text, and each notice closes after its set
 * time. fakes.clock is stepped by hand, so the closing times are tested at their exact millisecond
 * boundaries. Helpers given no host return nullptr.
 */
#include <QVariantList>
#include <QVariantMap>

#include <QLabel>

#include <gtest/gtest.h>

#include "dynamicFiles/global_ui.h"
#include "lockedFiles/common_widgets_toast.h"
#include "shell_fixture.h"
#include "testlib/qt_printers.h"
#include "toolkit/widgets/connection_banner.h"
#include "toolkit/widgets/toast_host.h"

using namespace Qt::StringLiterals;
using toolkit::MessageKind;

namespace {

using Toasts = shell_test::AppFixture;

TEST_F(Toasts, KindComesFromMsgTypeWithSuccessForAnythingElse)
{
    start();
    // Matching is case-sensitive. Only the four exact lowercase names map to their kind, and
    // "Error", "fatal" or an empty type all give Success.
    const struct {
        QString msgType;
        MessageKind kind;
    } cases[] = {{u"success"_s, MessageKind::Success}, {u"error"_s, MessageKind::Error},
                 {u"warning"_s, MessageKind::Warning}, {u"info"_s, MessageKind::Info},
                 {u"Error"_s, MessageKind::Success},   {u"fatal"_s, MessageKind::Success},
                 {QString(), MessageKind::Success}};
    for (const auto &c : cases) {
        // Each call adds a new toast to the same host, so all eight are open when the clock is
        // advanced.
        toolkit::Toast *toast =
            common_widgets::myMaterialBanner(root->context().toasts, {{u"message"_s, u"Saved"_s}}, c.msgType);
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->kind(), c.kind) << c.msgType.toStdString();
        EXPECT_EQ(toast->text(), u"Saved"_s);
    }
    // Called without a message type, the helper also yields Success.
    EXPECT_EQ(common_widgets::myMaterialBanner(root->context().toasts, {{u"message"_s, u"x"_s}})->kind(),
              MessageKind::Success);

    // All of them close 5 s after they appeared.
    fakes.clock.advance(5000);
    // Advancing the clock by 5000 ms closes all eight toasts at once.
    EXPECT_TRUE(root->context().toasts->toasts().isEmpty());
}

TEST(ToastMessageText, AnyMessageValueIsShownInItsTextForm)
{
    // Strings pass through unchanged, while numbers and booleans take their text form. Lists and
    // maps become compact JSON, and an invalid QVariant becomes "null".
    const struct {
        QVariant message;
        QString text;
    } cases[] = {
        {u"Data Saved"_s, u"Data Saved"_s},
        {42, u"42"_s},
        {1.5, u"1.5"_s},
        {true, u"true"_s},
        {QVariantList{1, u"a"_s}, uR"([1,"a"])"_s},
        {QVariantMap{{u"code"_s, 7}}, uR"({"code":7})"_s},
        {QVariant(), u"null"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(common_widgets::messageText(c.message), c.text);
}

TEST_F(Toasts, ConnectionBannerNamesTheKindAndHidesAfterTwoSeconds)
{
    start();
    toolkit::Banner *banner = common_widgets::networkFoundBanner(root->context().banner, u"Wifi"_s);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->message(), u"You are Connected to Wifi"_s);
    EXPECT_EQ(root->context().banner->current(), banner);

    // 1999 ms keeps the banner and one more millisecond hides it, so it closes at exactly 2000 ms.
    fakes.clock.advance(1999);
    EXPECT_NE(root->context().banner->current(), nullptr);
    fakes.clock.advance(1);
    EXPECT_EQ(root->context().banner->current(), nullptr);
}

TEST_F(Toasts, TheGlobalSnackBarKeepsItsTitleApartAndCloses3sLater)
{
    start();
    GlobalUiAdapter ui(&root->context());
    // The third argument is the duration in milliseconds. The checks below close the snack bar at
    // exactly 3000 ms.
    ui.showSnackBar(u"Network Error"_s, u"Failed to get Network Status"_s, 3000);
    const QList<toolkit::Toast *> shown = root->context().toasts->toasts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->title(), u"Network Error"_s);
    EXPECT_EQ(shown[0]->text(), u"Failed to get Network Status"_s);
    EXPECT_EQ(shown[0]->objectName(), u"snackBar"_s);

    fakes.clock.advance(2999);
    EXPECT_EQ(root->context().toasts->toasts().size(), 1);
    fakes.clock.advance(1);
    EXPECT_TRUE(root->context().toasts->toasts().isEmpty());
}

// A notice of one line (a copy's "SKU Copied") is a snack bar of its bold title alone: no empty second line and no
// kind's symbol, unlike an info toast.
TEST_F(Toasts, ASnackBarWithoutAMessageShowsItsTitleAlone)
{
    start();
    GlobalUiAdapter ui(&root->context());
    // An empty message hides the text label and leaves only the bold title.
    ui.showSnackBar(u"SKU Copied"_s, QString(), 3000);
    const QList<toolkit::Toast *> shown = root->context().toasts->toasts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->objectName(), u"snackBar"_s);
    auto *title = shown[0]->findChild<QLabel *>(u"snackBarTitle"_s);
    auto *text = shown[0]->findChild<QLabel *>(u"toastText"_s);
    ASSERT_TRUE(title && text);
    EXPECT_FALSE(title->isHidden());
    EXPECT_EQ(title->text(), u"SKU Copied"_s);
    EXPECT_TRUE(title->font().bold());
    EXPECT_TRUE(text->isHidden()) << "no empty line under the title";
}

TEST(ToastsWithoutApplication, ShowNothing)
{
    // No fixture is started, so these calls run without the application.
    EXPECT_EQ(common_widgets::myMaterialBanner(nullptr, {{u"message"_s, u"x"_s}}), nullptr);
    EXPECT_EQ(common_widgets::networkFoundBanner(nullptr, u"Wifi"_s), nullptr);
    EXPECT_EQ(common_widgets::contextSnackBar(nullptr, u"t"_s, u"m"_s, 3000), nullptr);
}

} // namespace
