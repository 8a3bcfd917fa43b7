// The three master screens against a scripted loopback server: what they ask for, what they save and delete, the
// rights they check, the rows they draw and the reload of the master lists every other screen reads.
#include <QCheckBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/kit/module_screen.h"
#include "lockedFiles/kit/record_row.h"
#include "lockedFiles/master_controller.h"
#include "modules/financePayment/controllers/finance_payment_controller.h"
#include "modules/financePayment/views/finance_payment_view.h"
#include "modules/modelBrand/controllers/model_brand_controller.h"
#include "modules/modelBrand/views/model_brand_view.h"
#include "modules/productTypeColor/controllers/product_type_color_controller.h"
#include "modules/productTypeColor/views/product_type_color_view.h"
#include "testlib/frame_support.h"
#include "testlib/qt_printers.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/searchable_drop_down.h"

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// Every type built here has status 1, the same live status the list requests filter on with
// {"status":1}.
ProductType productType(const QString &id, const QString &name, qint64 gst)
{
    ProductType type;
    type.id = id;
    type.typeName = name;
    type.gstPercent = gst;
    type.status = 1;
    return type;
}

// A listing with no records and no next page, so each screen started against it stops after its
// first request.
std::string emptyPage()
{
    return R"({"message":"OK","data":{"docs":[],"hasNextPage":false,"nextPage":null}})";
}

// Seeds the shared master lists every screen reads: two product types with Mobile at 18 first, one
// brand and two colours. It also scripts a reply for each of the four endpoints the screens call.
// Tests that start a screen rely on this order: the models screen opens on "type-mobile", and a
// model form offers exactly two colour chips. A test that needs another reply scripts it again
// after SetUp.
class MastersTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        global->productTypes = {productType(u"type-mobile"_s, u"Mobile"_s, 18),
                                productType(u"type-tab"_s, u"Tablet"_s, 12)};
        global->brandValues = {liveValue(u"brand-s"_s, u"brand"_s, u"Samsung"_s)};
        global->colorValues = {liveValue(u"color-b"_s, u"color"_s, u"Black"_s),
                               liveValue(u"color-w"_s, u"color"_s, u"White"_s)};
        // With this reply, every tab a test opens gets one empty page, and bodies("common/getAll")
        // counts exactly the fetches the test caused.
        server.script("common/getAll", LoopbackServer::Reply::with(200, emptyPage()));
        // Five empty entries, the shape the master-list reload is answered in; a test that needs
        // entries in the first list scripts its own reply.
        server.script("common/getMultipleAll",
                      LoopbackServer::Reply::with(200, R"({"message":"OK","data":[{"docs":[]},{"docs":[]},)"
                                                       R"({"docs":[]},{"docs":[]},{"docs":[]}]})"));
        // Both writes succeed with empty data; the message text is what the success toast shows,
        // as in "toast success: Saved".
        server.script("common/insertOne", LoopbackServer::Reply::with(200, R"({"message":"Saved","data":{}})"));
        server.script("common/updateOne", LoopbackServer::Reply::with(200, R"({"message":"Updated","data":{}})"));
    }
};

// ---- what the screens ask for

TEST_F(MastersTest, ModelsOpenOnTheFirstProductTypeWithTheFilterBeforeTheLiveCondition)
{
    // Starting the controller sends the first tab's fetch. With no chosen type it takes the first
    // seeded product type, so the caption reads "Models @ Mobile".
    auto models = started<ModelBrandController>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    EXPECT_EQ(models->tab1Title(), u"Models @ Mobile");
    // The type filter comes first inside $and and the live condition last; one page of up to 1000
    // records is asked for.
    EXPECT_EQ(bodies("common/getAll").front().dump(),
              R"({"useModel":"ProductModel","useSort":"modelName","useMessage":"Model Info","useWhere":{"$and":[)"
              R"({"productType":"type-mobile"},{"status":1}]},"useLimit":1000,"usePage":1})");
}

TEST_F(MastersTest, ModelsWithoutProductTypesAskForNothingAndKeepTheirCaption)
{
    // With no product type there is nothing to filter models by, so no request goes out and the
    // caption has no "@" part.
    global->productTypes.clear();
    auto models = started<ModelBrandController>();
    // Gives any stray request time to reach the loopback server before asserting that none did.
    QTest::qWait(100);
    EXPECT_TRUE(bodies("common/getAll").empty());
    EXPECT_EQ(models->tab1Title(), u"Models");
}

