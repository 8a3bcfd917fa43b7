/*
 * Holds fixed lists and values the business screens need, along with a few settings read from the
 * environment. The two lists are built once, on their first call, and returned by reference. The
 * demo sign-in is read from the environment on its first request and cached for the rest of the
 * run. The phone-entry setting, by contrast, is read again on every call.
 */
#include "dynamicFiles/project_constants.h"

#include <QtGlobal>

namespace project_constants {

const QStringList &stateNames()
{
    // The function-local static is built on the first call and shared by every later caller.
    // Callers keep a reference, never a copy they own.
    static const QStringList names{
        QStringLiteral("Andaman and Nicobar Islands"),
        QStringLiteral("Andhra Pradesh"),
        QStringLiteral("Arunachal Pradesh"),
        QStringLiteral("Assam"),
        QStringLiteral("Bihar"),
        QStringLiteral("Chandigarh"),
        QStringLiteral("Chhattisgarh"),
        QStringLiteral("Dadra and Nagar Haveli"),
        QStringLiteral("Daman and Diu"),
        QStringLiteral("Delhi"),
        QStringLiteral("Goa"),
        QStringLiteral("Gujarat"),
        QStringLiteral("Haryana"),
        QStringLiteral("Himachal Pradesh"),
        QStringLiteral("Jammu"),
        QStringLiteral("Jharkhand"),
        QStringLiteral("Karnataka"),
        QStringLiteral("Kashmir"),
        QStringLiteral("Kerala"),
        QStringLiteral("Ladakh"),
        QStringLiteral("Lakshadweep"),
        QStringLiteral("Madhya Pradesh"),
        QStringLiteral("Maharashtra"),
        QStringLiteral("Manipur"),
        QStringLiteral("Meghalaya"),
        QStringLiteral("Mizoram"),
        QStringLiteral("Nagaland"),
        QStringLiteral("Odisha"),
        QStringLiteral("Puducherry"),
        QStringLiteral("Punjab"),
        QStringLiteral("Rajasthan"),
        QStringLiteral("Sikkim"),
        QStringLiteral("Tamil Nadu"),
        QStringLiteral("Telangana"),
        QStringLiteral("Tripura"),
        QStringLiteral("Uttarakhand"),
        QStringLiteral("Uttar Pradesh"),
        QStringLiteral("West Bengal"),
    };
    return names;
}

QString callingCodeDigits(const QString &countryCode)
{
    QString digits = countryCode;
    // Every "+" and every whitespace character is removed, wherever it stands. For example, " + 91
    // " gives "91". Other characters, such as "-", are kept.
    digits.remove(u'+');
    digits.removeIf([](QChar c) { return c.isSpace(); });
    return digits;
}

bool offersStateList(const QString &countryCode)
{
    // The comparison is exact, so "+91" or " 91" do not count. Callers holding other forms of the
    // code must strip them first, for example with callingCodeDigits().
    return countryCode == u"91";
}

const QStringList &ugstStates()
{
    // The order here differs from stateNames(). Only membership is meant to be checked against
    // this list.
    static const QStringList states{
        QStringLiteral("Chandigarh"),    QStringLiteral("Dadra and Nagar Haveli"),
        QStringLiteral("Daman and Diu"), QStringLiteral("Lakshadweep"),
        QStringLiteral("Puducherry"),    QStringLiteral("Andaman and Nicobar Islands"),
        QStringLiteral("Delhi"),
    };
    return states;
}

QUrl windowsStoreInfo()
{
    return QUrl(QStringLiteral("https://update.varnell.example/win/varnell.zip"));
}

DemoSignIn demoSignInFromEnvironment()
{
    // The demo account's value; it names a demo tenant only, never a real shop.
    const QString builtIn = QStringLiteral("9876543210");
    // Each value is trimmed, and an unset, empty or all-space variable falls back to the built-in
    // value. Because the same built-in value is used for all three parts, an unset user or
    // password gets the built-in value too.
    auto read = [&builtIn](const char *name) {
        const QString value = qEnvironmentVariable(name).trimmed();
        return value.isEmpty() ? builtIn : value;
    };
    return {read("VARNELL_DEMO_CONTACT"), read("VARNELL_DEMO_USER"), read("VARNELL_DEMO_PASSWORD")};
}

const DemoSignIn &demoSignIn()
{
    // The environment is read only once, so changing it later in the run has no effect here.
    static const DemoSignIn value = demoSignInFromEnvironment();
    return value;
}

bool offersPhoneEntryPages()
{
    // Read on every call. Only "1", after trimming, turns the pages on; text such as "true" or
    // "yes" does not.
    return qEnvironmentVariable("VARNELL_PHONE_ENTRY_PAGES").trimmed() == u"1";
}

QString supportWhatsAppLink()
{
    // mid(1) drops the first character, the "+" of supportPhone(), because the chat link takes the
    // number's digits alone.
    return QStringLiteral("https://wa.me/") + supportPhone().mid(1);
}

QString supportPhone()
{
    return QStringLiteral("+919000000000");
}

} // namespace project_constants
