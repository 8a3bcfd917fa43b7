// The one-tab lists of the master controllers' base (lockedFiles/master_controller.h) against a scripted loopback
// server: the read-only list of payment methods (what it asks for, how it pages, that its rows open nothing), and a
// list with a form over a record kind of its own (its title and a record's name, its form's saves, its rows leaving
// the master lists of the frame alone).
#include "dataModels/core/record_codec.h"
#include "dataModels/payment_methods.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/master_controller.h"
#include "testlib/frame_support.h"
#include "testlib/qt_printers.h"

#include <gtest/gtest.h>

#include <string>

namespace term_list_test {

// A record kind of its own, as a screen adds one in app/dataModels/.
struct TermRecord {
    QString id;
    QString termName;
    qint64 months = 0;
    QString remarks;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = TermRecord;
        using records::field;
        return records::fieldTable(field("_id", &R::id), field("termName", &R::termName), field("months", &R::months),
                                   field("remarks", &R::remarks), field("status", &R::status),
                                   field("createdAt", &R::createdAt), field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(TermRecord)
};
VARNELL_RECORD_DEFINE(TermRecord)

} // namespace term_list_test

namespace {

using namespace Qt::StringLiterals;

// A read-only list as a screen writes one: what it lists and how a record shows, nothing else.
class PaymentMethodList : public ReadOnlyListController<PaymentMethods> {
public:
    explicit PaymentMethodList(const AppDeps &deps, const char *sortField = "methodName",
                               list_query::SortOrder order = list_query::SortOrder::Ascending)
        : ReadOnlyListController(
              deps, {u"Payment Methods"_s, u"PaymentMethod"_s, sortField, {u"methodName"_s, u"remarks"_s}, order})
    {}

protected:
    RecordRowValues rowOfTab1(const PaymentMethods &method) const override
    {
        RecordRowValues row;
        row.id = method.id;
        row.title = method.methodName;
        row.lines = {method.remarks};
        return row;
    }
};

// A page of one payment method "m<page>", with a next page while `page` is below `lastPage`.
std::string paymentMethodPage(int page, int lastPage)
{
    const std::string id = "m" + std::to_string(page);
    const std::string more = page < lastPage ? R"("hasNextPage":true,"nextPage":)" + std::to_string(page + 1)
                                             : R"("hasNextPage":false,"nextPage":null)";
    return R"({"message":"OK","data":{"docs":[{"_id":")" + id + R"(","methodName":"Cash )" + id +
           R"(","remarks":"","status":1,"createdAt":"2024-01-01T00:00:00.000Z",)"
           R"("updatedAt":"2024-01-01T00:00:00.000Z"}],)" +
           more + "}}";
}

class ReadOnlyListTest : public ScreenTest {
protected:
    // Serves page after page of payment methods, the last one being `lastPage`.
    void servePages(int lastPage)
    {
        server.respond("common/getAll", [lastPage](const LoopbackServer::Request &request) {
            const int page = nlohmann::ordered_json::parse(request.body).value("usePage", 1);
            return LoopbackServer::Reply::with(200, paymentMethodPage(page, lastPage));
        });
    }
};

// Given a list that names its model, sort, title and search fields, when it is ready, then it has one tab under that
// title and asks for the first page of the live records; a search matches either field.
TEST_F(ReadOnlyListTest, GivenAListingWhenReadyThenOneTabAsksForTheLiveRecordsOfItsModel)
{
    servePages(1);
    auto list = started<PaymentMethodList>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    EXPECT_EQ(list->totalTabs, 1);
    EXPECT_EQ(list->tab1Title(), u"Payment Methods");
    EXPECT_EQ(bodies("common/getAll").front().dump(),
              R"({"useModel":"PaymentMethod","useSort":"methodName","useMessage":"Payment Methods",)"
              R"("useWhere":{"$and":[{"status":1}]},"useLimit":1000,"usePage":1})");

    list->tab1SearchText = u"UPI"_s;
    common_utils::resetThenFetchNewData(list.get(), 0, u"search"_s);
    ASSERT_TRUE(waitForRequests("common/getAll", 2));
    EXPECT_EQ(bodies("common/getAll").back()["useWhere"].dump(),
              R"({"$and":[{"$or":[{"methodName":{"$regex":"UPI","$options":"i"}},)"
              R"({"remarks":{"$regex":"UPI","$options":"i"}}]},{"status":1}]})");
}

