#pragma once

#include <QString>

class GlobalController;

// Copies a text a row shows (a SKU, a name, a contact) to the application's clipboard and tells the user with a
// short notice ("SKU Copied"). Nothing happens without a global controller or a clipboard service.
void copyWithNotice(GlobalController *global, const QString &text, const QString &notice);

// A tap on a phone number: calls it through the platform's dialer (its "tel:" link); where no app takes the link (a
// computer without a dialer) the number goes on the clipboard and "No app to call; <number> copied" says so, with
// the number as the screen shows it (`shown`; the number itself when empty). Nothing without a global controller.
void callOrCopy(GlobalController *global, const QString &number, const QString &shown = {});
