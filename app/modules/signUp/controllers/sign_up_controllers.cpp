/*
 * Runs the sign-up steps: the first step checks a mobile number, asks the server for a code and
 * keeps the returned request id in storage; the code step checks it and leads to the form route;
 * the form step posts the business details with that stored id. The country code and number travel
 * on as page arguments, which the form step reads back through args, both for its state list and
 * in the posted body.
 */
#include "modules/signUp/controllers/sign_up_controllers.h"

#include "lockedFiles/api_service.h"
#include "lockedFiles/common_utils_storage.h"
#include "toolkit/phone_numbers.h"

SignUpInitController::SignUpInitController(const AppDeps &deps)
    : EntryStepController(deps, QStringLiteral("SignUpInitController"))
{}

nlohmann::ordered_json SignUpInitController::createOtpBody(const QString &countryCode, const QString &regContact)
{
    nlohmann::ordered_json body;
    body["countryCode"] = countryCode.toStdString();
    body["regContact"] = regContact.toStdString();
    return body;
}

QString SignUpInitController::requestIdFromReply(const nlohmann::ordered_json &envelope)
{
    // Only a "data" object carrying "_id" gives an id: a string is trimmed, an integer becomes its
    // decimal text (e.g. {"data":{"_id":42}} gives "42"), and any other shape gives an empty
    // string.
    if (!envelope.is_object() || !envelope.contains("data") || !envelope["data"].is_object())
        return {};
    const auto &data = envelope["data"];
    const auto id = data.find("_id");
    if (id == data.end())
        return {};
    if (id->is_string())
        return QString::fromStdString(id->get<std::string>()).trimmed();
    if (id->is_number_integer())
        return QString::number(id->get<qint64>());
    return {};
}

void SignUpInitController::saveFormData()
{
    if (!begin())
        return;
    const QString region = phoneRegion();
    const QString number = phoneNumber().trimmed();
    // The number is checked locally first, so an invalid one never reaches the server.
    if (!toolkit::phone_numbers::isValidMobileNumber(region, number)) {
        failed(QString::fromUtf16(invalidContact));
        return;
    }
    // The region's calling code as digits; it is sent, and also passed on as the countryCode
    // argument that offersStateList later compares.
    const QString countryCode = QString::number(toolkit::phone_numbers::callingCodeFor(region));
    requestCode(QStringLiteral("entry/createOtp"), createOtpBody(countryCode, number),
                toolkit::phone_numbers::toE164(region, number), QString::fromUtf16(sign_up::otpRoute),
                {{QString::fromUtf16(countryCodeKey), countryCode}, {QString::fromUtf16(regContactKey), number}},
                [this](const ApiReply &reply) {
                    // A reply without a usable id shows an error toast, and the callback returns
                    // false instead of true.
                    const QString id = requestIdFromReply(reply.envelope());
                    if (id.isEmpty()) {
                        showToast(QString::fromUtf16(noRequestId), true);
                        return false;
                    }
                    // A new request replaces the id of an older one.
                    common_utils::setMyStorage(context(), QString::fromUtf16(sign_up::otpIdKey), id);
                    return true;
                });
}

SignUpOtpController::SignUpOtpController(const AppDeps &deps)
    : CodeCheckController(deps, QStringLiteral("SignUpOtpController"), QString::fromUtf16(sign_up::formRoute))
{}

SignUpFormController::SignUpFormController(const AppDeps &deps)
    : EntryStepController(deps, QStringLiteral("SignUpFormController"))
{}

bool SignUpFormController::offersStateList() const
{
    // A missing countryCode argument reads as an empty string, so no state list is offered.
    return args.value(QString::fromUtf16(countryCodeKey)).toString() == u"91";
}

nlohmann::ordered_json SignUpFormController::signUpBody(const QString &otpId, const SignUpFormValues &values,
                                                        const QVariantMap &arguments)
{
    nlohmann::ordered_json body;
    body["otpId"] = otpId.toStdString();
    body["businessName"] = values.businessName.toStdString();
    body["businessEmail"] = values.businessEmail.toStdString();
    body["businessAddress"] = values.businessAddress.toStdString();
    body["businessState"] = values.businessState.toStdString();
    body["businessCountry"] = values.businessCountry.toStdString();
    body["referralCode"] = values.referralCode.toStdString();
    addArguments(body, arguments);
    // The request id the server opened for this number, never one a page argument brought along.
    body["otpId"] = otpId.toStdString();
    return body;
}

void SignUpFormController::saveFormData(const SignUpFormValues &values)
{
    if (!begin())
        return;
    // With no stored id, an empty otpId is sent.
    const QString otpId =
        common_utils::getMyStorage(context(), QString::fromUtf16(sign_up::otpIdKey)).value_or(QString());
    finishAt(QStringLiteral("entry/signUp"), signUpBody(otpId, values, args));
}
