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

// A screen whose edits go by the form's reference alone, or not.
class EditableFormModule : public FormModule {
public:
    bool editsByReference = false;

    bool editSavedRecord(int, const QString &savedId) override
    {
        if (!editsByReference)
            return false;
        formEditReference.set(savedId);
        return true;
    }
};

// Given a form whose Save got no readable answer and was saved again with changes, when the answer says the earlier
// Save was stored without them, then the form stays open with the changes as the edit of the saved record where the
// screen allows it (an edit form stays its record's edit), and otherwise closes and says where to make them.
TEST_F(SaveGuardFormTest, AFormSavedEarlierWithoutItsChangesStaysOpenAsTheEditOfTheSavedRecordWhereItCan)
{
    const QString stays = QStringLiteral(
        "toast success: Already saved, without the changes made since: Color Added Successfully. Your changes are "
        "still in the form: Save makes them an edit of it.");
    const QString closes = QStringLiteral("toast success: Already saved, without the changes made since: Color Added "
                                          "Successfully. Open it from the list to make your changes.");
    const struct {
        const char *name;
        QString reference; // the form's record before the answer: "0" for an add form
        bool editsByReference;
        QByteArray firstAnswer;
        int closed;
        int turnedToEdit;
        QString referenceAfter;
        QString shown;
    } cases[] = {
        {"an edit form stays its record's edit", QStringLiteral("r-9"), false,
         R"({"message":"Color Added Successfully","data":{"_id":"r-9"}})", 0, 0, QStringLiteral("r-9"), stays},
        {"an add form goes on as the saved record's edit", QStringLiteral("0"), true,
         R"({"message":"Color Added Successfully","data":{"_id":"c-1"}})", 0, 1, QStringLiteral("c-1"), stays},
        {"an add form of a screen that cannot edit it so closes", QStringLiteral("0"), false,
         R"({"message":"Color Added Successfully","data":{"_id":"c-1"}})", 1, 0, QStringLiteral("0"), closes},
        {"an answer naming no record closes the add form", QStringLiteral("0"), true,
         R"({"message":"Color Added Successfully","data":{}})", 1, 0, QStringLiteral("0"), closes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditableFormModule screen;
        screen.editsByReference = c.editsByReference;
        screen.formEditReference.set(c.reference);
        int closed = 0;
        int turned = 0;
        QObject::connect(&screen, &ModuleController::formFinished, [&closed] { ++closed; });
        QObject::connect(&screen, &ModuleController::formTurnedToEdit, [&turned] { ++turned; });
        ui.shown.clear();
        SaveGuard guard(global.get());
        ASSERT_TRUE(guard.begin());
        guard.formSaved(
            &screen, 0,
            ApiReply(200, c.firstAnswer,
                     QStringLiteral("Already saved, without the changes made since: Color Added Successfully"),
                     ApiReply::Send::EarlierOtherValues));
        EXPECT_FALSE(guard.isRunning());
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(turned, c.turnedToEdit);
        EXPECT_EQ(screen.formEditReference(), c.referenceAfter);
        EXPECT_EQ(ui.shown, QStringList{c.shown});
        EXPECT_EQ(screen.calls, QStringList{QStringLiteral("fetch1 server")}) << "the list shows the record saved";
    }
}

} // namespace
