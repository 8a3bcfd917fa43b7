/*
 * Test support for tabbed form modules. FormModule overrides the form, save and fetch hooks and
 * appends one text entry to calls for each hook that runs, so a test can check which hooks the
 * shared tab helpers reached and in what order. FormsTest builds a GlobalController from seams(),
 * and a FormModule wired to the fixture's API environment. signInWith then gives the controller a
 * staff member with the given activity controls.
 */
#pragma once

#include "testlib/frame_support.h"

#include "dataModels/single_type.h"
#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_handler.h"

#include <QStringList>

#include <memory>

// A module with two tabs that records what the shared helpers ask of it.
class FormModule : public TabbedModuleController<SingleValue, SingleValue> {
public:
    QStringList calls;

    explicit FormModule(const AppDeps &deps = {})
        : TabbedModuleController(deps)
    {
        fetchTab1 = {{"useModel", "SingleValue"}, {"useMessage", "Colors"}};
        fetchTab2 = {{"useModel", "ProductType"}, {"useSort", "typeName"}, {"useMessage", "Types"}};
    }

    void myFormTab1(FormMode mode, const QString &reference) override
    {
        record(u"form1", formModeName(mode), reference);
    }
    void myFormTab2(FormMode mode, const QString &reference) override
    {
        record(u"form2", formModeName(mode), reference);
    }
    void myFormTab3(FormMode mode, const QString &reference) override
    {
        record(u"form3", formModeName(mode), reference);
    }
    void saveFormData1() override { calls << QStringLiteral("save1"); }
    void saveFormData2() override { calls << QStringLiteral("save2"); }
    void saveFormData() override { calls << QStringLiteral("save"); }
    // Fetch entries carry the reason after one space: a reason of "refresh" gives "fetch1
    // refresh".
    void fetchDataTab1(const QString &reason) override { calls << QStringLiteral("fetch1 ") + reason; }
    void fetchDataTab2(const QString &reason) override { calls << QStringLiteral("fetch2 ") + reason; }

private:
    void record(const char16_t *name, const QString &mode, const QString &reference)
    {
        // Example: record(u"form1", "edit", "r1") while formEditReference holds "r9" gives "form1
        // edit r1 ref=r9". The ref part reports what formEditReference held at the call, not the
        // reference argument.
        calls << QStringLiteral("%1 %2 %3 ref=%4")
                     .arg(QString::fromUtf16(name), mode, reference, formEditReference.value());
    }
};

// The frame test fixture with a global controller (not started: no loads) and a module on the loopback server.
class FormsTest : public FrameTest {
protected:
    std::unique_ptr<GlobalController> global;
    std::unique_ptr<FormModule> module;

    void SetUp() override
    {
        FrameTest::SetUp();
        global = std::make_unique<GlobalController>(seams());
        module = std::make_unique<FormModule>();
        module->setApiEnvironment(env.get());
        // The payload's _id, staff1, is the same id that signInWith gives its staff member.
        token = tokenWithPayload(R"({"_id":"staff1","newDbName":"shop_7"})");
    }

    void TearDown() override
    {
        module.reset();
        global.reset();
    }

    // A signed-in staff member whose access level has these activity controls.
    void signInWith(const nlohmann::ordered_json &activityControls)
    {
        SingleStaffInfo staff;
        staff.id = QStringLiteral("staff1");
        staff.accessLevel.activityControls = activityControls;
        // Replaces any earlier staff. Only the id and activity controls are set; every other field
        // keeps its SingleStaffInfo default.
        global->staffInfo = staff;
    }
};
