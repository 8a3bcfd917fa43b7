#pragma once

#include "toolkit/xlsx_writer.h"

namespace toolkit {

// The spreadsheet writer (libxlsxwriter, with zip and OpenSSL behind it), a module loaded on first export
// (lazy_module.h).
struct XlsxModule {
    // writeXlsxFile() itself.
    XlsxResult (*writeFile)(const QString &path, const QList<XlsxRow> &rows);
};

inline constexpr const char *xlsxModuleName = "toolkit_xlsx";
inline constexpr const char *xlsxModuleEntry = "varnell_xlsx_module";

} // namespace toolkit
