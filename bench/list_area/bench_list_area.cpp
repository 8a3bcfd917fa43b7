// Measures a list area holding 1500 invoice-like cards against the same area without rows, in one run:
// - time from the records in hand to the first paint (median of several runs), as a ratio to the empty area;
// - heap growth of the 1500 rows (records and widgets) over the empty area;
// - widgets built while scrolling the list from its top to its end.
// The cards are drawn by one widget each, with an expand button; for comparison the run also times cards assembled
// from label widgets, which shows what such a card costs.
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "toolkit/widgets/virtual_list.h"

namespace {

constexpr int kRows = 1500;
constexpr int kRepetitions = 31;
// A list area fills the body of the 1280 x 720 main window beside the side menu.
constexpr QSize kAreaSize(1030, 670);

// What a sale invoice row shows, already read from the server's reply.
struct InvoiceRecord {
    QString number;
    QString date;
    QString customer;
    QStringList lines; // one per unit sold
    QString totals;
    QString details;
    bool expanded = false;
};

QString money(double amount)
{
    return QStringLiteral("Rs %1").arg(amount, 0, 'f', 2);
}

std::vector<InvoiceRecord> makeRecords(int count)
{
    std::vector<InvoiceRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        InvoiceRecord r;
        r.number = QStringLiteral("INV-2026-%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        r.date = QStringLiteral("%1-Dec-2026").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        r.customer = QStringLiteral("Customer number %1 · +91 98%2 · %3")
                         .arg(i)
                         .arg(10000000 + i * 37)
                         .arg(i % 3 == 0 ? QStringLiteral("Karnataka") : QStringLiteral("Maharashtra"));
        for (int line = 0; line <= i % 3; ++line)
            r.lines << QStringLiteral("Phone model %1, 8/128 GB, SKU 35%2").arg(line + i % 40).arg(100000000 + i * 7);
        const double net = 12000 + (i * 131) % 40000;
        const double basic = net / 1.18;
        const double paid = i % 5 == 0 ? net / 2 : net;
        r.totals = QStringLiteral("Basic %1  GST %2  Net %3  Paid %4")
                       .arg(money(basic), money(net - basic), money(net), money(paid));
        r.details = QStringLiteral("Due %1, CGST %2, SGST %3")
                        .arg(money(net - paid), money((net - basic) / 2), money((net - basic) / 2));
        r.expanded = i % 10 == 0;
        records.push_back(std::move(r));
    }
    return records;
}

// A card drawn by one widget, its lines of text drawn straight onto it, and a chevron marking it as expandable. Its
// height follows the number of units and whether it is expanded; a click on it asks for the other state.
class PaintedCard : public QWidget {
public:
    PaintedCard()
    {
        m_bold = font();
        m_bold.setBold(true);
    }

    void bind(const InvoiceRecord &r, bool expanded, std::function<void()> onToggle)
    {
        m_texts.clear();
        m_texts.emplace_back(r.number);
        m_texts.emplace_back(r.date);
        m_texts.emplace_back(r.customer);
        for (const QString &line : r.lines)
            m_texts.emplace_back(line);
        m_texts.emplace_back(r.totals);
        if (expanded)
            m_texts.emplace_back(r.details);
        m_expanded = expanded;
        m_onToggle = std::move(onToggle);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        // Number and date share the first line.
        const int lines = static_cast<int>(m_texts.size()) - 1;
        return {300, 2 * kPadding + lines * fontMetrics().lineSpacing()};
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (m_onToggle)
            m_onToggle();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
        const int line = fontMetrics().lineSpacing();
        const int chevronX = width() - kPadding - 10;
        const int chevronY = height() - kPadding - line / 2;
        const int tip = m_expanded ? -4 : 4;
        const QPoint chevron[] = {
            {chevronX - 5, chevronY - tip}, {chevronX, chevronY + tip}, {chevronX + 5, chevronY - tip}};
        painter.drawPolyline(chevron, 3);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(m_bold);
        const int ascent = fontMetrics().ascent();
        painter.drawText(kPadding, kPadding + ascent, m_texts[0]);
        painter.setFont(font());
        painter.drawText(QRect(kPadding, kPadding, width() - 2 * kPadding, line), Qt::AlignRight | Qt::AlignTop,
                         m_texts[1]);
        for (std::size_t i = 2; i < m_texts.size(); ++i)
            painter.drawText(kPadding, kPadding + static_cast<int>(i - 1) * line + ascent, m_texts[i]);
    }

private:
    static constexpr int kPadding = 10;
    QFont m_bold;
    std::vector<QString> m_texts;
    bool m_expanded = false;
    std::function<void()> m_onToggle;
};

// The same card assembled from label widgets, as a form designer would lay it out.
class LabelCard : public QFrame {
public:
    LabelCard()
    {
        setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(this);
        auto *top = new QHBoxLayout;
        for (QLabel *&label : m_labels)
            label = new QLabel;
        QFont bold = m_labels[0]->font();
        bold.setBold(true);
        m_labels[0]->setFont(bold);
        top->addWidget(m_labels[0]);
        top->addStretch();
        top->addWidget(m_labels[1]);
        layout->addLayout(top);
        for (std::size_t i = 2; i < m_labels.size(); ++i)
            layout->addWidget(m_labels[i]);
        m_toggle = new QToolButton;
        layout->addWidget(m_toggle, 0, Qt::AlignRight);
    }

