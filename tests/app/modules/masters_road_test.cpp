// Keeping the masters on the wired application against the local server's demo shop: a colour and then a model
// with it are added through the master screens, and both are offered at once by the drop-downs that read the master
// lists, without a restart.
#include <algorithm>
#include <memory>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/demo_seed.h"
#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "dynamicFiles/commonArea/views/common_area_view.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/forms/master_forms.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/modelBrand/views/model_brand_view.h"
#include "modules/productTypeColor/views/product_type_color_view.h"
#include "testlib/demo_shop_fixture.h"
#include "testlib/qt_printers.h"
#include "testlib/test_server.h"
#include "toolkit/confirmation.h"
#include "toolkit/widgets/progress_button.h"

using namespace Qt::StringLiterals;
using localserver::Json;
namespace demo = localserver::demo;

namespace {

class MastersRoad : public entry_test::LoadedDemoShopApp {
protected:
    // "Type & Color" with its "Colors" tab chosen and loaded, or null when a step failed (it says which).
    ProductTypeColorView *openColours()
    {
        auto *types = openSideEntry<ProductTypeColorView>(u"productTypeColor"_s);
        EXPECT_NE(types, nullptr);
        if (!types || !settled(types->controller()))
            return nullptr;
        QTest::mouseClick(types->tabBar()->caption(1), Qt::LeftButton);
        return settled(types->controller()) ? types : nullptr;
    }
};

TEST_F(MastersRoad, ANewColourAndAModelInItAreOfferedEverywhereWithoutARestart)
{
    // A colour, through "Type & Color" → "Colors" → "Add New".
    auto *types = openColours();
    ASSERT_NE(types, nullptr);
    QTest::mouseClick(types->addButton(), Qt::LeftButton);
    auto *colour = openedForm<NameRemarksForm>();
    ASSERT_NE(colour, nullptr);
    colour->setText(u"valueName"_s, u"Coral Pink"_s);
    pressSave();
    ASSERT_TRUE(formClosed());
    ASSERT_EQ(find("SingleValue", Json{{"valueName", "Coral Pink"}}).size(), 1u);

    // The colours tab lists it, and drawing its rows reloads the master lists of every screen.
    ASSERT_TRUE(settled(types->controller()));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            for (const SingleValue &value : global()->colorValues) {
                if (value.valueName == u"Coral Pink")
                    return true;
            }
            return false;
        },
        waitMs));

    // A model in that colour, through "Model & Brand": its form offers the new colour at once.
    auto *models = openSideEntry<ModelBrandView>(u"modelBrand"_s);
    ASSERT_NE(models, nullptr);
    ASSERT_TRUE(settled(models->controller()));
    QTest::mouseClick(models->addButton(), Qt::LeftButton);
    auto *form = openedForm<ModelForm>();
    ASSERT_NE(form, nullptr);
    QString coralId;
    for (int row = 0; row < form->colors()->count(); ++row) {
        if (form->colors()->item(row)->text() == u"Coral Pink")
            coralId = form->colors()->item(row)->data(Qt::UserRole).toString();
    }
    ASSERT_FALSE(coralId.isEmpty()) << "the model form offers the colour added a moment ago";
    ModelFormValues values;
    values.productType = global()->productTypes.first().id;
    values.brand = global()->brandValues.first().id;
    values.pcolors = {coralId};
    values.modelName = u"Coral One"_s;
    values.dealerPrice = u"9999.50"_s;
    values.sellingPrice = u"10999"_s;
    values.minQty = u"3"_s;
    form->load(values);
    pressSave();
    ASSERT_TRUE(formClosed());

    const std::vector<Json> saved = find("ProductModel", Json{{"modelName", "Coral One"}});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_DOUBLE_EQ(saved.front()["dealerPrice"].get<double>(), 9999.5);
    EXPECT_EQ(saved.front()["minQty"].get<long long>(), 3);
}

