// Measures the list area of the module screens holding 1500 invoice-like cards against the same area without
// records, in one run: time from the records in hand to the first paint (median), heap growth of the 1500 rows, and
// the row widgets built while scrolling from the top to the end.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_tabs_handler.h"
#include "toolkit/widgets/virtual_list.h"

#include "../support/list_paint.h"

namespace {

// Row count used both for the full screen timed against the empty and one-record screens and for
// the memory growth measurement.
constexpr int kRows = 1500;
constexpr int kRepetitions = 21;
// Each screen's area is resized to this before it is shown, so every run paints the same viewport.
constexpr QSize kAreaSize(1030, 670);

// One record as a card shows it: a header line, a customer line, one to three product lines and a
// totals line.
struct InvoiceRow {
    QString number;
    QString customer;
    QStringList lines;
    QString totals;
};

QList<InvoiceRow> makeRows(int count)
{
    QList<InvoiceRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        InvoiceRow r;
        // Traced for i = 0: the number is zero-padded to five digits and the day cycles through 1
        // to 28, giving "INV-2026-00001  1-Dec-2026".
        r.number = QStringLiteral("INV-2026-%1  %2-Dec-2026").arg(i + 1, 5, 10, QLatin1Char('0')).arg(1 + i % 28);
        r.customer = QStringLiteral("Customer number %1 · +91 98%2").arg(i).arg(10000000 + i * 37);
        // The inner loop runs i % 3 + 1 times, so rows alternate among 1, 2 and 3 product lines (i
        // = 4 gives 2), and card heights differ from row to row.
        for (int line = 0; line <= i % 3; ++line)
            r.lines << QStringLiteral("Phone model %1, 8/128 GB, SKU 35%2").arg(line + i % 40).arg(100000000 + i * 7);
        // The modulo keeps totals between 12000 and 51999.
        r.totals = QStringLiteral("Net Rs %1.00").arg(12000 + (i * 131) % 40000);
        rows.append(std::move(r));
    }
    return rows;
}

// A card drawn by one widget; its height follows the number of units sold.
class Card : public QWidget {
public:
    void bind(const InvoiceRow &row)
    {
        // Four to six texts in total: number, customer, the product lines and the totals.
        m_texts = QStringList{row.number, row.customer} + row.lines + QStringList{row.totals};
        // sizeHint depends on the text count, so a recycled card rebound to a record with a
        // different line count must report its new height.
        updateGeometry();
        update();
    }
    // Worked example: five texts at a line spacing of 15 give a height of 20 + 75 = 95.
    QSize sizeHint() const override { return {300, 20 + int(m_texts.size()) * fontMetrics().lineSpacing()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
        const int line = fontMetrics().lineSpacing();
        for (int i = 0; i < m_texts.size(); ++i)
            painter.drawText(10, 10 + i * line + fontMetrics().ascent(), m_texts[i]);
    }

private:
    QStringList m_texts;
};

class InvoiceModule : public TabbedModuleController<InvoiceRow> {
public:
    // What a view gives the list area: a card per record.
    ListArea::RowBuilder rows()
    {
        return [this](int index, QWidget *recycled) {
            // The cast assumes any recycled widget is a Card; otherwise a new card is built.
            auto *card = recycled ? static_cast<Card *>(recycled) : new Card;
            // at() requires index to lie within tab1Data.
            card->bind(tab1Data.at(index));
            return card;
        };
    }
};

// A shown area over a module whose first page (all of `rows`) has just arrived.
struct Screen {
    InvoiceModule module;
    std::unique_ptr<MyTab1DisplayArea> area;

    // The module's data and paging state are set before the area is built over the module.
    Screen(GlobalController *global, const QList<InvoiceRow> &rows)
    {
        module.tab1MoreData.set(false);
        module.tab1UsePage.set(2);
        module.tab1Data.reset(rows);
        area = std::make_unique<MyTab1DisplayArea>(&module, true, true, QIcon(), std::function<void()>(), global);
        area->setRowBuilder(module.rows());
        area->resize(kAreaSize);
        bench_support::showUntilListPainted(area.get(), area.get());
    }
};

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // uordblks counts bytes in use in the arena, and hblkhd counts bytes in mmapped blocks, which
    // large allocations use instead of the arena.
    return info.uordblks + info.hblkhd;
}

double growthMb(GlobalController *global, int count)
{
    malloc_trim(0);
    const std::size_t before = heapInUse();
    // The screen is still alive when the heap is read again, so its rows and widgets are included
    // in the growth; it is destroyed on return.
    auto screen = std::make_unique<Screen>(global, makeRows(count));
    return (double(heapInUse()) - double(before)) / (1024.0 * 1024.0);
}

using bench_support::firstPaintNs;
using bench_support::medianMs;

} // namespace

int main(int argc, char **argv)
{
    // A platform already chosen by the caller is kept; otherwise the offscreen one lets the bench
    // run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GlobalController global{GlobalControllerSeams{}};

    const QList<InvoiceRow> rows = makeRows(kRows);
    const QList<InvoiceRow> one = makeRows(1);
    // Warm-up runs whose times are discarded.
    firstPaintNs<Screen>(&global, QList<InvoiceRow>());
    firstPaintNs<Screen>(&global, rows);
    std::vector<qint64> empty, single, full;
    for (int i = 0; i < kRepetitions; ++i) {
        // The three cases are interleaved in each repetition, so drift over the run affects all
        // three alike.
        empty.push_back(firstPaintNs<Screen>(&global, QList<InvoiceRow>()));
        single.push_back(firstPaintNs<Screen>(&global, one));
        full.push_back(firstPaintNs<Screen>(&global, rows));
    }
    std::printf("first paint, median of %d: no records (empty view) %.3f ms, 1 record %.3f ms, %d records %.3f ms\n",
                kRepetitions, medianMs(empty), medianMs(single), kRows, medianMs(full));
    std::printf("ratio %d records / no records: %.2f (goal <= 3); / 1 record: %.2f\n", kRows,
                medianMs(full) / medianMs(empty), medianMs(full) / medianMs(single));

    std::vector<double> growths;
    for (int i = 0; i < 5; ++i)
        growths.push_back(growthMb(&global, kRows) - growthMb(&global, 0));
    std::sort(growths.begin(), growths.end());
    // Five sorted samples make index 2 the median.
    std::printf("memory growth of %d records: %.2f MB (goal <= 15)\n", kRows, growths[growths.size() / 2]);

    Screen screen(&global, rows);
    toolkit::VirtualList *list = screen.area->list();
    QScrollBar *bar = list->verticalScrollBar();
    int mostLive = list->liveRowCount();
    // Steps of 60 px while the value is below the maximum; processEvents after each step lets the
    // list lay out the new position before live rows are counted.
    for (int value = 0; value < bar->maximum(); value += 60) {
        bar->setValue(value);
        QCoreApplication::processEvents();
        mostLive = std::max(mostLive, list->liveRowCount());
    }
    // The smallest row height bounds how many rows the viewport can hold at once.
    int smallest = list->rowHeight(0);
    for (int i = 1; i < list->rowCount(); ++i)
        smallest = std::min(smallest, list->rowHeight(i));
    // Expected visible rows: (height - 1) / smallest + 2; for a 670 px viewport and an 80 px
    // smallest row, that is 669 / 80 = 8 plus 2, or 10; std::max guards against a zero height.
    std::printf("row widgets built scrolling end to end: %d (view holds %d + margin %d); most rows live: %d\n",
                list->widgetsCreated(), (list->viewport()->height() - 1) / std::max(1, smallest) + 2,
                2 * list->overscan(), mostLive);
    return 0;
}