    void bind(const InvoiceRecord &r, bool expanded, std::function<void()> onToggle)
    {
        if (!m_onToggle)
            connect(m_toggle, &QToolButton::clicked, this, [this] { m_onToggle(); });
        m_onToggle = std::move(onToggle);
        m_labels[0]->setText(r.number);
        m_labels[1]->setText(r.date);
        m_labels[2]->setText(r.customer);
        m_labels[3]->setText(r.lines.join(QLatin1Char('\n')));
        m_labels[4]->setText(r.totals);
        m_labels[5]->setText(r.details);
        m_labels[5]->setVisible(expanded);
        m_toggle->setText(expanded ? QStringLiteral("Less") : QStringLiteral("More"));
    }

private:
    std::array<QLabel *, 6> m_labels{};
    QToolButton *m_toggle;
    std::function<void()> m_onToggle;
};

// What the area shows without records: a title, a subtitle and room for the animation.
QWidget *makeEmptyView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    auto *animation = new QWidget;
    animation->setFixedSize(200, 200);
    layout->addWidget(animation, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("Content unavailable")), 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("Content not found")), 0, Qt::AlignHCenter);
    return view;
}

// A list area: the search row above the rows, the rows as cards, or the empty view when there are none.
template <typename Card>
class ListArea : public QWidget {
public:
    explicit ListArea(const std::vector<InvoiceRecord> &records)
        : m_records(records)
    {
        m_expanded.reserve(records.size());
        for (const InvoiceRecord &record : records)
            m_expanded.push_back(record.expanded);
        resize(kAreaSize);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_list = new toolkit::VirtualList;
        m_list->setEstimatedRowHeight(130);
        auto *search = new QWidget;
        auto *searchLayout = new QHBoxLayout(search);
        auto *box = new QLineEdit;
        box->setPlaceholderText(QStringLiteral("Search..."));
        searchLayout->addWidget(box);
        searchLayout->addWidget(new QToolButton);
        m_list->setHeader(search);
        if (records.empty())
            m_list->setFooter(makeEmptyView());
        m_list->setRowBuilder([this](int index, QWidget *recycled) -> QWidget * {
            auto *card = recycled ? static_cast<Card *>(recycled) : new Card;
            const auto slot = static_cast<std::size_t>(index);
            card->bind(m_records[slot], m_expanded[slot], [this, index] {
                // The state lives with the rows, not in a widget that may serve another row tomorrow.
                const auto row = static_cast<std::size_t>(index);
                m_expanded[row] = !m_expanded[row];
                m_list->rowChanged(index);
            });
            return card;
        });
        layout->addWidget(m_list);
        m_list->viewport()->installEventFilter(this);
        m_list->resetRows(static_cast<int>(records.size()));
    }

    toolkit::VirtualList *list() const { return m_list; }

    void showAndWaitForPaint()
    {
        show();
        while (!m_painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_list->viewport() && event->type() == QEvent::Paint)
            m_painted = true;
        return QWidget::eventFilter(watched, event);
    }

private:
    const std::vector<InvoiceRecord> &m_records;
    std::vector<bool> m_expanded;
    toolkit::VirtualList *m_list;
    bool m_painted = false;
};

