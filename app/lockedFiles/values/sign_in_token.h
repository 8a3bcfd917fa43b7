#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

// Reading a sign-in token: pure text work, without the stores that keep the token.
namespace common_utils {

// The staff member's "_id" in the payload of a sign-in token; nothing when the text is not such a token or the
// payload has no non-empty text "_id".
std::optional<QString> tokenStaffId(const QString &token);

// The payload of a JSON Web Token: the middle of its three dot-separated parts, base64url with or without padding,
// holding a JSON object. The signature is not checked (the server does that). Nothing, with `error` set, when the
// text is not of that form.
std::optional<QJsonObject> decodeTokenText(const QString &token, QString *error = nullptr);

} // namespace common_utils
