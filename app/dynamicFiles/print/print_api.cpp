/*
 * Turns the page's route arguments into JSON bodies and wraps the three print-page server calls
 * around BasicApiProvider. bodyFromArguments converts each QVariant to a JSON value and fixes the
 * key order. Each api_utils function posts a body and turns the reply or failure into the caller's
 * handlers, any of which may be empty. getPdfBuffer pulls the PDF bytes out of the reply and
 * reports an unreadable or empty buffer as a failure. sendPdfEmail posts to the same path but
 * never reads the reply body.
 */
#include "dynamicFiles/print/print_api.h"

#include <QLoggingCategory>

#include "dataModels/core/record_codec.h"
#include "dataModels/pdf_buffer.h"
#include "lockedFiles/api_service.h"

namespace {

Q_LOGGING_CATEGORY(lcPrint, "varnell.print")

const QString getPdfPath = QStringLiteral("share/getPdf");
const QString sendSmsPath = QStringLiteral("share/sendSms");
constexpr HttpMethod post = HttpMethod::Post;

// Invalid and null both become JSON null, and every integer type is widened to a 64-bit signed
// number. Any other type goes out as its text, so a QString "42" stays the string "42", not a
// number.
nlohmann::ordered_json jsonFromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return nullptr;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        return value.toString().toStdString();
    }
}

} // namespace

// ordered_json keeps insertion order, so the first loop places the known keys and the second loop
// adds the rest in QVariantMap's sorted key order. For example, {zeta:1, selectedType:"x",
// alpha:2} becomes selectedType, alpha, zeta.
nlohmann::ordered_json print_api::bodyFromArguments(const QVariantMap &arguments)
{
    static const QStringList knownOrder{QStringLiteral("selectedId"), QStringLiteral("selectedType"),
                                        QStringLiteral("useEmail"), QStringLiteral("customerContact")};
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    for (const QString &key : knownOrder) {
        const auto it = arguments.constFind(key);
        if (it != arguments.constEnd())
            body[key.toStdString()] = jsonFromVariant(*it);
    }
    // Known keys are skipped here, so each key is written once.
    for (auto it = arguments.constBegin(); it != arguments.constEnd(); ++it) {
        if (!knownOrder.contains(it.key()))
            body[it.key().toStdString()] = jsonFromVariant(it.value());
    }
    return body;
}

void api_utils::getPdfBuffer(const nlohmann::ordered_json &body, QObject *receiver, PdfHandler onPdf,
                             PdfFailureHandler onFailure, ApiEnvironment *environment)
{
    BasicApiProvider(environment)
        .jsonApi(
            getPdfPath, post, body, true, receiver,
            [onPdf, onFailure](const ApiReply &reply) {
                // Stays empty when parsing throws, so the single check below covers both a parse
                // error and an empty buffer.
                std::optional<QByteArray> bytes;
                try {
                    bytes =
                        pdf_buffer::toByteArray(records::parseOneAt<PdfBuffer>(reply.body(), "/data").pdfServerBuffer);
                } catch (const records::ParseError &error) {
                    qCWarning(lcPrint) << "unreadable PDF reply:" << error.what();
                }
                if (!bytes || bytes->isEmpty()) {
                    if (onFailure)
                        onFailure(QString::fromUtf16(unreadablePdf));
                    return;
                }
                if (onPdf)
                    onPdf(*bytes);
            },
            [onFailure](const ApiFailure &failure) {
                if (onFailure)
                    onFailure(failure.message);
            });
}

void api_utils::sendSms(const nlohmann::ordered_json &body, QObject *receiver,
                        std::function<void(const QString &)> onMessage, ApiEnvironment *environment)
{
    // No failure handler is given, so nothing reaches the caller when this call fails.
    BasicApiProvider(environment).jsonApi(sendSmsPath, post, body, true, receiver, [onMessage](const ApiReply &reply) {
        if (onMessage)
            onMessage(reply.message());
    });
}

void api_utils::sendPdfEmail(const nlohmann::ordered_json &body, QObject *receiver, std::function<void()> onSent,
                             std::function<void()> onFailure, ApiEnvironment *environment)
{
    // Same path as getPdfBuffer; only success or failure is passed on.
    BasicApiProvider(environment)
        .jsonApi(
            getPdfPath, post, body, true, receiver,
            [onSent](const ApiReply &) {
                if (onSent)
                    onSent();
            },
            [onFailure](const ApiFailure &) {
                if (onFailure)
                    onFailure();
            });
}
