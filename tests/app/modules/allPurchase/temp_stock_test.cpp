// The "Temp Purchase" cards and the edit form of a temporary unit, on the shared form page against a scripted
// loopback server.
#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "modules/allPurchase/controllers/temp_stock_edit.h"
#include "modules/allPurchase/views/temp_stock_cards.h"
#include "modules/allPurchase/views/temp_stock_forms.h"

#include "testlib/events.h"
#include "testlib/frame_support.h"
#include "testlib/screen_page_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "dynamicFiles/commonArea/views/common_area_view.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/kit/app_context.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/searchable_drop_down.h"

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testlib::settleEvents;

namespace {

// The Purchase screen's controller with its tab-2 loads written down instead of sent.
class TempListRecordingController : public AllPurchaseController {
public:
    using AllPurchaseController::AllPurchaseController;
    QStringList calls;
    void fetchDataTab2(const QString &reason) override { calls << u"fetch2 "_s + reason; }
};

const char *const kListRequest =
    R"("useModel":"PurchaseStock","useSort":null,"useMessage":"Temp Purchase Info",)"
    R"("useWhere":{"$and":[{"purchaseSource":"Temp"},{"status":1}]},"useLimit":1000,"usePage":1)";

// Two product types, "Phone" (models "Kestrel A12" in black or blue, "Kestrel A14" in blue) and "Tablet" (model
// "Slate 10" in black). Units of tab 2: 0 "unit-in" a Kestrel A12 in blue, in stock; 1 "unit-sold" a Kestrel A12 in
// black, sold; 2 "unit-gone" of a product type that is no longer active. A signed-in member with every right, a
// navigator with the list screen at the bottom and the form page's controller in the registry.
class TempStockTest : public testlib::ScreenPageTest<TempListRecordingController> {
protected:
    std::map<std::string, json> modelsOfType;

    void SetUp() override
    {
        ScreenPageTest::SetUp();
        token = tokenWithPayload(R"({"_id":"staff1","newDbName":"shop_7"})");
        global->productTypeOptions.reset({{u"type-phone"_s, u"phone"_s, u"Phone"_s, u"18%"_s},
                                          {u"type-tablet"_s, u"tablet"_s, u"Tablet"_s, u"12%"_s}});
        global->colorValues = {colour(u"colour-black"_s, u"Black"_s), colour(u"colour-blue"_s, u"Blue"_s)};

        const ProductModel a12 =
            model(u"model-a12"_s, u"Kestrel A12"_s, u"type-phone"_s, {u"colour-black"_s, u"colour-blue"_s});
        const ProductModel a14 = model(u"model-a14"_s, u"Kestrel A14"_s, u"type-phone"_s, {u"colour-blue"_s});
        const ProductModel slate = model(u"model-slate"_s, u"Slate 10"_s, u"type-tablet"_s, {u"colour-black"_s});
        modelsOfType["type-phone"] = json::array({a12.toJson(), a14.toJson()});
        modelsOfType["type-tablet"] = json::array({slate.toJson()});
        server.respond("common/getAll", [this](const LoopbackServer::Request &request) {
            const json body = json::parse(request.body);
            const std::string type = body["useWhere"]["$and"][0]["productType"];
            const auto found = modelsOfType.find(type);
            const json docs = found == modelsOfType.end() ? json::array() : found->second;
            return LoopbackServer::Reply::with(200, json{{"message", "OK"}, {"data", {{"docs", docs}}}}.dump());
        });
        server.script("common/updateOne", LoopbackServer::Reply::with(200, R"({"message":"Updated Successfully"})"));

        showScreen(QSize(1200, 800));

        controller = made<TempListRecordingController>();
        // What the Purchase screen's view does: the unit's edit form opens when asked for.
        temp_stock_forms::openOnRequest(&controller->tempEdit(), controller.get());
        controller->fetchTab2 = json::parse(std::string("{") + kListRequest + "}");
        controller->selectedTab.set(all_purchase_controller::tempTab);
        StockProduct gone = unit(u"unit-gone"_s, u"GONE000001"_s, a12, u"colour-blue"_s, u"inStock"_s);
        gone.product.productType.id = u"type-retired"_s;
        controller->tab2Data.reset({unit(u"unit-in"_s, u"TMP0000001"_s, a12, u"colour-blue"_s, u"inStock"_s),
                                    unit(u"unit-sold"_s, u"TMP0000002"_s, a12, u"colour-black"_s, u"soldOut"_s), gone});
        controller->tab2MoreData.set(false);
    }

