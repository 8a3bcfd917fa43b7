// The stock screens against a scripted loopback server: what current stock, the audit details, the audits and the
// SKU search ask for and save, the rights they check, the age badges, the sheet and the cards they draw.
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/forms/date_form_field.h"
#include "lockedFiles/kit/stock_lines.h"
#include "modules/currentStock/controllers/current_stock_controller.h"
#include "modules/currentStock/views/current_stock_view.h"
#include "modules/searchSku/controllers/search_sku_controller.h"
#include "modules/searchSku/views/search_sku_view.h"
#include "modules/stockAudit/controllers/stock_audit_controller.h"
#include "modules/stockAudit/controllers/stock_audit_details_controller.h"
#include "modules/stockAudit/views/stock_audit_view.h"
#include "testlib/frame_support.h"
#include "testlib/qt_printers.h"
#include "theme/material_theme.h"

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using search_sku_controller::InvoiceKind;

namespace {

// A reply of custom/getCurrentStock with one model of the given units ("sku:isDemo:date").
std::string stockReply(const std::string &model, const std::vector<std::string> &units)
{
    // Each unit string is split at its first two colons, so "SKU001:0:2024-03-10T00:00:00.000Z"
    // gives sku "SKU001", isDemo false (only "1" means demo) and purchaseDate
    // "2024-03-10T00:00:00.000Z". The colons inside the time stay in the date because everything
    // after the second colon is kept whole.
    json nowStock = json::array();
    // Units are numbered from 1 in the order given, so their ids are "unit1", "unit2" and so on;
    // the unit edit later expects "unit1" as its reference.
    int n = 0;
    for (const std::string &unit : units) {
        const auto first = unit.find(':');
        // The search starts one past the first colon, so it finds the second colon and not the
        // first again.
        const auto second = unit.find(':', first + 1);
        // Every unit has colour id "color-b" named "Black" and a trueValue of 10000.5, so three
        // units of one model total 30001.5 on the sheet.
        nowStock.push_back({{"_id", "unit" + std::to_string(++n)},
                            {"pcolorId", "color-b"},
                            {"pcolor", "Black"},
                            {"sku", unit.substr(0, first)},
                            {"trueValue", 10000.5},
                            {"isDemo", unit.substr(first + 1, second - first - 1) == "1"},
                            {"purchaseDate", unit.substr(second + 1)}});
    }
    // A reply always holds exactly one model, of brand "Samsung" with product type "Mobile",
    // whatever brand the request asked for.
    json data = json::array({json{{"productType", "Mobile"},
                                  {"brand", "Samsung"},
                                  {"modelName", model},
                                  {"modelNumber", "SM-1"},
                                  {"minQty", 1},
                                  {"nowStock", nowStock}}});
    // With ordered_json the keys keep the order in which they are written, so "message" is dumped
    // before "data".
    return json{{"message", "Stock Info"}, {"data", data}}.dump();
}

// Each screen starts against a fixed clock, two brands, two colours and scripted success replies
// for the four endpoints it uses. A test replaces one of these replies by scripting it again or by
// installing a responder.
class StockTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Noon UTC of 2024-03-10.
        fakes.clock.setNow(QDateTime(QDate(2024, 3, 10), QTime(12, 0), QTimeZone::utc()));
        // The order matters: Samsung ("brand-s") is first, and Current Stock opens on the first
        // brand.
        global->brandValues = {liveValue(u"brand-s"_s, u"brand"_s, u"Samsung"_s),
                               liveValue(u"brand-o"_s, u"brand"_s, u"Orvane"_s)};
        // The stock replies use "color-b", and "color-w" is the other colour on offer. Any other
        // id, such as "color-gone", is not offered.
        global->colorValues = {liveValue(u"color-b"_s, u"color"_s, u"Black"_s),
                               liveValue(u"color-w"_s, u"color"_s, u"White"_s)};
        // By default Current Stock gets one model with one unit bought on the clock's date, which
        // makes two list lines: the model heading and its unit.
        server.script(
            "custom/getCurrentStock",
            LoopbackServer::Reply::with(200, stockReply("Galaxy S21", {"SKU001:0:2024-03-10T00:00:00.000Z"})));
        // An empty last page, so audits and SKU searches start with no rows unless a test scripts
        // some.
        server.script("common/getAll",
                      LoopbackServer::Reply::with(
                          200, R"({"message":"OK","data":{"docs":[],"hasNextPage":false,"nextPage":null}})"));
        server.script("common/insertOne", LoopbackServer::Reply::with(200, R"({"message":"Saved","data":{}})"));
        server.script("common/updateOne", LoopbackServer::Reply::with(200, R"({"message":"Updated","data":{}})"));
    }
};

// ---- current stock: what it asks for