TEST_F(MastersTest, SearchMatchesEitherFieldCaseInsensitivelyAndLiterally)
{
    auto models = started<ModelBrandController>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    // The "+" is a regex metacharacter, so this text checks that the search is escaped rather than
    // used as a pattern.
    models->tab1SearchText = u"S21+"_s;
    // Tab 0 with reason "search" refetches the first tab with the search text applied.
    common_utils::resetThenFetchNewData(models.get(), 0, u"search"_s);
    ASSERT_TRUE(waitForRequests("common/getAll", 2));
    // Trace: "S21+" becomes the regex S21\+, which the JSON dump writes as "S21\\+". The $or over
    // modelName and modelNumber sits between the type filter and the live condition, and "i" makes
    // it case-insensitive.
    EXPECT_EQ(bodies("common/getAll").back()["useWhere"].dump(),
              R"({"$and":[{"productType":"type-mobile"},{"$or":[{"modelName":{"$regex":"S21\\+","$options":"i"}},)"
              R"({"modelNumber":{"$regex":"S21\\+","$options":"i"}}]},{"status":1}]})");
}

// The default rate is 18, and it is sent as the string "18" rather than a number, in both the
// caption and useWhere.
TEST_F(MastersTest, ProductTypesOpenOnEighteenPerCentSentAsText)
{
    auto types = started<ProductTypeColorController>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    EXPECT_EQ(types->tab1Title(), u"Product Type @ 18");
    EXPECT_EQ(bodies("common/getAll").front()["useWhere"].dump(), R"({"$and":[{"gstPercent":"18"},{"status":1}]})");

    // Choosing another rate refetches and updates the caption. For "0" the filter becomes
    // {"gstPercent":"0"}.
    types->filterHelper(u"0"_s);
    ASSERT_TRUE(waitForRequests("common/getAll", 2));
    EXPECT_EQ(types->tab1Title(), u"Product Type @ 0");
    EXPECT_EQ(bodies("common/getAll").back()["useWhere"].dump(), R"({"$and":[{"gstPercent":"0"},{"status":1}]})");
}

// The finance screen has no filter, so its caption has no "@" part and useWhere holds only the
// valueType and the live condition.
TEST_F(MastersTest, FinanceCompaniesOpenWithoutASearchPart)
{
    auto finance = started<FinancePaymentController>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    EXPECT_EQ(finance->tab1Title(), u"Finance Company");
    EXPECT_EQ(bodies("common/getAll").front().dump(),
              R"({"useModel":"SingleValue","useSort":"valueName","useMessage":"Finance Company Info",)"
              R"("useWhere":{"$and":[{"valueType":"finance"},{"status":1}]},"useLimit":1000,"usePage":1})");
}

// ---- the filter drawers

// Given the two master screens with a filter, each puts its drawer at the start side, and the filter button of its
// first tab opens it there; the screen without a filter has no drawer at all.
TEST_F(MastersTest, TheFilterDrawerOfTheFirstTabOpensAtTheStartSide)
{
    auto models = started<ModelBrandController>();
    auto types = started<ProductTypeColorController>();
    auto finance = started<FinancePaymentController>();
    ModelBrandView modelView(models.get());
    ProductTypeColorView typeView(types.get());
    FinancePaymentView financeView(finance.get());
    // Only the model and product-type screens have a filter, so only they are checked for a
    // drawer; the finance view is checked for having none after the loop.
    for (ModuleScreen *view : std::initializer_list<ModuleScreen *>{&modelView, &typeView}) {
        SCOPED_TRACE(view->objectName().toStdString());
        view->resize(1000, 600);
        view->show();
        // The drawer is only at the start side; nothing is placed at the end.
        EXPECT_EQ(view->drawer(ModuleScreen::DrawerSide::End), nullptr);
        QWidget *drawer = view->drawer(ModuleScreen::DrawerSide::Start);
        ASSERT_NE(drawer, nullptr);
        ASSERT_NE(view->area(0)->filterButton(), nullptr);
        QTest::mouseClick(view->area(0)->filterButton(), Qt::LeftButton);
        EXPECT_TRUE(drawer->isVisible());
        // A left edge at 0 is where the start side lies in this left-to-right view.
        EXPECT_EQ(drawer->geometry().left(), 0);
        view->closeDrawer();
    }
    EXPECT_EQ(financeView.drawer(ModuleScreen::DrawerSide::Start), nullptr);
    EXPECT_EQ(financeView.drawer(ModuleScreen::DrawerSide::End), nullptr);
}