    static SingleValue colour(const QString &id, const QString &name)
    {
        SingleValue value;
        value.id = id;
        value.valueType = u"color"_s;
        value.valueName = name;
        return value;
    }

    static ProductModel model(const QString &id, const QString &name, const QString &typeId, QList<QString> colours)
    {
        ProductModel one;
        one.id = id;
        one.modelName = name;
        one.modelNumber = u"N-"_s + name.right(3);
        one.productType.id = typeId;
        one.productType.gstPercent = 18;
        one.brand.id = u"brand-1"_s;
        one.brand.valueName = u"Kestrel"_s;
        one.pcolors = std::move(colours);
        one.status = 1;
        return one;
    }

    static StockProduct unit(const QString &id, const QString &sku, const ProductModel &of, const QString &colourId,
                             const QString &status)
    {
        StockProduct one;
        one.id = id;
        one.sku = sku;
        static_cast<ProductModel &>(one.product) = of;
        one.pcolor.id = colourId;
        one.pcolor.valueName = colourId == u"colour-blue" ? u"Blue"_s : u"Black"_s;
        one.currentStatus = status;
        one.purchaseSource = u"Temp"_s;
        one.status = 1;
        one.trueValue = 11800;
        one.purchaseDate = *records::DateTimeValue::fromUtcFields(2026, 12, 14, 10);
        return one;
    }

    CommonAreaController *page() const { return registry->existing<CommonAreaController>(); }
    CommonAreaView *pageView() const { return qobject_cast<CommonAreaView *>(navigator->currentPage()); }

    // A tap on the unit's card: the shared opening of its edit form.
    CommonAreaView *openEdit(const QString &unitId)
    {
        common_utils::prepareInputForm(controller.get(), FormMode::Edit, unitId);
        settleEvents();
        return pageView();
    }

    toolkit::SearchableDropDownField *dropDown(const char16_t *key) const
    {
        CommonAreaView *view = pageView();
        return view ? view->findChild<toolkit::SearchableDropDownField *>(QString::fromUtf16(key)) : nullptr;
    }
    toolkit::FormField *skuField() const
    {
        CommonAreaView *view = pageView();
        return view ? view->findChild<toolkit::FormField *>(u"sku"_s) : nullptr;
    }

    // What the form shows: type, model, colour, SKU.
    QStringList shown() const
    {
        return {dropDown(u"productType")->text(), dropDown(u"model")->text(), dropDown(u"pcolor")->text(),
                skuField()->text()};
    }

    // Waits until the models have loaded and the chain that follows has run.
    bool settled()
    {
        const bool ok = waitFor([&] { return !controller->entry().isModelsLoading(); });
        settleEvents();
        return ok;
    }

    // The user picks an entry of a drop-down of the open form.
    void pick(const char16_t *key, const QString &id)
    {
        toolkit::SearchableDropDownField *field = dropDown(key);
        ASSERT_NE(field, nullptr);
        for (const toolkit::DropDownEntry &entry : field->entries()) {
            if (entry.id == id) {
                field->setSelectedEntry(entry);
                emit field->entrySelected(entry);
                return;
            }
        }
        FAIL() << "no entry " << id.toStdString();
    }

