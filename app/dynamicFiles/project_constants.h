#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace project_constants {

// The 38 states and union territories offered by every "State" pick list when the business is registered with the
// country code "91", in the order they are offered.
const QStringList &stateNames();

// The business's calling code as it goes before a customer's contact on the print page: the digits alone, without
// a "+" or spaces ("+91", " 91" and "+ 91" all give "91"), so the WhatsApp number is always a number.
QString callingCodeDigits(const QString &countryCode);
// Whether a business with this calling code picks states from stateNames() and keeps ten-digit contacts: the code
// "91" exactly, as the sign-up stores it (digits only). Any other text is another country's.
bool offersStateList(const QString &countryCode);

// The union territories whose sales and purchases are taxed as UGST. "Ladakh" is deliberately not here.
const QStringList &ugstStates();

// The update download offered by the forced-update screen: "win/varnell.zip" on the update web host.
QUrl windowsStoreInfo();

// The sign-in that "Let's Try Demo!" fills in: the registered master contact (an Indian mobile number), the user
// contact and the password of the demo account. Built in as the demo account's ten-digit value; each part can be
// replaced from the environment (VARNELL_DEMO_CONTACT, VARNELL_DEMO_USER, VARNELL_DEMO_PASSWORD), read once.
struct DemoSignIn {
    QString contact;
    QString user;
    QString password;
};
const DemoSignIn &demoSignIn();
// The same, read from the environment now over the built-in value (what demoSignIn() holds for the run).
DemoSignIn demoSignInFromEnvironment();

// Whether the sign-in screen opens the sign-up and password-recovery pages instead of saying they are offered on the
// mobile apps only: a developer setting, VARNELL_PHONE_ENTRY_PAGES=1 in the environment.
bool offersPhoneEntryPages();

// The support contact's WhatsApp chat link, opened by the home page's WhatsApp button.
QString supportWhatsAppLink();

// The support contact's phone number (international form), called from the dashboard's side menu; the same
// contact as the WhatsApp chat.
QString supportPhone();

} // namespace project_constants
