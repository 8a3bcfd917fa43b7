/*
 * Tests the business-profile and presets forms end to end against the loopback server: the rules
 * each field checks by country code, digit-only typing, the update request's body and key order,
 * logo removal, the presets switches, refusals and failures, the state and account-type lists, and
 * the WhatsApp sample box. The fixture loads the business-info fixture into the global state
 * before every test and scripts a successful update reply. Each test opens a page through
 * `openBusiness` or `softwarePresetDisplay`, takes ownership of its `formFields` with a
 * `unique_ptr`, edits fields, then drives `save`, which waits for the save callback. The `closed`
 * counter and the server's recorded requests show what a save did.
 */
#include "home_support.h"

#include "dynamicFiles/project_constants.h"
#include "lockedFiles/common_tabs_handler.h"
#include "modules/businessProfile/business_profile_forms.h"

#include "toolkit/widgets/searchable_drop_down.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using Reply = LoopbackServer::Reply;

namespace {

class BusinessProfileTest : public HomeTest {
protected:
    // Passed to `businessInfoDisplay` on every open; as a member it outlives each page a test
    // opens.
    ModuleController uploader;
    // Counts the close callback, which both opening and saving are given; a successful save leaves
    // it at 1 and a failed request leaves it at 0.
    int closed = 0;

    void SetUp() override
    {
        HomeTest::SetUp();
        nlohmann::ordered_json profile = fixtureJson("dataModels/business_info.json");
        // Set so the field starts non-empty: an empty additional contact fails with "This field
        // cannot be empty."
        profile["businessAdditionalContact"] = "020-2612345";
        useProfile(profile);
        // Every update succeeds unless a test scripts otherwise; the reply's "Updated" is the
        // message the save test expects as a success toast.
        server.script("common/updateOne", Reply::with(200, envelope(nlohmann::ordered_json::object(), "Updated")));
    }

    void useProfile(const nlohmann::ordered_json &profile)
    {
        // Goes through the JSON text, so the profile is parsed as a server reply would be.
        global->businessInfo = business_info::businessInfoFromJson(QByteArray::fromStdString(profile.dump()));
    }

    std::optional<BusinessFormPage> openBusiness()
    {
        // Returns no page when the edit right is refused, as the refusal test checks.
        return business_profile::businessInfoDisplay(global.get(), &uploader, {}, [this] { ++closed; });
    }

    // Saves through the page's trigger and waits for the outcome.
    bool save(BusinessFormPage &page)
    {
        // `saved` stays false if the callback never comes before `waitFor` gives up, so a hung
        // save reads as a failed one.
        bool saved = false;
        bool ended = false;
        business_profile::saveBusinessInfo(
            global.get(), page.formFields, [this] { ++closed; },
            [&](bool ok) {
                saved = ok;
                ended = true;
            });
        waitFor([&] { return ended; });
        return saved;
    }

    static nlohmann::ordered_json bodyOf(const LoopbackServer::Request &request)
    {
        // Parsed as `ordered_json` so the tests can compare the keys in the order they were sent.
        return nlohmann::ordered_json::parse(request.body);
    }
};

// The fields' rules and the messages of their first failing rule, by the profile's country code.
TEST_F(BusinessProfileTest, FieldsCheckTheirRulesByCountryCode)
{
    struct Case {
        const char *countryCode;
        const char *key;
        const char *text;
        // Each case gives a country code, a field key, the text to enter, and the first failing
        // rule's message.
        QString message; // empty: passes
    };
    const QString tooShort = u"Value must have a length greater than or equal to 10"_s;
    const QString tooLong = u"Value must have a length less than or equal to 10"_s;
    const QString numeric = u"Value must be numeric."_s;
    const QString empty = u"This field cannot be empty."_s;
    const Case cases[] = {
        {"91", "businessContact", "981234567", tooShort},
        {"91", "businessContact", "98123456789", tooLong},
        {"91", "businessContact", "", numeric},
        {"91", "businessContact", "9812345678", {}},
        {"1", "businessContact", "123", {}},
        {"1", "businessContact", "", numeric},
        {"91", "stockAge", "", numeric},
        {"91", "stockAge", "0", {}},
        {"91", "stockAge", "12.5", {}},
        {"91", "pinCode", "", numeric},
        {"91", "businessName", "  ", empty},
        {"91", "businessAdditionalContact", "", empty},
        {"91", "businessEmail", "shop", u"This field requires a valid email address."_s},
        {"91", "businessEmail", "", u"This field requires a valid email address."_s},
        {"91", "state", "", empty},
        {"91", "bankType", "", empty},
        {"91", "businessWebsite", "", {}},
        {"1", "state", "Ontario", {}},
        {"+91", "state", "Maharashtra", {}},
        {" 91", "businessContact", "981234567", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.countryCode) + " " + c.key + " '" + c.text + "'");
        // The profile is rebuilt for each case because the country code is read when the page
        // opens; it decides which kind of state field the form builds.
        nlohmann::ordered_json profile = fixtureJson("dataModels/business_info.json");
        profile["countryCode"] = c.countryCode;
        useProfile(profile);
        auto page = openBusiness();
        ASSERT_TRUE(page);
        // The test owns the form, so each case's form is deleted at the end of its iteration.
        std::unique_ptr<BusinessProfileForm> owner(page->formFields);
        auto *form = static_cast<BusinessInfoForm *>(owner.get());
        toolkit::FormField *field = form->field(QString::fromLatin1(c.key));
        ASSERT_NE(field, nullptr);
        // An empty text on a drop-down is entered as no selection, e.g. "91"/"state"/"" gives the
        // empty message.
        if (auto *choice = qobject_cast<toolkit::SearchableDropDownField *>(field); choice && !*c.text)
            choice->setSelectedEntry(std::nullopt);
        else
            field->setText(QString::fromUtf8(c.text));
        field->validate();
        EXPECT_EQ(field->errorText(), c.message);
        // Only the exact code "91" gives a drop-down state. That is why "+91" accepts a typed
        // "Maharashtra" and " 91" applies no length rule to a nine-digit contact.
        EXPECT_EQ(qobject_cast<toolkit::SearchableDropDownField *>(form->field(u"state"_s)) != nullptr,
                  std::string(c.countryCode) == "91");
    }
    // Validating fields sends no request.
    EXPECT_EQ(server.requestCount(), 0u);
}