TEST(StockRequest, BodiesCarryTheFiltersInOrderBeforeInStockAndLive)
{
    // Going by the expected bodies, the filter's four parts are the source, the typed SKU text,
    // the colour id and the brand id. "where" is the expected "$and" array.
    struct Case {
        stock_lines::StockFilter filter;
        const char *where;
    };
    // The source "All" adds no part and any other source is matched first. SKU text comes next,
    // then colour. The in-stock and live parts always close the list. The brand never enters
    // "useWhere".
    const Case cases[] = {
        {{u"All"_s, {}, {}, u"brand-s"_s}, R"([{"currentStatus":"inStock"},{"status":1}])"},
        {{u"Vendor"_s, {}, {}, u"brand-s"_s},
         R"([{"purchaseSource":"Vendor"},{"currentStatus":"inStock"},{"status":1}])"},
        // Typed text is matched literally: the "+" is no pattern.
        {{u"Temp"_s, u"ab+1"_s, u"color-w"_s, u"brand-s"_s},
         R"([{"purchaseSource":"Temp"},{"sku":{"$regex":"ab\\+1","$options":"i"}},{"pcolor":"color-w"},)"
         R"({"currentStatus":"inStock"},{"status":1}])"},
        // A cleared colour drop-down leaves "null": no colour part.
        {{u"All"_s, {}, u"null"_s, u"brand-s"_s}, R"([{"currentStatus":"inStock"},{"status":1}])"},
    };
    // The whole dumped body is compared, so key order is checked along with the values.
    for (const Case &c : cases) {
        const json body = stock_lines::request(c.filter);
        // The brand id goes outside the where clause, as the last key "useBrandFilter", and
        // "useSort" is sent as null.
        EXPECT_EQ(body.dump(), R"({"useModel":"PurchaseStock","useSort":null,"useMessage":"Stock Info","useWhere":)"
                               R"({"$and":)" +
                                   std::string(c.where) + R"(},"useBrandFilter":"brand-s"})")
            << c.where;
    }
}

TEST_F(StockTest, CurrentStockOpensOnTheFirstBrandAndShowsItsUnitsUnderTheModel)
{
    // Once started, the controller asks for stock without being told to, using the first brand and
    // the source "All".
    auto stock = started<CurrentStockController>();
    ASSERT_TRUE(waitForRequests("custom/getCurrentStock", 1));
    // The title is built as "Current Stock @ <brand name> | <source>", with the name looked up
    // from brandValues.
    EXPECT_EQ(stock->tab1Title(), u"Current Stock @ Samsung | All");
    EXPECT_EQ(bodies("custom/getCurrentStock").front()["useBrandFilter"], "brand-s");
    ASSERT_TRUE(waitFor([&] { return stock->tab1Lines.size() == 2; }));
    EXPECT_TRUE(stock->tab1Lines.at(0).isHeading());
    EXPECT_EQ(stock->unitOf(1)->sku, u"SKU001");
    EXPECT_FALSE(stock->isLoadingTab1());
    // A heading folds its model's units away and back.
    stock->toggleModel(0);
    // Folding leaves only the heading, so two lines drop to one. Unfolding brings the unit back.
    EXPECT_EQ(stock->tab1Lines.size(), 1);
    stock->toggleModel(0);
    EXPECT_EQ(stock->tab1Lines.size(), 2);
}

TEST_F(StockTest, WithoutBrandsOrWithAnUnknownBrandNothingIsAsked)
{
    // With no brands there is no first brand to open on.
    global->brandValues.clear();
    auto stock = started<CurrentStockController>();
    // The short wait lets any request be sent before its absence is checked.
    QTest::qWait(50);
    EXPECT_TRUE(bodies("custom/getCurrentStock").empty());
    // With no brand chosen, the title has no "@ brand | source" part.
    EXPECT_EQ(stock->tab1Title(), u"Current Stock");

    // An id missing from brandValues still sets the title, with "-" for the brand, but asks for
    // nothing and leaves the list empty and not loading.
    stock->filterHelper(u"gone"_s);
    QTest::qWait(50);
    EXPECT_TRUE(bodies("custom/getCurrentStock").empty());
    EXPECT_EQ(stock->tab1Title(), u"Current Stock @ - | All");
    EXPECT_FALSE(stock->isLoadingTab1());
    EXPECT_EQ(stock->tab1Data.size(), 0);
}

TEST_F(StockTest, AFilterChangedDuringAFetchIsAppliedAfterItAndTheOldBrandIsNeverShown)
{
    // The first brand's reply is held back while the user picks the second brand.
    int calls = 0;
    // The first request is held unanswered until release(), and every later request gets the other
    // brand's model.
    server.respond("custom/getCurrentStock", [&calls](const LoopbackServer::Request &) {
        ++calls;
        if (calls == 1)
            return LoopbackServer::Reply::with(200, stockReply("Old Brand Model", {"OLD001:0:2024-03-01"})).heldBack();
        return LoopbackServer::Reply::with(200, stockReply("New Brand Model", {"NEW001:0:2024-03-01"}));
    });
    auto stock = started<CurrentStockController>();
    // The brand is changed only once the first fetch is really pending.
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    QStringList shownModels;
    // Every model name shown through any reset is recorded, so even a brief display of the old
    // brand's reply is caught, not just the final state.
    QObject::connect(stock->tab1Data.notifier(), &toolkit::RxListNotifier::resetDone, [&] {
        for (const CurrentStock &model : stock->tab1Data.items())
            shownModels << model.modelName;
    });
    // The title follows the new brand at once, while the old fetch is still pending.
    stock->filterHelper(u"brand-o"_s);
    EXPECT_EQ(stock->tab1Title(), u"Current Stock @ Orvane | All");
    // After the held reply is released, a second request for the new brand must follow.
    server.release();
    ASSERT_TRUE(waitForRequests("custom/getCurrentStock", 2));
    // The end state is one model, and no load is running.
    ASSERT_TRUE(waitFor([&] { return !stock->isLoadingTab1() && stock->tab1Data.size() == 1; }));
    EXPECT_EQ(bodies("custom/getCurrentStock").back()["useBrandFilter"], "brand-o");
    EXPECT_EQ(stock->tab1Data.at(0).modelName, u"New Brand Model");
    EXPECT_FALSE(shownModels.contains(u"Old Brand Model"_s));
    // The sheet carries the new caption over the new brand's units.
    ASSERT_FALSE(stock->excelRows().isEmpty());
    // The sheet's row 0 holds the caption. After two leading rows and the model row, row 3 is the
    // first unit, with its SKU in column 3 followed by a space.
    EXPECT_EQ(std::get<QString>(stock->excelRows().at(0).at(0)), u"Current Stock @ Orvane | All");
    EXPECT_EQ(std::get<QString>(stock->excelRows().at(3).at(3)), u"NEW001 ");
}

