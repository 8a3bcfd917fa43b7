#pragma once

#include "lockedFiles/api_service.h"
#include "lockedFiles/values/module_kinds.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

class QObject;

// The generic writes of a record: insert, update and soft delete. Each body starts from the tab's last list request
// (the server reads the model and the message from it), so the form of a screen saves into the model it lists.
namespace record_requests {

// "0" (or nothing) is the reference of a form that adds a record.
bool isNewRecord(const QString &editReference);

// A copy of `listBody` with "useData"; for an edit also "useUpdateWhere" = the record's "_id". The server changes
// only that one record, whatever filter "useWhere" still carries from the list.
nlohmann::ordered_json saveBody(const nlohmann::ordered_json &listBody, nlohmann::ordered_json useData,
                                const QString &editReference);
// "common/insertOne" by POST for a new record, "common/updateOne" by PUT for an edit.
QString savePath(const QString &editReference);
HttpMethod saveMethod(const QString &editReference);

// A copy of `listBody` with "useData" {"status": 0}, "useUpdateWhere" = `id`, "skipMiddleWare" and "isDelete" true:
// the record stays on the server and drops out of every list.
nlohmann::ordered_json softDeleteBody(const nlohmann::ordered_json &listBody, const QString &id);

// Sends a save body to the path and with the method of `editReference`, with the token. `onSaved` gets the reply,
// `onFailed` runs after a failure (which the REST client has shown). Nothing runs once `receiver` is gone.
// `description` says what the record is, should its values match a save that got no readable answer.
void sendSave(ApiEnvironment *environment, const nlohmann::ordered_json &body, const QString &editReference,
              QObject *receiver, std::function<void(const ApiReply &)> onSaved, std::function<void()> onFailed,
              const WriteDescription &description = {});

} // namespace record_requests
