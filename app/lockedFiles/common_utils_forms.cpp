/*
 * Helpers for module screens: form and save-button state, dropdown options and matching, image
 * picking and upload, media URLs, URL launching and soft deletes. They act on ModuleController and
 * GlobalController state. An image goes from uploadImage's picker through a size check into
 * serverImageUpload; the file name that comes back is stored in the controller field for its slot,
 * and isFileUploading stays true until the shared finish step clears it. Both delete entry points
 * run softDeleteRecord, which holds isProcessing while a common/updateOne request runs and then
 * resets and refetches the tab. Callbacks keep QPointer guards because the global controller,
 * environment or route stack may be gone when a reply arrives.
 */
#include "lockedFiles/common_utils_forms.h"

#include <QJsonObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <utility>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/common_utils_storage.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/record_requests.h"
#include "toolkit/clock.h"
#include "toolkit/file_picker.h"
#include "toolkit/random_source.h"
#include "toolkit/url_launcher.h"
#include "toolkit/when_finished.h"

namespace {

constexpr int kProfilePictureWidth = 450;
constexpr int kOtherPictureWidth = 800;

// Turns the UTF-16 constants such as buttonFail and buttonIdle into QString.
QString text(const char16_t *literal)
{
    return QString::fromUtf16(literal);
}

void warn(GlobalController *global, const QString &message)
{
    if (global)
        global->showToast(message, toolkit::MessageKind::Warning);
}

// A path component that names exactly one entry of a folder.
bool isPlainComponent(const QString &component)
{
    // Rejects ".", "..", separators and control characters so that a component cannot climb out of
    // or cross folders in mediaPath: "../x" and "a/b" both fail.
    if (component.isEmpty() || component == u"." || component == u"..")
        return false;
    for (const QChar c : component) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString urlComponent(const QString &component)
{
    // Percent-encodes everything outside the unreserved set, '/' included, so "a b.png" becomes
    // "a%20b.png".
    return QString::fromLatin1(QUrl::toPercentEncoding(component));
}

// The file name in an upload reply: its "data" when that is a text that is not blank.
std::optional<QString> storedFileName(const nlohmann::ordered_json &envelope)
{
    // A reply that is not an object, has no "data", has a non-string "data" or has a blank "data"
    // such as "  " yields no name.
    if (!envelope.is_object())
        return std::nullopt;
    const auto data = envelope.find("data");
    if (data == envelope.end() || !data->is_string())
        return std::nullopt;
    const QString name = QString::fromStdString(data->get<std::string>());
    if (name.trimmed().isEmpty())
        return std::nullopt;
    return name;
}

// The text of a JSON value: a string as it is, anything else as compact JSON.
QString jsonText(const nlohmann::ordered_json &value)
{
    // A number 42 gives "42" and a string gives its bare text without quotes.
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

} // namespace

namespace common_utils {

void prepareInputForm(ModuleController *controller, FormMode formMode, const QString &editReference)
{
    if (!controller)
        return;
    // The edit reference is reset to "0" in every case. A form is prepared only when the selected
    // tab is a valid index.
    controller->formEditReference.set(QStringLiteral("0"));
    const int tab = controller->selectedTab.value();
    if (ModuleController::isTabIndex(tab))
        controller->myFormTab(tab, formMode, editReference);
}

void prepareButtonState(GlobalController *global, const QString &state)
{
    if (!global)
        return;
    // buttonStateFromName reads every unknown text as idle; here an unknown text must leave the state alone.
    if (state == buttonIdle || state == buttonLoading || state == buttonSuccess || state == buttonFail)
        global->buttonState.set(buttonStateFromName(state));
}

void apiFailButtonWork(GlobalController *global, const QString &label)
{
    // Only a failed "Save" changes the button; every other label is ignored.
    if (!global || label != u"Save")
        return;
    prepareButtonState(global, text(buttonFail));
    toolkit::Clock *clock = global->services().clock;
    // Without a clock the button is left in the failed state, and this function never returns it
    // to idle.
    if (!clock)
        return;
    // Each failure shows its full time, and the return to idle only ends the failure: a request started meanwhile
    // (loading) or its outcome keeps its state, so the button cannot take presses in the middle of it.
    clock->cancel(global->failedButtonReset);
    // The timer id is stored so that the next failure cancels this timer. The callback clears the
    // id and returns to idle only if the state is still Fail.
    global->failedButtonReset = clock->singleShot(failedButtonMs, global, [global] {
        global->failedButtonReset = 0;
        if (global->buttonState.value() == ButtonState::Fail)
            prepareButtonState(global, text(buttonIdle));
    });
}

bool searchFilter(const SearchableDropDown &entry, const QString &query)
{
    // Only the query is lowered, because searchValue is expected to be stored in lower case, as
    // singleValueOptions and paymentMethodOptions build it.
    return entry.searchValue.contains(query.toLower());
}

bool searchCompare(const std::optional<SearchableDropDown> &a, const std::optional<SearchableDropDown> &b)
{
    // Two empty entries are equal and an empty entry never equals a full one. Full entries compare
    // by id alone, so differing texts with the same id count as equal.
    if (!a || !b)
        return !a && !b;
    return a->id == b->id;
}

QString searchDropText(const std::optional<SearchableDropDown> &entry)
{
    return entry ? entry->mainValue : QString();
}

bool searchFilterBasic(const QString &value, const QString &query)
{
    // A case-insensitive substring test, so an empty query matches every value.
    return value.toLower().contains(query.toLower());
}

bool searchCompareBasic(const QString &a, const QString &b)
{
    return a == b;
}

QList<SearchableDropDown> singleValueOptions(const QList<SingleValue> &values)
{
    QList<SearchableDropDown> options;
    options.reserve(values.size());
    for (const SingleValue &value : values)
        options.append({value.id, value.valueName.toLower(), value.valueName, {}});
    return options;
}

QList<SearchableDropDown> paymentMethodOptions(const QList<PaymentMethods> &methods)
{
    QList<SearchableDropDown> options;
    options.reserve(methods.size());
    for (const PaymentMethods &method : methods)
        options.append({method.id, method.methodName.toLower(), method.methodName, {}});
    return options;
}

SearchableDropDown allOption()
{
    // The "All" entry has an empty id, so searchCompare treats it as equal to any other entry
    // whose id is empty.
    return {QString(), QStringLiteral("all"), QStringLiteral("All"), QString()};
}

bool isFileSizeAcceptable(GlobalController *global, qint64 size)
{
    // The limit is exclusive: a file of exactly maxUploadBytes is refused.
    if (size >= maxUploadBytes) {
        warn(global, QStringLiteral("File Size Not Allowed"));
        return false;
    }
    return true;
}

void prepareUploader(GlobalController *global, ModuleController *controller, const QString &slot, const QString &folder,
                     std::function<void()> done)
{
    toolkit::FilePicker *gallery = global ? global->services().filePicker : nullptr;
    uploadImage(global, controller, slot, gallery, folder, std::move(done));
}

void uploadImage(GlobalController *global, ModuleController *controller, const QString &slot,
                 toolkit::FilePicker *source, const QString &folder, std::function<void()> done)
{
    // done is still called when a dependency is missing, so a caller waiting on it is not left
    // hanging.
    if (!global || !controller || !source) {
        if (done)
            done();
        return;
    }
    toolkit::PickRequest request;
    request.title = QStringLiteral("Select Image");
    request.nameFilter = toolkit::FilePicker::imageNameFilter();
    // Profile pictures are capped at 450 pixels wide and all other pictures at 800.
    request.maxImageWidth = folder == profilePictureFolder ? kProfilePictureWidth : kOtherPictureWidth;
    QPointer<GlobalController> guardedGlobal(global);

    // The picker answers only while the controller lives (it is the context).
    source->pick(request, controller,
                 [guardedGlobal, controller, slot, folder, done](QList<toolkit::PickedFile> files) {
                     auto finish = [controller, done] {
                         controller->isFileUploading.set(false);
                         if (done)
                             done();
                     };
                     // If the global controller is gone, the upload is skipped and finish still
                     // clears the flag and calls done.
                     if (!guardedGlobal) {
                         finish();
                         return;
                     }
                     // An empty pick calls done directly, since isFileUploading has not been set
                     // yet.
                     if (files.isEmpty()) {
                         warn(guardedGlobal, QStringLiteral("No Image Selected"));
                         if (done)
                             done();
                         return;
                     }
                     controller->isFileUploading.set(true);
                     // Only the first picked file is uploaded.
                     const QByteArray bytes = files.constFirst().bytes;
                     if (!isFileSizeAcceptable(guardedGlobal, bytes.size())) {
                         finish();
                         return;
                     }
                     api_utils::serverImageUpload(
                         guardedGlobal, controller->apiEnvironment(), folder, bytes, controller,
                         [controller, slot, finish](const QString &fileName) {
                             // The stored name goes into the controller field that matches the
                             // slot.
                             if (slot == firstImageSlot)
                                 controller->firstImageName = fileName;
                             else if (slot == secondImageSlot)
                                 controller->secondImageName = fileName;
                             controller->isFileSelected.set(true);
                             finish();
                         },
                         [finish](const QString &) { finish(); });
                 });
}

void removeImage(ModuleController *controller, const QString &slot)
{
    if (!controller)
        return;
    if (slot == firstImageSlot)
        controller->firstImageName.clear();
    else if (slot == secondImageSlot)
        controller->secondImageName.clear();
    // Both flags are cleared whichever slot was named.
    controller->isFileSelected.set(false);
    controller->isFileUploading.set(false);
}

QString mediaPath(const QUrl &mediaBase, const QString &tenant, const QString &folder, const QString &fileName)
{
    // Any bad part gives an empty string. With tenant "t1", folder "profile" and file "a b.png",
    // the result is the base with "/t1/profile/a%20b.png" added.
    if (!mediaBase.isValid() || mediaBase.isEmpty() || !isPlainComponent(tenant) || !isPlainComponent(folder) ||
        !isPlainComponent(fileName))
        return {};
    // FullyEncoded keeps the base's existing percent-encoding as it is, and the slash makes
    // exactly one separator before the tenant.
    QString base = mediaBase.toString(QUrl::FullyEncoded);
    if (!base.endsWith(u'/'))
        base.append(u'/');
    return base + urlComponent(tenant) + u'/' + urlComponent(folder) + u'/' + urlComponent(fileName);
}

QString prepareMediaPath(const MediaSource &source, const QString &folder, const QString &fileName)
{
    // Without an environment, the media base comes from ApiSettings::fromEnvironment.
    const QUrl base =
        source.environment ? source.environment->settings().mediaBase : ApiSettings::fromEnvironment().mediaBase;
    const std::optional<QJsonObject> payload = decodeToken(source.context);
    // Without a decodable token the tenant is empty, which isPlainComponent rejects, so the path
    // comes back empty.
    const QString tenant = payload ? payload->value(QStringLiteral("newDbName")).toString() : QString();
    return mediaPath(base, tenant, folder, fileName);
}

std::optional<QString> launchInBrowser(toolkit::UrlLauncher *launcher, const QString &uri)
{
    const QUrl url(uri);
    // Returns an error text when there is no launcher, the URL is invalid or opening fails, and
    // nullopt on success.
    if (!launcher || !url.isValid() || !launcher->openUrl(url))
        return QStringLiteral("Could not launch ") + uri;
    return std::nullopt;
}

QUrl phoneUrl(const QString &number)
{
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    // The number goes in as given; nothing checks that it is a phone number.
    url.setPath(number);
    return url;
}

QString splashImage(const AppContext *context)
{
    // When the flag is missing it defaults to false, which selects the light logo.
    return getStyleFlag(context, QStringLiteral("isDarkMode"), false) ? QStringLiteral("assets/images/logoDark.png")
                                                                      : QStringLiteral("assets/images/logo.png");
}

} // namespace common_utils

namespace api_utils {

namespace {

// The soft delete of formEditReference; `fromFormPage` closes the form page that asked for it once it is done.
void softDeleteRecord(GlobalController *global, ModuleController *controller, int tab,
                      std::function<void(bool deleted)> done, bool fromFormPage)
{
    // Missing pieces, an invalid tab or no delete permission report false without touching
    // isProcessing.
    if (!global || !controller || !ModuleController::isTabIndex(tab) || !global->isDeleteAllowed()) {
        if (done)
            done(false);
        return;
    }
    global->isProcessing.set(true);
    // The delete body is built from the tab's fetch body and the record in formEditReference.
    const nlohmann::ordered_json body =
        record_requests::softDeleteBody(*controller->tab(tab).fetchBody, controller->formEditReference.value());

    QPointer<GlobalController> guardedGlobal(global);
    // finish clears isProcessing only while the global controller still exists, then reports the
    // outcome.
    auto finish = [guardedGlobal, done](bool deleted) {
        if (guardedGlobal)
            guardedGlobal->isProcessing.set(false);
        if (done)
            done(deleted);
    };
    // The page that asked for the delete is the one in front now. Only that page is closed: if the user has left
    // it while the request ran, going back would close the list screen under it instead.
    AppContext *context = controller->appContext();
    QPointer<toolkit::RouteStack> routes(context ? context->routes.data() : nullptr);
    // A route id of 0 means no page is to be closed, as for a list screen or when there is no
    // route stack.
    const toolkit::RouteStack::RouteId formRoute = routes && fromFormPage ? routes->currentRoute() : 0;
    BasicApiProvider(controller->apiEnvironment())
        .jsonApi(
            QStringLiteral("common/updateOne"), HttpMethod::Put, body, true, controller,
            [guardedGlobal, controller, tab, finish, routes, formRoute](const ApiReply &reply) {
                // The page closes only if it is still the current route.
                if (routes && formRoute != 0 && routes->currentRoute() == formRoute)
                    routes->back();
                if (guardedGlobal)
                    guardedGlobal->showToast(reply.message(), toolkit::MessageKind::Success);
                // The tab is reset and refetched before done(true) runs.
                common_utils::resetThenFetchNewData(controller, tab, QStringLiteral("Server"));
                finish(true);
            },
            [finish](const ApiFailure &) { finish(false); });
}

} // namespace

void commonDeleteFormData(GlobalController *global, ModuleController *controller, int tab,
                          std::function<void(bool deleted)> done)
{
    softDeleteRecord(global, controller, tab, std::move(done), true);
}

void commonDeleteListedRecord(GlobalController *global, ModuleController *controller, int tab,
                              std::function<void(bool deleted)> done)
{
    softDeleteRecord(global, controller, tab, std::move(done), false);
}

void searchTypeaHead(ApiEnvironment *environment, const QString &textId, const QString &useModel,
                     const nlohmann::ordered_json &useWhere, QObject *receiver,
                     std::function<void(QStringList)> onResult, std::function<void(QString)> onFailure)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["textId"] = textId.toStdString();
    body["useModel"] = useModel.toStdString();
    body["useWhere"] = useWhere;
    body["useMessage"] = "Type Data";
    BasicApiProvider(environment)
        .jsonApi(
            QStringLiteral("common/typeData"), HttpMethod::Post, body, true, receiver,
            [onResult, onFailure](const ApiReply &reply) {
                const nlohmann::ordered_json &envelope = reply.envelope();
                // A reply without a "data" array goes to onFailure instead of giving an empty
                // list.
                if (!envelope.is_object() || !envelope.contains("data") || !envelope["data"].is_array()) {
                    if (onFailure)
                        onFailure(QStringLiteral("Type data reply holds no list"));
                    return;
                }
                QStringList suggestions;
                for (const auto &element : envelope["data"])
                    suggestions.append(jsonText(element));
                if (onResult)
                    onResult(std::move(suggestions));
            },
            [onFailure](const ApiFailure &failure) {
                if (onFailure)
                    onFailure(failure.message.isEmpty() ? failure.description : failure.message);
            });
}

void serverImageUpload(GlobalController *global, ApiEnvironment *environment, const QString &folder,
                       const QByteArray &bytes, QObject *receiver, std::function<void(QString)> onStored,
                       std::function<void(QString)> onFailure)
{
    QPointer<GlobalController> guardedGlobal(global);
    // Progress is reset to 0 before each upload so that a bar does not start from the last
    // upload's value.
    if (global)
        global->uploadProgress.set(0);
    QPointer<ApiEnvironment> guardedEnvironment(environment);
    BasicApiProvider(environment)
        .formApi(
            QStringLiteral("common/media/") + folder, bytes,
            [guardedGlobal](double percent) {
                if (guardedGlobal)
                    guardedGlobal->uploadProgress.set(percent);
            },
            receiver,
            [onStored, onFailure, guardedEnvironment](const ApiReply &reply) {
                const std::optional<QString> fileName = storedFileName(reply.envelope());
                if (!fileName) {
                    // A success status without a file name stored nothing that a record could point to: storing
                    // the text "null" would send a broken picture with the next save.
                    if (guardedEnvironment)
                        guardedEnvironment->showError(QString::fromUtf16(uploadWithoutFileName));
                    if (onFailure)
                        onFailure(QStringLiteral("upload reply without a stored file name"));
                    return;
                }
                if (onStored)
                    onStored(*fileName);
            },
            [onFailure](const ApiFailure &failure) {
                if (onFailure)
                    onFailure(failure.message.isEmpty() ? failure.description : failure.message);
            });
}

} // namespace api_utils

namespace dynamic_utils {

QString createSku(toolkit::RandomSource &random, const toolkit::Clock &clock)
{
    // The random part is at least 1000, and the millisecond count follows with no separator, so
    // 1042 and a clock value 5000 give "10425000".
    const quint32 number = 1000 + random.bounded(100000);
    return QString::number(number) + QString::number(clock.nowMs());
}

} // namespace dynamic_utils
