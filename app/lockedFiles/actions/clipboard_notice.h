#pragma once

#include <QString>

class GlobalController;
class QObject;

// How long after a copy its notice shows: the copy is done first, then the notice says so.
inline constexpr int copyNoticeDelayMs = 100;

// Copies a text a row shows (a SKU, a name, a contact) to the application's clipboard at once and, copyNoticeDelayMs
// later on the global controller's clock, tells the user with a snack bar of `notice` ("SKU Copied"), only while
// `context` (the row or screen that copied) lives. Nothing is copied without a global controller; nothing is said
// without a clipboard service, a clock or a context.
void copyWithNotice(GlobalController *global, QObject *context, const QString &text, const QString &notice);

// A tap on a phone number: calls it through the platform's dialer (its "tel:" link); where no app takes the link (a
// computer without a dialer) the number goes on the clipboard and "No app to call; <number> copied" says so, with
// the number as the screen shows it (`shown`; the number itself when empty). Nothing without a global controller.
void callOrCopy(GlobalController *global, const QString &number, const QString &shown = {});
