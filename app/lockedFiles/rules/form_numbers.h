#pragma once

#include <QString>
#include <QtGlobal>

namespace record_form {

// The number a field's text holds, as the server stores it (0 for a text that is not a number, which the field's
// rules have refused before a save).
double decimalOf(const QString &text);
qint64 wholeOf(const QString &text);

} // namespace record_form