// Given "Model & Brand" opened before the master lists had loaded (no product type, no request), when the lists
// load, then its drawer offers the product types, and choosing one lists that type's models under its name.
TEST_F(MastersTest, TheTypeFilterOffersTheProductTypesLoadedAfterTheScreenOpened)
{
    // Cleared before starting, so the screen opens with no type to filter by and sends nothing
    // until the lists arrive.
    global->productTypes.clear();
    auto models = started<ModelBrandController>();
    ModelBrandView view(models.get());
    EXPECT_TRUE(view.typeFilter()->entries().isEmpty());
    QTest::qWait(50);
    EXPECT_TRUE(bodies("common/getAll").empty());

    // The master lists as common/getMultipleAll answers them: the product types first, then four empty lists.
    const std::string types =
        records::toJsonArray(QList<ProductType>{productType(u"type-tab"_s, u"Tablet"_s, 12)}).dump();
    const std::string none = R"({"data":{"docs":[]}})";
    // Scripted only after the screen has started. Each entry wraps its docs in "data", and the
    // product types come first, then four empty lists.
    server.script("common/getMultipleAll",
                  LoopbackServer::Reply::with(200, R"({"message":"OK","data":[{"data":{"docs":)" + types + "}}," +
                                                       none + "," + none + "," + none + "," + none + "]}"));
    // The reload answered above is what fills the drawer's type filter, with no restart of the
    // screen.
    global->fetchRecords();
    ASSERT_TRUE(waitFor([&] { return view.typeFilter()->entries().size() == 1; }));
    // Each type is offered as its name followed by its rate in brackets, here "Tablet [12%]".
    EXPECT_EQ(view.typeFilter()->entries().front().mainValue, u"Tablet [12%]");

    view.typeFilter()->openPopup();
    ASSERT_NE(view.typeFilter()->popup(), nullptr);
    // Picking the only entry sends the first model fetch, filtered by "type-tab", and renames the
    // tab after the type.
    view.typeFilter()->popup()->choose(0);
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    EXPECT_EQ(models->tab1Title(), u"Models @ Tablet");
    EXPECT_EQ(bodies("common/getAll").front()["useWhere"].dump(),
              R"({"$and":[{"productType":"type-tab"},{"status":1}]})");
    EXPECT_EQ(view.typeFilter()->text(), u"Tablet [12%]");
}

// ---- saves and deletes

TEST_F(MastersTest, ABrandInsertSendsTheListRequestWithTheBrandAsUseData)
{
    auto models = started<ModelBrandController>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    // Switches to the brands tab (index 1) and fetches it, so the second request is the brand list
    // whose fields the insert reuses.
    models->selectedTab.set(1);
    common_utils::resetThenFetchNewData(models.get(), 1, u"topTabBar"_s);
    ASSERT_TRUE(waitForRequests("common/getAll", 2));

    QSignalSpy opened(models.get(), &ModuleController::formRequested);
    QSignalSpy finished(models.get(), &ModuleController::formFinished);
    // With the add right granted, opening a new brand form emits formRequested once.
    models->myFormTab2(FormMode::New);
    ASSERT_EQ(opened.size(), 1);
    // Name and remarks, in that order, as the brand form gives them.
    models->saveFormData2({u"Orvane"_s, u"Local brand"_s});
    ASSERT_TRUE(waitForRequests("common/insertOne", 1));

    EXPECT_EQ(methodOf("common/insertOne"), "POST");
    // The insert carries the brand list's own request fields with useData appended. useData holds
    // an empty profileImage and valueType "brand" ahead of the typed values.
    EXPECT_EQ(bodies("common/insertOne").front().dump(),
              R"({"useModel":"SingleValue","useSort":"valueName","useMessage":"Brand Info","useWhere":{"$and":[)"
              R"({"valueType":"brand"},{"status":1}]},"useLimit":1000,"usePage":1,"useData":{"profileImage":"",)"
              R"("valueType":"brand","valueName":"Orvane","remarks":"Local brand"}})");
    EXPECT_TRUE(waitFor([&] { return finished.size() == 1; }));
    EXPECT_TRUE(ui.shown.contains(u"toast success: Saved"_s));
    // Once the save finishes, the processing flag is cleared so the screen takes input again.
    EXPECT_FALSE(global->isProcessing());
}