// Given Current Stock showing a brand's units, when the reload for another brand fails, then the list is empty and
// says its load failed, and "Download Excel" has nothing of the brand before to write under the new brand's title.
// Retry loads the new brand.
TEST_F(StockTest, AFailedReloadShowsAndExportsNothingOfTheBrandBefore)
{
    // The starting state is Samsung's heading and unit, with a sheet titled for Samsung.
    auto stock = started<CurrentStockController>();
    ASSERT_TRUE(waitFor([&] { return !stock->isLoadingTab1() && stock->tab1Lines.size() == 2; }));
    ASSERT_EQ(std::get<QString>(stock->excelRows().at(0).at(0)), u"Current Stock @ Samsung | All");

    // While the flag is set, every stock request fails with status 500. After it is cleared, the
    // requests get an Orvane model.
    std::atomic<bool> down{true};
    server.respond("custom/getCurrentStock", [&down](const LoopbackServer::Request &) {
        if (down)
            return LoopbackServer::Reply::with(500, R"({"message":"Server Not Reachable"})");
        return LoopbackServer::Reply::with(200, stockReply("Orvane One", {"ORV001:0:2024-03-01"}));
    });
    // Changing the brand reloads the first page, and that reload fails.
    stock->filterHelper(u"brand-o"_s);
    ASSERT_TRUE(waitFor([&] {
        // The wait ends only when loading has stopped and tab 0 reports a failure of its first
        // page.
        return !stock->isLoadingTab1() && stock->tabLoadFailure(0).value() == ModuleController::LoadFailure::FirstPage;
    }));
    EXPECT_EQ(stock->tab1Title(), u"Current Stock @ Orvane | All");
    EXPECT_EQ(stock->tab1Data.size(), 0) << "Samsung's models are not shown under Orvane";
    EXPECT_EQ(stock->tab1Lines.size(), 0);
    // After the failure the sheet is empty, not Samsung's rows under the Orvane caption.
    EXPECT_TRUE(stock->excelRows().isEmpty()) << "an empty sheet, as before the first fetch";

    // Retrying tab 0 repeats the first-page fetch for the brand now chosen, which now succeeds.
    down = false;
    stock->retryTab(0);
    ASSERT_TRUE(waitFor([&] { return !stock->isLoadingTab1() && stock->tab1Lines.size() == 2; }));
    EXPECT_EQ(std::get<QString>(stock->excelRows().at(0).at(0)), u"Current Stock @ Orvane | All");
    EXPECT_EQ(std::get<QString>(stock->excelRows().at(3).at(3)), u"ORV001 ");
    server.endResponders();
}

// ---- current stock: rows and sheet

TEST(StockAgeBadge, CountsWholeCalendarDaysToNow)
{
    // The time of day is 18:30 while the purchases are at midnight, so the age has to come from
    // calendar days and not from elapsed hours.
    const QDateTime now(QDate(2024, 3, 10), QTime(18, 30));
    struct Case {
        const char *bought;
        const char *age;
        const char *day;
        const char *monthYear;
    };
    // For 2023-12-31, 31 days of January, 29 of February (2024 is a leap year) and 10 of March
    // give 70. The day is zero-padded ("09"), and month and year read "Mon - yyyy".
    const Case cases[] = {
        {"2024-03-10T00:00:00.000Z", "0 Days", "10", "Mar - 2024"},
        {"2024-03-09T00:00:00.000Z", "1 Days", "09", "Mar - 2024"},
        {"2023-12-31T00:00:00.000Z", "70 Days", "31", "Dec - 2023"},
    };
    for (const Case &c : cases) {
        // The parse returns nothing on bad text, so the ASSERT stops the case before the
        // dereference.
        const auto bought = records::DateTimeValue::fromIsoText(c.bought);
        ASSERT_TRUE(bought);
        const stock_lines::AgeBadge badge = stock_lines::ageBadge(*bought, now);
        EXPECT_EQ(badge.age, QString::fromLatin1(c.age)) << c.bought;
        EXPECT_EQ(badge.day, QString::fromLatin1(c.day)) << c.bought;
        EXPECT_EQ(badge.monthYear, QString::fromLatin1(c.monthYear)) << c.bought;
    }
}

