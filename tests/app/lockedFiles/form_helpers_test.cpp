/*
 * Tests for the form helpers in common_utils and related utilities. Most run in the FormsTest
 * fixture, whose fake clock, clipboard, URL launcher and ui log let timed resets, toasts and links
 * be checked without real time or system services. The rest are plain tests of pure helpers:
 * drop-down search and compare, regex filters, SKUs, media paths. A shared form is reached only
 * through the key it was bound to, so renewing that key cuts the helpers off from an older form
 * page.
 */
#include "forms_support.h"

#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/master_forms.h"
#include "testlib/qt_printers.h"
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/searchable_drop_down.h"

#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST_F(FormsTest, FailedSaveShowsFailForTwoSecondsOfVirtualTimeThenIdle)
{
    // A failed "Save" sets the fail state and arms a reset timer on the fake clock. At 1999 ms of
    // virtual time it still shows fail, and the single extra millisecond brings it to idle,
    // pinning the two-second boundary exactly.
    common_utils::apiFailButtonWork(global.get(), u"Save"_s);
    EXPECT_EQ(buttonStateName(global->buttonState.value()), u"fail"_s);
    fakes.clock.advance(1999);
    EXPECT_EQ(buttonStateName(global->buttonState.value()), u"fail"_s);
    fakes.clock.advance(1);
    EXPECT_EQ(buttonStateName(global->buttonState.value()), u"idle"_s);

    // Only the save button's label is handled.
    common_utils::apiFailButtonWork(global.get(), u"Delete"_s);
    // A label other than "Save" neither changes the state nor leaves a timer pending, so a stray
    // failure cannot schedule a reset.
    EXPECT_EQ(buttonStateName(global->buttonState.value()), u"idle"_s);
    EXPECT_EQ(fakes.clock.pendingTimers(), 0);
}

TEST_F(FormsTest, ButtonStateTakesOnlyTheFourStates)
{
    // The cases run in order and share one state. A name that is not one of the four exact
    // lower-case names ("Idle", the empty string, "done") leaves the state from the case before:
    // "Idle" after "loading" still reads loading.
    const struct {
        QString asked;
        QString expected;
    } cases[] = {
        {u"loading"_s, u"loading"_s}, {u"Idle"_s, u"loading"_s}, {u"success"_s, u"success"_s}, {u""_s, u"success"_s},
        {u"fail"_s, u"fail"_s},       {u"done"_s, u"fail"_s},    {u"idle"_s, u"idle"_s},
    };
    for (const auto &c : cases) {
        common_utils::prepareButtonState(global.get(), c.asked);
        EXPECT_EQ(buttonStateName(global->buttonState.value()), c.expected) << c.asked.toStdString();
    }
}

TEST_F(FormsTest, AddFormOpensTheFormOfTheTabInFrontWithANewRecordReference)
{
    // A reference left over from an earlier edit is set first. Tab 1 opens form2 and tab 0 opens
    // form1, and the recorded calls show the new form gets no record id while the edit gets rec5.
    module->formEditReference.set(u"rec-left-from-an-edit"_s);
    module->selectedTab.set(1);
    common_utils::prepareInputForm(module.get(), FormMode::New);
    module->selectedTab.set(0);
    common_utils::prepareInputForm(module.get(), FormMode::Edit, u"rec5"_s);
    EXPECT_EQ(module->calls, QStringList({u"form2 NEW  ref=0"_s, u"form1 EDIT rec5 ref=0"_s}));
}

// The shared form as the form page builds it: fields inside a scroll area, bound to the shared form key.
struct SharedForm {
    QScrollArea area;
    QWidget *form = new QWidget;
    toolkit::FormField *name = new toolkit::FormField(form);
    toolkit::SearchableDropDownField *brand = new toolkit::SearchableDropDownField(form);

