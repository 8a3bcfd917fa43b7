#pragma once

#include <functional>
#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "lockedFiles/values/sign_in_token.h"

struct AppContext;

// The application's local state: the main container varnellDataBox (sign-in data, erased as a whole by the local
// sign-out) and the preference container varnellStyleBox (display preferences, never erased).
//
// The helpers take the context holding both (the composition root's, or a test's). Without one they read nothing and
// write nothing (and say so in the result).
//
// The sign-in "token" is a secret: it is kept in the secret store (the system's credential store, or the main
// container file when no credential service can be reached), never in the clear file otherwise. The helpers hide
// the difference, so getMyStorage("token") and setMyStorage("token", …) work like any other key.
namespace common_utils {

// The main container's names.
inline constexpr const char16_t *mainBoxName = u"varnellDataBox";
inline constexpr const char16_t *styleBoxName = u"varnellStyleBox";
inline constexpr const char16_t *tokenKey = u"token";

// The stored text under `key` in the main container; nothing when absent (or not a text, which only a damaged
// file can hold).
std::optional<QString> getMyStorage(const AppContext *context, const QString &key);

// Stores `value` under `key` in the main container. The value can be read back at once. Returns false when there
// is nowhere to store it. `persisted`, when given, runs once it is known whether the value reached storage: later,
// from the event loop (the credential store answers asynchronously), and not at all when the application has gone
// meanwhile.
bool setMyStorage(const AppContext *context, const QString &key, const QString &value,
                  std::function<void(bool persisted)> persisted = {});

// The stored value under `key` in the preference container; undefined when absent.
QJsonValue getStyleStorage(const AppContext *context, const QString &key);

// The boolean stored under `key` in the preference container; `fallback` when it is absent or not a boolean.
bool getStyleFlag(const AppContext *context, const QString &key, bool fallback);

// Stores `value` under `key` in the preference container; false when it could not be written (the value is kept in
// memory all the same).
bool setStyleStorage(const AppContext *context, const QString &key, const QJsonValue &value);

// Stores `value` under `key` in the preference container only when the key is absent, so a user's choice survives
// restarts. (Its name notwithstanding, it works on the preference container.) False when a write failed.
bool setMyStorageIfNull(const AppContext *context, const QString &key, const QJsonValue &value);
// The same for several keys at once, in one write of the file. False when the write failed.
bool setMyStorageIfNull(const AppContext *context, const QJsonObject &values);

// Whether somebody is signed in: a token is stored, it is not blank (empty or white space only) and its payload can
// be read and names the staff member (a non-empty text "_id", tokenStaffId). Any other token would only fail later
// in every screen that needs it (the dashboard could load nobody), so it counts as signed out.
bool isLoggedIn(const AppContext *context);

// The payload of the stored "token"; nothing, with `error` set, when no token is stored or it cannot be decoded.
std::optional<QJsonObject> decodeToken(const AppContext *context, QString *error = nullptr);

} // namespace common_utils