TEST(StockSheet, AModelWithADemoUnitCountsAllItsUnitsAndMarksTheDemo)
{
    // Only the reply's "data" array is given to the parser, and it holds one model with three
    // units, the second a demo.
    const QList<CurrentStock> models = current_stock::currentStockFromJson(QByteArray::fromStdString(
        json::parse(stockReply("Galaxy S21", {"A1:0:2024-03-01T00:00:00.000Z", "A2:1:2024-03-02T00:00:00.000Z",
                                              "A3:0:2024-03-03T00:00:00.000Z"}))["data"]
            .dump()));
    const QList<toolkit::XlsxRow> rows =
        current_stock_controller::excelRows(u"Current Stock @ Samsung | All"_s, models);
    // 2 + 1 + 3 + 2 = 8 rows: two leading rows, the model row, one row per unit, a blank row and
    // the total row.
    ASSERT_EQ(rows.size(), 2 + 1 + 3 + 2);
    EXPECT_EQ(rows.at(0), toolkit::XlsxRow({u"Current Stock @ Samsung | All"_s}));
    // The model row is seven cells: "brand | model", the product type, the unit count as a number,
    // and four empty cells.
    EXPECT_EQ(rows.at(2),
              toolkit::XlsxRow({u"Samsung | Galaxy S21"_s, u"Mobile"_s, qint64(3), u""_s, u""_s, u""_s, u""_s}));
    // A unit row leaves the first three cells empty, then has the SKU with a trailing space, the
    // colour name, the purchase date as dd-MMM-yyyy, and trueValue as a number.
    EXPECT_EQ(rows.at(3), toolkit::XlsxRow({u""_s, u""_s, u""_s, u"A1 "_s, u"Black"_s, u"01-Mar-2024"_s, 10000.5}));
    // A demo unit's SKU cell gets " - [D]" after the trailing space, which leaves two spaces
    // before the dash.
    EXPECT_EQ(std::get<QString>(rows.at(4).at(3)), u"A2  - [D]");
    // The blank separator row is seven empty strings.
    EXPECT_EQ(rows.at(6), toolkit::XlsxRow(7, u""_s));
    EXPECT_EQ(rows.at(7).at(0), toolkit::XlsxCell(u"TOTAL"_s));
    EXPECT_EQ(rows.at(7).at(2), toolkit::XlsxCell(qint64(3)));
    // The total value is 3 × 10000.5 = 30001.5. Unlike the unit value cells, it is written as text
    // in the Indian price format.
    EXPECT_EQ(rows.at(7).at(6), toolkit::XlsxCell(common_utils::indianPriceFormat(30001.5)));

    // With no models there are four rows: two leading rows, the blank row and a total row counting
    // 0 units.
    const QList<toolkit::XlsxRow> empty = current_stock_controller::excelRows(u"T"_s, {});
    ASSERT_EQ(empty.size(), 4);
    EXPECT_EQ(empty.at(3).at(2), toolkit::XlsxCell(qint64(0)));
}

TEST_F(StockTest, ADemoUnitRowTakesTheOtherBadgeAndSaysDemo)
{
    // Both units were bought one day before the clock, and only D1 is a demo.
    server.script("custom/getCurrentStock",
                  LoopbackServer::Reply::with(
                      200, stockReply("M", {"D1:1:2024-03-09T00:00:00.000Z", "N1:0:2024-03-09T00:00:00.000Z"})));
    auto stock = started<CurrentStockController>();
    ASSERT_TRUE(waitFor([&] { return stock->tab1Lines.size() == 3; }));
    // Rows built with a default-constructed Look show the colour with a trailing space and a badge
    // that offers editing.
    StockLineRow demo({}), normal({});
    demo.showUnit(*stock->unitOf(1), stock->now());
    normal.showUnit(*stock->unitOf(2), stock->now());
    // In the default look, " | DEMO" comes after the colour's trailing space, which leaves two
    // spaces.
    EXPECT_EQ(demo.subtitle()->text(), u"Black  | DEMO");
    EXPECT_EQ(normal.subtitle()->text(), u"Black ");
    EXPECT_EQ(demo.badge()->toolTip(), u"Edit Stock Info");
    // The audit page's rows: " | DEMO" beside the colour, and a badge that opens nothing and says so by no sign.
    StockLineRow::Look audit;
    audit.badgeEdits = false;
    audit.demoBesideColour = true;
    StockLineRow auditDemo(audit), auditNormal(audit);
    auditDemo.showUnit(*stock->unitOf(1), stock->now());
    auditNormal.showUnit(*stock->unitOf(2), stock->now());
    // With demoBesideColour the trailing space is dropped, so the demo text follows the colour
    // with a single space.
    EXPECT_EQ(auditDemo.subtitle()->text(), u"Black | DEMO");
    EXPECT_EQ(auditNormal.subtitle()->text(), u"Black");
    EXPECT_EQ(auditDemo.badge()->toolTip(), QString());
    EXPECT_NE(auditDemo.badge()->cursor().shape(), Qt::PointingHandCursor);
    // A unit's row recycled for a model heading draws the model name in the page's ink, not the SKU's.
    normal.showHeading(*stock->modelOf(0), false);
    StockLineRow heading({});
    heading.showHeading(*stock->modelOf(0), false);
    for (StockLineRow *row : {&normal, &heading})
        row->title()->resize(200, 24);
    EXPECT_EQ(normal.title()->grab().toImage(), heading.title()->grab().toImage());
    // Bought on 2024-03-09 and now 2024-03-10, so the badge reads "1 Days".
    EXPECT_EQ(demo.badgeAge()->text(), u"1 Days");
    // The text colour and one badge pixel are joined for each row, and a difference in either
    // makes the two strings unequal, so the demo badge must be coloured apart from the normal one.
    EXPECT_NE(demo.badgeAge()->palette().color(QPalette::WindowText).name() +
                  demo.badge()->grab().toImage().pixelColor(30, 25).name(),
              normal.badgeAge()->palette().color(QPalette::WindowText).name() +
                  normal.badge()->grab().toImage().pixelColor(30, 25).name());
}

