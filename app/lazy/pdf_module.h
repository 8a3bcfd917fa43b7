#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;
class QWidget;

// A PDF document read by Qt PDF.
struct PdfDocumentHandle;

// Reading PDF documents (Qt PDF) and the system's print dialog (Qt Print Support), a module loaded when the print
// page first previews or prints (toolkit/lazy_module.h).
struct PdfModule {
    // The document held in pdf (copied), or null when it cannot be read or has no pages.
    PdfDocumentHandle *(*open)(const QByteArray &pdf);
    void (*close)(PdfDocumentHandle *document);
    int (*pageCount)(const PdfDocumentHandle *document);
    QSizeF (*pagePointSize)(const PdfDocumentHandle *document, int page);
    // The page rendered at pixels with its annotations; a null image when it cannot be rendered.
    QImage (*render)(PdfDocumentHandle *document, int page, const QSize &pixels);
    // DialogPrintSink::choose (print_sink.h).
    void (*choosePrinter)(const QString &jobName, int pageCount, QWidget *dialogParent,
                          std::function<void(std::shared_ptr<QPagedPaintDevice>)> onChosen);
};

inline constexpr const char *pdfModuleName = "app_pdf";
inline constexpr const char *pdfModuleEntry = "varnell_pdf_module";
