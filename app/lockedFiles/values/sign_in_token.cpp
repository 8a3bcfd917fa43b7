/*
 * Reads a JSON Web Token's payload without checking its signature: decodeTokenText splits the
 * text, base64url-decodes the middle part and parses it as a JSON object, reporting the first
 * failing step through an optional error text; tokenStaffId builds on it to take the payload's
 * "_id".
 */
#include "lockedFiles/values/sign_in_token.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringList>

namespace common_utils {

namespace {

// Writes the error only when the caller gave somewhere to put it; tokenStaffId gives nothing.
void fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

std::optional<QString> tokenStaffId(const QString &token)
{
    const std::optional<QJsonObject> payload = decodeTokenText(token);
    if (!payload)
        return std::nullopt;
    const QJsonValue id = payload->value(QStringLiteral("_id"));
    // A number, or an empty text, under "_id" counts as no staff id.
    if (!id.isString() || id.toString().isEmpty())
        return std::nullopt;
    return id.toString();
}

std::optional<QJsonObject> decodeTokenText(const QString &token, QString *error)
{
    // Whitespace around the token is trimmed first; "a.b.c" gives three parts, while a trailing
    // dot adds an empty fourth part and fails the count.
    const QStringList parts = token.trimmed().split(u'.');
    if (parts.size() != 3) {
        fail(error, QStringLiteral("The token does not have three parts"));
        return std::nullopt;
    }
    // A character outside Latin-1 becomes '?' here, which the strict decode below refuses.
    const QByteArray encoded = parts.at(1).toLatin1();
    if (encoded.isEmpty()) {
        fail(error, QStringLiteral("The token's payload is empty"));
        return std::nullopt;
    }
    // Qt decodes base64 with or without the trailing '=' padding; with padding the length must be complete.
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::Base64UrlEncoding |
                                                                     QByteArray::AbortOnBase64DecodingErrors);
    // The decode result converts to false when the decoding failed, which
    // AbortOnBase64DecodingErrors makes happen on any character outside the base64url alphabet.
    if (!decoded) {
        fail(error, QStringLiteral("The token's payload is not base64url"));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &parseError);
    // Valid JSON that is an array or a plain value is refused as well.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        fail(error, QStringLiteral("The token's payload is not a JSON object"));
        return std::nullopt;
    }
    return document.object();
}

} // namespace common_utils