// Time from the records in hand to the first paint of a new area showing them.
template <typename Card>
qint64 firstPaintNs(const std::vector<InvoiceRecord> &records)
{
    QElapsedTimer timer;
    timer.start();
    ListArea<Card> area(records);
    area.showAndWaitForPaint();
    return timer.nsecsElapsed();
}

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median first paint of the area with the records over the area without, in one run, alternating.
template <typename Card>
double firstPaintRatio(const std::vector<InvoiceRecord> &records, double *emptyMs, double *fullMs)
{
    const std::vector<InvoiceRecord> none;
    // Fonts, styles and the platform's first window are paid once, outside the measurement.
    firstPaintNs<Card>(none);
    firstPaintNs<Card>(records);
    std::vector<qint64> emptyTimes;
    std::vector<qint64> fullTimes;
    for (int i = 0; i < kRepetitions; ++i) {
        emptyTimes.push_back(firstPaintNs<Card>(none));
        fullTimes.push_back(firstPaintNs<Card>(records));
    }
    *emptyMs = static_cast<double>(median(emptyTimes)) / 1e6;
    *fullMs = static_cast<double>(median(fullTimes)) / 1e6;
    return *fullMs / *emptyMs;
}

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Heap held by a shown area made from `count` records (the records included), over the heap before.
double growthMb(int count)
{
    malloc_trim(0);
    const std::size_t before = heapInUse();
    auto records = std::make_unique<std::vector<InvoiceRecord>>(makeRecords(count));
    auto area = std::make_unique<ListArea<PaintedCard>>(*records);
    area->showAndWaitForPaint();
    const std::size_t after = heapInUse();
    return (static_cast<double>(after) - static_cast<double>(before)) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const std::vector<InvoiceRecord> records = makeRecords(kRows);

    double emptyMs = 0;
    double fullMs = 0;
    const double ratio = firstPaintRatio<PaintedCard>(records, &emptyMs, &fullMs);
    std::printf("first paint, median of %d: empty %.3f ms, %d rows %.3f ms\n", kRepetitions, emptyMs, kRows, fullMs);
    std::printf("ratio first-paint %d rows / empty: %.2f (goal <= 3)\n", kRows, ratio);
    const double labelRatio = firstPaintRatio<LabelCard>(records, &emptyMs, &fullMs);
    std::printf("  for comparison, cards of label widgets: empty %.3f ms, %d rows %.3f ms, ratio %.2f\n", emptyMs,
                kRows, fullMs, labelRatio);

    std::vector<double> growths;
    bool heapCounted = false;
    for (int i = 0; i < 5; ++i) {
        const double full = growthMb(kRows);
        heapCounted = heapCounted || full > 0;
        growths.push_back(full - growthMb(0));
    }
    std::sort(growths.begin(), growths.end());
    if (heapCounted)
        std::printf("memory growth: %.2f MB (goal <= 15)\n", growths[growths.size() / 2]);
    else
        std::printf("memory growth: not measurable, the allocator keeps no heap figures (a sanitizer build?)\n");

    ListArea<PaintedCard> area(records);
    area.showAndWaitForPaint();
    toolkit::VirtualList *list = area.list();
    QScrollBar *bar = list->verticalScrollBar();
    int largestLive = list->liveRowCount();
    QElapsedTimer timer;
    timer.start();
    int steps = 0;
    for (int value = 0; value < bar->maximum(); value += 60, ++steps) {
        bar->setValue(value);
        QCoreApplication::processEvents();
        largestLive = std::max(largestLive, list->liveRowCount());
    }
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    const double stepMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 / std::max(1, steps);
    // Every row has been built and measured by now; the most rows a view can show follows from the smallest.
    int smallestCard = list->rowHeight(0);
    for (int i = 1; i < list->rowCount(); ++i)
        smallestCard = std::min(smallestCard, list->rowHeight(i));
    const int viewHolds = (list->viewport()->height() - 1) / std::max(1, smallestCard) + 2;
    std::printf("widgets built scrolling end to end: %d (view holds %d + margin %d); most rows live at once: %d\n",
                list->widgetsCreated(), viewHolds, 2 * list->overscan(), largestLive);
    std::printf("scrolling: %d steps of 60 px, %.3f ms a step with its paint\n", steps, stepMs);
    return 0;
}
