// The later changes of a saved invoice on the shared form page: the edit and its cancellation, and the payment
// information.
#include <functional>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "dynamicFiles/commonArea/views/common_area_view.h"
#include "lockedFiles/common_widgets.h"
#include "sale_rows_support.h"
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/progress_button.h"
#include "toolkit/widgets/searchable_drop_down.h"

using namespace Qt::StringLiterals;

namespace {

// Every update body has to begin with these list-query keys in exactly this order. The tests
// splice them between "{" and "useData" and compare the dumped string, and ordered_json keeps keys
// in insertion order.
const char *const kListRequest =
    R"("useModel":"SaleInvoice","useWhere":{},"useSort":{"createdAt":1,"invNumber":1},"useLimit":1500,"useMessage":"Sale Info")";

// The body builder writes financeCompany only when the invoice already had a company or one is
// chosen. Clearing a set company sends "", while leaving an unfinanced invoice unfinanced omits
// the key entirely, as the "never financed" case shows.
TEST_F(SaleRowsTest, EditBodyClearsARemovedFinanceCompanyAndOmitsOneNeverSet)
{
    // Each case gives the fixture invoice to edit, the company id and GST flag the user leaves on
    // the form, and the exact useData JSON expected back.
    const struct {
        const char *name;
        int index;
        const char16_t *chosen;
        bool gst;
        const char *useData;
    } cases[] = {
        {"company kept", 0, u"65e6f0a1c2b3d4e5f6a7b900", true,
         R"({"invDate":"2024-03-05","financeCompany":"65e6f0a1c2b3d4e5f6a7b900","isGstBilling":true})"},
        {"company cleared", 0, u"", true, R"({"invDate":"2024-03-05","financeCompany":"","isGstBilling":true})"},
        {"never financed", 1, u"", false, R"({"invDate":"2024-03-06","isGstBilling":false})"},
        {"company added", 1, u"fin-2", false,
         R"({"invDate":"2024-03-06","financeCompany":"fin-2","isGstBilling":false})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AllSaleController::InvoiceEdit edit;
        // The date comes from the invoice date in local time, so useData carries the calendar day
        // the user sees: "2024-03-05" for invoice 0.
        edit.invDate = invoice(c.index).invDate.toLocalTime().date();
        edit.financeCompany = QString::fromUtf16(c.chosen);
        edit.isGstBilling = c.gst;
        const nlohmann::ordered_json body =
            AllSaleController::invoiceEditBody(controller->fetchTab1, invoice(c.index), edit);
        // The whole body is compared as one string, so key order counts: the list query, then
        // useData, then useUpdateWhere set to the invoice id, then skipMiddleWare.
        EXPECT_EQ(body.dump(), std::string("{") + kListRequest + R"(,"useData":)" + c.useData +
                                   R"(,"useUpdateWhere":")" + invoice(c.index).id.toStdString() +
                                   R"(","skipMiddleWare":true})");
    }
}

// The edit form of an invoice, opened from its card.
class InvoiceEditTest : public SaleRowsTest {
protected:
    // Asks the controller for the invoice's edit form, then lets queued events run so the
    // navigator pushes the page. It returns the page on top as a CommonAreaView, or nullptr if
    // some other page is showing.
    CommonAreaView *openEdit(int index)
    {
        controller->myFormInvoice(invoice(index).id);
        settleEvents();
        return qobject_cast<CommonAreaView *>(navigator->currentPage());
    }
    // The form page's controller as already held by the registry; only used after a form page has
    // been opened.
    CommonAreaController *page() const { return registry->existing<CommonAreaController>(); }
    // Looks up a child of the view by object name; the result is nullptr when the name or the
    // widget type does not match.
    template <class Field>
    Field *field(CommonAreaView *view, const char16_t *name) const
    {
        return view->findChild<Field *>(QString::fromUtf16(name));
    }
};

