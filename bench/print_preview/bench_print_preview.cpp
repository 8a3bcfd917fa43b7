// Print page preview: how long until the first page of a 5-page invoice is on screen, against the time to load
// the same bytes into a QPdfDocument alone (the least any preview must spend), and how long the UI thread was
// kept busy in one stretch meanwhile. For contrast, the same first page loaded and rendered on the UI thread.

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTimer>

#include "dynamicFiles/print/pdf_preview.h"

namespace {

constexpr int runs = 15;
constexpr int pages = 5;

// Five A4 pages shaped like an invoice: a header block, a table of lines and totals.
QByteArray invoicePdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(9);
    painter.setFont(font);
    const int width = writer.width();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.fillRect(QRect(0, 0, width, 260), QColor(0x20, 0x40, 0x80));
        painter.setPen(Qt::white);
        painter.drawText(
            QRect(40, 40, width - 80, 200), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("TAX INVOICE  No. INV-%1  page %2 of %3").arg(2400 + page).arg(page + 1).arg(pages));
        painter.setPen(Qt::black);
        int y = 320;
        for (int row = 0; row < 45; ++row) {
            painter.drawLine(40, y, width - 40, y);
            painter.drawText(QRect(50, y + 4, width - 100, 60), Qt::AlignLeft,
                             QStringLiteral("%1  Phone model %2  IMEI 35%3  CGST 9%  SGST 9%  Rs. %4.00")
                                 .arg(row + 1)
                                 .arg(row % 7)
                                 .arg(qint64(1234567890123) + row)
                                 .arg(10000 + row * 37));
            y += 66;
        }
        painter.drawText(QRect(40, y + 20, width - 80, 80), Qt::AlignRight,
                         QStringLiteral("Net Amount Rs. 4,56,789.00"));
    }
    painter.end();
    return buffer.data();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A PDF document read from the bytes in memory, as the preview reads a reply.
struct LoadedPdf {
    QBuffer buffer;
    QPdfDocument document;

    explicit LoadedPdf(const QByteArray &pdf)
    {
        buffer.setData(pdf);
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
    }
};

double loadAloneMs(const QByteArray &pdf)
{
    QElapsedTimer timer;
    timer.start();
    LoadedPdf loaded(pdf);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (loaded.document.status() != QPdfDocument::Status::Ready || loaded.document.pageCount() != pages)
        std::fprintf(stderr, "the PDF did not load\n");
    return ms;
}

double blockingFirstPageMs(const QByteArray &pdf)
{
    QElapsedTimer timer;
    timer.start();
    LoadedPdf loaded(pdf);
    QPdfDocument &document = loaded.document;
    const QSizeF points = document.pagePointSize(0);
    const QImage image = document.render(
        0, QSize(PdfPreview::maxPageWidth, int(points.height() * PdfPreview::maxPageWidth / points.width())));
    if (image.isNull())
        std::fprintf(stderr, "the page did not render\n");
    return timer.nsecsElapsed() / 1e6;
}

struct PreviewRun {
    double firstPaintMs = 0;
    double allPagesMs = 0;
    double longestStallMs = 0; // while the document loaded
};

PreviewRun previewFirstPaint(const QByteArray &pdf)
{
    PdfPreview preview;
    preview.resize(900, 1000);
    preview.show();
    QCoreApplication::processEvents();

    PreviewRun run;
    QEventLoop loop;
    QElapsedTimer clock;
    // A 1 ms heartbeat: the longest gap between two beats is the longest the UI thread could not take input.
    qint64 lastBeat = 0;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        run.longestStallMs = std::max(run.longestStallMs, (now - lastBeat) / 1e6);
        lastBeat = now;
    });
    // Waiting for the last page too keeps the next measurement from sharing the PDF library with this rendering.
    QObject::connect(&preview, &PdfPreview::firstPagePainted, &loop, [&] {
        run.firstPaintMs = clock.nsecsElapsed() / 1e6;
        if (run.allPagesMs > 0)
            loop.quit();
    });
    QObject::connect(&preview, &PdfPreview::allPagesRendered, &loop, [&] {
        run.allPagesMs = clock.nsecsElapsed() / 1e6;
        if (run.firstPaintMs > 0)
            loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    clock.start();
    heartbeat.start();
    preview.setDocument(pdf);
    loop.exec();
    run.longestStallMs = std::max(run.longestStallMs, (clock.nsecsElapsed() - lastBeat) / 1e6);
    heartbeat.stop();
    return run;
}

// The same heartbeat with nothing to do, for as long as a preview takes: the timer's own jitter.
double idleStallMs(double durationMs)
{
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 lastBeat = 0;
    double longest = 0;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, (now - lastBeat) / 1e6);
        lastBeat = now;
    });
    QTimer::singleShot(int(durationMs + 0.5), &loop, &QEventLoop::quit);
    clock.start();
    heartbeat.start();
    loop.exec();
    return longest;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QByteArray pdf = invoicePdf();
    std::vector<double> load, blocking, firstPaint, allPages, stall, idle;
    loadAloneMs(pdf); // warm up the PDF library
    previewFirstPaint(pdf);
    for (int i = 0; i < runs; ++i) {
        load.push_back(loadAloneMs(pdf));
        blocking.push_back(blockingFirstPageMs(pdf));
        const PreviewRun run = previewFirstPaint(pdf);
        firstPaint.push_back(run.firstPaintMs);
        allPages.push_back(run.allPagesMs);
        stall.push_back(run.longestStallMs);
        idle.push_back(idleStallMs(run.allPagesMs));
    }

    const double loadMs = median(load);
    const double firstMs = median(firstPaint);
    std::printf("print preview, %d-page invoice PDF of %lld bytes, median of %d runs\n", pages,
                static_cast<long long>(pdf.size()), runs);
    std::printf("  load bytes into QPdfDocument alone:            %8.3f ms\n", loadMs);
    std::printf("  preview: first page painted:                   %8.3f ms\n", firstMs);
    std::printf("  ratio first paint / load alone:                %8.2f\n", firstMs / loadMs);
    std::printf("  preview: all %d pages rendered:                 %8.3f ms\n", pages, median(allPages));
    std::printf("  preview: longest UI-thread stall meanwhile:    %8.3f ms\n", median(stall));
    std::printf("  idle event loop, longest gap of the same heartbeat: %8.3f ms\n", median(idle));
    std::printf("  for contrast, load + render page 1 on the UI thread: %8.3f ms (all of it blocking)\n",
                median(blocking));
    return 0;
}