// ---- current stock: the unit edit

TEST_F(StockTest, TheUnitEditNeedsTheEditRightAndSendsTheTemplateKeysFirst)
{
    auto stock = started<CurrentStockController>();
    ASSERT_TRUE(waitFor([&] { return stock->tab1Lines.size() == 2; }));
    QSignalSpy opened(stock.get(), &ModuleController::formRequested);

    // Without the edit right, tapping the unit opens no form and shows a "Limited Access!" warning
    // toast.
    signInWith({{"edit_data", false}});
    stock->unitTapped(1, true);
    EXPECT_EQ(opened.size(), 0);
    EXPECT_TRUE(ui.shown.contains(u"toast warning: Limited Access!"_s));

    // With no rights set to false, the form opens for the tapped unit, and its reference is the
    // unit's "_id".
    signInWith(json::object());
    stock->unitTapped(1, true);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(stock->formEditReference(), u"unit1");
    // The form is loaded with the unit's colour id, SKU and demo flag.
    EXPECT_EQ(stock->unitForm(), (current_stock_controller::UnitFormValues{u"color-b"_s, u"SKU001"_s, false}));

    QSignalSpy finished(stock.get(), &ModuleController::formFinished);
    stock->saveFormData1({u"color-w"_s, u"SKU001"_s, true});
    ASSERT_TRUE(waitForRequests("common/updateOne", 1));
    // An update goes out as PUT, not POST.
    EXPECT_EQ(methodOf("common/updateOne"), "PUT");
    // The template keys come first, then "useData" with the form's values in the order colour,
    // SKU, demo, then the id to update.
    EXPECT_EQ(bodies("common/updateOne").front().dump(),
              R"({"useModel":"PurchaseStock","useWhere":{},"useLimit":100,"useMessage":"Stock Info",)"
              R"("skipMiddleWare":true,"useData":{"pcolor":"color-w","sku":"SKU001","isDemo":true},)"
              R"("useUpdateWhere":"unit1"})");
    EXPECT_TRUE(waitFor([&] { return finished.size() == 1; }));
    // The list starts over after the save.
    EXPECT_TRUE(waitForRequests("custom/getCurrentStock", 2));
}

TEST_F(StockTest, AColourNoLongerOfferedShowsEmptyAndTheFormAsksForOne)
{
    // The form offers only the colours passed in, so "color-gone" cannot be chosen.
    UnitForm form(global->colorValues);
    form.load({u"color-gone"_s, u"SKU0001"_s, true});
    // An id that is not offered loads as an empty colour, which fails validation until a colour is
    // chosen. The SKU and the demo flag are kept.
    EXPECT_EQ(form.values().pcolor, u"");
    EXPECT_FALSE(form.validate());
    form.choose(u"pcolor"_s, u"color-w"_s);
    EXPECT_TRUE(form.validate());
    EXPECT_EQ(form.values(), (current_stock_controller::UnitFormValues{u"color-w"_s, u"SKU0001"_s, true}));
}

TEST_F(StockTest, ScreenOffersNoDeleteAndItsButtonExports)
{
    auto stock = started<CurrentStockController>();
    CurrentStockView view(stock.get());
    // On this screen the add button's only job is to export the sheet.
    EXPECT_EQ(view.addButton()->toolTip(), u"Download Excel");
    EXPECT_EQ(view.addButton()->iconSize(), QSize(34, 34));
    EXPECT_EQ(view.brandFilter()->objectName(), u"filter1Brand");
    ASSERT_TRUE(waitFor([&] { return stock->tab1Lines.size() == 2; }));
    // The brand filter shows the current brand's name once the stock has loaded.
    EXPECT_EQ(view.brandFilter()->text(), u"Samsung");

    // The list's filter button opens the filters at the start side.
    view.resize(900, 600);
    view.show();
    view.area(0)->filterButton()->click();
    // Only a start-side drawer exists. It sits at the left edge and holds the brand filter.
    QWidget *drawer = view.drawer(ModuleScreen::DrawerSide::Start);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(view.drawer(ModuleScreen::DrawerSide::End), nullptr);
    EXPECT_TRUE(drawer->isVisible());
    EXPECT_EQ(drawer->x(), 0);
    EXPECT_TRUE(drawer->isAncestorOf(view.brandFilter()));
}

// ---- audit details