TEST_F(MastersTest, AModelSendsItsPricesAndQuantityAsTypedAndAnEditTouchesOneRecord)
{
    auto models = started<ModelBrandController>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    // A set edit reference turns the save into updateOne (PUT) with useUpdateWhere set to that id,
    // so only one record is touched.
    models->formEditReference.set(u"model-7"_s);
    ModelFormValues values;
    values.productType = u"type-mobile"_s;
    values.brand = u"brand-s"_s;
    values.pcolors = {u"color-b"_s, u"color-w"_s};
    values.modelName = u"Galaxy S21"_s;
    values.modelNumber = u"SM-G991"_s;
    values.dealerPrice = u"52000.50"_s;
    values.sellingPrice = u"54999"_s;
    values.minQty = u"5"_s;
    models->saveFormData1(values);
    ASSERT_TRUE(waitForRequests("common/updateOne", 1));

    EXPECT_EQ(methodOf("common/updateOne"), "PUT");
    const json body = bodies("common/updateOne").front();
    EXPECT_EQ(body["useUpdateWhere"], "model-7");
    // The prices and the quantity go out as typed strings: "52000.50" keeps its trailing zero, and
    // "5" stays text.
    EXPECT_EQ(body["useData"].dump(),
              R"({"profileImage":"","productType":"type-mobile","brand":"brand-s","pcolors":["color-b","color-w"],)"
              R"("modelName":"Galaxy S21","modelNumber":"SM-G991","dealerPrice":"52000.50","sellingPrice":"54999",)"
              R"("minQty":"5"})");
}

TEST_F(MastersTest, AModelWithoutColoursIsRefusedAndNothingIsSent)
{
    auto models = started<ModelBrandController>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    ModelFormValues values;
    // Only a name is set and pcolors is empty, which is the case the controller refuses before
    // building any request.
    values.modelName = u"Galaxy S21"_s;
    models->saveFormData1(values);
    QTest::qWait(50);
    EXPECT_TRUE(bodies("common/insertOne").empty());
    EXPECT_TRUE(ui.shown.contains(u"toast error: No Color Selected"_s));
    // A refused save marks the save button as failed and still clears the processing flag.
    EXPECT_EQ(global->buttonState(), ButtonState::Fail);
    EXPECT_FALSE(global->isProcessing());
}

TEST_F(MastersTest, APaymentMethodCarriesOnlyItsNameAndRemarksAndIsDeletedFromItsOwnModel)
{
    auto finance = started<FinancePaymentController>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    // Tab 1 of the finance screen lists payment methods, so its form and delete act on
    // PaymentMethod.
    finance->selectedTab.set(1);
    common_utils::resetThenFetchNewData(finance.get(), 1, u"topTabBar"_s);
    ASSERT_TRUE(waitForRequests("common/getAll", 2));

    finance->myFormTab2(FormMode::New);
    finance->saveFormData2({u"Upi"_s, u"Any app"_s});
    ASSERT_TRUE(waitForRequests("common/insertOne", 1));
    // Unlike a brand, a payment method's useData has no profileImage and no value type, only
    // methodName and remarks.
    EXPECT_EQ(bodies("common/insertOne").front()["useData"].dump(), R"({"methodName":"Upi","remarks":"Any app"})");

    finance->formEditReference.set(u"pm-1"_s);
    // A delete is sent as updateOne setting status 0, with isDelete and skipMiddleWare set, on the
    // model of the tab passed (1).
    api_utils::commonDeleteFormData(global.get(), finance.get(), 1);
    ASSERT_TRUE(waitForRequests("common/updateOne", 1));
    const json remove = bodies("common/updateOne").front();
    EXPECT_EQ(remove["useModel"], "PaymentMethod");
    EXPECT_EQ(remove["useData"].dump(), R"({"status":0})");
    EXPECT_EQ(remove["useUpdateWhere"], "pm-1");
    EXPECT_EQ(remove["isDelete"], true);
    EXPECT_EQ(remove["skipMiddleWare"], true);
}

TEST_F(MastersTest, AProductTypeSendsItsRateAsChosenAndItsPreOwnedFlag)
{
    auto types = started<ProductTypeColorController>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    types->myFormTab1(FormMode::New);
    // The four values are name, hsn, rate and the pre-owned flag. The rate "12" is sent as text
    // and the flag as a JSON boolean.
    types->saveFormData1({u"Mobile"_s, u"8517"_s, u"12"_s, true});
    ASSERT_TRUE(waitForRequests("common/insertOne", 1));
    EXPECT_EQ(bodies("common/insertOne").front()["useData"].dump(),
              R"({"profileImage":"","typeName":"Mobile","hsn":"8517","gstPercent":"12","useInPreOwned":true})");
}

