#pragma once

#include <QStringList>

namespace project_constants {

// The 38 states and union territories offered by every "State" pick list when the business is registered with the
// country code "91", in the order they are offered.
const QStringList &stateNames();

// The union territories whose sales and purchases are taxed as UGST. "Ladakh" is deliberately not here.
const QStringList &ugstStates();

// The support contact's WhatsApp chat link, opened by the home page's WhatsApp button.
QString supportWhatsAppLink();

} // namespace project_constants
