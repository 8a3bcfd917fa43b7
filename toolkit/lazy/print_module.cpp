// The print dialog and the printer (Qt Print Support), a module loaded with the first print job.
#include "toolkit/lazy/print_module.h"

#include <memory>

#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include "toolkit/lazy_module.h"

namespace toolkit {

namespace {

void print(QWidget *window, const QString &documentName, Printer::PagesRenderer renderer, QObject *context,
           Printer::Done done)
{
    using Outcome = Printer::Outcome;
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

} // namespace

} // namespace toolkit

VARNELL_MODULE_EXPORT const void *varnell_print_module()
{
    static const toolkit::PrintModule table{&toolkit::print};
    return &table;
}
