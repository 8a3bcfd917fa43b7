// Measures the Sale screen holding 1500 invoices against the same screen without any, in one run: time from the
// invoices in hand to the first paint of the "Sale Records" list (median), then the invoice cards built while
// scrolling that list from the top to the end, with every tenth card expanded.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/values/app_deps.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/controllers/all_sale_rows.h"
#include "modules/allSale/views/all_sale_view.h"
#include "modules/allSale/views/sale_cards.h"
#include "toolkit/widgets/virtual_list.h"

#include "../support/list_paint.h"

namespace {

// Each repetition gives one empty and one full timing, so each median is taken over 21 values.
constexpr int kInvoices = 1500;
constexpr int kRepetitions = 21;
constexpr QSize kScreenSize(1030, 720);

// One sold unit; line is its position in the invoice (0 to 2), which picks its discount and
// whether its SKU is hidden.
sale_invoice::Stock unit(int invoice, int line)
{
    sale_invoice::Stock stock;
    stock.id = QStringLiteral("unit-%1-%2").arg(invoice).arg(line);
    stock.sku = QStringLiteral("86%1").arg(qint64(1234500000000) + invoice * 10 + line);
    stock.gstPercent = 18;
    stock.saleBasicPrice = 12711.86;
    stock.saleGstAmount = 2288.14;
    // Only the second unit carries a discount of 50, so its selling price is 14950.
    stock.saleDiscount = line == 1 ? 50 : 0;
    stock.sellingPrice = 15000 - stock.saleDiscount;
    stock.hideSku = line == 2;
    stock.pcolor.valueName = QStringLiteral("Midnight Black");
    stock.product.modelName = QStringLiteral("Orvane Note %1").arg(invoice % 40);
    stock.product.brand.id = QStringLiteral("brand-%1").arg(invoice % 5);
    stock.product.brand.valueName = QStringLiteral("Orvane");
    return stock;
}

QList<SaleInvoice> makeInvoices(int count)
{
    QList<SaleInvoice> invoices;
    invoices.reserve(count);
    // Invoice i holds 1 + i % 3 units, so the list mixes cards of one, two and three lines; i = 5
    // gives three.
    for (int i = 0; i < count; ++i) {
        SaleInvoice invoice;
        invoice.id = QStringLiteral("inv-%1").arg(i);
        invoice.memberId.memberName = QStringLiteral("Customer number %1").arg(i);
        invoice.memberId.memberContact = QStringLiteral("98%1").arg(10000000 + i * 37);
        invoice.memberId.memberEmail = QStringLiteral("customer%1@example.com").arg(i);
        // The day cycles through 1 to 28, keeping every date within December.
        invoice.invDate = *records::DateTimeValue::fromUtcFields(2026, 12, 1 + i % 28, 10, 19, 44);
        invoice.invNumber = i + 1;
        invoice.invNumberDisplay = QStringLiteral("VR/2026/%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        invoice.isGstBilling = i % 3 == 0;
        invoice.isPaymentReceived = i % 2 == 0;
        for (int line = 0; line <= i % 3; ++line)
            invoice.stock.append(unit(i, line));
        // Totals follow from the unit count alone: two units give a net of 30000.
        invoice.finalQty = invoice.stock.size();
        invoice.finalBasicPrice = 12711.86 * double(invoice.finalQty);
        invoice.finalGstAmount = 2288.14 * double(invoice.finalQty);
        invoice.finalSubTotal = invoice.finalBasicPrice + invoice.finalGstAmount;
        invoice.finalNetAmount = 15000.0 * double(invoice.finalQty);
        // Every fourth invoice, starting with the first, names a finance company.
        if (i % 4 == 0) {
            sale_invoice::FinanceCompany finance;
            finance.id = QStringLiteral("fin-1");
            finance.valueName = QStringLiteral("Easy Credit Ltd");
            invoice.financeCompany = finance;
        }
        invoices.append(std::move(invoice));
    }
    return invoices;
}

// The shown Sale screen over a controller whose fetch (all of `invoices`) has just arrived in both tabs.
struct Screen {
    AllSaleController controller;
    std::unique_ptr<AllSaleView> view;

    // Both tabs are filled before the view exists, so building the view starts from data already
    // in hand.
    Screen(GlobalController *global, const QList<SaleInvoice> &invoices)
        : controller(AppDeps{nullptr, nullptr, global})
    {
        // Not started, so nothing is fetched; the view gives its list areas their row builders.
        controller.tab1Title.set(QStringLiteral("Sale Records @ All"));
        controller.tab2Title.set(QStringLiteral("Sale Details @ All"));
        for (auto *more : {&controller.tab1MoreData, &controller.tab2MoreData})
            more->set(false);
        controller.tab1UsePage.set(2);
        controller.tab2UsePage.set(2);
        controller.tab1Data.reset(invoices);
        controller.tab2Data.reset(invoices);
        view = std::make_unique<AllSaleView>(&controller);
        view->resize(kScreenSize);
        bench_support::showUntilListPainted(view.get(), view->tab1Area());
    }
};

using bench_support::firstPaintNs;
using bench_support::medianMs;

} // namespace

int main(int argc, char **argv)
{
    // Keeps a platform chosen by the caller; otherwise renders offscreen so the run needs no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GlobalController global{GlobalControllerSeams{}};

    const QList<SaleInvoice> invoices = makeInvoices(kInvoices);
    // Untimed warm-up of each case; the results are dropped so one-off start-up costs stay out of
    // the medians.
    firstPaintNs<Screen>(&global, QList<SaleInvoice>());
    firstPaintNs<Screen>(&global, invoices);
    std::vector<qint64> empty, full;
    // Empty and full alternate within each round, so both see the same machine noise.
    for (int i = 0; i < kRepetitions; ++i) {
        empty.push_back(firstPaintNs<Screen>(&global, QList<SaleInvoice>()));
        full.push_back(firstPaintNs<Screen>(&global, invoices));
    }
    std::printf("Sale screen first paint, median of %d: no invoices (empty view) %.3f ms, %d invoices %.3f ms\n",
                kRepetitions, medianMs(empty), kInvoices, medianMs(full));
    std::printf("ratio %d invoices / no invoices: %.2f (goal <= 3)\n", kInvoices, medianMs(full) / medianMs(empty));

    // Built outside any timer; only the scrolling below is timed.
    Screen screen(&global, invoices);
    // Expands cards 0, 10, ..., 1490, 150 in all, through the controller rather than through card
    // widgets.
    for (int i = 0; i < kInvoices; i += 10)
        screen.controller.toggleExpanded(i);
    toolkit::VirtualList *list = screen.view->tab1Area()->list();
    QScrollBar *bar = list->verticalScrollBar();
    QElapsedTimer timer;
    timer.start();
    // Counts the live rows at the top before the first step, so the peak includes the first
    // screenful.
    int mostLive = list->liveRowCount();
    int steps = 0;
    // Stops short of the maximum: a maximum of 6000 px gives 100 steps, the last at 5940.
    for (int value = 0; value < bar->maximum(); value += 60, ++steps) {
        bar->setValue(value);
        // Lets the list react to each scroll position, building and painting rows, before live
        // rows are sampled.
        QCoreApplication::processEvents();
        mostLive = std::max(mostLive, list->liveRowCount());
    }
    // max(1, steps) keeps the per-step figure finite when the list is too short to scroll.
    std::printf("scrolling end to end in %d steps of 60 px (every tenth card expanded): %.1f ms (%.2f ms a step), "
                "cards built %d, most rows live %d\n",
                steps, double(timer.nsecsElapsed()) / 1e6, double(timer.nsecsElapsed()) / 1e6 / std::max(1, steps),
                list->widgetsCreated(), mostLive);
    return 0;
}
