#pragma once

#include <functional>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <nlohmann/json.hpp>

class ApiEnvironment;

// The server side of the print page: the invoice PDF, the e-mail that the server sends with it and the WhatsApp
// message. The server renders every document; the application only asks for it again with other flags.
namespace api_utils {

using PdfHandler = std::function<void(const QByteArray &pdf)>;
// Called after the failure was reported to the user (by the REST client, or with `message` for a reply the page
// cannot use); `message` is a short text the page may show next to its "Retry".
using PdfFailureHandler = std::function<void(const QString &message)>;

// The text shown for a reply whose PDF cannot be read.
inline constexpr const char16_t *unreadablePdf = u"The document sent by the server could not be read.";

// Posts `body` to "share/getPdf" with the token and hands the bytes of the reply's `data.pdfServerBuffer` to
// `onPdf`. A reply without a readable buffer (missing keys, a number that is not a byte) counts as a failure.
// Handlers are dropped when `receiver` is gone. Each call here goes to the server of `environment`; a null one fails
// as not configured.
void getPdfBuffer(const nlohmann::ordered_json &body, QObject *receiver, PdfHandler onPdf, PdfFailureHandler onFailure,
                  ApiEnvironment *environment);

// Posts `body` to "share/sendSms" with the token and hands the reply's "message" to `onMessage` (to be shown as a
// success toast). A failure ends quietly: the REST client has already shown its error toast.
void sendSms(const nlohmann::ordered_json &body, QObject *receiver, std::function<void(const QString &)> onMessage,
             ApiEnvironment *environment);

// Posts `body` to "share/getPdf" for the server to e-mail the document; the PDF of the reply is not read.
void sendPdfEmail(const nlohmann::ordered_json &body, QObject *receiver, std::function<void()> onSent,
                  std::function<void()> onFailure, ApiEnvironment *environment);

} // namespace api_utils

namespace print_api {

// The route arguments as the first keys of a request body. The known keys come first, in the order callers give
// them ("selectedId", "selectedType", "useEmail", "customerContact"), then any others by name, so every body has
// one fixed order. A null or invalid argument is sent as null.
nlohmann::ordered_json bodyFromArguments(const QVariantMap &arguments);

} // namespace print_api
