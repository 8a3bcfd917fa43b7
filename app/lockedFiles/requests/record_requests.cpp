/*
 * Builds the insert, update and soft-delete requests of a record from a tab's list body, and sends
 * a save. The edit reference decides everything. Empty text or "0" means a new record: saveBody
 * leaves out "useUpdateWhere", savePath picks "common/insertOne" and saveMethod picks POST. Any
 * other reference adds "useUpdateWhere" and picks "common/updateOne" by PUT. sendSave asks
 * savePath and saveMethod with the reference it is given, so path, method and body agree when the
 * body came from saveBody with that same reference.
 */
#include "lockedFiles/requests/record_requests.h"

namespace record_requests {

bool isNewRecord(const QString &editReference)
{
    return editReference.isEmpty() || editReference == u"0";
}

nlohmann::ordered_json saveBody(const nlohmann::ordered_json &listBody, nlohmann::ordered_json useData,
                                const QString &editReference)
{
    // A list body that is not a JSON object (null, for instance) becomes an empty object, so the
    // keys below can always be set; the caller's list body is only copied from.
    nlohmann::ordered_json body = listBody.is_object() ? listBody : nlohmann::ordered_json::object();
    body["useData"] = std::move(useData);
    if (!isNewRecord(editReference))
        body["useUpdateWhere"] = editReference.toStdString();
    return body;
}

QString savePath(const QString &editReference)
{
    return isNewRecord(editReference) ? QStringLiteral("common/insertOne") : QStringLiteral("common/updateOne");
}

HttpMethod saveMethod(const QString &editReference)
{
    return isNewRecord(editReference) ? HttpMethod::Post : HttpMethod::Put;
}

nlohmann::ordered_json softDeleteBody(const nlohmann::ordered_json &listBody, const QString &id)
{
    nlohmann::ordered_json body = listBody.is_object() ? listBody : nlohmann::ordered_json::object();
    body["useData"] = {{"status", 0}};
    body["useUpdateWhere"] = id.toStdString();
    body["skipMiddleWare"] = true;
    body["isDelete"] = true;
    return body;
}

void sendSave(ApiEnvironment *environment, const nlohmann::ordered_json &body, const QString &editReference,
              QObject *receiver, std::function<void(const ApiReply &)> onSaved, std::function<void()> onFailed,
              const WriteDescription &description)
{
    BasicApiProvider(environment)
        .describedAs(description)
        .jsonApi(savePath(editReference), saveMethod(editReference), body, true, receiver, std::move(onSaved),
                 [onFailed = std::move(onFailed)](const ApiFailure &) {
                     if (onFailed)
                         onFailed();
                 });
}

} // namespace record_requests
