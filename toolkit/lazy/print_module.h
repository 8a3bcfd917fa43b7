#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include "toolkit/printer.h"

namespace toolkit {

// The system's printing (Qt Print Support) behind DialogPrinter, a module loaded with the first print job
// (lazy_module.h).
struct PrintModule {
    // DialogPrinter::print on the given window.
    void (*print)(QWidget *window, const QString &documentName, Printer::PagesRenderer renderer, QObject *context,
                  Printer::Done done);
};

inline constexpr const char *printModuleName = "toolkit_print";
inline constexpr const char *printModuleEntry = "varnell_print_module";

} // namespace toolkit