// A product type goes out with its rate as chosen, a text; the server keeps the number, and the list of that rate,
// which filters by the text, shows the type.
TEST_F(MastersRoad, AProductTypeIsListedUnderTheRateItWasSavedWith)
{
    auto *view = openSideEntry<ProductTypeColorView>(u"productTypeColor"_s);
    ASSERT_NE(view, nullptr);
    auto *types = qobject_cast<ProductTypeColorController *>(view->controller());
    ASSERT_TRUE(settled(types));
    QTest::mouseClick(view->addButton(), Qt::LeftButton);
    auto *form = openedForm<ProductTypeForm>();
    ASSERT_NE(form, nullptr);
    form->setText(u"typeName"_s, u"Smart Band"_s);
    form->setText(u"hsn"_s, u"8517"_s);
    auto *rate = form->findChild<PickListField *>();
    ASSERT_NE(rate, nullptr);
    rate->choose(u"12"_s);
    pressSave();
    ASSERT_TRUE(formClosed());

    const std::vector<Json> saved = find("ProductType", Json{{"typeName", "Smart Band"}});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved.front()["gstPercent"].is_number_integer()) << saved.front().dump();
    EXPECT_EQ(saved.front()["gstPercent"].get<long long>(), 12);
    ASSERT_TRUE(settled(types));
    types->filterHelper(u"12"_s);
    ASSERT_TRUE(settled(types));
    const auto listed = std::any_of(types->tab1Data.items().begin(), types->tab1Data.items().end(),
                                    [](const ProductType &type) { return type.typeName == u"Smart Band"; });
    EXPECT_TRUE(listed);
}

// Given each name-and-remarks form of the master screens, when it opens, then the name has the keyboard (the picture
// tile above it is passed over); typed in, every name starts each word with a capital, and the remarks do so on a
// brand's form alone and stay as typed on a colour's, a finance company's and a payment method's.
TEST_F(MastersRoad, TheNameTakesTheKeyboardAndCapitalsAndOnlyABrandsRemarksDo)
{
    struct Case {
        const char *form;
        const char16_t *entry;
        int tab;
        const char16_t *nameKey;
        const char16_t *remarksShown;
    };
    const Case cases[] = {
        {"brand", u"modelBrand", 1, u"valueName", u"Sold Since 2019"},
        {"colour", u"productTypeColor", 1, u"valueName", u"sold since 2019"},
        {"finance company", u"financePayment", 0, u"valueName", u"sold since 2019"},
        {"payment method", u"financePayment", 1, u"methodName", u"sold since 2019"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        auto *view = openSideEntry<ModuleScreen>(QString::fromUtf16(c.entry));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(settled(view->controller()));
        QTest::mouseClick(view->tabBar()->caption(c.tab), Qt::LeftButton);
        ASSERT_TRUE(settled(view->controller()));
        QTest::mouseClick(view->addButton(), Qt::LeftButton);
        auto *form = openedForm<NameRemarksForm>();
        ASSERT_NE(form, nullptr);
        toolkit::FormField *name = form->formFieldAt(QString::fromUtf16(c.nameKey));
        toolkit::FormField *remarks = form->formFieldAt(u"remarks"_s);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(remarks, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->window()->focusWidget() == name->lineEdit(); }, 2000))
            << "in focus: "
            << (form->window()->focusWidget() ? form->window()->focusWidget()->metaObject()->className() : "nothing");
        QTest::keyClicks(name->lineEdit(), u"city blue"_s);
        QTest::keyClicks(remarks->lineEdit(), u"sold since 2019"_s);
        EXPECT_EQ(form->text(QString::fromUtf16(c.nameKey)), u"City Blue");
        EXPECT_EQ(form->text(u"remarks"_s), QString::fromUtf16(c.remarksShown));
        root->navigator()->back();
        ASSERT_TRUE(formClosed());
    }
}

