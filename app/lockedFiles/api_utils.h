#pragma once

#include "lockedFiles/api_service.h"
#include "lockedFiles/common_tabs_handler.h"
#include "toolkit/random_source.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

namespace api_utils {

// Loads one page of a tab: marks the tab loading, keeps `body` as the tab's last request body (fetchTab1/2/3),
// POSTs it with the token to `useApi` and hands the reply to common_utils::preparePageData. A failed request (the
// REST client has already shown it) or an unreadable page leaves the records and the page number as they were, and
// is told to the controller (ModuleController::tabLoadFailed: its list says the load failed and offers a retry). The
// loading flag is cleared in every case, and then `done` (may be empty) runs. A reply that arrives after the tab
// has been reset belongs to the old list: it is dropped and leaves the new load's flag alone. Nothing runs once the
// controller is gone.
void fetchBodyData(ModuleController *controller, int tab, nlohmann::ordered_json body,
                   const QString &useApi = QStringLiteral("common/getAll"), std::function<void()> done = {});

// A list parser applied to the JSON text of the reply's "data" → "docs". Throws what the parser throws, or
// records::ParseError when the reply has no such value.
template <class Parser>
auto apiJsonHelper(const Parser &parser, const ApiReply &reply)
{
    return parser(jsonTextAt(reply.body(), "/data/docs"));
}

// A one-record parser applied to the JSON text of the reply's "data".
template <class Parser>
auto apiSingleJsonHelper(const Parser &parser, const ApiReply &reply)
{
    return parser(jsonTextAt(reply.body(), "/data"));
}

// The file name of an export: the name, "_", a random number from 1000 to 100999, "_", the local date of `now` as
// "y-MM-dd", ".xlsx" (saleBills_52341_2024-03-05.xlsx).
QString xlsxFileName(const QString &name, toolkit::RandomSource &random, const QDateTime &now);

// POSTs the release-note acknowledgement {"softVersion", "countryCode", "businessContact"} to "custom/releaseNote"
// with the token. Not awaited; a failure has been shown by the REST client.
void releaseNote(ApiEnvironment *environment, const nlohmann::ordered_json &body, QObject *receiver);

} // namespace api_utils