// The number fields take digits only as they are typed: a stop, a sign or a letter never reaches them.
TEST_F(BusinessProfileTest, NumberFieldsTakeDigitsOnlyAsTyped)
{
    auto page = openBusiness();
    ASSERT_TRUE(page);
    std::unique_ptr<BusinessProfileForm> owner(page->formFields);
    auto *form = static_cast<BusinessInfoForm *>(owner.get());
    for (const char *key : {"stockAge", "businessContact", "pinCode"}) {
        SCOPED_TRACE(key);
        QLineEdit *edit = form->field(QString::fromLatin1(key))->lineEdit();
        edit->clear();
        // Of "-12.5e3x" only the digits 1, 2, 5 and 3 are kept, giving "1253".
        QTest::keyClicks(edit, u"-12.5e3x"_s);
        EXPECT_EQ(edit->text(), u"1253"_s);
    }
}

// Given a valid form, saving sends one PUT with the keys in the order shown and the stock age as a whole number,
// then closes the page, shows the reply's message and reloads the global state.
TEST_F(BusinessProfileTest, SavingTheBusinessInfoSendsTheFormInOrder)
{
    auto page = openBusiness();
    ASSERT_TRUE(page);
    std::unique_ptr<BusinessProfileForm> owner(page->formFields);
    auto *form = static_cast<BusinessInfoForm *>(owner.get());
    EXPECT_EQ(page->formTitle, u"Business Info"_s);
    EXPECT_EQ(page->formMode, u"EDIT"_s);
    EXPECT_FALSE(page->showDelete);
    EXPECT_EQ(form->logo()->tile(), LogoUploader::Tile::Uploaded);
    // The leading zero is kept: the body carries "045" as text, not a number.
    form->field(u"stockAge"_s)->setText(u"045"_s);

    ASSERT_TRUE(save(*page));
    const auto sent = requestsTo("common/updateOne");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "PUT");
    const nlohmann::ordered_json body = bodyOf(sent[0]);
    std::vector<std::string> keys;
    for (const auto &item : body.items())
        keys.push_back(item.key());
    // The keys must follow this order exactly; `ordered_json` keeps the order the body had on the
    // wire.
    EXPECT_EQ(keys, (std::vector<std::string>{"useModel", "useWhere", "useMessage", "useData", "useUpdateWhere"}));
    EXPECT_EQ(body["useModel"], "BusinessInfo");
    EXPECT_EQ(body["useWhere"].dump(), R"({"status":1})");
    EXPECT_EQ(body["useMessage"], "Business Info");
    EXPECT_EQ(body["useUpdateWhere"], "biz1");
    std::vector<std::string> dataKeys;
    for (const auto &item : body["useData"].items())
        dataKeys.push_back(item.key());
    EXPECT_EQ(dataKeys, (std::vector<std::string>{"profileImage",
                                                  "businessName",
                                                  "businessContact",
                                                  "businessAdditionalContact",
                                                  "businessWebsite",
                                                  "businessEmail",
                                                  "ownerName",
                                                  "address",
                                                  "pinCode",
                                                  "city",
                                                  "state",
                                                  "country",
                                                  "mapLocation",
                                                  "twitterBusiness",
                                                  "facebookBusiness",
                                                  "instagramBusiness",
                                                  "whatsappBusiness",
                                                  "stockAge",
                                                  "regPrefix",
                                                  "bankName",
                                                  "bankBranchName",
                                                  "bankType",
                                                  "bankHolder",
                                                  "bankNumber",
                                                  "bankIfsc",
                                                  "businessGst",
                                                  "invoiceWishes",
                                                  "businessTagline",
                                                  "termsConditions"}));
    EXPECT_EQ(body["useData"]["profileImage"], "logo.png");
    // The assertion message is printed only if the check fails.
    EXPECT_EQ(body["useData"]["stockAge"], "045") << "the typed text, as every other field";
    EXPECT_EQ(body["useData"]["state"], "Maharashtra");

    // A successful save closes the page once, shows the reply's message and clears the busy flag.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(ui.shown.contains(u"toast success: Updated"_s));
    EXPECT_FALSE(global->isProcessing.value());
    // The reload of the global state starts with the staff member.
    ASSERT_TRUE(waitFor([&] { return !requestsTo("common/getOne").empty(); }));
}

