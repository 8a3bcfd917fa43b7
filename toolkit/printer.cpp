#include "toolkit/printer.h"

#include <memory>

#include <QApplication>
#include <QBuffer>
#include <QMetaObject>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

namespace toolkit {

namespace {

// Counts the pages the renderer starts.
class CountingPdfWriter final : public QPdfWriter {
public:
    using QPdfWriter::QPdfWriter;

    bool newPage() override
    {
        ++m_pages;
        return QPdfWriter::newPage();
    }
    int pages() const { return m_pages; }

private:
    int m_pages = 1;
};

} // namespace

DialogPrinter::DialogPrinter(QWidget *window, QObject *parent)
    : Printer(parent)
    , m_window(window)
{}

void DialogPrinter::print(const QString &documentName, PagesRenderer renderer, QObject *context, Done done)
{
    QWidget *window = m_window ? m_window.data() : QApplication::activeWindow();
    // The dialog only borrows the printer; the connection below keeps it alive until the dialog is gone.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(documentName);
    auto *dialog = new QPrintDialog(printer.get(), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QObject> guard(context);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [printer, renderer = std::move(renderer), guard, done = std::move(done)](int result) {
                         if (!guard)
                             return;
                         if (result != QDialog::Accepted) {
                             done(Outcome::Cancelled);
                             return;
                         }
                         QPainter painter;
                         if (!painter.begin(printer.get())) {
                             done(Outcome::Failed);
                             return;
                         }
                         const bool drawn = renderer(painter, *printer);
                         const bool ended = painter.end();
                         done(drawn && ended ? Outcome::Printed : Outcome::Failed);
                     });
    dialog->open();
}

void FakePrinter::print(const QString &documentName, PagesRenderer renderer, QObject *context, Done done)
{
    Job job;
    job.documentName = documentName;
    if (m_cancelling) {
        job.outcome = Outcome::Cancelled;
    } else {
        QBuffer buffer(&job.pdf);
        buffer.open(QIODevice::WriteOnly);
        CountingPdfWriter writer(&buffer);
        writer.setTitle(documentName);
        QPainter painter(&writer);
        const bool drawn = renderer(painter, writer);
        const bool ended = painter.end();
        job.outcome = drawn && ended ? Outcome::Printed : Outcome::Failed;
        job.pages = writer.pages();
    }
    m_jobs.append(job);
    QMetaObject::invokeMethod(
        context, [done = std::move(done), outcome = job.outcome] { done(outcome); }, Qt::QueuedConnection);
}

} // namespace toolkit
