/*
 * Connects printing and page rendering to the PDF module, which is loaded on first use. pdfModule
 * loads it once, and every path checks whether it came back null. Document owns one module handle
 * and refuses bytes without a PDF header before the module sees them. paintDocument opens a
 * Document of its own, paints each page onto the device with a QPainter, and stops at the first
 * error, which it records.
 */
#include "dynamicFiles/print/print_sink.h"

#include <algorithm>

#include <QPagedPaintDevice>
#include <QPainter>

#include "lazy/pdf_module.h"
#include "toolkit/lazy_module.h"

namespace {

const PdfModule *pdfModule()
{
    // A function-local static is initialised once, even when first reached from a worker thread. A
    // failed load stays null and is not retried.
    static const auto *loaded = toolkit::loadModule<PdfModule>(pdfModuleName, pdfModuleEntry);
    return loaded;
}

} // namespace

void DialogPrintSink::choose(const QString &jobName, int pageCount, QWidget *dialogParent,
                             std::function<void(Device)> onChosen)
{
    // Without the module the job is cancelled at once, with a null device, so the caller's cancel
    // path runs.
    if (pdfModule() == nullptr) {
        onChosen(nullptr);
        return;
    }
    pdfModule()->choosePrinter(jobName, pageCount, dialogParent, std::move(onChosen));
}

bool pdf_pages::looksLikePdf(const QByteArray &bytes)
{
    // The whole five-byte marker must lie in the first 1024 bytes; a header starting at offset 10
    // passes.
    return bytes.left(1024).contains("%PDF-");
}

pdf_pages::Document::Document(const QByteArray &pdf)
{
    // Bytes without a PDF header never reach the library (see looksLikePdf).
    if (looksLikePdf(pdf) && pdfModule() != nullptr)
        m_handle = pdfModule()->open(pdf);
}

pdf_pages::Document::~Document()
{
    // A handle is only set when the module was loaded, so pdfModule() is not null here.
    if (m_handle != nullptr)
        pdfModule()->close(m_handle);
}

int pdf_pages::Document::pageCount() const
{
    return m_handle != nullptr ? pdfModule()->pageCount(m_handle) : 0;
}

QSizeF pdf_pages::Document::pagePointSize(int page) const
{
    return m_handle != nullptr ? pdfModule()->pagePointSize(m_handle, page) : QSizeF();
}

QImage pdf_pages::Document::render(int page, const QSize &pixels) const
{
    return m_handle != nullptr ? pdfModule()->render(m_handle, page, pixels) : QImage();
}

pdf_pages::PaintOutcome pdf_pages::paintDocument(const QByteArray &pdf, QPagedPaintDevice *device)
{
    PaintOutcome outcome;
    if (!device) {
        outcome.error = QStringLiteral("No printer");
        return outcome;
    }
    if (!looksLikePdf(pdf)) {
        outcome.error = QStringLiteral("The document could not be read");
        return outcome;
    }
    const Document document(pdf);
    if (!document.isReady()) {
        outcome.error = QStringLiteral("The document could not be read");
        return outcome;
    }

    QPainter painter;
    if (!painter.begin(device)) {
        outcome.error = QStringLiteral("The printer could not be started");
        return outcome;
    }
    const int dpi = std::min(device->logicalDpiX(), maxPrintDpi);
    const QRect target = painter.viewport();
    for (int page = 0; page < document.pageCount(); ++page) {
        // A new device page is only needed between pages. A refusal stops the loop, and
        // outcome.pages keeps the pages already painted.
        if (page > 0 && !device->newPage()) {
            outcome.error = QStringLiteral("The printer refused a page");
            break;
        }
        const QSizeF points = document.pagePointSize(page);
        // A page with an empty size is skipped and not counted. The next page still calls newPage,
        // so the skipped page leaves a blank device page.
        if (points.isEmpty())
            continue;
        // The page scaled to fit the printable area, keeping its proportions.
        const QSizeF fitted = points.scaled(QSizeF(target.size()), Qt::KeepAspectRatio);
        // Centred across the width and aligned to the top of the printable area.
        const QRectF where(target.x() + (target.width() - fitted.width()) / 2.0, target.y(), fitted.width(),
                           fitted.height());
        // For a 600 dpi device, dpi is 300 and scale is 0.5, so a fitted 4960×7016 area is
        // rendered at 2480×3508 pixels and drawImage scales it back up. std::max guards against a
        // zero dpi.
        const qreal scale = std::min(1.0, qreal(dpi) / std::max(1, device->logicalDpiX()));
        // A very small page still renders at least one pixel.
        const QSize pixels = (fitted * scale).toSize().expandedTo(QSize(1, 1));
        const QImage image = document.render(page, pixels);
        if (image.isNull()) {
            outcome.error = QStringLiteral("A page could not be rendered");
            break;
        }
        painter.drawImage(where, image);
        ++outcome.pages;
    }
    // The painter is ended even after an error; ok is true only when no error was recorded.
    painter.end();
    outcome.ok = outcome.error.isEmpty();
    return outcome;
}
