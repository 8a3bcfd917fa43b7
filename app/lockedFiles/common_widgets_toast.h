#pragma once

#include <QString>
#include <QVariantMap>

#include "toolkit/message_kind.h"

struct AppContext;

namespace toolkit {
class Banner;
class ConnectionBanner;
class Toast;
class ToastHost;
} // namespace toolkit

// Toasts and the connection banner, shown on the toast host and the banner the caller hands in (the application
// context's, which the composition root makes over every page). Without one they show nothing and return null.
namespace common_widgets {

// The text a toast shows for a "message" value: a text as it is, numbers and booleans in their usual form, lists
// and maps as compact JSON, nothing as "null".
QString messageText(const QVariant &message);

// A toast at the top right in the active theme's primary colour, closing itself after 5 s. Its title is
// data["message"] taken as text; the kind comes from msgType: "error", "warning" and "info" give those kinds,
// "success" and anything else give success.
toolkit::Toast *myMaterialBanner(toolkit::ToastHost *toasts, const QVariantMap &data,
                                 const QString &msgType = QStringLiteral("success"));
// The same for a kind the application already holds.
toolkit::Toast *myMaterialBanner(toolkit::ToastHost *toasts, const QVariantMap &data, toolkit::MessageKind kind);

// A toast with the text `message` of that kind on the toast host of `context` (none without one).
toolkit::Toast *contextToast(const AppContext *context, const QString &message, toolkit::MessageKind kind);

// A snack bar among the toasts at the top, in the theme's primary colour: `title` in bold over `message`, closing
// itself `durationMs` after it shows (none without a context's toast host).
toolkit::Toast *contextSnackBar(const AppContext *context, const QString &title, const QString &message,
                                int durationMs);

// The banner across the top: "You are Connected to " followed by `kind` ("Bluetooth", "Wifi", "Ethernet" or
// "Mobile Data"), in the theme's primary colour on its on-primary colour, with "Dismiss"; it hides itself 2 s
// after it shows.
toolkit::Banner *networkFoundBanner(toolkit::ConnectionBanner *banner, const QString &kind);

} // namespace common_widgets
