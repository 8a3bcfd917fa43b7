#include "dynamicFiles/print/print_sink.h"

#include <algorithm>

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

void DialogPrintSink::choose(const QString &jobName, int pageCount, QWidget *dialogParent,
                             std::function<void(Device)> onChosen)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setFromTo(1, std::max(1, pageCount));
    auto *dialog = new QPrintDialog(printer.get(), dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinMax(1, std::max(1, pageCount));
    // Exactly one answer per job, whether the dialog is accepted, rejected or closed with its parent.
    auto answer = std::make_shared<std::function<void(Device)>>(std::move(onChosen));
    QObject::connect(dialog, &QDialog::finished, dialog, [answer, printer](int result) {
        if (*answer)
            std::exchange(*answer, {})(result == QDialog::Accepted ? printer : nullptr);
    });
    dialog->open();
}

bool pdf_pages::looksLikePdf(const QByteArray &bytes)
{
    return bytes.left(1024).contains("%PDF-");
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
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document; // after the buffer, so that it goes first
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= 0) {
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
        if (page > 0 && !device->newPage()) {
            outcome.error = QStringLiteral("The printer refused a page");
            break;
        }
        const QSizeF points = document.pagePointSize(page);
        if (points.isEmpty())
            continue;
        // The page scaled to fit the printable area, keeping its proportions.
        const QSizeF fitted = points.scaled(QSizeF(target.size()), Qt::KeepAspectRatio);
        const QRectF where(target.x() + (target.width() - fitted.width()) / 2.0, target.y(), fitted.width(),
                           fitted.height());
        const qreal scale = std::min(1.0, qreal(dpi) / std::max(1, device->logicalDpiX()));
        const QSize pixels = (fitted * scale).toSize().expandedTo(QSize(1, 1));
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        const QImage image = document.render(page, pixels, options);
        if (image.isNull()) {
            outcome.error = QStringLiteral("A page could not be rendered");
            break;
        }
        painter.drawImage(where, image);
        ++outcome.pages;
    }
    painter.end();
    outcome.ok = outcome.error.isEmpty();
    return outcome;
}