TEST_F(MastersRoad, AnEditChangesOnlyTheRecordEditedAndADeleteHidesIt)
{
    auto *types = openColours();
    ASSERT_NE(types, nullptr);
    auto *colors = qobject_cast<ProductTypeColorController *>(types->controller());
    ASSERT_GE(colors->tab2Data.size(), 2);
    const SingleValue first = colors->tab2Data.at(0);
    const SingleValue second = colors->tab2Data.at(1);

    // A search narrows the list: the update carries that filter in useWhere and must still touch one record.
    colors->tab2SearchText = first.valueName;
    common_utils::resetThenFetchNewData(colors, 1, u"search"_s);
    ASSERT_TRUE(settled(colors));
    common_utils::prepareInputForm(colors, FormMode::Edit, first.id);
    auto *form = openedForm<NameRemarksForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->values().name, first.valueName);
    form->setText(u"remarks"_s, u"Edited"_s);
    pressSave();
    ASSERT_TRUE(formClosed());
    EXPECT_EQ(find("SingleValue", Json{{"_id", first.id.toStdString()}}).front()["remarks"], "Edited");
    EXPECT_NE(find("SingleValue", Json{{"_id", second.id.toStdString()}}).front()["remarks"], "Edited");

    // "Delete Data" after the confirmation, on a colour no unit uses (one in use is refused): the record stays with
    // status 0 and leaves the list.
    const Json unused = server
                            ->post("common/insertOne",
                                   Json{{"useModel", "SingleValue"},
                                        {"useData", {{"valueType", "color"}, {"valueName", "Unused Teal"}}}},
                                   token)
                            .json["data"];
    ASSERT_TRUE(unused.contains("_id")) << unused.dump();
    const QString unusedId = QString::fromStdString(unused["_id"].get<std::string>());
    colors->tab2SearchText = u"Unused Teal"_s;
    common_utils::resetThenFetchNewData(colors, 1, u"search"_s);
    ASSERT_TRUE(settled(colors));
    common_utils::prepareInputForm(colors, FormMode::Edit, unusedId);
    ASSERT_NE(openedForm<NameRemarksForm>(), nullptr);
    ASSERT_NO_FATAL_FAILURE(deleteAndConfirm());
    ASSERT_TRUE(formClosed());
    EXPECT_EQ(find("SingleValue", Json{{"_id", unused["_id"]}}).front()["status"], 0);
}

} // namespace

namespace {

// A master saved while its replies are lost after the server saved it.
class MastersLostReplyRoad : public MastersRoad, public ::testing::WithParamInterface<entry_test::LostReplies> {
protected:
    void SetUp() override
    {
        throughRelay = true;
        MastersRoad::SetUp();
    }
};

} // namespace

TEST_P(MastersLostReplyRoad, GivenANewColourSavedWhoseReplyIsLostThenOneColourIsKeptAndTheFormCloses)
{
    const QString name = GetParam() == entry_test::LostReplies::Once ? u"Lost Reply Coral"_s : u"Lost Reply Jade"_s;
    auto *types = openColours();
    ASSERT_NE(types, nullptr);
    QTest::mouseClick(types->addButton(), Qt::LeftButton);
    auto *colour = openedForm<NameRemarksForm>();
    ASSERT_NE(colour, nullptr);
    colour->setText(u"valueName"_s, name);

    ASSERT_NO_FATAL_FAILURE(saveLosingReplies(GetParam(), "common/insertOne", [this] { pressSave(); }));

    ASSERT_TRUE(formClosed());
    EXPECT_EQ(find("SingleValue", Json{{"valueName", name.toStdString()}}).size(), 1u);
    const QStringList shown = toastTexts();
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [](const QString &text) {
        return text.endsWith(u"Added Successfully"_s);
    })) << shown.join(u" | "_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Replies, MastersLostReplyRoad,
                         ::testing::Values(entry_test::LostReplies::Once, entry_test::LostReplies::UntilNoReply),
                         [](const auto &info) { return entry_test::PrintToString(info.param); });

namespace {

// A master saved through a relay that can lose or garble the server's answers after it saved.
class MastersRelayRoad : public MastersRoad {
protected:
    void SetUp() override
    {
        throughRelay = true;
        MastersRoad::SetUp();
    }

    // The colour form of "Type & Color" → "Colors" → "Add New", with `name` typed.
    NameRemarksForm *newColour(const QString &name)
    {
        auto *types = openColours();
        if (!types)
            return nullptr;
        QTest::mouseClick(types->addButton(), Qt::LeftButton);
        auto *colour = openedForm<NameRemarksForm>();
        if (colour)
            colour->setText(u"valueName"_s, name);
        return colour;
    }