TEST_F(StockTest, AuditDetailsShowTheArgumentsBrandAndAColourNarrowsIt)
{
    // made<> builds the controller without starting it, so the arguments are in place before
    // start() asks for stock.
    auto details = made<StockAuditDetailsController>();
    details->setArguments({{u"useBrand"_s, u"brand-s"_s}});
    details->start();
    ASSERT_TRUE(waitForRequests("custom/getCurrentStock", 1));
    EXPECT_EQ(details->tab1Title(), u"Current Stock @ Samsung | All");
    // A colour adds a "pcolor" part ahead of the in-stock and live parts, keeps the brand from the
    // arguments, and sends a new request.
    details->setColorFilter(u"color-w"_s);
    ASSERT_TRUE(waitForRequests("custom/getCurrentStock", 2));
    json where = bodies("custom/getCurrentStock").back();
    EXPECT_EQ(where["useWhere"].dump(), R"({"$and":[{"pcolor":"color-w"},{"currentStatus":"inStock"},{"status":1}]})");
    EXPECT_EQ(where["useBrandFilter"], "brand-s");
    // An empty colour removes the part again and sends a third request.
    details->setColorFilter(u""_s);
    ASSERT_TRUE(waitForRequests("custom/getCurrentStock", 3));
    EXPECT_EQ(bodies("custom/getCurrentStock").back()["useWhere"].dump(),
              R"({"$and":[{"currentStatus":"inStock"},{"status":1}]})");
}

// A brand that cannot be shown leaves the page showing the stock of no brand; only a page opened with no arguments at
// all goes back.
TEST_F(StockTest, AuditDetailsOfAGoneBrandOrWithoutArgumentsAskForNothing)
{
    // "closes" is how many close requests each way of opening should emit. Only the case with no
    // arguments at all closes the page.
    const struct {
        const char *opened;
        QVariantMap arguments;
        int closes;
    } cases[] = {
        {"brand no longer listed", {{u"useBrand"_s, u"brand-gone"_s}}, 0},
        {"arguments without a brand", {{u"other"_s, 1}}, 0},
        {"no arguments", {}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.opened);
        auto details = made<StockAuditDetailsController>();
        QSignalSpy closing(details.get(), &StockAuditDetailsController::closeRequested);
        details->setArguments(c.arguments);
        details->start();
        // The wait gives any request or close signal time to arrive.
        QTest::qWait(50);
        EXPECT_EQ(details->tab1Title(), u"Current Stock @ - | All");
        EXPECT_FALSE(details->isLoadingTab1());
        EXPECT_EQ(closing.size(), c.closes);
    }
    // Checked after the loop, so that none of the three pages asked for stock.
    EXPECT_TRUE(bodies("custom/getCurrentStock").empty());
}

// ---- audits

TEST_F(StockTest, AuditsAreListedNewestFirstAndSavedWithTheListKeys)
{
    // The audit list sorts newest auditDate first, takes up to 1000 rows per page, and starts at
    // page 1.
    auto audits = started<StockAuditController>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    EXPECT_EQ(bodies("common/getAll").front().dump(),
              R"({"useModel":"StockAudit","useSort":{"auditDate":-1},"useMessage":"Audit Info","useWhere":)"
              R"({"$and":[{"status":1}]},"useLimit":1000,"usePage":1})");

    // A new audit's date defaults to the clock's date, 2024-03-10.
    audits->myFormTab1(FormMode::New);
    EXPECT_EQ(audits->auditForm().auditDate, QDate(2024, 3, 10));
    // The form's completion flag is passed as true here, but the insert body below leaves it out.
    audits->saveFormData1({QDate(2024, 3, 10), u"brand-s"_s, u"Shelf A"_s, true});
    ASSERT_TRUE(waitForRequests("common/insertOne", 1));
    // A new audit is never sent complete.
    EXPECT_EQ(bodies("common/insertOne").front().dump(),
              R"({"useModel":"StockAudit","useSort":{"auditDate":-1},"useMessage":"Audit Info","useWhere":)"
              R"({"$and":[{"status":1}]},"useLimit":1000,"usePage":1,"useData":{"auditDate":"2024-03-10",)"
              R"("auditBrand":"brand-s","auditRemarks":"Shelf A"}})");
}