// Given a listing that names a sort direction, then every page asks for that order: a field name for the ascending
// order (as the lists have always sent it), the field with -1 for the newest first.
TEST_F(ReadOnlyListTest, GivenASortDirectionThenEveryPageAsksForThatOrder)
{
    const struct {
        const char *name;
        const char *field;
        list_query::SortOrder order;
        nlohmann::ordered_json sent;
    } cases[] = {
        {"ascending by name", "methodName", list_query::SortOrder::Ascending, "methodName"},
        {"newest first", "createdAt", list_query::SortOrder::Descending, {{"createdAt", -1}}},
    };
    servePages(2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = bodies("common/getAll").size();
        auto list = started<PaymentMethodList>(c.field, c.order);
        ASSERT_TRUE(waitForRequests("common/getAll", before + 1));
        ASSERT_TRUE(waitFor([&] { return list->tab1Data.size() == 1; }));
        list->fetchDataTab1(u"scroll"_s);
        ASSERT_TRUE(waitForRequests("common/getAll", before + 2));
        for (std::size_t i = before; i < before + 2; ++i)
            EXPECT_EQ(bodies("common/getAll").at(i)["useSort"], c.sent);
    }
}

// Given the server has two pages, when the list asks for more after each, then page 2 is fetched and appended, and
// once the last page has come nothing more is asked for.
TEST_F(ReadOnlyListTest, GivenTwoPagesWhenMoreIsAskedThenTheSecondIsFetchedAndNothingAfterTheLast)
{
    servePages(2);
    auto list = started<PaymentMethodList>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    ASSERT_TRUE(waitFor([&] { return list->tab1Data.size() == 1; }));
    EXPECT_TRUE(list->tab1MoreData());

    list->fetchDataTab1(u"scroll"_s);
    ASSERT_TRUE(waitForRequests("common/getAll", 2));
    ASSERT_TRUE(waitFor([&] { return list->tab1Data.size() == 2; }));
    EXPECT_EQ(bodies("common/getAll").back()["usePage"], 2);
    EXPECT_EQ(list->tab1Data.at(1).id, u"m2");
    EXPECT_FALSE(list->tab1MoreData());

    list->fetchDataTab1(u"scroll"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(bodies("common/getAll").size(), 2U);
}

// Given a loaded read-only list, its rows show the record without "Edit Data" and open nothing when tapped, no add
// or edit form opens, and building rows leaves the other screens' master lists alone (nothing was saved).
TEST_F(ReadOnlyListTest, GivenALoadedListThenRowsHaveNoEditAndNoFormOpens)
{
    servePages(1);
    auto list = started<PaymentMethodList>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    ASSERT_TRUE(waitFor([&] { return list->tab1Data.size() == 1; }));
    int formsRequested = 0;
    QObject::connect(list.get(), &ModuleController::formRequested, list.get(), [&] { ++formsRequested; });

    const RecordRowValues row = list->tab1Row(0);
    EXPECT_EQ(row.id, u"m1");
    EXPECT_EQ(row.title, u"Cash m1");
    EXPECT_FALSE(row.showEdit);
    EXPECT_FALSE(row.tapEdits);
    EXPECT_EQ(list->tab1Row(1), RecordRowValues{});

    common_utils::prepareInputForm(list.get(), FormMode::New);
    common_utils::prepareInputForm(list.get(), FormMode::Edit, u"m1"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(formsRequested, 0);
    EXPECT_EQ(list->globalListsReloaded(), 0);
    EXPECT_TRUE(bodies("common/getMultipleAll").empty());
}

// ---- a one-tab list with a form

using term_list_test::TermRecord;

struct TermValues {
    QString name;
    QString months;
    QString remarks;
};

// A one-tab list with a form, as the guide writes one: newest first, searched by name and remarks.
class TermList : public MasterListController<TermRecord> {
public:
    explicit TermList(const AppDeps &deps)
        : MasterListController(deps, {.title = u"Warranty Terms"_s,
                                      .model = u"WarrantyTerm"_s,
                                      .sortField = "createdAt",
                                      .searchFields = {u"termName"_s, u"remarks"_s},
                                      .sortOrder = list_query::SortOrder::Descending,
                                      .singular = u"Warranty Term"_s})
    {}

    void myFormTab1(FormMode mode, const QString &editReference) override
    {
        openForm(0, mode, editReference, QString());
    }
    TermValues formValues() const
    {
        const std::optional<TermRecord> term = editedTab1();
        return term ? TermValues{term->termName, QString::number(term->months), term->remarks} : TermValues{};
    }
    void saveForm(const TermValues &values)
    {
        nlohmann::ordered_json data;
        data["termName"] = values.name.toStdString();
        data["months"] = values.months.toInt();
        data["remarks"] = values.remarks.toStdString();
        m_masters.save(0, std::move(data));
    }

protected:
    RecordRowValues rowOfTab1(const TermRecord &term) const override
    {
        RecordRowValues row;
        row.id = term.id;
        row.title = term.termName;
        row.lines = {QString::number(term.months) + u" months"_s, term.remarks};
        return row;
    }
};

class TermListTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        server.script("common/getAll",
                      LoopbackServer::Reply::with(
                          200, R"({"message":"OK","data":{"docs":[{"_id":"t1","termName":"Screen","months":6,)"
                               R"("remarks":"","status":1,"createdAt":"2024-01-01T00:00:00.000Z",)"
                               R"("updatedAt":"2024-01-01T00:00:00.000Z"}],"hasNextPage":false,"nextPage":null}})"));
        server.script("common/insertOne",
                      LoopbackServer::Reply::with(200, R"({"message":"Warranty Term Added Successfully","data":{}})"));
        server.script("common/updateOne", LoopbackServer::Reply::with(
                                              200, R"({"message":"Warranty Term Updated Successfully","data":{}})"));
    }
};

