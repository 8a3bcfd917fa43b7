#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;
class QWidget;
struct PdfDocumentHandle;

// Where printed pages go. The real sink asks the user for a printer with the system's print dialog; tests hand
// in a device that records the pages, so no dialog opens.
class PrintSink {
public:
    using Device = std::shared_ptr<QPagedPaintDevice>;

    virtual ~PrintSink() = default;

    // Asks where to print the job and hands the device to paint on to `onChosen`, or nullptr when the user
    // cancelled. May answer later (a dialog) or at once. The device is painted from a worker thread and released
    // there or on the UI thread, whichever lets go last.
    virtual void choose(const QString &jobName, int pageCount, QWidget *dialogParent,
                        std::function<void(Device)> onChosen) = 0;
};

// The system's print dialog, opened window-modal without a nested event loop; a QPrinter per job. Printing is part of
// the PDF module (lazy/pdf_module.h), loaded with the first job; without it the job is cancelled.
class DialogPrintSink final : public PrintSink {
public:
    void choose(const QString &jobName, int pageCount, QWidget *dialogParent,
                std::function<void(Device)> onChosen) override;
};

namespace pdf_pages {

// Printing keeps below this resolution: a page rendered at 600 dpi is more than 130 MB of pixels.
inline constexpr int maxPrintDpi = 300;

// True when the bytes carry a PDF header (within the first 1024 bytes, as readers allow). Bytes without one are
// refused before the PDF library sees them: it leaks what it set up for a document it cannot open.
bool looksLikePdf(const QByteArray &bytes);

// A PDF document, read by the PDF module (lazy/pdf_module.h), which is loaded with the first document. Used on one
// thread at a time; any thread will do.
class Document {
public:
    explicit Document(const QByteArray &pdf);
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // False when the bytes are not a PDF with at least one page, or the module cannot be loaded.
    bool isReady() const { return m_handle != nullptr; }
    int pageCount() const;
    QSizeF pagePointSize(int page) const;
    // The page rendered at pixels with its annotations; a null image when it cannot be rendered.
    QImage render(int page, const QSize &pixels) const;

private:
    PdfDocumentHandle *m_handle = nullptr;
};

struct PaintOutcome {
    bool ok = false;
    int pages = 0;
    QString error;
};

// Renders every page of `pdf` onto `device`, one device page per document page, each scaled to fit the device's
// page and centred. Synchronous and safe to run off the UI thread (the PDF is loaded into a document of its own).
PaintOutcome paintDocument(const QByteArray &pdf, QPagedPaintDevice *device);

} // namespace pdf_pages