TEST_F(StockTest, AnOpenAuditIsEditedWithItsCompletionAndAClosedOneNoLonger)
{
    // Two audits: "a1" is open, and "a2" is complete and names a brand missing from brandValues.
    server.script("common/getAll",
                  LoopbackServer::Reply::with(
                      200, R"({"message":"OK","data":{"docs":[)"
                           R"({"_id":"a1","auditDate":"2024-03-09T00:00:00.000Z","auditBrand":"brand-s",)"
                           R"("auditRemarks":"Open","isComplete":false,"status":1,)"
                           R"("createdAt":"2024-03-09T00:00:00.000Z","updatedAt":"2024-03-09T00:00:00.000Z"},)"
                           R"({"_id":"a2","auditDate":"2024-03-01T00:00:00.000Z","auditBrand":"brand-gone",)"
                           R"("auditRemarks":"Done","isComplete":true,"status":1,)"
                           R"("createdAt":"2024-03-01T00:00:00.000Z","updatedAt":"2024-03-01T00:00:00.000Z"}],)"
                           R"("hasNextPage":false,"nextPage":null}})"));
    auto audits = started<StockAuditController>();
    ASSERT_TRUE(waitFor([&] { return audits->tab1Data.size() == 2; }));
    // An unknown brand id is shown as the word "Brand".
    EXPECT_EQ(stock_audit_controller::brandName(global->brandValues, u"brand-gone"_s), u"Brand");
    QSignalSpy opened(audits.get(), &ModuleController::formRequested);
    // A complete audit opens no form even though no right is denied.
    audits->myFormTab1(FormMode::Edit, u"a2"_s);
    EXPECT_EQ(opened.size(), 0);

    // Each missing right blocks its own form: edit_data blocks editing and add_data blocks a new
    // audit.
    signInWith({{"edit_data", false}});
    audits->myFormTab1(FormMode::Edit, u"a1"_s);
    EXPECT_EQ(opened.size(), 0);
    signInWith({{"add_data", false}});
    audits->myFormTab1(FormMode::New);
    EXPECT_EQ(opened.size(), 0);
    signInWith(json::object());
    audits->myFormTab1(FormMode::Edit, u"a1"_s);
    ASSERT_EQ(opened.size(), 1);
    // The edit form starts from the audit's stored completion, false for "a1".
    EXPECT_FALSE(audits->auditForm().isComplete);
    audits->saveFormData1({QDate(2024, 3, 9), u"brand-s"_s, u"Open"_s, true});
    ASSERT_TRUE(waitForRequests("common/updateOne", 1));
    const json sent = bodies("common/updateOne").front();
    // On edit, "isComplete" is sent after the other three fields, and the audit's id goes in
    // "useUpdateWhere".
    EXPECT_EQ(sent["useData"].dump(),
              R"({"auditDate":"2024-03-09","auditBrand":"brand-s","auditRemarks":"Open","isComplete":true})");
    EXPECT_EQ(sent["useUpdateWhere"], "a1");
}

TEST_F(StockTest, TheAuditFormNeedsADateAndABrandAndHasTheCompletionOnlyWhenEditing)
{
    // A new-audit form has no completion field at all.
    AuditForm fresh(global->brandValues, FormMode::New);
    EXPECT_EQ(fresh.field(u"isComplete"_s), nullptr);
    // A date with no brand fails validation. Choosing a brand is enough to pass.
    fresh.load({QDate(2024, 3, 10), {}, {}, false});
    EXPECT_FALSE(fresh.validate());
    fresh.choose(u"auditBrand"_s, u"brand-o"_s);
    EXPECT_TRUE(fresh.validate());
    // The date field shows the weekday, then dd-MM-yyyy; 2024-03-10 is a Sunday.
    EXPECT_EQ(qobject_cast<DateFormField *>(fresh.field(u"auditDate"_s))->text(), u"Sun, 10-03-2024");

    // Only the edit form has the completion checkbox, and ticking it sets isComplete in the
    // values.
    AuditForm edit(global->brandValues, FormMode::Edit);
    edit.load({QDate(2024, 3, 9), u"brand-s"_s, u"R"_s, false});
    edit.setChecked(u"isComplete"_s, true);
    EXPECT_TRUE(edit.values().isComplete);
}

// ---- SKU search

StockProduct unit(const QString &source, const QString &status, bool demo, bool uploaded)
{
    // Only the source, the status, the demo flag and the upload flag vary between calls. The id
    // "u1", the SKU, the prices, the model, the brand and the colour are always the same.
    StockProduct product;
    product.id = u"u1"_s;
    product.sku = u"IMEI1"_s;
    product.purchaseSource = source;
    product.currentStatus = status;
    product.isDemo = demo;
    product.isUploaded = uploaded;
    product.trueValue = 12000;
    product.sellingPrice = 15000;
    product.product.modelName = u"Galaxy S21"_s;
    product.product.brand.valueName = u"Samsung"_s;
    product.pcolor.valueName = u"Black"_s;
    return product;
}

TEST(SkuCard, TheMenuFollowsTheSourceAndWhetherTheUnitIsSold)
{
    struct Case {
        const char *source;
        const char *status;
        QList<InvoiceKind> menu;
    };
    // Going by these cases, "Temp" stock offers no purchase invoice and every other source does. A
    // sale invoice is offered only when the status is "soldOut", and "onHold" counts as not sold.
    const Case cases[] = {
        {"Temp", "inStock", {}},
        {"Temp", "soldOut", {InvoiceKind::Sale}},
        {"Vendor", "inStock", {InvoiceKind::Purchase}},
        {"Barter", "onHold", {InvoiceKind::Purchase}},
        {"Vendor", "soldOut", {InvoiceKind::Purchase, InvoiceKind::Sale}},
    };
    for (const Case &c : cases) {
        const auto card = search_sku_controller::skuCard(
            unit(QString::fromLatin1(c.source), QString::fromLatin1(c.status), false, true));
        EXPECT_EQ(card.menu, c.menu) << c.source << " " << c.status;
        // The sale line is filled only for "soldOut" units.
        EXPECT_EQ(card.saleLine.isEmpty(), QByteArray(c.status) != "soldOut");
    }
    // The card is marked not uploaded only when the unit is sold and its upload flag is false.
    EXPECT_TRUE(search_sku_controller::skuCard(unit(u"Vendor"_s, u"soldOut"_s, false, false)).notUploaded);
    EXPECT_FALSE(search_sku_controller::skuCard(unit(u"Vendor"_s, u"soldOut"_s, false, true)).notUploaded);
    EXPECT_FALSE(search_sku_controller::skuCard(unit(u"Vendor"_s, u"inStock"_s, false, false)).notUploaded);
    const auto demo = search_sku_controller::skuCard(unit(u"Vendor"_s, u"inStock"_s, true, true));
    // For a demo unit, line2 is the source, "DEMO" and trueValue (12000) in the Indian price
    // format, joined by " | ". line1 is the brand and the colour.
    EXPECT_EQ(demo.line2, u"Vendor | DEMO | " + common_utils::indianPriceFormat(12000.0));
    EXPECT_EQ(demo.line1, u"Samsung | Black");
}