    // The writes the server received, as "METHOD path body".
    std::vector<std::string> writes() const
    {
        std::vector<std::string> lines;
        for (const LoopbackServer::Request &request : server.requests()) {
            if (request.method == "PUT")
                lines.push_back(request.method + " " + request.path.substr(std::string("/varnell/_api/").size()) + " " +
                                request.body);
        }
        return lines;
    }
    std::size_t modelRequests() const
    {
        std::size_t count = 0;
        for (const LoopbackServer::Request &request : server.requests())
            count += request.path.ends_with("common/getAll") ? 1 : 0;
        return count;
    }
};

// ---- the cards

TEST_F(TempStockTest, CardShowsTheUnitAndItsStatus)
{
    const struct {
        int index;
        const char16_t *details;
        const char16_t *status;
    } cases[] = {
        {0, u"Kestrel | Blue | ", u"In-Stock"},
        {1, u"Kestrel | Black | ", u"Sold Out"},
    };
    ListArea::RowBuilder build = temp_stock_cards::rowBuilder(controller.get());
    QWidget *recycled = nullptr;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        // The second unit is drawn on the card of the first.
        auto *card = qobject_cast<TempUnitCard *>(build(c.index, recycled));
        ASSERT_NE(card, nullptr);
        if (recycled) {
            EXPECT_EQ(card, recycled);
        }
        recycled = card;
        EXPECT_EQ(card->dateBlock()->day()->text(), u"14");
        EXPECT_EQ(card->dateBlock()->day()->font().pixelSize(), 20);
        EXPECT_EQ(card->dateBlock()->monthYear()->text(), u"Dec - 2026");
        EXPECT_EQ(card->dateBlock()->monthYear()->font().pixelSize(), 9);
        // Filled with the theme's primary colour, as the other stock badges are.
        EXPECT_TRUE(card->dateBlock()->isFilled());
        EXPECT_EQ(card->title()->text(), u"Kestrel A12");
        EXPECT_EQ(card->details()->text(), QString::fromUtf16(c.details));
        EXPECT_EQ(card->status()->text(), QString::fromUtf16(c.status));
        EXPECT_EQ(card->unit()->skuButton()->text(), controller->tab2Data.at(c.index).sku + u" | "_s);
        EXPECT_EQ(card->unit()->description()->text(), u"₹11,800.00");
    }
    delete recycled;
}

// A tap on the SKU copies it and opens nothing; a tap anywhere else opens the unit's edit form.
TEST_F(TempStockTest, SkuTapCopiesAndCardTapOpensTheEdit)
{
    std::unique_ptr<QWidget> widget(temp_stock_cards::rowBuilder(controller.get())(0, nullptr));
    auto *card = qobject_cast<TempUnitCard *>(widget.get());
    ASSERT_NE(card, nullptr);
    card->resize(600, 80);
    card->show();
    QTest::mouseClick(card->unit()->skuButton(), Qt::LeftButton);
    settleEvents();
    EXPECT_EQ(fakes.clipboard.text(), u"TMP0000001");
    EXPECT_EQ(navigator->currentName(), u"/dashboard");
    EXPECT_EQ(controller->formEditReference(), u"0");
    fakes.clock.advance(100);
    EXPECT_EQ(ui.shown, QStringList{u"snack SKU Copied:  (3000 ms)"_s});

    QTest::mouseClick(card->title(), Qt::LeftButton);
    settleEvents();
    EXPECT_EQ(navigator->currentName(), u"/common-area");
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->pageTitle(), u"Edit Temp Purchase Info");
    EXPECT_EQ(controller->formEditReference(), u"unit-in");
}

// ---- the edit form

