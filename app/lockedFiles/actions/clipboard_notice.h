#pragma once

#include <QString>

class GlobalController;

// Copies a text a row shows (a SKU, a name, a contact) to the application's clipboard and tells the user with a
// short notice ("SKU Copied"). Nothing happens without a global controller or a clipboard service.
void copyWithNotice(GlobalController *global, const QString &text, const QString &notice);
