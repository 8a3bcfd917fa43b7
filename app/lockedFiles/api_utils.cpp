/*
 * Helpers between screens and the REST client: one reads a single JSON value out of a reply body
 * by JSON pointer, one loads a page into a controller's tab with a token-bearing POST, one names
 * an exported spreadsheet, and one sends a release note and ignores its reply. The tab load marks
 * the tab busy and stores the request body. It keeps the tab's generation from when the call was
 * sent, and its reply and failure handlers act on the tab only while that generation is unchanged.
 */
#include "lockedFiles/api_utils.h"

#include "dataModels/core/json_reader.h"
#include "dataModels/core/parse_error.h"
#include "dataModels/core/record_io.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"

#include <QDebug>
#include <QPointer>

#include <exception>
#include <optional>
#include <utility>

// Returns the value as compact JSON text, and throws records::ParseError when the pointer finds
// nothing.
QByteArray api_utils::jsonTextAt(QByteArrayView body, std::string_view pointer)
{
    QByteArray text;
    records::withJsonDocument(body, [&text, pointer](const records::JsonValueView &root) {
        records::JsonValueView value;
        if (!root.atPointer(pointer, value))
            throw records::ParseError("no value at " + std::string(pointer));
        text = records::toCompactText(value.toOrderedJson());
    });
    return text;
}

void api_utils::fetchBodyData(ModuleController *controller, int tab, nlohmann::ordered_json body, const QString &useApi,
                              std::function<void()> done)
{
    // `done` still runs on an invalid controller or tab, so a caller waiting on it is always
    // released.
    if (!controller || !ModuleController::isTabIndex(tab)) {
        if (done)
            done();
        return;
    }
    const ModuleController::TabMembers members = controller->tab(tab);
    members.isLoading->set(true);
    *members.fetchBody = body;
    const quint64 generation = controller->tabGeneration(tab);

    // The handlers run only while the controller lives (it is the receiver).
    auto finish = [controller, tab, generation, done] {
        if (controller->tabGeneration(tab) == generation)
            controller->tab(tab).isLoading->set(false);
        if (done)
            done();
    };
    BasicApiProvider(controller->apiEnvironment())
        .jsonApi(
            useApi, HttpMethod::Post, body, true, controller,
            [controller, tab, generation, finish](const ApiReply &reply) {
                if (controller->tabGeneration(tab) == generation) {
                    // A page that fails to parse is logged (tabs counted from 1) and treated as a
                    // failed load, since handlers must not throw.
                    try {
                        common_utils::preparePageData(controller, tab, reply);
                    } catch (const std::exception &error) {
                        qWarning().noquote() << "page of tab" << tab + 1 << "dropped:" << error.what();
                        controller->tabLoadFailed(tab);
                    }
                }
                finish();
            },
            [controller, tab, generation, finish](const ApiFailure &) {
                if (controller->tabGeneration(tab) == generation)
                    controller->tabLoadFailed(tab);
                finish();
            });
}

QString api_utils::xlsxFileName(const QString &name, toolkit::RandomSource &random, const QDateTime &now)
{
    // For example, "sales" and a random 4821 give "sales_4821_" followed by today's date and
    // ".xlsx".
    const quint32 number = 1000 + random.bounded(100000);
    return name + u'_' + QString::number(number) + u'_' + date_time_handler::myTodayDate(now) + u".xlsx";
}

void api_utils::releaseNote(ApiEnvironment *environment, const nlohmann::ordered_json &body, QObject *receiver)
{
    // With no failure handler, failures are still reported by the client itself.
    BasicApiProvider(environment)
        .jsonApi(QStringLiteral("custom/releaseNote"), HttpMethod::Post, body, true, receiver, [](const ApiReply &) {});
}