TEST_F(TempStockTest, FormReachesTheUnitsValuesAndSavesOnlyWhatItIs)
{
    ASSERT_NE(openEdit(u"unit-in"_s), nullptr);
    EXPECT_TRUE(page()->offersDelete());
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown(), (QStringList{u"Phone"_s, u"Kestrel A12"_s, u"Blue"_s, u"TMP0000001"_s}));
    EXPECT_EQ(controller->tempEdit().typeChanges, 1);
    EXPECT_EQ(controller->tempEdit().modelChanges, 1);
    for (const char16_t *key : {u"productType", u"model", u"pcolor"})
        EXPECT_TRUE(dropDown(key)->isEnabled());
    EXPECT_TRUE(skuField()->isEnabled());

    // Another colour and SKU go out, the SKU's words capitalised as typed; the list request comes along and names
    // the unit.
    pick(u"pcolor", u"colour-black"_s);
    skuField()->lineEdit()->clear();
    QTest::keyClicks(skuField()->lineEdit(), u"tmp0000099"_s);
    page()->commonButtonClick();
    EXPECT_TRUE(global->isProcessing());
    ASSERT_TRUE(waitSettled(2));
    settleEvents();
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_EQ(writes()[0], std::string("PUT common/updateOne {") + kListRequest +
                               R"(,"useData":{"product":"model-a12","pcolor":"colour-black","sku":"Tmp0000099"})" +
                               R"(,"useUpdateWhere":"unit-in"})");
    EXPECT_EQ(navigator->currentName(), u"/dashboard") << "the form page closed";
    EXPECT_EQ(ui.shown, QStringList{u"toast success: Updated Successfully"_s});
    EXPECT_EQ(controller->calls, QStringList{u"fetch2 Server"_s});
    EXPECT_FALSE(global->isProcessing());
}

// The preselection lasts while the type has changed once: a type changed by hand, even back to the unit's own,
// leaves the model to the user, and a model changed by hand leaves the colour to the user.
TEST_F(TempStockTest, HandChangesAreNotUndoneByThePreselection)
{
    ASSERT_NE(openEdit(u"unit-in"_s), nullptr);
    ASSERT_TRUE(settled());

    pick(u"model", u"model-a14"_s);
    settleEvents();
    EXPECT_EQ(shown().mid(1, 2), (QStringList{u"Kestrel A14"_s, QString()}));

    pick(u"productType", u"type-tablet"_s);
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown().mid(0, 3), (QStringList{u"Tablet"_s, QString(), QString()}));
    pick(u"productType", u"type-phone"_s);
    ASSERT_TRUE(settled());
    EXPECT_EQ(dropDown(u"model")->entries().size(), 2);
    EXPECT_EQ(shown().mid(0, 3), (QStringList{u"Phone"_s, QString(), QString()}));
    EXPECT_FALSE(controller->entry().pickedModel.has_value());

    // No model chosen: the form's check stops the save before anything is sent.
    page()->commonButtonClick();
    settleEvents();
    EXPECT_TRUE(writes().empty());
}

// A model that cannot be chosen (its list failed, or the user never picked one) is refused at the save itself.
TEST_F(TempStockTest, SaveWithoutAModelSendsNothing)
{
    ASSERT_NE(openEdit(u"unit-in"_s), nullptr);
    ASSERT_TRUE(settled());
    controller->entry().pickModel(QString());
    ui.shown.clear();
    controller->saveFormData2({u"colour-blue"_s, u"TMP0000001"_s});
    settleEvents();
    EXPECT_EQ(ui.shown, QStringList{u"toast error: No Product Selected"_s});
    EXPECT_TRUE(writes().empty());
    EXPECT_FALSE(global->isProcessing());
    EXPECT_EQ(navigator->currentName(), u"/common-area");
}

// A unit that has left stock shows what it is, locked, offers no delete, and its save changes none of it.
TEST_F(TempStockTest, UnitOutOfStockKeepsItsModelColourAndSku)
{
    ASSERT_NE(openEdit(u"unit-sold"_s), nullptr);
    EXPECT_FALSE(page()->offersDelete());
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown(), (QStringList{u"Phone"_s, u"Kestrel A12"_s, u"Black"_s, u"TMP0000002"_s}));
    for (const char16_t *key : {u"productType", u"model", u"pcolor"})
        EXPECT_FALSE(dropDown(key)->isEnabled()) << QString::fromUtf16(key).toStdString();
    EXPECT_FALSE(skuField()->isEnabled());

    // Whatever reaches the save, the stored values go out.
    controller->saveFormData2({u"colour-blue"_s, u"CHANGED001"_s});
    ASSERT_TRUE(waitFor([&] { return !writes().empty(); }));
    settleEvents();
    EXPECT_EQ(writes()[0], std::string("PUT common/updateOne {") + kListRequest +
                               R"(,"useData":{"product":"model-a12","pcolor":"colour-black","sku":"TMP0000002"})" +
                               R"(,"useUpdateWhere":"unit-sold"})");
}