// Removing the logo sends "profileImage" as ""; the presets send their six switches and no logo.
TEST_F(BusinessProfileTest, LogoRemovalAndPresetsBody)
{
    auto page = openBusiness();
    ASSERT_TRUE(page);
    std::unique_ptr<BusinessProfileForm> owner(page->formFields);
    auto *form = static_cast<BusinessInfoForm *>(owner.get());
    form->logo()->remove();
    // Removing the logo turns the tile back to the picker; the saved body then carries
    // "profileImage" as "".
    EXPECT_EQ(form->logo()->tile(), LogoUploader::Tile::Pick);
    ASSERT_TRUE(save(*page));

    auto presets = business_profile::softwarePresetDisplay(global.get(), [this] { ++closed; });
    ASSERT_TRUE(presets);
    std::unique_ptr<BusinessProfileForm> presetsOwner(presets->formFields);
    EXPECT_EQ(presets->formTitle, u"Presets Info"_s);
    auto *presetsForm = static_cast<PresetsInfoForm *>(presetsOwner.get());
    presetsForm->switchFor(u"printLogo"_s)->setChecked(true);
    presetsForm->switchFor(u"whatsAppOnSale"_s)->setChecked(false);
    ASSERT_TRUE(save(*presets));

    const auto sent = requestsTo("common/updateOne");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(bodyOf(sent[0])["useData"]["profileImage"], "");
    const nlohmann::ordered_json body = bodyOf(sent[1]);
    EXPECT_EQ(body["useMessage"], "Presets Info");
    const BusinessInfo &p = *global->businessInfo;
    // Switches not touched are taken from the global business info, so they are expected
    // unchanged. Comparing dumps checks the order of the six keys as well as their values.
    const nlohmann::ordered_json expected = {{"autoSkuOnAddToCart", p.autoSkuOnAddToCart},
                                             {"whatsAppOnSale", false},
                                             {"emailOnLogin", p.emailOnLogin},
                                             {"emailOnRegister", p.emailOnRegister},
                                             {"printLogo", true},
                                             {"printBankDetails", p.printBankDetails}};
    EXPECT_EQ(body["useData"].dump(), expected.dump());
}

// Nothing is sent when the edit right is refused ("Limited Access!"), when a rule fails, and a failed request
// keeps the form open; the busy flag is clear afterwards in every case.
// Outside India the state is typed, each word taking a capital as it is typed, as a typed state does on every form.
TEST_F(BusinessProfileTest, ATypedStateTakesCapitalsAtTheStartOfEachWord)
{
    nlohmann::ordered_json profile = fixtureJson("dataModels/business_info.json");
    profile["countryCode"] = "44";
    profile["state"] = "";
    useProfile(profile);
    auto page = openBusiness();
    ASSERT_TRUE(page);
    std::unique_ptr<BusinessProfileForm> owner(page->formFields);
    auto *form = static_cast<BusinessInfoForm *>(owner.get());
    toolkit::FormField *state = form->field(u"state"_s);
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(qobject_cast<toolkit::SearchableDropDownField *>(state), nullptr);
    QTest::keyClicks(state->lineEdit(), u"greater london"_s);
    EXPECT_EQ(state->text(), u"Greater London"_s);
    EXPECT_EQ(form->useData()["state"], "Greater London");
}