    // After setWidget the scroll area owns the form, and with it both fields, so everything is
    // deleted with the struct. bindFormKey ties the form to the key, and innerPageValidation and
    // sharedFormValues look the form up by that key.
    explicit SharedForm(quint64 key)
    {
        auto *layout = new QVBoxLayout(form);
        name->setObjectName(u"valueName"_s);
        name->setRules({form_validators::required()});
        brand->setObjectName(u"brand"_s);
        layout->addWidget(name);
        layout->addWidget(brand);
        area.setWidget(form);
        toolkit::bindFormKey(key, form);
    }
};

TEST_F(FormsTest, SaveValidatesTheSharedFormAndCallsTheSaveOfTheTabInFront)
{
    // The busy flag starts off so the test can see a successful save turn it on, and a failed
    // check leave it off.
    global->isProcessing.set(false);
    module->selectedTab.set(1);
    SharedForm page(global->sharedFormKey);

    // Given an empty required field, nothing is saved and the busy flag stays off.
    EXPECT_FALSE(common_utils::innerPageValidation(global.get(), module.get()));
    // The required rule puts its message on the field, and validation stops before any save is
    // called.
    EXPECT_EQ(page.name->errorText(), u"This field cannot be empty."_s);
    EXPECT_FALSE(global->isProcessing.value());
    EXPECT_TRUE(module->calls.isEmpty());

    // When it is filled, the tab's save runs with the busy flag set and reads the values by field name.
    page.name->setText(u"Blue"_s);
    // The drop-down's value is read by the entry's id, b7, not by its shown text, as the values
    // map below confirms.
    page.brand->setSelectedEntry(toolkit::DropDownEntry{u"b7"_s, u"acme"_s, u"Acme"_s, {}});
    EXPECT_TRUE(common_utils::innerPageValidation(global.get(), module.get()));
    EXPECT_TRUE(global->isProcessing.value());
    EXPECT_EQ(module->calls, QStringList({u"save2"_s}));
    EXPECT_EQ(common_utils::sharedFormValues(global.get()),
              QVariantMap({{u"valueName"_s, u"Blue"_s}, {u"brand"_s, u"b7"_s}}));

    // A renewed key (a newer form page) no longer reaches this form.
    global->renewSharedFormKey();
    // After the key is renewed, the form bound to the old key is no longer found, so validation
    // fails and no second save is recorded.
    EXPECT_FALSE(common_utils::innerPageValidation(global.get(), module.get()));
    EXPECT_EQ(module->calls.size(), 1);
}

TEST_F(FormsTest, PageFormSavesThroughSaveFormDataOnlyWhenValid)
{
    QWidget form;
    auto *password = new toolkit::FormField(&form);
    password->setRules({form_validators::required(), form_validators::minLength(6)});
    // With required and minLength(6), the empty field fails. "secret1" has seven characters and
    // passes, and only then is the module's save called.
    EXPECT_FALSE(common_utils::outerPageValidation(&form, module.get()));
    password->setText(u"secret1"_s);
    EXPECT_TRUE(common_utils::outerPageValidation(&form, module.get()));
    EXPECT_EQ(module->calls, QStringList({u"save"_s}));
}

// Given a one-tab screen's form factory, every opening (add or edit) builds its form while the controller lives, and
// none once it is gone.
TEST_F(FormsTest, AOneTabFormFactoryBuildsItsFormWhileTheControllerLives)
{
    int built = 0;
    // The factory holds the controller and calls the builder only while it lives. After
    // module.reset() it returns a null form, and built stays at 2.
    const ModuleScreen::FormFactory factory = master_forms::oneTab(module.get(), [&built](FormModule *controller) {
        ++built;
        return ModuleScreen::FormContent{new RecordForm, [controller] { controller->saveFormData(); }};
    });
    for (const FormMode mode : {FormMode::New, FormMode::Edit}) {
        ModuleScreen::FormContent content = factory(0, mode);
        ASSERT_NE(content.form, nullptr);
        content.save();
        // The caller owns the built form here, so each pass deletes it.
        delete content.form;
    }
    EXPECT_EQ(built, 2);
    EXPECT_EQ(module->calls, (QStringList{u"save"_s, u"save"_s}));
    module.reset();
    EXPECT_EQ(factory(0, FormMode::New).form, nullptr);
    EXPECT_EQ(built, 2);
}

