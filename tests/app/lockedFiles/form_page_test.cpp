/*
 * Tests the form page that a screen opens over its list. Each test pushes a CommonAreaView onto a
 * navigator whose bottom route is "/list", and the view gets its CommonAreaController from the
 * registry, either through CommonAreaController::arguments or through form_page::open. The checks
 * cover the title and delete button for each mode, a Save button driven by the global busy flag,
 * the delete confirmation dialog, leaving by the arrow or Escape, and closing. The fixture's
 * counters, pendingDelete and field are shared by its helpers and tests, so each test reads them
 * after the page's buttons run the callbacks.
 */
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "dynamicFiles/commonArea/views/common_area_view.h"
#include "lists_support.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/kit/form_page.h"
#include "testlib/page_fixture.h"
#include "toolkit/navigation/app_bar.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/navigation/navigator.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/progress_button.h"

using namespace Qt::StringLiterals;

namespace {

// A navigator with a list screen at the bottom, the registry that gives the form page its controller, and a global
// controller that is never started.
class FormPageTest : public testlib::PageTest {
protected:
    // Declared before global because members are built in declaration order, and global's
    // initializer takes this clock's address.
    toolkit::FakeClock clock;
    // The lambda runs at once, so the idle seams can get the fake clock inside a member
    // initializer.
    GlobalController global{[this] {
        GlobalControllerSeams seams = idleSeams();
        seams.services.clock = &clock;
        return seams;
    }()};
    // These count how many times the save and delete callbacks ran, so a test can prove that a
    // press did something or did nothing.
    int saves = 0;
    int deletes = 0;
    // Holds the done callback of a tracked delete, so a test can end that delete exactly when it
    // wants to.
    std::function<void()> pendingDelete;
    // The builder sets this pointer. QPointer turns null when the line edit is destroyed with its
    // page, so it never points at a dead widget.
    QPointer<QLineEdit> field;

    // The list route is shown first so that going back or closing has a page to return to, and
    // routeNames always starts with "/list".
    void SetUp() override
    {
        // The registry builds the controller only when find first asks for it. Its context and
        // global come from the fixture, and it has no API environment.
        registry->lazyPut<CommonAreaController>([this] {
            return new CommonAreaController(AppDeps{&context, nullptr, &global});
        });
        showOver(u"/list"_s);
    }

    // The page calls this builder to make its cells. Each call makes a new "name" line edit inside
    // a OnePart and records it in field.
    CommonAreaController::FieldsBuilder fields()
    {
        return [this] {
            auto *edit = new QLineEdit;
            edit->setObjectName(u"name"_s);
            field = edit;
            return QList<QWidget *>{new OnePart(edit)};
        };
    }

    // Pushes "/common-area" with arguments for the mode and then settles. qobject_cast returns
    // null if the top page is not a CommonAreaView.
    CommonAreaView *open(const QString &mode, bool showDelete, bool trackedDelete = true)
    {
        const auto save = [this] { ++saves; };
        QVariantMap arguments;
        if (trackedDelete) {
            // A tracked delete gets a done callback and keeps running until pendingDelete is
            // called.
            arguments =
                CommonAreaController::arguments(u"Member"_s, mode, fields(), save,
                                                CommonAreaController::TrackedAction([this](std::function<void()> done) {
                                                    ++deletes;
                                                    pendingDelete = std::move(done);
                                                }),
                                                showDelete);
        } else {
            // The shared delete helper's way: busy while its request runs.
            arguments = CommonAreaController::arguments(u"Member"_s, mode, fields(), save,
                                                        CommonAreaController::FormAction([this] {
                                                            ++deletes;
                                                            // This delete only raises the shared busy flag, the
                                                            // way the shared helper does, so it ends only when
                                                            // that flag is cleared.
                                                            global.isProcessing.set(true);
                                                        }),
                                                        showDelete);
        }
        navigator->push(
            u"/common-area"_s, [this] { return new CommonAreaView(registry->find<CommonAreaController>()); },
            arguments);
        // Lets the queued push and layout finish before the caller reads the page.
        settle();
        return qobject_cast<CommonAreaView *>(navigator->currentPage());
    }

    // Settles first so a dialog opened by the delete button exists. A null result shows that no
    // confirmation is open.
    QMessageBox *confirmation(CommonAreaView *view)
    {
        settle();
        return view->findChild<QMessageBox *>(u"deleteConfirmation"_s);
    }