TEST_F(BusinessProfileTest, RefusalsAndFailuresSendNothingOrKeepTheFormOpen)
{
    // Each refused open shows its own warning, hence two identical toasts.
    signIn("{}", R"({"edit_data":false})");
    EXPECT_FALSE(openBusiness());
    EXPECT_FALSE(business_profile::softwarePresetDisplay(global.get(), [] {}));
    EXPECT_EQ(ui.shown, QStringList(2, u"toast warning: Limited Access!"_s));

    // A form opened before the right was taken away cannot be saved with it.
    signIn("{}", "{}");
    auto page = openBusiness();
    ASSERT_TRUE(page);
    std::unique_ptr<BusinessProfileForm> owner(page->formFields);
    auto *form = static_cast<BusinessInfoForm *>(owner.get());
    // The right is taken away after the page opened; the save checks it again and sends nothing.
    signIn("{}", R"({"edit_data":false})");
    EXPECT_FALSE(save(*page));
    EXPECT_EQ(server.requestCount(), 0u);

    signIn("{}", "{}");
    // An empty city fails its rule, so the save stops before any request and still clears the busy
    // flag.
    form->field(u"city"_s)->setText(QString());
    EXPECT_FALSE(save(*page));
    EXPECT_EQ(form->field(u"city"_s)->errorText(), u"This field cannot be empty."_s);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(global->isProcessing.value());

    form->field(u"city"_s)->setText(u"Pune"_s);
    // A 500 reply gives one request but keeps the page open; no reload of the global state
    // follows.
    server.script("common/updateOne", Reply::with(500, R"({"message":"Database busy"})"));
    EXPECT_FALSE(save(*page));
    EXPECT_EQ(requestsTo("common/updateOne").size(), 1u);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(global->isProcessing.value());
    EXPECT_TRUE(requestsTo("common/getOne").empty());
    // The form page's Save shows the failure for 2 s.
    EXPECT_EQ(global->buttonState.value(), ButtonState::Fail);
    // The fake clock moves 2000 ms, the time the failure state lasts, after which the button state
    // is Idle again.
    fakes.clock.advance(2000);
    EXPECT_EQ(global->buttonState.value(), ButtonState::Idle);
}

// With the country code "91" the State is chosen from the shared list, starting at the profile's state; the
// account type offers its two values only.
TEST_F(BusinessProfileTest, StateAndAccountTypeAreChosenFromTheirLists)
{
    auto page = openBusiness();
    ASSERT_TRUE(page);
    std::unique_ptr<BusinessProfileForm> owner(page->formFields);
    auto *form = static_cast<BusinessInfoForm *>(owner.get());
    auto *state = qobject_cast<toolkit::SearchableDropDownField *>(form->field(u"state"_s));
    ASSERT_NE(state, nullptr);
    // The state list holds every name of the shared list.
    EXPECT_EQ(state->entries().size(), project_constants::stateNames().size());
    ASSERT_TRUE(state->selectedEntry());
    EXPECT_EQ(state->text(), u"Maharashtra"_s);
    EXPECT_EQ(state->hint(), u"Select State"_s);

    auto *bankType = qobject_cast<PickListField *>(form->field(u"bankType"_s));
    ASSERT_NE(bankType, nullptr);
    EXPECT_EQ(bankType->values(), QStringList({u"Saving"_s, u"Current"_s}));
    // A value not offered does not enter the field: the text reads "Current" afterwards.
    bankType->choose(u"Fixed"_s);
    EXPECT_EQ(bankType->text(), u"Current"_s);
    bankType->choose(u"Saving"_s);
    // A value that is offered reaches the data the form sends.
    EXPECT_EQ(form->useData()["bankType"], "Saving");
}

// The WhatsApp symbol before "Share Invoice on Sale" shows the sample message in a box that draws its title "New
// Invoice" itself (no window manager need draw a title bar), with the single action "OK".
TEST_F(BusinessProfileTest, TheWhatsAppSampleShowsItsTitleInTheBox)
{
    auto presets = business_profile::softwarePresetDisplay(global.get(), [] {});
    ASSERT_TRUE(presets);
    std::unique_ptr<BusinessProfileForm> owner(presets->formFields);
    owner->show();
    auto *sample = owner->findChild<QToolButton *>(u"whatsAppSample"_s);
    ASSERT_NE(sample, nullptr);
    sample->click();
    // The box is found by object name among the form's children and is closed at the end of the
    // test.
    auto *box = owner->findChild<QMessageBox *>(u"whatsAppSampleDialog"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), u"New Invoice"_s);
    EXPECT_TRUE(box->informativeText().startsWith(u"Hello "_s));
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().first()->text(), u"OK"_s);
    box->close();
}

} // namespace