TEST_F(InvoiceEditTest, FormStartsFromTheInvoiceAndSavesThroughTheUpdate)
{
    server.script("common/updateOne", LoopbackServer::Reply::with(200, R"({"message":"Invoice Updated"})"));
    // Invoice 0 carries a finance company and GST billing, so the form's starting values and the
    // saved body below both come from it.
    CommonAreaView *view = openEdit(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(page()->pageTitle(), u"Edit Sale Invoice");
    EXPECT_TRUE(page()->offersDelete());
    EXPECT_EQ(controller->formEditReference(), u"inv-a");
    auto *date = field<toolkit::FormField>(view, u"invDate");
    auto *finance = field<toolkit::SearchableDropDownField>(view, u"financeCompany");
    auto *gst = field<QCheckBox>(view, u"isGstBilling");
    ASSERT_TRUE(date && finance && gst);
    EXPECT_EQ(date->text(), u"Tue, 05-03-2024");
    EXPECT_EQ(finance->text(), u"Easy Credit Ltd");
    EXPECT_TRUE(gst->isChecked());

    // Taking the company off the invoice.
    emit finance->trailingActionTriggered();
    EXPECT_EQ(finance->text(), QString());
    // This is the form's Save. The busy flag must already be on before the scripted reply arrives.
    page()->commonButtonClick();
    EXPECT_TRUE(global->isProcessing());
    // Waits for the one request to be answered; settleEvents then lets the page close and the
    // refetch run, which the checks below depend on.
    ASSERT_TRUE(waitSettled(1));
    settleEvents();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], std::string("PUT common/updateOne {") + kListRequest +
                             R"(,"useData":{"invDate":"2024-03-05","financeCompany":"","isGstBilling":true})" +
                             R"(,"useUpdateWhere":"inv-a","skipMiddleWare":true})");
    EXPECT_EQ(navigator->currentName(), u"/dashboard") << "the form page closed";
    EXPECT_EQ(ui.shown, QStringList{u"toast success: Invoice Updated"_s});
    // A successful save refetches only the first tab, from the server.
    EXPECT_EQ(controller->calls, QStringList{u"fetch1 Server"_s});
    EXPECT_FALSE(global->isProcessing());
}

TEST_F(InvoiceEditTest, FailedUpdateKeepsTheFormOpenAndEndsTheBusyState)
{
    server.script("common/updateOne", LoopbackServer::Reply::with(500, R"({"message":"Database down"})"));
    CommonAreaView *view = openEdit(1);
    ASSERT_NE(view, nullptr);
    page()->commonButtonClick();
    ASSERT_TRUE(waitSettled(1));
    settleEvents();
    // The failed update leaves the form page on top, so the user can retry without reopening it.
    EXPECT_EQ(navigator->currentName(), u"/common-area");
    EXPECT_FALSE(global->isProcessing());
    EXPECT_TRUE(controller->calls.isEmpty()) << "nothing refetched";
    EXPECT_EQ(sink->shown, QStringList{u"Database down"_s});
    // Save is ready again at once.
    EXPECT_TRUE(view->saveButton()->acceptsPresses());
    EXPECT_FALSE(view->saveButton()->look().busy);
}

