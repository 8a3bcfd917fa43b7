/*
 * Turns a field's text into a number, giving 0 when the text parses to nothing finite.
 */
#include "lockedFiles/rules/form_numbers.h"

#include <cmath>

namespace record_form {

double decimalOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

qint64 wholeOf(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (ok)
        return value;
    // Text that is not an integer is rounded from its decimal value: "2.5" gives 3.
    return qint64(std::llround(decimalOf(text)));
}

} // namespace record_form