    // Presses delete, checks the dialog's fixed texts, then clicks the button with the given
    // object name. An ASSERT here returns from this helper only, not from the test.
    void confirm(CommonAreaView *view, const QString &button)
    {
        view->deleteButton()->click();
        QMessageBox *box = confirmation(view);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), u"Are you sure?");
        EXPECT_EQ(box->informativeText(), u"You won't be able to revert this!");
        EXPECT_EQ(box->windowTitle(), u"Are you sure?");
        box->findChild<QPushButton *>(button)->click();
        settle();
    }
};

// Only the exact text "EDIT" counts as edit mode: "VIEW" and lowercase "edit" get the New title.
// The delete button appears only in edit mode when showDelete is true.
TEST_F(FormPageTest, TitleAndDeleteButtonFollowModeAndShowDelete)
{
    struct Case {
        const char *mode;
        bool showDelete;
        const char16_t *title;
        bool deleteShown;
    };
    const Case cases[] = {
        {"NEW", true, u"New Member", false},  {"NEW", false, u"New Member", false},
        {"EDIT", true, u"Edit Member", true}, {"EDIT", false, u"Edit Member", false},
        {"VIEW", true, u"New Member", false}, {"edit", true, u"New Member", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        CommonAreaView *view = open(QString::fromUtf8(c.mode), c.showDelete);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->titleLabel()->text(), QString::fromUtf16(c.title));
        ASSERT_EQ(view->deleteButton() != nullptr, c.deleteShown);
        if (c.deleteShown) {
            EXPECT_EQ(view->deleteButton()->toolTip(), u"Delete Data");
        }
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(view->form()->isAncestorOf(field));
        // Going back after each case means the next page opens over the list alone.
        navigator->back();
        settle();
    }
}

TEST_F(FormPageTest, OpeningMakesSaveUsableAndSaveCommitsTheFocusedFieldFirst)
{
    // The busy flag is raised before opening so the test can show that opening clears it.
    global.isProcessing.set(true);
    global.buttonState.set(ButtonState::Success);
    // Kept so the test can prove that opening gives the shared form a new key.
    const quint64 keyBefore = global.sharedFormKey;
    CommonAreaView *view = open(u"NEW"_s, false);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(global.sharedFormKey, keyBefore);
    EXPECT_EQ(toolkit::formForKey(global.sharedFormKey), view->form()) << "the save helpers reach this form";
    EXPECT_FALSE(global.isProcessing.value());
    toolkit::ProgressButton *save = view->saveButton();
    EXPECT_TRUE(save->acceptsPresses());
    EXPECT_FALSE(save->look().busy);
    EXPECT_FALSE(save->look().icon.isNull()) << "the save symbol";
    EXPECT_TRUE(save->look().text.isEmpty());
    EXPECT_EQ(save->look().iconSize, 34);
    EXPECT_TRUE(save->toolTip().startsWith(u"Save"_s));

    field->setFocus();
    // It starts true, so it reads false only if the trigger ran after focus had left the field.
    bool focusedDuringSave = true;
    view->controller()->saveButtonTrigger = [&] {
        ++saves;
        focusedDuringSave = field->hasFocus();
    };
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(focusedDuringSave);

    // While a save runs the button is busy and takes no press.
    global.isProcessing.set(true);
    EXPECT_TRUE(save->look().busy);
    EXPECT_FALSE(save->acceptsPresses());
    QTest::mouseClick(save, Qt::LeftButton);
    // A direct call is refused while busy, just like a press, so saves stays 1.
    view->controller()->commonButtonClick();
    EXPECT_EQ(saves, 1);
    global.isProcessing.set(false);
    EXPECT_FALSE(save->look().busy);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(saves, 2);
}

// Given a module whose save fails (its error path calls the shared fail helper and clears the busy flag), the Save
// button follows the busy flag alone: it is ready again at once, showing its symbol, and the next press saves.
TEST_F(FormPageTest, AFailedSaveLeavesSaveReadyAtOnce)
{
    CommonAreaView *view = open(u"NEW"_s, false);
    ASSERT_NE(view, nullptr);
    // Copies a failing module: it raises the busy flag, reports the failure through the shared
    // helper, then clears the flag.
    view->controller()->saveButtonTrigger = [this] {
        ++saves;
        global.isProcessing.set(true);
        common_utils::apiFailButtonWork(&global, u"Save"_s);
        global.isProcessing.set(false);
    };
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    ASSERT_EQ(saves, 1);
    EXPECT_TRUE(view->saveButton()->acceptsPresses());
    EXPECT_FALSE(view->saveButton()->look().icon.isNull());
    EXPECT_TRUE(view->saveButton()->look().text.isEmpty());

    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    EXPECT_EQ(saves, 2);
}

