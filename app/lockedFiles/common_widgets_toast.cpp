/*
 * Turns a message value into toast text and shows it on a toast host or on the connection banner,
 * each tinted with the primary colour of the theme active at the moment of the call. The
 * AppContext helpers take the host out of the context and share the same null handling: with no
 * host, a warning is logged under lcToasts and null is returned, so callers must check the
 * pointer. messageText is the single path from any variant to the text shown.
 */
#include "lockedFiles/common_widgets_toast.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLoggingCategory>

#include "lockedFiles/kit/app_context.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/connection_banner.h"
#include "toolkit/widgets/toast_host.h"

Q_LOGGING_CATEGORY(lcToasts, "varnell.toasts", QtInfoMsg)

namespace common_widgets {

QString messageText(const QVariant &message)
{
    // An invalid or null variant gives the literal text "null", the same word JSON uses for no
    // value.
    if (!message.isValid() || message.isNull())
        return QStringLiteral("null");
    switch (message.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QVariantHash:
    case QMetaType::QStringList: {
        const QJsonValue json = QJsonValue::fromVariant(message);
        // fromVariant gives an array for lists and string lists and an object for maps and hashes,
        // and QJsonDocument needs one of the two. Example: QStringList{"a","b"} becomes ["a","b"].
        const QJsonDocument document = json.isArray() ? QJsonDocument(json.toArray()) : QJsonDocument(json.toObject());
        return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
    }
    case QMetaType::Bool:
        return message.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return message.toString();
    }
}

toolkit::Toast *myMaterialBanner(toolkit::ToastHost *toasts, const QVariantMap &data, const QString &msgType)
{
    return myMaterialBanner(toasts, data, toolkit::messageKindFromName(msgType));
}

toolkit::Toast *myMaterialBanner(toolkit::ToastHost *toasts, const QVariantMap &data, toolkit::MessageKind kind)
{
    // The text is built before the host check so the warning can still log what would have been
    // shown.
    const QString text = messageText(data.value(QStringLiteral("message")));
    if (!toasts) {
        qCWarning(lcToasts) << "No toast host; message not shown:" << text;
        return nullptr;
    }
    // Every kind is drawn in the primary colour of the theme in force now; the symbol tells the kinds apart.
    toasts->setKindColour(kind, MaterialTheme::active().colorScheme.primary);
    return toasts->show(kind, text);
}

toolkit::Toast *contextToast(const AppContext *context, const QString &message, toolkit::MessageKind kind)
{
    // The plain message is wrapped as a "message" entry so it takes the same messageText path as
    // map data. A string passes through unchanged.
    return myMaterialBanner(context ? context->toasts.data() : nullptr, {{QStringLiteral("message"), message}}, kind);
}

toolkit::Toast *contextSnackBar(const AppContext *context, const QString &title, const QString &message, int durationMs)
{
    toolkit::ToastHost *toasts = context ? context->toasts.data() : nullptr;
    if (!toasts) {
        qCWarning(lcToasts) << "No toast host; snack bar not shown:" << title << message;
        return nullptr;
    }
    return toasts->showSnackBar(title, message, MaterialTheme::active().colorScheme.primary, durationMs);
}

toolkit::Banner *networkFoundBanner(toolkit::ConnectionBanner *banner, const QString &kind)
{
    if (!banner)
        return nullptr;
    const ColorScheme &scheme = MaterialTheme::active().colorScheme;
    // Colours are set on each call, so a theme switch made between two banners shows on the next
    // one.
    banner->setColours(scheme.primary, scheme.onPrimary);
    return banner->show(toolkit::MessageKind::Success, QStringLiteral("You are Connected to ") + kind);
}

} // namespace common_widgets