// ---- rights

struct RightCase {
    const char *name;
    const char *refusedKey;
    FormMode mode;
};

class MasterRights : public MastersTest, public ::testing::WithParamInterface<RightCase> {};

TEST_P(MasterRights, ARefusedRightOpensNoFormAndWarns)
{
    const RightCase &right = GetParam();
    // Only the right under test is refused; the others keep whatever signInWith grants by default.
    signInWith(json{{right.refusedKey, false}});
    auto models = started<ModelBrandController>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    QSignalSpy opened(models.get(), &ModuleController::formRequested);
    // The brand id is passed for Edit and New alike. A refused right emits no formRequested and
    // shows a "Limited Access!" warning instead.
    models->myFormTab2(right.mode, u"brand-s"_s);
    EXPECT_EQ(opened.size(), 0);
    EXPECT_TRUE(ui.shown.contains(u"toast warning: Limited Access!"_s));
}

INSTANTIATE_TEST_SUITE_P(Masters, MasterRights,
                         ::testing::Values(RightCase{"Add", "add_data", FormMode::New},
                                           RightCase{"Edit", "edit_data", FormMode::Edit}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MastersTest, DeleteWithoutTheRightSendsNothing)
{
    signInWith(json{{"delete_data", false}});
    auto finance = started<FinancePaymentController>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    finance->formEditReference.set(u"fin-1"_s);
    // Starts true, so the later check passes only if the callback actually ran and reported false.
    bool deleted = true;
    // Tab 0 of the finance screen is finance companies; without delete_data the callback gets
    // false and no updateOne is sent.
    api_utils::commonDeleteFormData(global.get(), finance.get(), 0, [&](bool done) { deleted = done; });
    QTest::qWait(50);
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(bodies("common/updateOne").empty());
}

// ---- the master lists of every other screen

TEST_F(MastersTest, TheFirstRowBuiltReloadsTheMasterListsOnceAndAgainAfterASave)
{
    auto types = started<ProductTypeColorController>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    // Replaces the first tab's data directly, so rows can be built without another fetch.
    types->tab1Data.reset({productType(u"t1"_s, u"Mobile"_s, 18), productType(u"t2"_s, u"Watch"_s, 18)});
    types->tab1Row(0);
    types->tab1Row(1);
    // An index past the data gives an empty row instead of failing.
    EXPECT_EQ(types->tab1Row(2), RecordRowValues{});
    // Building rows 0 and 1 sends one getMultipleAll in all, and globalListsReloaded() reads 1
    // afterwards.
    ASSERT_TRUE(waitForRequests("common/getMultipleAll", 1));
    EXPECT_EQ(types->globalListsReloaded(), 1);

    types->saveFormData1({u"Watch"_s, u"8517"_s, u"18"_s, false});
    ASSERT_TRUE(waitForRequests("common/insertOne", 1));
    // After the save, waits until the counter is back to 0 or a second reload has already gone
    // out; either way, the next row drawn may reload again.
    ASSERT_TRUE(
        waitFor([&] { return types->globalListsReloaded() == 0 || bodies("common/getMultipleAll").size() > 1; }));
    types->tab1Data.reset({productType(u"t1"_s, u"Mobile"_s, 18)});
    types->tab1Row(0);
    EXPECT_TRUE(waitForRequests("common/getMultipleAll", 2));
}

// ---- rows

struct ColourCase {
    // How many colour ids the model gets, and the brand line expected for that count.
    int colours;
    const char16_t *line;
};

class ModelRowColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ModelRowColours, TheBrandLineCountsColoursWithTheRightNoun)
{
    ProductModel model;
    model.modelName = u"Galaxy S21"_s;
    model.modelNumber = u"SM-G991"_s;
    model.brand.valueName = u"Samsung"_s;
    for (int i = 0; i < GetParam().colours; ++i)
        model.pcolors << QString::number(i);
    model.dealerPrice = 52000;
    model.sellingPrice = 54999.5;
    // The model row titles the name and puts the model number and "brand | count" on two lines.
    // tapEdits is set, so tapping the row opens its edit.
    const RecordRowValues row = model_brand_controller::modelRow({}, model);
    EXPECT_EQ(row.title, u"Galaxy S21");
    ASSERT_EQ(row.lines.size(), 2);
    EXPECT_EQ(row.lines.at(0), u"SM-G991");
    EXPECT_EQ(row.lines.at(1), QString::fromUtf16(GetParam().line));
    EXPECT_EQ(row.prices.size(), 2);
    EXPECT_TRUE(row.tapEdits);
    EXPECT_TRUE(row.picture.isEmpty());
}