TEST_F(InvoiceEditTest, GstBillingNeedsTheCustomersGstNumber)
{
    server.script("common/updateOne", LoopbackServer::Reply::with(200, R"({"message":"Invoice Updated"})"));
    const struct {
        const char *name;
        int index;
        bool checked;
        bool refused;
        const char *gstSent;
    } cases[] = {
        {"turned on without a GST number", 1, true, true, nullptr},
        {"turned on with a GST number", 2, true, false, R"("isGstBilling":true)"},
        {"turned off", 0, false, false, R"("isGstBilling":false)"},
    };
    // Counts only the saves that reach the server, because waitSettled expects the running total
    // of requests, not the count for one case.
    int requests = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.shown.clear();
        CommonAreaView *view = openEdit(c.index);
        ASSERT_NE(view, nullptr);
        field<QCheckBox>(view, u"isGstBilling")->setChecked(c.checked);
        page()->commonButtonClick();
        // A refused save sends nothing, so there is no request to wait on; a short fixed wait lets
        // any toast appear before the checks.
        if (c.refused) {
            QTest::qWait(50);
            EXPECT_EQ(ui.shown, QStringList{u"toast error: GST is Made Compulsory"_s});
            EXPECT_EQ(server.requestCount(), std::size_t(requests));
            EXPECT_FALSE(global->isProcessing());
            EXPECT_EQ(navigator->currentName(), u"/common-area") << "the form stays open to be corrected";
            // Closes the form left open by the refusal, so the next case opens its own form from
            // the dashboard.
            navigator->back();
            settleEvents();
            continue;
        }
        ASSERT_TRUE(waitSettled(++requests));
        settleEvents();
        EXPECT_NE(sent().back().find(c.gstSent), std::string::npos) << sent().back();
        refill();
    }
}

// Without the edit right, nothing is pushed: the stack stays at one page and the edit reference
// stays "0".
TEST_F(InvoiceEditTest, RefusedEditRightOpensNothing)
{
    signInWith({{"edit_data", false}});
    controller->myFormInvoice(u"inv-a"_s);
    settleEvents();
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(controller->formEditReference(), u"0");
    EXPECT_EQ(ui.shown, QStringList{u"toast warning: Limited Access!"_s});
}

// The cancel request names the invoice and lists every one of its units in stored order: three for
// inv-c, one for inv-b.
TEST_F(InvoiceEditTest, DeleteCancelsTheInvoiceWithEveryUnitInOrder)
{
    server.script("custom/cancelInvoice", LoopbackServer::Reply::with(200, R"({"message":"Invoice Cancelled"})"));
    const struct {
        int index;
        const char *request;
    } cases[] = {
        {2,
         R"(POST custom/cancelInvoice {"skipMiddleWare":true,"invId":"inv-c","stockIds":["unit-c1","unit-c2","unit-c3"]})"},
        {1, R"(POST custom/cancelInvoice {"skipMiddleWare":true,"invId":"inv-b","stockIds":["unit-b1"]})"},
    };
    // Running total of requests across cases, for the same reason as in the GST test.
    int requests = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        controller->calls.clear();
        ASSERT_NE(openEdit(c.index), nullptr);
        page()->runDelete();
        ASSERT_TRUE(waitSettled(++requests));
        settleEvents();
        EXPECT_EQ(sent().back(), c.request);
        EXPECT_EQ(navigator->currentName(), u"/dashboard");
        EXPECT_EQ(controller->calls, QStringList{u"fetch1 Server"_s}) << "the first tab starts over";
        refill();
    }
}

TEST_F(InvoiceEditTest, DeleteWithoutTheDeleteRightSendsNothing)
{
    // Only the delete right is refused, so the edit form still opens and the refusal comes at
    // runDelete.
    signInWith({{"delete_data", false}});
    ASSERT_NE(openEdit(0), nullptr);
    page()->runDelete();
    QTest::qWait(50);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(page()->isDeleting()) << "the page's delete ended";
    EXPECT_EQ(navigator->currentName(), u"/common-area");
    EXPECT_EQ(ui.shown, QStringList{u"toast warning: Limited Access!"_s});
}

