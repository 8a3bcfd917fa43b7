#pragma once

#include <QList>
#include <QString>

#include "toolkit/phone_numbers.h"

namespace toolkit::phone_numbers {

// The phone-number rules behind phone_numbers:: (phone_numbers.h), each operation as documented there; a module loaded
// on first use (lazy_module.h).
struct PhoneNumbersModule {
    const QList<Country> &(*countries)();
    int (*callingCodeFor)(const QString &region);
    bool (*isValidMobileNumber)(const QString &region, const QString &number);
    QString (*toE164)(const QString &region, const QString &number);
    bool (*isE164)(const QString &text);
};

inline constexpr const char *phoneNumbersModuleName = "toolkit_phonenumbers";
inline constexpr const char *phoneNumbersModuleEntry = "varnell_phone_numbers_module";

} // namespace toolkit::phone_numbers