// A typed text goes into the pattern as typed (its case too: "$options" "i" makes the match ignore it), each
// metacharacter escaped.
TEST(FormFilters, TypedTextGoesIntoTheRegexLiterallyAndAsTyped)
{
    const struct {
        QString typed;
        std::string pattern;
        QString mustMatch;
        QString mustNotMatch;
    } cases[] = {
        {u"+9198"_s, R"(\+9198)", u"+919876"_s, u"99198"_s},
        {u"("_s, R"(\()", u"Shop (Main)"_s, u"Shop"_s},
        {u"A.B"_s, R"(A\.B)", u"xa.by"_s, u"axb"_s},
        {u"Galaxy S[2]"_s, R"(Galaxy S\[2\])", u"GALAXY S[2]"_s, u"galaxy s2"_s},
    };
    for (const auto &c : cases) {
        // The filter nests the escaped pattern with "$options" "i". The test also compiles the
        // same pattern case-insensitively to show each metacharacter is literal: "A.B" matches
        // "xa.by" but not "axb".
        const nlohmann::ordered_json filter = common_utils::regexFilter(u"contact"_s, c.typed);
        EXPECT_EQ(filter.dump(),
                  R"({"contact":{"$regex":)" + nlohmann::json(c.pattern).dump() + R"(,"$options":"i"}})");
        const QRegularExpression regex(QString::fromStdString(c.pattern), QRegularExpression::CaseInsensitiveOption);
        ASSERT_TRUE(regex.isValid()) << c.pattern;
        EXPECT_TRUE(regex.match(c.mustMatch).hasMatch()) << c.pattern;
        EXPECT_FALSE(regex.match(c.mustNotMatch).hasMatch()) << c.pattern;
    }
}

TEST(DropDownCallbacks, FilterAndCompareTables)
{
    const SearchableDropDown type{u"t1"_s, u"mobile phone"_s, u"Mobile Phone"_s, u"18%"_s};
    const struct {
        QString query;
        bool matches;
    } filters[] = {{u""_s, true}, {u"PHONE"_s, true}, {u"le ph"_s, true}, {u"18"_s, false}, {u"tablet"_s, false}};
    for (const auto &c : filters)
        EXPECT_EQ(common_utils::searchFilter(type, c.query), c.matches) << c.query.toStdString();

    const SearchableDropDown sameId{u"t1"_s, u"other"_s, u"Other"_s, {}};
    const SearchableDropDown otherId{u"t2"_s, u"mobile phone"_s, u"Mobile Phone"_s, u"18%"_s};
    // Comparison goes by id alone, so a different text with id t1 is equal. Two empty values are
    // equal, and one empty against one set is not.
    EXPECT_TRUE(common_utils::searchCompare(type, sameId));
    EXPECT_FALSE(common_utils::searchCompare(type, otherId));
    EXPECT_TRUE(common_utils::searchCompare(std::nullopt, std::nullopt));
    EXPECT_FALSE(common_utils::searchCompare(type, std::nullopt));
    EXPECT_FALSE(common_utils::searchCompare(std::nullopt, type));
    EXPECT_EQ(common_utils::searchDropText(type), u"Mobile Phone"_s);
    EXPECT_EQ(common_utils::searchDropText(std::nullopt), QString());

    const struct {
        QString value;
        QString query;
        bool matches;
    } basics[] = {
        {u"Andhra Pradesh"_s, u"pradesh"_s, true},
        {u"Andhra Pradesh"_s, u"ANDHRA"_s, true},
        {u"Delhi"_s, u"pradesh"_s, false},
        {u"Delhi"_s, u""_s, true},
    };
    for (const auto &c : basics)
        EXPECT_EQ(common_utils::searchFilterBasic(c.value, c.query), c.matches) << c.value.toStdString();
    EXPECT_TRUE(common_utils::searchCompareBasic(u"Goa"_s, u"Goa"_s));
    // The basic compare is case-sensitive, unlike the basic filter.
    EXPECT_FALSE(common_utils::searchCompareBasic(u"Goa"_s, u"goa"_s));
}

