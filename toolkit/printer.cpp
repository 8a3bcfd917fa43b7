/*
 * Implements the two printers. DialogPrinter loads the print module on its first job and hands it
 * the window, renderer, context and callback. FakePrinter draws each job into an in-memory PDF,
 * records it, and answers through a queued call on context, so done runs after print has returned.
 */
#include "toolkit/printer.h"

#include <memory>

#include <QApplication>
#include <QBuffer>
#include <QMetaObject>
#include <QPainter>
#include <QPdfWriter>

#include "toolkit/lazy/print_module.h"
#include "toolkit/lazy_module.h"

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
    // Starts at 1 because the painter opens the first page itself, and only further pages go
    // through newPage; a renderer that calls newPage twice gives 3.
    int m_pages = 1;
};

} // namespace

DialogPrinter::DialogPrinter(QWidget *window, QObject *parent)
    : Printer(parent)
    , m_window(window)
{}

void DialogPrinter::print(const QString &documentName, PagesRenderer renderer, QObject *context, Done done)
{
    // Print Support is loaded with the first job; nothing before it needs the library.
    static const auto *module = loadModule<PrintModule>(printModuleName, printModuleEntry);
    // The load result is kept in a function-local static, so a failed load is not retried. Every
    // later job fails the same way, answered on the next event-loop turn, and only when a context
    // was given.
    if (module == nullptr) {
        if (context) {
            QMetaObject::invokeMethod(
                context, [done = std::move(done)] { done(Outcome::Failed); }, Qt::QueuedConnection);
        }
        return;
    }
    // m_window is a QPointer, so a closed window falls back to whichever window is active now.
    QWidget *window = m_window ? m_window.data() : QApplication::activeWindow();
    module->print(window, documentName, std::move(renderer), context, std::move(done));
}

void FakePrinter::print(const QString &documentName, PagesRenderer renderer, QObject *context, Done done)
{
    Job job;
    job.documentName = documentName;
    // A cancelled job never calls the renderer, so its pages stay 0 and its pdf stays empty.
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
        // Printed needs both the renderer's own verdict and a successful painter.end(), which
        // finishes the PDF into job.pdf.
        job.outcome = drawn && ended ? Outcome::Printed : Outcome::Failed;
        job.pages = writer.pages();
    }
    m_jobs.append(job);
    QMetaObject::invokeMethod(
        context, [done = std::move(done), outcome = job.outcome] { done(outcome); }, Qt::QueuedConnection);
}

} // namespace toolkit
