// The one-tab read-only list of the master controllers' base (lockedFiles/master_controller.h), on a list of payment
// methods against a scripted loopback server: what it asks for, how it pages, and that its rows open nothing.
#include "dataModels/payment_methods.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/master_controller.h"
#include "testlib/frame_support.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