// The plural "Colors" appears only above one; both 1 and 0 take "Color".
INSTANTIATE_TEST_SUITE_P(Masters, ModelRowColours,
                         ::testing::Values(ColourCase{3, u"Samsung | 3 Colors"}, ColourCase{1, u"Samsung | 1 Color"},
                                           ColourCase{0, u"Samsung | 0 Color"}));

TEST(MasterRows, AProductTypeShowsItsHsnAndRate)
{
    ProductType type = productType(u"t"_s, u"Tablet"_s, 12);
    type.hsn = u"8471"_s;
    // The text "null" is stored in place of a picture and counts as none.
    type.profileImage = u"null"_s;
    // The single line joins hsn and rate with a percent sign: 8471 and 12 give "8471 12%". Only
    // the edit button opens the form, since tapEdits is false.
    const RecordRowValues row = product_type_color_controller::productTypeRow({}, type);
    EXPECT_EQ(row.lines, QStringList{u"8471 12%"_s});
    EXPECT_TRUE(row.picture.isEmpty()) << "a stored \"null\" is no picture";
    EXPECT_TRUE(row.showEdit);
    EXPECT_FALSE(row.tapEdits);
}

// Given a name too long for its line, only a model's row shrinks it to fit (down to size 8); the rows of brands,
// colours, finance companies, product types and payment methods keep size 16 and cut it short.
TEST(MasterRows, OnlyAModelsNameShrinksToFitItsLine)
{
    // Too long to fit a 120-pixel line at size 16, so the rows differ only in whether they shrink
    // it.
    const QString longName = u"Galaxy Tab S9 Ultra Enterprise Edition With Keyboard Cover"_s;
    ProductModel model;
    model.modelName = longName;
    SingleValue entry;
    entry.valueName = longName;
    ProductType type = productType(u"t"_s, longName, 18);
    PaymentMethods method;
    method.methodName = longName;
    // row names the case for the trace, values is the row built from the long name, and shrinks
    // says whether its title should end below 16.
    struct Case {
        const char *row;
        RecordRowValues values;
        bool shrinks;
    };
    const Case cases[] = {
        {"model", model_brand_controller::modelRow({}, model), true},
        {"brand, colour, finance company", record_rows::valueEntryRow({}, entry), false},
        {"product type", product_type_color_controller::productTypeRow({}, type), false},
        {"payment method", finance_payment_controller::paymentMethodRow(method), false},
    };
    // One row widget is reused; setValues replaces its content for each case before measuring.
    RecordRow row(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        row.setValues(c.values);
        // The pixel size the title settles on for a width of 120: below 16 when the row shrinks
        // its title, exactly 16 when it cuts it short.
        const int fitted = row.titleLabel()->fittedPixelSize(120);
        if (c.shrinks)
            EXPECT_LT(fitted, 16);
        else
            EXPECT_EQ(fitted, 16);
    }
}

// Given a stored model, its edit form opens with the amounts as their shortest decimal texts and the stock alert
// quantity as a whole number.
TEST(MasterRows, AStoredModelOpensItsFormWithItsAmountsAsStored)
{
    ProductModel model;
    model.productType.id = u"type-mobile"_s;
    model.brand.id = u"brand-s"_s;
    model.pcolors = {u"color-b"_s};
    model.dealerPrice = 13049;
    model.sellingPrice = 54999.5;
    model.minQty = 3;
    // Amounts become their shortest decimal text with at least one decimal: 13049 gives "13049.0"
    // and 54999.5 gives "54999.5". minQty 3 becomes "3".
    const ModelFormValues values = model_brand_controller::modelFormValues(model);
    EXPECT_EQ(values.dealerPrice, u"13049.0");
    EXPECT_EQ(values.sellingPrice, u"54999.5");
    EXPECT_EQ(values.minQty, u"3");
    EXPECT_EQ(values.pcolors, QStringList{u"color-b"_s});
}

// ---- forms