// For each kind, only the first log entry counts. In the third case, credit shows 30498.0 and not
// the later 1.0, pm-cash keeps its string "250.50", and the absent "second" shows "0". The title
// total comes from the invoice, not the logs.
TEST_F(InvoiceEditTest, PaymentInfoShowsTheFirstEntryOfEachKindAndZeroForTheRest)
{
    // Each stored number is shown as the server wrote it: a whole amount written 30498.0 keeps its ".0", one written
    // 30498 has none.
    const struct {
        int index;
        const char *paymentLogs; // null: the invoice's own
        const char16_t *title;
        QStringList values; // creditAmount, second, then each payment method
    } cases[] = {
        {0, nullptr, u"New Payment Info : Total : ₹30,000.00", {u"4999.5"_s, u"5000.5"_s, u"20000.0"_s, u"0"_s}},
        {1, nullptr, u"New Payment Info : Total : ₹10,000.00", {u"0"_s, u"0"_s, u"0"_s, u"0"_s}},
        {1,
         R"([{"credit":30498.0},{"pm-upi":30498},{"credit":1.0},{"pm-cash":"250.50"}])",
         u"New Payment Info : Total : ₹10,000.00",
         {u"30498.0"_s, u"0"_s, u"250.50"_s, u"30498"_s}},
    };
    // names and labels are parallel lists, and each case's values follow the same order, so index
    // i checks one field's name, label and text.
    const QStringList names{u"creditAmount"_s, u"second"_s, u"pm-cash"_s, u"pm-upi"_s};
    const QStringList labels{u"Credit Amount"_s, u"Second Hand"_s, u"Cash"_s, u"UPI"_s};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        SaleInvoice shownInvoice = invoice(c.index);
        // Replaces the invoice's own payment logs with the parsed entries, keeping their order,
        // since order decides which entry of a kind is shown first.
        if (c.paymentLogs) {
            shownInvoice.paymentLogs.clear();
            for (const auto &entry : nlohmann::ordered_json::parse(c.paymentLogs))
                shownInvoice.paymentLogs.append(entry);
        }
        // myFormPayment reads paymentInvoice, so it has to be set before the call.
        controller->paymentInvoice = shownInvoice;
        controller->myFormPayment();
        settleEvents();
        auto *view = qobject_cast<CommonAreaView *>(navigator->currentPage());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(page()->pageTitle(), QString::fromUtf16(c.title));
        EXPECT_FALSE(page()->offersDelete());
        for (int i = 0; i < names.size(); ++i) {
            auto *shown = view->findChild<toolkit::FormField *>(names[i]);
            ASSERT_NE(shown, nullptr) << names[i].toStdString();
            EXPECT_EQ(shown->label(), labels[i]);
            EXPECT_EQ(shown->text(), c.values[i]) << names[i].toStdString();
        }
        // Nothing on it is saved: it offers Close, not Save, and Close closes it.
        EXPECT_EQ(view->saveButton(), nullptr);
        ASSERT_NE(view->closeButton(), nullptr);
        EXPECT_EQ(view->closeButton()->text(), u"Close"_s);
        view->closeButton()->click();
        settleEvents();
        EXPECT_EQ(navigator->currentName(), u"/dashboard");
    }
    // Opening and closing the payment page never talks to the server, in any of the cases.
    EXPECT_EQ(server.requestCount(), 0u);
}

// Given a second view following the later changes, when each asks for its form page, then one page opens for it.
TEST_F(InvoiceEditTest, EachPageAskedForOpensOnceHoweverManyViewsFollow)
{
    // A second object now follows the same change requests; the checks below pass only if the two
    // followers together push one page per request, not two.
    QObject second;
    sale_pages::openOnRequest(&controller->invoiceChanges(), &second);
    const struct {
        const char *name;
        std::function<void()> ask;
    } requests[] = {
        {"edit", [this] { controller->myFormInvoice(invoice(0).id); }},
        {"add unit", [this] { controller->addItemLater(invoice(0).memberId.memberContact, invoice(0).id); }},
        {"payment info",
         [this] {
             controller->paymentInvoice = invoice(0);
             controller->myFormPayment();
         }},
    };
    for (const auto &r : requests) {
        SCOPED_TRACE(r.name);
        // The route list taken before each request; after going back it must match exactly,
        // showing the one pushed page was the only one.
        const QStringList before = navigator->routeNames();
        r.ask();
        settleEvents();
        EXPECT_EQ(navigator->routeNames().size(), before.size() + 1);
        navigator->back();
        settleEvents();
        EXPECT_EQ(navigator->routeNames(), before);
    }
}

} // namespace