TEST(DropDownCallbacks, MasterListOptionsAreSearchableByLowerCaseName)
{
    SingleValue red;
    red.id = u"c1"_s;
    red.valueName = u"Deep Red"_s;
    PaymentMethods upi;
    upi.id = u"p1"_s;
    upi.methodName = u"UPI"_s;
    // Options use the lower-cased name as the search key and the name as shown as the display
    // text, with no fourth value.
    EXPECT_EQ(common_utils::singleValueOptions({red}),
              QList<SearchableDropDown>({{u"c1"_s, u"deep red"_s, u"Deep Red"_s, {}}}));
    EXPECT_EQ(common_utils::paymentMethodOptions({upi}),
              QList<SearchableDropDown>({{u"p1"_s, u"upi"_s, u"UPI"_s, {}}}));
    // The "All" option carries an empty id.
    EXPECT_EQ(common_utils::allOption().id, QString());
    EXPECT_EQ(common_utils::allOption().mainValue, u"All"_s);
}

TEST(Sku, RandomPartFrom1000To100999FollowedByMilliseconds)
{
    // The SKU is 1000 plus the draw, written in decimal, followed by the epoch milliseconds. For
    // example, 41341 gives 42341, then 1702031234567. A scripted 100000 yields 1000, as a draw of
    // 0 would, hence "10005" at 5 ms.
    const struct {
        quint32 drawn;
        qint64 nowMs;
        QString sku;
    } cases[] = {
        {0, 1'700'000'000'123, u"10001700000000123"_s},
        {99'999, 1'700'000'000'123, u"1009991700000000123"_s},
        {41'341, 1'702'031'234'567, u"423411702031234567"_s},
        {100'000, 5, u"10005"_s}, // a draw is always below 100000
    };
    for (const auto &c : cases) {
        toolkit::FakeRandom random;
        random.script({c.drawn});
        toolkit::FakeClock clock(QDateTime::fromMSecsSinceEpoch(c.nowMs, QTimeZone::utc()));
        EXPECT_EQ(dynamic_utils::createSku(random, clock), c.sku);
    }
}

TEST(MediaPath, BuildsTheTenantsFolderUrlAndRefusesNamesThatLeaveIt)
{
    // The URL is the base (ending in a slash) plus tenant, folder and the percent-encoded file
    // name. An empty part, a "..", a slash, a backslash or a newline in any part yields an empty
    // string instead.
    const QUrl base(u"https://media.example/varnell/_media/"_s);
    const QString prefix = u"https://media.example/varnell/_media/shop_7/profilePicture/"_s;
    const struct {
        QString tenant;
        QString folder;
        QString file;
        QString url;
    } cases[] = {
        {u"shop_7"_s, u"profilePicture"_s, u"1702031234567.jpg"_s, prefix + u"1702031234567.jpg"_s},
        {u"shop_7"_s, u"profilePicture"_s, u"my pic.jpg"_s, prefix + u"my%20pic.jpg"_s},
        {u"shop_7"_s, u"profilePicture"_s, u"a.jpg?x=1#y"_s, prefix + u"a.jpg%3Fx%3D1%23y"_s},
        {u"shop_7"_s, u"documents"_s, u"d.jpg"_s, u"https://media.example/varnell/_media/shop_7/documents/d.jpg"_s},
        {u"shop_7"_s, u"profilePicture"_s, u""_s, u""_s},
        {u"shop_7"_s, u"profilePicture"_s, u".."_s, u""_s},
        {u"shop_7"_s, u"profilePicture"_s, u"../../other/x.jpg"_s, u""_s},
        {u"shop_7"_s, u"profilePicture"_s, u"sub/x.jpg"_s, u""_s},
        {u"shop_7"_s, u"profilePicture"_s, u"..\\x.jpg"_s, u""_s},
        {u"shop_7"_s, u"profilePicture"_s, u"x\n.jpg"_s, u""_s},
        {u"shop_7"_s, u".."_s, u"x.jpg"_s, u""_s},
        {u""_s, u"profilePicture"_s, u"x.jpg"_s, u""_s},
        {u"../shop_8"_s, u"profilePicture"_s, u"x.jpg"_s, u""_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(common_utils::mediaPath(base, c.tenant, c.folder, c.file), c.url) << c.file.toStdString();
}

TEST_F(FormsTest, FileSizeLimitRefusesThreeMillionBytesAndMore)
{
    // The limit is 3,000,000 bytes. 2,999,999 is accepted silently, while 3,000,000 and above are
    // refused with a warning toast.
    const struct {
        qint64 size;
        bool accepted;
    } cases[] = {{0, true}, {2'999'999, true}, {3'000'000, false}, {3'000'001, false}};
    for (const auto &c : cases) {
        ui.shown.clear();
        EXPECT_EQ(common_utils::isFileSizeAcceptable(global.get(), c.size), c.accepted) << c.size;
        EXPECT_EQ(ui.shown, c.accepted ? QStringList() : QStringList({u"toast warning: File Size Not Allowed"_s}));
    }
}

TEST(Links, BrowserFailureIsReported)
{
    toolkit::FakeUrlLauncher launcher;
    // Success returns nullopt and failure returns a message naming the URL. The launcher records
    // both attempts, the failed one included.
    EXPECT_EQ(common_utils::launchInBrowser(&launcher, u"https://shop.example/help"_s), std::nullopt);
    launcher.setResult(false);
    EXPECT_EQ(common_utils::launchInBrowser(&launcher, u"https://shop.example/x"_s),
              std::optional<QString>(u"Could not launch https://shop.example/x"_s));
    ASSERT_EQ(launcher.opened().size(), 2);
    EXPECT_EQ(launcher.opened().at(0).toString(), u"https://shop.example/help"_s);
}

// A tap on a phone number opens its "tel:" link; where no app takes it, the number goes on the clipboard and the
// notice (the copy notice's snack bar) names it as the screen shows it. Nothing is copied when the call went out.
TEST_F(FormsTest, APhoneTapCallsOrCopiesTheNumberWhereNoAppCalls)
{
    // The tel: link is opened in every case. When no app answers, the bare digits are copied, and
    // the snack names the number as shown, or the digits when nothing is shown. Advancing the
    // clock by copyNoticeDelayMs lets any delayed notice appear before ui.shown is read.
    const struct {
        bool dialerAnswers;
        QString shown;
        QString copied;
        QStringList said;
    } cases[] = {
        {true, {}, {}, {}},
        {false, u"98220 01148"_s, u"9822001148"_s, {u"snack No app to call; 98220 01148 copied:  (3000 ms)"_s}},
        {false, {}, u"9822001148"_s, {u"snack No app to call; 9822001148 copied:  (3000 ms)"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialerAnswers);
        fakes.clipboard.setText({});
        fakes.urlLauncher.setResult(c.dialerAnswers);
        ui.shown.clear();
        const qsizetype opened = fakes.urlLauncher.opened().size();
        callOrCopy(global.get(), u"9822001148"_s, c.shown);
        fakes.clock.advance(copyNoticeDelayMs);
        ASSERT_EQ(fakes.urlLauncher.opened().size(), opened + 1);
        EXPECT_EQ(fakes.urlLauncher.opened().last().toString(), u"tel:9822001148"_s);
        EXPECT_EQ(fakes.clipboard.text(), c.copied);
        EXPECT_EQ(ui.shown, c.said);
    }
}

} // namespace