TEST_F(MastersTest, ANewModelFormPresetsTheAlertQuantityAndRefusesAnEmptyPrice)
{
    auto models = started<ModelBrandController>();
    ModelForm form(global.get(), models.get());
    // The new-model defaults preset the alert quantity to 5. The colour chips come from the two
    // seeded global colours.
    form.load(models->modelForm());
    EXPECT_EQ(form.text(u"minQty"_s), u"5");
    EXPECT_EQ(form.colors()->count(), 2);

    QSignalSpy saved(&form, &RecordForm::saveRequested);
    // With the defaults only, the save is refused: no saveRequested, and each failing field shows
    // its error text.
    EXPECT_FALSE(form.requestSave());
    EXPECT_EQ(saved.size(), 0);
    auto *dealer = qobject_cast<toolkit::FormField *>(form.field(u"dealerPrice"_s));
    ASSERT_NE(dealer, nullptr);
    // An empty price fails the numeric check rather than a required-field check.
    EXPECT_EQ(dealer->errorText(), u"Value must be numeric.");
    auto *type = qobject_cast<toolkit::FormField *>(form.field(u"productType"_s));
    EXPECT_EQ(type->errorText(), u"This field cannot be empty.");
}

TEST_F(MastersTest, AModelFormGivesBackWhatItWasLoadedWith)
{
    auto models = started<ModelBrandController>();
    ModelFormValues values;
    values.productType = u"type-tab"_s;
    values.brand = u"brand-s"_s;
    values.pcolors = {u"color-w"_s};
    values.modelName = u"Tab S8"_s;
    values.modelNumber = u"SM-X700"_s;
    values.dealerPrice = u"40000"_s;
    values.sellingPrice = u"42999.5"_s;
    values.minQty = u"2"_s;
    ModelForm form(global.get(), models.get());
    form.load(values);
    // The values read back equal those loaded, so editing without touching anything saves the same
    // record.
    EXPECT_EQ(form.values(), values);

    QSignalSpy saved(&form, &RecordForm::saveRequested);
    EXPECT_TRUE(form.requestSave());
    EXPECT_EQ(saved.size(), 1);
}

