#include "forms_support.h"

#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/actions/form_opening.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/values/module_kinds.h"
#include "modules/loginControls/controllers/login_controls_controller.h"
#include "modules/modelBrand/controllers/model_brand_controller.h"
#include "modules/purchaseSecond/controllers/purchase_second_controller.h"
#include "modules/saleSecond/controllers/sale_second_controller.h"
#include "modules/stockAudit/controllers/stock_audit_controller.h"

#include <gtest/gtest.h>

#include <functional>

#include "testlib/qt_printers.h"

// The steps of opening a record's form with a picture (lockedFiles/actions/form_opening.h) and the copy of a row's text
// with its notice (lockedFiles/actions/clipboard_notice.h), on a module of two tabs with the global controller; the
// right checked before a form opens, on the screens that open their forms through it.

namespace {

using namespace Qt::StringLiterals;

class FormOpeningTest : public FormsTest {};

// A staff member's activity controls and whether a form of `mode` opens under them.
struct FormRight {
    const char *name;
    nlohmann::ordered_json controls;
    FormMode mode;
    bool opens;
};

// Given the staff member's rights, a form may open with the right of its mode; the picture slot is emptied first
// either way, and nothing opens without a module or a global controller.
TEST_F(FormOpeningTest, MayOpenWithTheRightOfTheMode)
{
    const FormRight cases[] = {
        {"add, no controls", nlohmann::ordered_json::object(), FormMode::New, true},
        {"add refused", {{"add_data", false}}, FormMode::New, false},
        {"add with edit refused", {{"edit_data", false}}, FormMode::New, true},
        {"edit, no controls", nlohmann::ordered_json::object(), FormMode::Edit, true},
        {"edit refused", {{"edit_data", false}}, FormMode::Edit, false},
        {"edit with add refused", {{"add_data", false}}, FormMode::Edit, true},
    };
    for (const FormRight &c : cases) {
        SCOPED_TRACE(c.name);
        signInWith(c.controls);
        module->firstImageName = u"old.png"_s;
        module->isFileSelected.set(true);
        EXPECT_EQ(form_opening::mayOpen(module.get(), global.get(), c.mode), c.opens);
        EXPECT_TRUE(module->firstImageName.isEmpty());
        EXPECT_FALSE(module->isFileSelected.value());
    }
    EXPECT_FALSE(form_opening::mayOpen(nullptr, global.get(), FormMode::New));
    EXPECT_FALSE(form_opening::mayOpen(module.get(), nullptr, FormMode::New));
}

// Given the record's stored picture, an edit keeps the record's reference and fills the slot with a stored picture
// only ("" and "null" are none); an add starts at the reference "0".
TEST_F(FormOpeningTest, EditKeepsTheRecordAndItsPictureAddStartsAtZero)
{
    struct Case {
        const char16_t *picture;
        const char16_t *slot;
        bool selected;
    };
    signInWith(nlohmann::ordered_json::object());
    for (const Case c : {Case{u"m1.jpg", u"m1.jpg", true}, Case{u"", u"", false}, Case{u"null", u"", false}}) {
        ASSERT_TRUE(form_opening::mayOpen(module.get(), global.get(), FormMode::Edit));
        form_opening::editRecord(module.get(), u"rec7"_s, QString::fromUtf16(c.picture));
        EXPECT_EQ(module->formEditReference.value(), u"rec7"_s);
        EXPECT_EQ(module->firstImageName, QString::fromUtf16(c.slot));
        EXPECT_EQ(module->isFileSelected.value(), c.selected);
    }
    form_opening::addRecord(module.get());
    EXPECT_EQ(module->formEditReference.value(), u"0"_s);
}

// A screen's controller over the fixture's global controller and loopback environment, not started.
using MakeScreen = std::function<std::unique_ptr<ModuleController>(const AppDeps &deps)>;

template <class Screen>
std::unique_ptr<ModuleController> formRightsScreen(const AppDeps &deps)
{
    return std::make_unique<Screen>(deps);
}

// Given the staff member's rights, when a screen is asked for the add or edit form of its tab, then the form opens
// with the right of its mode, and a refused right opens nothing and warns "Limited Access!" before anything else.
TEST_F(FormOpeningTest, EveryScreenChecksTheRightOfTheModeBeforeItsFormOpens)
{
    struct Screen {
        const char *name;
        MakeScreen make;
        int tab;
    };
    const Screen screens[] = {
        {"models", formRightsScreen<ModelBrandController>, 0},
        {"brands", formRightsScreen<ModelBrandController>, 1},
        {"pre-owned purchase", formRightsScreen<PurchaseSecondController>, 0},
        {"pre-owned sale", formRightsScreen<SaleSecondController>, 0},
        {"pre-owned hold", formRightsScreen<SaleSecondController>, 1},
        {"stock audit", formRightsScreen<StockAuditController>, 0},
        {"staff", formRightsScreen<LoginControlsController>, 0},
    };
    const FormRight rights[] = {
        {"add granted", nlohmann::ordered_json::object(), FormMode::New, true},
        {"add granted, edit refused", {{"edit_data", false}}, FormMode::New, true},
        {"add refused", {{"add_data", false}}, FormMode::New, false},
        {"edit refused", {{"edit_data", false}}, FormMode::Edit, false},
    };
    const QStringList refusal{u"toast warning: Limited Access!"_s};
    for (const Screen &screen : screens) {
        for (const FormRight &right : rights) {
            SCOPED_TRACE(std::string(screen.name) + ", " + right.name);
            signInWith(right.controls);
            std::unique_ptr<ModuleController> controller = screen.make(AppDeps{nullptr, env.get(), global.get()});
            controller->setApiEnvironment(env.get());
            controller->selectedTab.set(screen.tab);
            int opened = 0;
            QObject::connect(controller.get(), &ModuleController::formRequested, controller.get(),
                             [&opened](int, FormMode) { ++opened; });
            ui.shown.clear();
            common_utils::prepareInputForm(controller.get(), right.mode, u"rec-1"_s);
            EXPECT_EQ(opened, right.opens ? 1 : 0);
            EXPECT_EQ(ui.shown, right.opens ? QStringList() : refusal);
        }
    }
    EXPECT_FALSE(form_opening::rightGranted(nullptr, FormMode::New)) << "no global controller, no form";
}

// Given a row's text, the copy puts it on the clipboard at once and, 100 ms later, shows its notice as a snack bar
// (not a toast); a row gone before then says nothing; without a global controller nothing is copied.
TEST_F(FormOpeningTest, CopyPutsTheTextOnTheClipboardAndItsSnackBarFollows100msLater)
{
    const struct {
        QString text;
        QString notice;
    } copies[] = {
        {u"SKU-0042"_s, u"SKU Copied"_s}, {u"Asha Rao"_s, u"Name Copied"_s}, {u"9876543210"_s, u"Contact Copied"_s}};
    for (const auto &c : copies) {
        SCOPED_TRACE(c.notice.toStdString());
        ui.shown.clear();
        QObject row;
        copyWithNotice(global.get(), &row, c.text, c.notice);
        EXPECT_EQ(fakes.clipboard.text(), c.text);
        fakes.clock.advance(copyNoticeDelayMs - 1);
        EXPECT_TRUE(ui.shown.isEmpty());
        fakes.clock.advance(1);
        EXPECT_EQ(ui.shown, QStringList{u"snack "_s + c.notice + u":  (3000 ms)"_s});
    }

    ui.shown.clear();
    {
        QObject row;
        copyWithNotice(global.get(), &row, u"SKU-7"_s, u"SKU Copied"_s);
    }
    fakes.clock.advance(copyNoticeDelayMs);
    EXPECT_EQ(fakes.clipboard.text(), u"SKU-7"_s);
    EXPECT_TRUE(ui.shown.isEmpty()) << "the row that copied is gone";

    QObject row;
    copyWithNotice(nullptr, &row, u"other"_s, u"Copied"_s);
    fakes.clock.advance(copyNoticeDelayMs);
    EXPECT_EQ(fakes.clipboard.text(), u"SKU-7"_s);
    EXPECT_TRUE(ui.shown.isEmpty());
}

} // namespace
