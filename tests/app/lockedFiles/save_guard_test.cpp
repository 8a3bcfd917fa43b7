// The save guard of the module kit: one save at a time, the busy flag and the button state on the global controller.
#include "forms_support.h"

#include <gtest/gtest.h>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/requests/save_guard.h"
#include "toolkit/services.h"

namespace {

TEST(SaveGuard, OneSaveAtATimeAndAFailureShowsOnTheButtonForTwoSeconds)
{
    toolkit::FakeServices fakes;
    GlobalControllerSeams seams;
    seams.services = fakes.services();
    GlobalController global(seams);
    global.isProcessing.set(false);

    SaveGuard guard(&global);
    ASSERT_TRUE(guard.begin());
    EXPECT_TRUE(global.isProcessing());
    EXPECT_FALSE(guard.begin()) << "a second press while the first save runs";
    guard.failed();
    EXPECT_FALSE(global.isProcessing());
    EXPECT_EQ(global.buttonState(), ButtonState::Fail);
    fakes.clock.advance(2000);
    EXPECT_EQ(global.buttonState(), ButtonState::Idle);

    ASSERT_TRUE(guard.begin());
    guard.succeeded();
    EXPECT_FALSE(guard.isRunning());
    EXPECT_FALSE(global.isProcessing());
}

class SaveGuardFormTest : public FormsTest {};

// Given a form's save running, when its reply comes, then the guard is done, the form closes unless the screen keeps
// it, the server's message shows as a success and the tab starts over with the reason asked for.
TEST_F(SaveGuardFormTest, ASavedFormEndsTheSaveShowsTheMessageAndStartsTheTabOver)
{
    using After = SaveGuard::FormAfterSave;
    struct Case {
        const char *name;
        int tab;
        QString reason;
        After after;
        int closed;
        QString fetched;
    };
    const Case cases[] = {
        {"closes", 0, QStringLiteral("server"), After::Close, 1, QStringLiteral("fetch1 server")},
        {"another tab and reason", 1, QStringLiteral("Server"), After::Close, 1, QStringLiteral("fetch2 Server")},
        {"a newer form stays open", 0, QStringLiteral("server"), After::StaysOpen, 0, QStringLiteral("fetch1 server")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SaveGuard guard(global.get());
        ASSERT_TRUE(guard.begin());
        int closed = 0;
        const QMetaObject::Connection counting =
            QObject::connect(module.get(), &ModuleController::formFinished, [&closed] { ++closed; });
        // The tab is not loading (a start-over asked while it loads waits for that load to end).
        module->tab(c.tab).isLoading->set(false);
        module->calls.clear();
        ui.shown.clear();
        guard.formSaved(module.get(), c.tab, ApiReply(200, {}, QStringLiteral("Saved")), c.reason, c.after);
        QObject::disconnect(counting);
        EXPECT_FALSE(guard.isRunning());
        EXPECT_FALSE(global->isProcessing());
        EXPECT_EQ(global->buttonState(), ButtonState::Idle);
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(ui.shown, QStringList{QStringLiteral("toast success: Saved")});
        EXPECT_EQ(module->calls, QStringList{c.fetched});
    }
}

} // namespace
