#include "toolkit/phone_numbers.h"

#include "toolkit/lazy/phone_numbers_module.h"
#include "toolkit/lazy_module.h"

namespace toolkit {

namespace phone_numbers {

namespace {

// libphonenumber brings protobuf, abseil and ICU's i18n library, and builds its metadata when first asked; the
// sign-in and sign-up pages load it when they open.
const PhoneNumbersModule *module()
{
    static const auto *loaded = loadModule<PhoneNumbersModule>(phoneNumbersModuleName, phoneNumbersModuleEntry);
    return loaded;
}

} // namespace

const QList<Country> &countries()
{
    static const QList<Country> none;
    return module() ? module()->countries() : none;
}

int callingCodeFor(const QString &region)
{
    return module() ? module()->callingCodeFor(region) : 0;
}

bool isValidMobileNumber(const QString &region, const QString &number)
{
    return module() && module()->isValidMobileNumber(region, number);
}

QString toE164(const QString &region, const QString &number)
{
    return module() ? module()->toE164(region, number) : QString();
}

bool isE164(const QString &text)
{
    return module() && module()->isE164(text);
}

} // namespace phone_numbers

} // namespace toolkit
