#pragma once

#include "testlib/events.h"
#include "testlib/frame_support.h"
#include "testlib/screen_page_fixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>

#include <memory>

#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/kit/app_context.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/controllers/all_sale_rows.h"
#include "modules/allSale/views/sale_cards.h"
#include "modules/allSale/views/sale_pages.h"

// The Sale screen's controller with its list fetches and new-sale form written down instead of sent, so a test sees
// which tab was started over and why.
class RecordingSaleController : public AllSaleController {
public:
    using AllSaleController::AllSaleController;

    QStringList calls;

    void fetchDataTab1(const QString &reason) override { calls << QStringLiteral("fetch1 ") + reason; }
    void fetchDataTab2(const QString &reason) override { calls << QStringLiteral("fetch2 ") + reason; }
    void myFormTab1(FormMode mode, const QString &reference) override
    {
        calls << QStringLiteral("form1 %1 %2 ref=%3").arg(formModeName(mode), reference, formEditReference());
    }
};

using testlib::settleEvents;

// Three invoices of the fixture "allSaleRows/sale_invoices.json", in both tabs:
//  0 "inv-a": 2 units, GST bill, paid (credit given twice, a pre-owned unit, one payment method), financed;
//  1 "inv-b": 1 unit, no GST bill, unpaid, no finance company, customer without GST number;
//  2 "inv-c": 3 units (the second billed with its SKU hidden, the third without a picture), customer with a GST
//    number but no GST bill, financed.
// A signed-in staff member with every right, the business calling code "91", a navigator with the list screen at
// the bottom, and the form page's controller in the registry.
class SaleRowsTest : public testlib::ScreenPageTest<RecordingSaleController> {
protected:
    void SetUp() override
    {
        ScreenPageTest::SetUp();
        token = tokenWithPayload(R"({"_id":"staff1","newDbName":"shop_7"})");
        BusinessInfo business;
        business.countryCode = QStringLiteral("91");
        global->businessInfo = business;
        global->financeValues = {financeCompany(u"65e6f0a1c2b3d4e5f6a7b900", u"Easy Credit Ltd"),
                                 financeCompany(u"fin-2", u"Bharat Finance")};
        global->paymentMethodList = {paymentMethod(u"pm-cash", u"Cash"), paymentMethod(u"pm-upi", u"UPI")};
        SingleValue brand;
        brand.id = QStringLiteral("65e6f0a1c2b3d4e5f6a7b801");
        brand.valueType = QStringLiteral("brand");
        brand.valueName = QStringLiteral("Orvane");
        global->brandValues = {brand};

        showScreen(QSize(1200, 800));

        controller = made<RecordingSaleController>();
        controller->fetchTab1 = {{"useModel", "SaleInvoice"},
                                 {"useWhere", nlohmann::ordered_json::object()},
                                 {"useSort", {{"createdAt", 1}, {"invNumber", 1}}},
                                 {"useLimit", 1500},
                                 {"useMessage", "Sale Info"}};
        controller->tab1Title.set(QStringLiteral("Sale Records"));
        controller->tab2Title.set(QStringLiteral("Sale Details"));
        AllSaleController *c = controller.get();
        // The row builders the Sale screen's view gives its list areas.
        tab1Rows = [c](int index, QWidget *recycled) { return all_sale_controller::tab1Row(c, index, recycled); };
        tab2Rows = [c](int index, QWidget *recycled) { return all_sale_controller::tab2Row(c, index, recycled); };
        // What the Sale screen's view does: the later changes' forms open when asked for.
        sale_pages::openOnRequest(&c->invoiceChanges(), c);
        refill();
    }

    // Both tabs hold the fixture's invoices again, as after a fetch (a save's refetch empties them).
    void refill()
    {
        const QList<SaleInvoice> invoices =
            sale_invoice::saleInvoiceFromJson(testlib::readFixture(QStringLiteral("allSaleRows/sale_invoices.json")));
        controller->isLoadingTab1.set(false);
        controller->isLoadingTab2.set(false);
        controller->tab1Data.reset(invoices);
        controller->tab2Data.reset(invoices);
        controller->tab1MoreData.set(false);
        controller->tab2MoreData.set(false);
    }

    static SingleValue financeCompany(const char16_t *id, const char16_t *name)
    {
        SingleValue value;
        value.id = QString::fromUtf16(id);
        value.valueType = QStringLiteral("finance");
        value.valueName = QString::fromUtf16(name);
        return value;
    }

    static PaymentMethods paymentMethod(const char16_t *id, const char16_t *name)
    {
        PaymentMethods method;
        method.id = QString::fromUtf16(id);
        method.methodName = QString::fromUtf16(name);
        return method;
    }

    const SaleInvoice &invoice(int index) const { return controller->tab1Data.at(index); }

    ListArea::RowBuilder tab1Rows;
    ListArea::RowBuilder tab2Rows;

    // Answers the confirmation of a line's delete with the button of that text.
    static void answer(InvoiceLine *line, const QString &button)
    {
        line->deleteButton()->click();
        QMessageBox *box = line->confirmation();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), u"Are you sure?");
        EXPECT_EQ(box->text(), u"Are you sure?");
        EXPECT_EQ(box->informativeText(), u"You won't be able to revert this!");
        // Enter and Escape answer "Cancel".
        EXPECT_EQ(box->defaultButton(), box->findChild<QPushButton *>(QStringLiteral("Cancel")));
        EXPECT_EQ(box->escapeButton(), box->findChild<QPushButton *>(QStringLiteral("Cancel")));
        auto *chosen = box->findChild<QPushButton *>(button);
        ASSERT_NE(chosen, nullptr) << button.toStdString();
        chosen->click();
        settleEvents();
    }

    // The button of an expanded card's body; null when the invoice offers none.
    static QPushButton *button(InvoiceBody *body, all_sale_controller::SaleCardAction action)
    {
        return body->button(int(action));
    }
};