// Given a model form's colours, a click anywhere on a chip or Space on the chip in focus chooses it and the next one
// lets it go; a chosen chip keeps its width, so the chips after it stay where they were; colours chosen are a change
// of the form (leaving it asks first), and chosen and let go again they are none.
TEST_F(MastersTest, ColourChipsToggleByClickOrSpaceWithoutMovingTheOthers)
{
    auto models = started<ModelBrandController>();
    ModelForm form(global.get(), models.get());
    toolkit::FormChanges changes(&form);
    form.resize(700, 500);
    form.show();
    ChipSelector *chips = form.colors();
    ASSERT_EQ(chips->count(), 2);
    const QRect first = chips->visualItemRect(chips->item(0));
    const QRect second = chips->visualItemRect(chips->item(1));
    ASSERT_FALSE(first.isEmpty());

    // Clicks 3 pixels inside the chip's right edge, away from the text, to show that the whole
    // chip takes the click.
    QTest::mouseClick(chips->viewport(), Qt::LeftButton, {}, QPoint(first.right() - 3, first.center().y()));
    EXPECT_EQ(form.values().pcolors, QStringList{u"color-b"_s});
    // The second chip's rectangle is unchanged, so choosing a chip does not reflow the ones after
    // it.
    EXPECT_EQ(chips->visualItemRect(chips->item(1)), second);
    EXPECT_TRUE(changes.hasChanges());
    QTest::mouseClick(chips->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_TRUE(form.values().pcolors.isEmpty());
    // Choosing and letting go again leaves no change, so leaving the form would not ask.
    EXPECT_FALSE(changes.hasChanges());
    // Chooses the first chip again, so the Space steps below start from {"color-b"}.
    QTest::mouseClick(chips->viewport(), Qt::LeftButton, {}, first.center());

    chips->setFocus();
    chips->setCurrentItem(chips->item(1));
    // Space toggles the current chip: once adds "color-w" after "color-b", and again removes it.
    QTest::keyClick(chips, Qt::Key_Space);
    EXPECT_EQ(form.values().pcolors, (QStringList{u"color-b"_s, u"color-w"_s}));
    QTest::keyClick(chips, Qt::Key_Space);
    EXPECT_EQ(form.values().pcolors, QStringList{u"color-b"_s});
}

TEST_F(MastersTest, ANewProductTypeWithoutARateIsRefusedUnderTheDropDown)
{
    auto types = started<ProductTypeColorController>();
    ProductTypeForm form(global.get(), types.get());
    form.setText(u"typeName"_s, u"Mobile"_s);
    form.setText(u"hsn"_s, u"8517"_s);
    // Name and hsn are set but no rate is picked, so the save is refused with the error under the
    // rate drop-down.
    EXPECT_FALSE(form.requestSave());
    EXPECT_EQ(qobject_cast<toolkit::FormField *>(form.field(u"gstPercent"_s))->errorText(),
              u"This field cannot be empty.");
    auto *gst = qobject_cast<PickListField *>(form.field(u"gstPercent"_s));
    gst->choose(u"12"_s);
    EXPECT_TRUE(form.requestSave());
    EXPECT_EQ(form.values().gstPercent, u"12");
    // The pre-owned flag stays false unless it is ticked.
    EXPECT_FALSE(form.values().useInPreOwned);
}

// ---- a list that only reads, on the masters' base

// Colours listed as a read-only screen would list them: its controller names the listing and the row, its view says
// read-only.
class ColourList : public ReadOnlyListController<SingleValue> {
public:
    // The listing is described by a caption, the SingleValue model and "valueName" twice; there
    // are no forms or second tab.
    explicit ColourList(const AppDeps &deps)
        : ReadOnlyListController(deps, {u"Colors"_s, u"SingleValue"_s, "valueName", {u"valueName"_s}})
    {}

protected:
    // Each colour uses the same shared row as the brand and colour tabs.
    RecordRowValues rowOfTab1(const SingleValue &colour) const override
    {
        return record_rows::valueEntryRow({}, colour);
    }
};

class ColourListView : public ModuleScreen {
public:
    // readOnly hides the add and edit controls; useTabRows lets the view draw the controller's
    // rows.
    explicit ColourListView(ColourList *controller)
        : ModuleScreen(controller, controller->global(), {.readOnly = true})
    {
        useTabRows(controller);
    }
};

// Given a read-only list whose server has two pages of one colour each, when its view is shown, then it has one tab
// and no add button, its rows have no "Edit Data", and it fetches the second page by itself (the first ends inside
// the view) and nothing after the last.
TEST_F(MastersTest, GivenAReadOnlyListWhenShownThenOneTabNoAddOrEditButtonAndEveryPageFetched)
{
    // Answers one colour per page, based on the requested usePage. Page 1 gives "c1" with nextPage
    // 2; page 2 gives "c2" with hasNextPage false, which ends the paging.
    server.respond("common/getAll", [](const LoopbackServer::Request &request) {
        const int page = json::parse(request.body).value("usePage", 1);
        const std::string more =
            page < 2 ? R"("hasNextPage":true,"nextPage":2)" : R"("hasNextPage":false,"nextPage":null)";
        return LoopbackServer::Reply::with(200,
                                           R"({"message":"OK","data":{"docs":[{"_id":"c)" + std::to_string(page) +
                                               R"(","valueName":"Colour )" + std::to_string(page) +
                                               R"(","valueType":"color","remarks":"","profileImage":"","status":1,)"
                                               R"("createdAt":"2024-01-01T00:00:00.000Z",)"
                                               R"("updatedAt":"2024-01-01T00:00:00.000Z"}],)" +
                                               more + "}}");
    });
    auto colours = started<ColourList>();
    ColourListView view(colours.get());
    view.resize(800, 600);
    view.show();

    // Two records mean the view requested page 2 by itself once page 1 ended inside its visible
    // area.
    ASSERT_TRUE(waitFor([&] { return colours->tab1Data.size() == 2; }));
    ASSERT_TRUE(waitForRequests("common/getAll", 2));
    EXPECT_EQ(bodies("common/getAll").back()["usePage"], 2);
    // Waits long enough for a third request to appear; none should, since page 2 reported no next
    // page.
    QTest::qWait(50);
    EXPECT_EQ(bodies("common/getAll").size(), 2U);

    EXPECT_EQ(view.tabs()->count(), 1);
    // A read-only list has one tab, so there is no second area.
    EXPECT_EQ(view.area(1), nullptr);
    EXPECT_TRUE(view.addButton()->isHidden());
    ASSERT_TRUE(waitFor([&] { return view.findChildren<RecordRow *>().size() == 2; }));
    for (const RecordRow *row : view.findChildren<RecordRow *>()) {
        SCOPED_TRACE(row->values().title.toStdString());
        // Every drawn row hides its edit button, so no record can be opened for editing.
        EXPECT_TRUE(row->editButton()->isHidden());
    }
}

} // namespace