// Given the cards of a demo unit in stock and of a sold unit not yet uploaded, the row fills the date box with the
// theme's tertiary colour for the demo unit and its primary colour for the other, shows the status in the shared
// badge, and the sale line with the upload mark for the sold unit alone.
TEST_F(StockTest, ASkuRowDrawsTheDemoBoxTheStatusBadgeAndTheSaleLine)
{
    const ColorScheme &scheme = MaterialTheme::active().colorScheme;
    struct Case {
        const char *name;
        StockProduct unit;
        QColor fill;
        const char16_t *status;
        bool sold;
    };
    const Case cases[] = {
        {"demo in stock", unit(u"Vendor"_s, u"inStock"_s, true, true), scheme.tertiary, u"In-Stock", false},
        {"sold, not uploaded", unit(u"Vendor"_s, u"soldOut"_s, false, false), scheme.primary, u"Sold Out", true},
    };
    // If the two colours were equal, the fill check could not tell a demo unit from another.
    ASSERT_NE(scheme.tertiary, scheme.primary);
    SkuRow row;
    row.resize(700, 140);
    // The base class's show() is named outright because SkuRow's show takes a card.
    row.QWidget::show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        row.show(search_sku_controller::skuCard(c.unit));
        // Pending events are run so that the new card's layout and visibility are in place before
        // the row is grabbed.
        QCoreApplication::processEvents();
        // A point of the box's fill inside its rounded corners, clear of the date's text.
        EXPECT_EQ(row.dateBox()->grab().toImage().pixelColor(4, 25), c.fill);
        EXPECT_EQ(row.status()->text(), QString::fromUtf16(c.status));
        // Visibility is checked relative to the row, so the answer depends only on what the card
        // set.
        EXPECT_EQ(row.saleLine()->isVisibleTo(&row), c.sold);
        EXPECT_EQ(row.uploadMark()->isVisibleTo(&row), c.sold);
    }
}

TEST_F(StockTest, SkuSearchAsksOnlyForTypedTextAcrossFiveFields)
{
    auto search = started<SearchSkuController>();
    QTest::qWait(50);
    // With no typed text, the search asks for nothing on start.
    EXPECT_TRUE(bodies("common/getAll").empty());
    // As typed: the case and the blank kept, matched case-insensitively by the server.
    search->tab1SearchText = u"Ab c"_s;
    common_utils::resetThenFetchNewData(search.get(), 0, u"search"_s);
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    // The same case-insensitive pattern goes to each of the five fields inside "$or". The where
    // clause also holds the live part, and pages are 200 rows.
    const std::string r = R"({"$regex":"Ab c","$options":"i"})";
    EXPECT_EQ(bodies("common/getAll").front().dump(),
              R"({"useModel":"PurchaseStock","useMessage":"SKU Info","useWhere":{"$and":[{"$or":[{"sku":)" + r +
                  R"(},{"purchaseContact":)" + r + R"(},{"saleContact":)" + r + R"(},{"purchaseName":)" + r +
                  R"(},{"saleName":)" + r + R"(}]},{"status":1}]},"useLimit":200,"usePage":1})");
}

TEST_F(StockTest, MoreInfoAsksForTheNewestLiveInvoiceHoldingTheUnit)
{
    // The unit's id is changed to "u9" so that the invoice request can be seen to use the row's
    // id.
    StockProduct sold = unit(u"Vendor"_s, u"soldOut"_s, false, true);
    sold.id = u"u9"_s;
    const json page = {
        {"message", "OK"},
        {"data",
         {{"docs", records::toJsonArray(QList<StockProduct>{sold})}, {"hasNextPage", false}, {"nextPage", nullptr}}}};
    server.script("common/getAll", LoopbackServer::Reply::with(200, page.dump()));
    // A reply with null data means no invoice holds the unit, which ends in a "No Data Found"
    // warning toast.
    server.script("common/getOne", LoopbackServer::Reply::with(200, R"({"message":"Success","data":null})"));
    auto search = started<SearchSkuController>();
    search->tab1SearchText = u"imei9"_s;
    common_utils::resetThenFetchNewData(search.get(), 0, u"search"_s);
    ASSERT_TRUE(waitFor([&] { return search->tab1Data.size() == 1; }));
    // A Sale lookup for row 0 asks for the newest live SaleInvoice whose "stock" is that unit's
    // id.
    search->moreInfo(0, InvoiceKind::Sale);
    ASSERT_TRUE(waitForRequests("common/getOne", 1));
    EXPECT_EQ(bodies("common/getOne").front().dump(),
              R"({"useModel":"SaleInvoice","useSort":{"invDate":-1},"useMessage":"Sale Info","useWhere":)"
              R"({"$and":[{"stock":"u9"},{"status":1}]}})");
    EXPECT_TRUE(waitFor([&] { return ui.shown.contains(u"toast warning: No Data Found"_s); }));
}

} // namespace