TEST_F(TempStockTest, DeleteIsTheSoftDeleteOfTheUnit)
{
    ASSERT_NE(openEdit(u"unit-in"_s), nullptr);
    ASSERT_TRUE(settled());
    page()->runDelete();
    ASSERT_TRUE(waitFor([&] { return !writes().empty(); }));
    ASSERT_TRUE(waitFor([&] { return navigator->currentName() == u"/dashboard"; }));
    settleEvents();
    EXPECT_EQ(writes()[0], std::string("PUT common/updateOne {") + kListRequest +
                               R"(,"useData":{"status":0},"useUpdateWhere":"unit-in",)" +
                               R"("skipMiddleWare":true,"isDelete":true})");
    EXPECT_EQ(controller->calls, QStringList{u"fetch2 Server"_s});
}

// Opening and saving need the edit right, deleting the delete right; a refusal says so and sends nothing.
TEST_F(TempStockTest, RefusedRightsSendNothing)
{
    signInWith({{"edit_data", false}});
    EXPECT_EQ(openEdit(u"unit-in"_s), nullptr);
    EXPECT_EQ(navigator->currentName(), u"/dashboard");
    EXPECT_EQ(controller->formEditReference(), u"0");
    EXPECT_EQ(ui.shown, QStringList{u"toast warning: Limited Access!"_s});

    const struct {
        const char *name;
        json controls;
        std::function<void()> act;
    } cases[] = {
        {"save without the edit right", {{"edit_data", false}}, [&] { page()->commonButtonClick(); }},
        {"delete without the delete right", {{"delete_data", false}}, [&] { page()->runDelete(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        signInWith(json::object());
        ASSERT_NE(openEdit(u"unit-in"_s), nullptr);
        ASSERT_TRUE(settled());
        signInWith(c.controls);
        ui.shown.clear();
        c.act();
        QTest::qWait(50);
        settleEvents();
        EXPECT_EQ(ui.shown, QStringList{u"toast warning: Limited Access!"_s});
        EXPECT_TRUE(writes().empty());
        EXPECT_FALSE(global->isProcessing());
        EXPECT_EQ(navigator->currentName(), u"/common-area");
        navigator->back();
        settleEvents();
    }
}

// A unit whose product type is no longer active opens with nothing chosen but its SKU, and no models are asked for
// until the user chooses a type.
TEST_F(TempStockTest, UnitOfARetiredTypeOpensWithoutPreselection)
{
    ASSERT_NE(openEdit(u"unit-gone"_s), nullptr);
    QTest::qWait(50);
    settleEvents();
    EXPECT_EQ(shown(), (QStringList{QString(), QString(), QString(), u"GONE000001"_s}));
    EXPECT_EQ(modelRequests(), 0u);
    EXPECT_TRUE(dropDown(u"productType")->isEnabled());

    pick(u"productType", u"type-tablet"_s);
    ASSERT_TRUE(settled());
    pick(u"model", u"model-slate"_s);
    pick(u"pcolor", u"colour-black"_s);
    page()->commonButtonClick();
    ASSERT_TRUE(waitFor([&] { return !writes().empty(); }));
    EXPECT_NE(writes()[0].find(R"("useData":{"product":"model-slate","pcolor":"colour-black","sku":"GONE000001"})"),
              std::string::npos)
        << writes()[0];
}

} // namespace