    bool addedSuccessfullyShown() const
    {
        const QStringList shown = toastTexts();
        return std::any_of(shown.cbegin(), shown.cend(),
                           [](const QString &text) { return text.endsWith(u"Added Successfully"_s); });
    }
};

class MastersBadAnswerRoad : public MastersRelayRoad, public ::testing::WithParamInterface<entry_test::BadAnswer> {};

} // namespace

TEST_P(MastersBadAnswerRoad, GivenANewColourWhoseAnswerCannotBeReadThenTheFormStaysAndSavingAgainKeepsOneColour)
{
    const QString name = u"Unread "_s + QString::fromLatin1(GetParam().name);
    ASSERT_NE(newColour(name), nullptr);

    ASSERT_NO_FATAL_FAILURE(saveWithBadAnswer(
        GetParam(), "common/insertOne", [this] { pressSave(); },
        [this] {
            // Not taken for a success: the form is still there with what was typed.
            ASSERT_TRUE(routes().endsWith(u"/common-area"_s));
            EXPECT_FALSE(addedSuccessfullyShown());
            pressSave();
        }));

    ASSERT_TRUE(formClosed());
    EXPECT_EQ(find("SingleValue", Json{{"valueName", name.toStdString()}}).size(), 1u);
    EXPECT_TRUE(addedSuccessfullyShown()) << toastTexts().join(u" | "_s).toStdString();
    expectNoUntruth();
}

INSTANTIATE_TEST_SUITE_P(Answers, MastersBadAnswerRoad, ::testing::ValuesIn(entry_test::badAnswers),
                         [](const auto &info) { return entry_test::PrintToString(info.param); });

TEST_F(MastersRelayRoad, GivenAColourWithoutAnswerWhenLeavingOrEditingThenItIsSaidToBeMaybeSavedAndTheFirstIsKept)
{
    NameRemarksForm *colour = newColour(u"Gateway Teal"_s);
    ASSERT_NE(colour, nullptr);
    relay->replaceReplies("common/insertOne", 1, DroppingRelay::reply(504, "text/html", "<h1>504</h1>"));
    pressSave();
    ASSERT_TRUE(outcomeUnknownShown());

    // Leaving asks, and says the colour may have been saved rather than that it is lost.
    QWidget *page = root->navigator()->currentPage();
    auto *view = qobject_cast<CommonAreaView *>(page);
    ASSERT_NE(view, nullptr);
    view->confirmLeave([] {});
    QMessageBox *box = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (box = page->findChild<QMessageBox *>(u"discardConfirmation"_s)); }, 2000));
    EXPECT_TRUE(box->informativeText().contains(u"may have been saved"_s)) << box->informativeText().toStdString();
    EXPECT_FALSE(box->informativeText().contains(u"lost"_s)) << box->informativeText().toStdString();
    box->findChild<QAbstractButton *>(u"keepEditing"_s)->click();

    // Edited and saved again: the server keeps the first, and the clerk is told so.
    colour->setText(u"valueName"_s, u"Gateway Teal Two"_s);
    fakes.clock.advance(2000);
    QCoreApplication::processEvents();
    pressSave();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            const QStringList shown = toastTexts();
            return std::any_of(shown.cbegin(), shown.cend(), [](const QString &text) {
                return text.startsWith(u"Already saved, without the changes made since"_s);
            });
        },
        waitMs))
        << toastTexts().join(u" | "_s).toStdString();
    EXPECT_EQ(find("SingleValue", Json{{"valueName", "Gateway Teal"}}).size(), 1u);
    EXPECT_TRUE(find("SingleValue", Json{{"valueName", "Gateway Teal Two"}}).empty());
    const std::vector<DroppingRelay::Seen> sent = relay->seen("common/insertOne");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].idempotencyKey, sent[1].idempotencyKey);

    // The saved colour opens with the change still typed, as its edit: Save makes the change.
    ASSERT_TRUE(routes().endsWith(u"/common-area"_s));
    auto *formPage = root->registry()->existing<CommonAreaController>();
    ASSERT_NE(formPage, nullptr);
    EXPECT_TRUE(formPage->pageTitle().startsWith(u"Edit "_s)) << formPage->pageTitle().toStdString();
    EXPECT_EQ(colour->text(u"valueName"_s), u"Gateway Teal Two"_s);
    pressSave();
    ASSERT_TRUE(formClosed());
    EXPECT_TRUE(find("SingleValue", Json{{"valueName", "Gateway Teal"}}).empty());
    EXPECT_EQ(find("SingleValue", Json{{"valueName", "Gateway Teal Two"}}).size(), 1u);
    EXPECT_EQ(relay->seen("common/insertOne").size(), 2u) << "the change went as an edit, not a new colour";
    EXPECT_EQ(relay->seen("common/updateOne").size(), 1u);
    expectNoUntruth();
}