// The Cancel button, Return and Escape must each close the dialog without calling the delete.
TEST_F(FormPageTest, CancellingTheConfirmationDeletesNothing)
{
    CommonAreaView *view = open(u"EDIT"_s, true);
    ASSERT_NE(view, nullptr);
    confirm(view, u"confirmCancel"_s);
    EXPECT_EQ(deletes, 0);
    EXPECT_EQ(navigator->currentPage(), view);

    // Enter and Escape answer "Cancel" too.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        view->deleteButton()->click();
        QMessageBox *box = confirmation(view);
        ASSERT_NE(box, nullptr);
        // Cancel is both the default and the escape button, which is why Return and Escape both
        // cancel.
        EXPECT_EQ(box->defaultButton(), box->findChild<QPushButton *>(u"confirmCancel"_s));
        EXPECT_EQ(box->escapeButton(), box->findChild<QPushButton *>(u"confirmCancel"_s));
        QTest::keyClick(box, key);
        settle();
        EXPECT_EQ(deletes, 0) << key;
        EXPECT_EQ(confirmation(view), nullptr);
    }
}

TEST_F(FormPageTest, TheBackArrowAndEscapeLeaveThePageWithoutSaving)
{
    // The window must be active for the Escape key click to reach the focused field.
    navigator->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(navigator.get()));
    for (const bool byKey : {false, true}) {
        CommonAreaView *view = open(u"EDIT"_s, true);
        ASSERT_NE(view, nullptr);
        auto *bar = view->findChild<toolkit::AppBar *>(u"formTopBar"_s);
        ASSERT_NE(bar, nullptr);
        auto *arrow = qobject_cast<QToolButton *>(bar->leading());
        ASSERT_NE(arrow, nullptr) << "the arrow on the left of the title";
        EXPECT_EQ(arrow->objectName(), u"backButton");
        // The arrow sits left of the title and the delete button sits right of it, compared in the
        // bar's coordinates.
        EXPECT_LT(arrow->mapTo(bar, QPoint()).x(), view->titleLabel()->mapTo(bar, QPoint()).x());
        EXPECT_GT(view->deleteButton()->mapTo(bar, QPoint()).x(), view->titleLabel()->mapTo(bar, QPoint()).x());
        // Typed text must be thrown away: leaving the page never calls save.
        field->setText(u"typed"_s);
        if (byKey)
            QTest::keyClick(field, Qt::Key_Escape);
        else
            arrow->click();
        settle();
        EXPECT_EQ(navigator->routeNames(), QStringList{u"/list"_s});
        EXPECT_EQ(saves, 0);
    }
}

// While a tracked delete runs, isDeleting is true and the button is disabled. Calling
// pendingDelete ends the delete and allows a second one.
TEST_F(FormPageTest, ASecondDeleteWaitsForTheFirstToEnd)
{
    CommonAreaView *view = open(u"EDIT"_s, true);
    ASSERT_NE(view, nullptr);
    confirm(view, u"confirmDelete"_s);
    EXPECT_EQ(deletes, 1);
    EXPECT_TRUE(view->controller()->isDeleting.value());
    EXPECT_FALSE(view->deleteButton()->isEnabled());

    // Neither the button nor a direct call starts another one meanwhile.
    view->deleteButton()->click();
    EXPECT_EQ(confirmation(view), nullptr);
    // A direct call is refused as well, so deletes stays 1.
    view->controller()->runDelete();
    EXPECT_EQ(deletes, 1);

    pendingDelete();
    EXPECT_FALSE(view->controller()->isDeleting.value());
    EXPECT_TRUE(view->deleteButton()->isEnabled());
    confirm(view, u"confirmDelete"_s);
    EXPECT_EQ(deletes, 2);
}

// A delete that only set the busy flag is still running while the flag is up, and the Save button
// shows busy too.
TEST_F(FormPageTest, ADeleteThatOnlySetsTheBusyFlagEndsWhenTheFlagClears)
{
    CommonAreaView *view = open(u"EDIT"_s, true, /*trackedDelete=*/false);
    ASSERT_NE(view, nullptr);
    confirm(view, u"confirmDelete"_s);
    EXPECT_EQ(deletes, 1);
    EXPECT_TRUE(view->controller()->isDeleting.value());
    EXPECT_TRUE(view->saveButton()->look().busy);
    view->controller()->runDelete();
    EXPECT_EQ(deletes, 1);

    global.isProcessing.set(false);
    EXPECT_FALSE(view->controller()->isDeleting.value());
    EXPECT_TRUE(view->deleteButton()->isEnabled());
}

