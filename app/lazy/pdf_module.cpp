// Reading PDF documents and the print dialog, a module loaded when the print page first previews or prints: Qt PDF
// (with its PDF engine and image codecs) and Qt Print Support are the largest libraries the application uses.
#include "lazy/pdf_module.h"

#include <algorithm>
#include <utility>

#include <QBuffer>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

#include "toolkit/lazy_module.h"

struct PdfDocumentHandle {
    QBuffer buffer;
    QPdfDocument document; // after the buffer, so that it goes first
};

namespace {

PdfDocumentHandle *open(const QByteArray &pdf)
{
    auto handle = std::make_unique<PdfDocumentHandle>();
    handle->buffer.setData(pdf);
    handle->buffer.open(QIODevice::ReadOnly);
    handle->document.load(&handle->buffer);
    if (handle->document.status() != QPdfDocument::Status::Ready || handle->document.pageCount() <= 0)
        return nullptr;
    return handle.release();
}

void close(PdfDocumentHandle *document)
{
    delete document;
}

int pageCount(const PdfDocumentHandle *document)
{
    return document->document.pageCount();
}

QSizeF pagePointSize(const PdfDocumentHandle *document, int page)
{
    return document->document.pagePointSize(page);
}

QImage render(PdfDocumentHandle *document, int page, const QSize &pixels)
{
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    return document->document.render(page, pixels, options);
}

void choosePrinter(const QString &jobName, int pageCount, QWidget *dialogParent,
                   std::function<void(std::shared_ptr<QPagedPaintDevice>)> onChosen)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setFromTo(1, std::max(1, pageCount));
    auto *dialog = new QPrintDialog(printer.get(), dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinMax(1, std::max(1, pageCount));
    // Exactly one answer per job, whether the dialog is accepted, rejected or closed with its parent.
    auto answer = std::make_shared<std::function<void(std::shared_ptr<QPagedPaintDevice>)>>(std::move(onChosen));
    QObject::connect(dialog, &QDialog::finished, dialog, [answer, printer](int result) {
        if (*answer)
            std::exchange(*answer, {})(result == QDialog::Accepted ? printer : nullptr);
    });
    dialog->open();
}

} // namespace

VARNELL_MODULE_EXPORT const void *varnell_pdf_module()
{
    static const PdfModule table{&open, &close, &pageCount, &pagePointSize, &render, &choosePrinter};
    return &table;
}