// Given a list with a form, its tab is titled by the listing and its requests carry one record's name ("useMessage":
// the form's title, the subject of the server's answer); the add and edit forms open after the right's check and
// save into the list's kind, an edit touching the one record; its rows reload none of the frame's master lists,
// whose kinds it does not list.
TEST_F(TermListTest, GivenAListWithAFormThenItSavesItsKindUnderOneRecordsNameAndLeavesTheMasterListsAlone)
{
    auto terms = started<TermList>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    ASSERT_TRUE(waitFor([&] { return terms->tab1Data.size() == 1; }));
    EXPECT_EQ(terms->tab1Title(), u"Warranty Terms");
    EXPECT_EQ(bodies("common/getAll").front().dump(),
              R"({"useModel":"WarrantyTerm","useSort":{"createdAt":-1},"useMessage":"Warranty Term",)"
              R"("useWhere":{"$and":[{"status":1}]},"useLimit":1000,"usePage":1})");
    EXPECT_EQ(terms->tab1Row(0).title, u"Screen");
    EXPECT_TRUE(terms->tab1Row(0).showEdit);

    QList<FormMode> opened;
    QObject::connect(terms.get(), &ModuleController::formRequested, terms.get(),
                     [&](int, FormMode mode) { opened << mode; });
    terms->myFormTab1(FormMode::New, QString());
    ASSERT_EQ(opened, QList<FormMode>{FormMode::New});
    terms->saveForm({u"Battery"_s, u"12"_s, u"Swap"_s});
    ASSERT_TRUE(waitForRequests("common/insertOne", 1));
    EXPECT_EQ(bodies("common/insertOne").front()["useMessage"], "Warranty Term");
    EXPECT_EQ(bodies("common/insertOne").front()["useModel"], "WarrantyTerm");
    EXPECT_EQ(bodies("common/insertOne").front()["useData"].dump(),
              R"({"termName":"Battery","months":12,"remarks":"Swap"})");
    ASSERT_TRUE(waitForRequests("common/getAll", 2));

    terms->myFormTab1(FormMode::Edit, u"t1"_s);
    ASSERT_EQ(opened.size(), 2);
    const TermValues loaded = terms->formValues();
    EXPECT_EQ(loaded.name, u"Screen");
    EXPECT_EQ(loaded.months, u"6");
    terms->saveForm({loaded.name, u"9"_s, loaded.remarks});
    ASSERT_TRUE(waitForRequests("common/updateOne", 1));
    EXPECT_EQ(bodies("common/updateOne").front()["useUpdateWhere"], "t1");
    EXPECT_EQ(bodies("common/updateOne").front()["useData"]["months"], 9);

    ASSERT_TRUE(waitFor([&] { return terms->tab1Data.size() == 1; }));
    terms->tab1Row(0);
    EXPECT_EQ(terms->globalListsReloaded(), 0);
    ASSERT_TRUE(waitSettled(int(server.requestCount())));
    EXPECT_TRUE(bodies("common/getMultipleAll").empty());
}

// Given a staff member without the add or edit right, the form does not open and nothing is sent.
TEST_F(TermListTest, GivenNoRightThenNoFormOpens)
{
    auto terms = started<TermList>();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    signInWith({{"add_data", false}, {"edit_data", false}});
    int opened = 0;
    QObject::connect(terms.get(), &ModuleController::formRequested, terms.get(), [&] { ++opened; });
    terms->myFormTab1(FormMode::New, QString());
    terms->myFormTab1(FormMode::Edit, u"t1"_s);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(ui.shown.join(u'|').contains(u"Limited Access!"_s)) << ui.shown.join(u'|').toStdString();
}

} // namespace