// closePage removes only its own route. While "/print" is above it, nothing changes. Once it is on
// top, it pops and its controller is destroyed, which the QPointer shows.
TEST_F(FormPageTest, ClosingClosesOnlyTheFormPage)
{
    CommonAreaView *view = open(u"EDIT"_s, true);
    ASSERT_NE(view, nullptr);
    QPointer<CommonAreaController> controller = view->controller();

    // Another page over the form: closing the form page leaves both where they are.
    navigator->push(u"/print"_s, [] { return new QWidget; });
    settle();
    controller->closePage();
    settle();
    EXPECT_EQ(navigator->routeNames(), (QStringList{u"/list"_s, u"/common-area"_s, u"/print"_s}));

    navigator->back();
    settle();
    controller->closePage();
    settle();
    EXPECT_EQ(navigator->routeNames(), QStringList{u"/list"_s});
    EXPECT_EQ(controller, nullptr) << "disposed with its page";

    // A delete that ends after its page has gone touches nothing.
    pendingDelete = {};
}

// Without arguments the page pops itself, and the registry keeps no controller.
TEST_F(FormPageTest, APageOpenedWithoutArgumentsClosesItself)
{
    navigator->push(u"/common-area"_s, [this] { return new CommonAreaView(registry->find<CommonAreaController>()); });
    settle();
    EXPECT_EQ(navigator->routeNames(), QStringList{u"/list"_s});
    EXPECT_EQ(registry->existing<CommonAreaController>(), nullptr);
}

// Given a screen's form (title, mode, delete or none, read-only or not), form_page::open pushes the form page as the
// form asks (Close instead of Save when read-only), sliding up over the list, and hands back the handle of that page,
// which closes it and then reads closed.
TEST_F(FormPageTest, OpeningAFormShowsItAsAskedAndItsHandleClosesIt)
{
    struct Case {
        const char *name;
        FormMode mode;
        bool withDelete;
        bool readOnly;
        const char16_t *title;
        bool deleteShown;
    };
    const Case cases[] = {
        {"new", FormMode::New, false, false, u"New Member", false},
        {"new with a delete", FormMode::New, true, false, u"New Member", false},
        {"edit", FormMode::Edit, false, false, u"Edit Member", false},
        {"edit with a delete", FormMode::Edit, true, false, u"Edit Member", true},
        {"read-only", FormMode::Edit, false, true, u"Edit Member", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The mode decides the title. A delete button appears only in Edit mode with onDelete set,
        // and readOnly swaps Save for Close.
        form_page::FormPage page;
        page.title = u"Member"_s;
        page.mode = c.mode;
        page.cells = fields();
        page.onSave = [this] { ++saves; };
        if (c.withDelete)
            page.onDelete = [this](std::function<void()> done) {
                ++deletes;
                done();
            };
        page.readOnly = c.readOnly;
        const form_page::Handle handle = form_page::open(&context, std::move(page));
        settle();
        ASSERT_TRUE(handle.isOpen());
        auto *view = qobject_cast<CommonAreaView *>(navigator->currentPage());
        ASSERT_NE(view, nullptr);
        // The page is still sliding up when checked, so its y is still below the top.
        EXPECT_TRUE(navigator->isSliding());
        EXPECT_GT(view->y(), 0);
        EXPECT_EQ(view->titleLabel()->text(), QString::fromUtf16(c.title));
        EXPECT_EQ(view->deleteButton() != nullptr, c.deleteShown);
        EXPECT_EQ(view->closeButton() != nullptr, c.readOnly);
        EXPECT_EQ(view->saveButton() == nullptr, c.readOnly);
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(view->form()->isAncestorOf(field));

        // The handle reads closed after its page is gone, and a second close has no effect.
        handle.close();
        settle();
        EXPECT_FALSE(handle.isOpen());
        EXPECT_EQ(navigator->routeNames(), QStringList{u"/list"_s});
        // Closing again touches nothing.
        handle.close();
    }
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(deletes, 0);
}

// Given no running application (no navigator), nothing opens and the handle reads closed.
TEST(FormPageOpen, NothingOpensWithoutANavigator)
{
    const form_page::Handle handle = form_page::open(nullptr, {u"Member"_s, FormMode::New, {}, [] {}, {}, false});
    EXPECT_FALSE(handle.isOpen());
    handle.close();
}

} // namespace