namespace {

// What the clerk does while a colour's save is held on its way to the server, and what they answer.
struct HeldSaveCase {
    const char *name;
    bool signOut;       // signs out rather than leaving the form
    bool goAhead;       // "Sign Out Anyway" rather than "Wait" (leaving the form: always "Keep Editing")
    bool savedInTheEnd; // the colour is stored once the save goes on
};

class HeldSaveRoad : public MastersRelayRoad, public ::testing::WithParamInterface<HeldSaveCase> {
protected:
    void TearDown() override
    {
        toolkit::confirmation::clearScript();
        MastersRelayRoad::TearDown();
    }
};

} // namespace

// Given a colour's save on its way, when the clerk leaves the form or signs out, then they are told that a save is
// still on its way (not that it got no answer), and nothing goes unsaid: waiting keeps the save, and signing out
// anyway is their choice.
TEST_P(HeldSaveRoad, GivenASaveOnItsWayWhenTheClerkLeavesOrSignsOutThenTheyAreToldItIsStillOnItsWay)
{
    const HeldSaveCase &c = GetParam();
    const QString name = u"Held "_s + QString::fromLatin1(c.name);
    ASSERT_NE(newColour(name), nullptr);
    relay->holdRequests("common/insertOne");
    pressSave();
    ASSERT_TRUE(QTest::qWaitFor([this] { return relay->held() == 1; }, waitMs));

    if (c.signOut) {
        toolkit::confirmation::setNextAnswers({c.goAhead});
        dashboard()->serverLogoutAction();
        const QList<toolkit::Question> asked = toolkit::confirmation::askedQuestions();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.front().title, u"A save is still on its way"_s);
        EXPECT_EQ(asked.front().acceptText, u"Sign Out Anyway"_s);
        EXPECT_EQ(asked.front().cancelText, u"Wait"_s);
    } else {
        QWidget *page = root->navigator()->currentPage();
        auto *view = qobject_cast<CommonAreaView *>(page);
        ASSERT_NE(view, nullptr);
        view->confirmLeave([] {});
        QMessageBox *box = nullptr;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (box = page->findChild<QMessageBox *>(u"discardConfirmation"_s)); }, 2000));
        // The question is the box's heading; what it says of the save stands under it.
        const QString said = box->text() + u'\n' + box->informativeText();
        EXPECT_TRUE(said.contains(u"still on its way"_s)) << said.toStdString();
        EXPECT_FALSE(said.contains(u"no readable answer"_s)) << said.toStdString();
        box->findChild<QAbstractButton *>(u"keepEditing"_s)->click();
    }
    if (c.goAhead) {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !routes().contains(u"/dashboard"_s); }, waitMs));
    }
    relay->releaseRequests("common/insertOne");
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return relay->seen("common/insertOne").size() == 1 && relay->held() == 0; }, waitMs));
    if (c.savedInTheEnd) {
        ASSERT_TRUE(formClosed());
    } else {
        QTest::qWait(300);
    }
    EXPECT_EQ(find("SingleValue", Json{{"valueName", name.toStdString()}}).size(), c.savedInTheEnd ? 1u : 0u);
    EXPECT_EQ(addedSuccessfullyShown(), c.savedInTheEnd) << toastTexts().join(u" | "_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Clerk, HeldSaveRoad,
                         ::testing::Values(HeldSaveCase{"LeavesTheForm", false, false, true},
                                           HeldSaveCase{"SignsOutButWaits", true, false, true},
                                           HeldSaveCase{"SignsOutAnyway", true, true, false}),
                         [](const auto &info) { return std::string(info.param.name); });
