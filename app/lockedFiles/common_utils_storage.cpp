/*
 * Reads and writes the application's local state through an AppContext. Plain keys go to the main
 * key-value container and the style helpers go to the preference container. The key equal to
 * tokenKey is sent to the secret store instead. Each accessor takes its store from the context and
 * treats a null context or store as nothing to read or nowhere to write. isLoggedIn and
 * decodeToken build on getMyStorage, so they find the token wherever it is kept.
 */
#include "lockedFiles/common_utils_storage.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/values/sign_in_token.h"
#include "toolkit/key_value_store.h"
#include "toolkit/secret_store.h"

Q_LOGGING_CATEGORY(lcStorage, "varnell.storage", QtInfoMsg)

namespace common_utils {

namespace {

toolkit::KeyValueContainer *mainBox(const AppContext *context)
{
    return context ? context->mainBox.data() : nullptr;
}

toolkit::KeyValueContainer *styleBox(const AppContext *context)
{
    return context ? context->styleBox.data() : nullptr;
}

toolkit::SecretStore *tokenStore(const AppContext *context)
{
    return context ? context->tokenStore.data() : nullptr;
}

// Exact, case-sensitive match: only "token" itself is routed to the secret store.
bool isTokenKey(const QString &key)
{
    return key == QStringView(tokenKey);
}

// The error output is optional; a null pointer just drops the text.
void fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

std::optional<QString> getMyStorage(const AppContext *context, const QString &key)
{
    // The token never reaches the main container: an empty secret counts as no token at all.
    if (isTokenKey(key)) {
        toolkit::SecretStore *store = tokenStore(context);
        if (!store || store->value().isEmpty())
            return std::nullopt;
        return store->value();
    }
    toolkit::KeyValueContainer *box = mainBox(context);
    if (!box)
        return std::nullopt;
    // A stored value that is not a string reads as absent, just like a missing key.
    const QJsonValue value = box->read(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

bool setMyStorage(const AppContext *context, const QString &key, const QString &value,
                  std::function<void(bool persisted)> persisted)
{
    if (isTokenKey(key)) {
        toolkit::SecretStore *store = tokenStore(context);
        if (!store) {
            qCWarning(lcStorage) << "No secret store; the sign-in token is not kept";
            return false;
        }
        // The save is asynchronous with the store as context, so true is returned before the
        // outcome is known; a failure is only logged and reported through persisted.
        store->save(value, store, [persisted = std::move(persisted)](bool ok) {
            if (!ok)
                qCWarning(lcStorage) << "The sign-in token could not be stored";
            if (persisted)
                persisted(ok);
        });
        return true;
    }
    toolkit::KeyValueContainer *box = mainBox(context);
    if (!box)
        return false;
    // The callback gets the write's result, while the return value only says that a container
    // exists.
    const bool ok = box->write(key, value);
    if (persisted) {
        // Reported from the event loop like the token, so callers see one timing whatever the key.
        QTimer::singleShot(0, box, [persisted = std::move(persisted), ok] { persisted(ok); });
    }
    return true;
}

QJsonValue getStyleStorage(const AppContext *context, const QString &key)
{
    toolkit::KeyValueContainer *box = styleBox(context);
    return box ? box->read(key) : QJsonValue(QJsonValue::Undefined);
}

bool getStyleFlag(const AppContext *context, const QString &key, bool fallback)
{
    const QJsonValue value = getStyleStorage(context, key);
    return value.isBool() ? value.toBool() : fallback;
}

bool setStyleStorage(const AppContext *context, const QString &key, const QJsonValue &value)
{
    toolkit::KeyValueContainer *box = styleBox(context);
    return box && box->write(key, value);
}

bool setMyStorageIfNull(const AppContext *context, const QString &key, const QJsonValue &value)
{
    // An existing key is kept whatever its value, and that case counts as success without a write.
    toolkit::KeyValueContainer *box = styleBox(context);
    if (!box)
        return false;
    if (box->contains(key))
        return true;
    return box->write(key, value);
}

bool setMyStorageIfNull(const AppContext *context, const QJsonObject &values)
{
    toolkit::KeyValueContainer *box = styleBox(context);
    return box && box->writeMissing(values);
}

bool isLoggedIn(const AppContext *context)
{
    const std::optional<QString> token = getMyStorage(context, QString::fromUtf16(tokenKey));
    // A token made only of white space, or one whose payload names no staff id, counts as signed
    // out.
    if (!token || token->trimmed().isEmpty())
        return false;
    return tokenStaffId(*token).has_value();
}

std::optional<QJsonObject> decodeToken(const AppContext *context, QString *error)
{
    const std::optional<QString> token = getMyStorage(context, QString::fromUtf16(tokenKey));
    if (!token || token->trimmed().isEmpty()) {
        fail(error, QStringLiteral("No token is stored"));
        return std::nullopt;
    }
    return decodeTokenText(*token, error);
}

} // namespace common_utils
