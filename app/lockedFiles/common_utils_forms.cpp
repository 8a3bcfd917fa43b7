#include "lockedFiles/common_utils_forms.h"

#include <QApplication>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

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
#include "toolkit/image_encoding.h"
#include "toolkit/random_source.h"
#include "toolkit/url_launcher.h"
#include "toolkit/when_finished.h"
#include "toolkit/widgets/form_scope.h"

namespace {

constexpr int kProfilePictureWidth = 450;
constexpr int kOtherPictureWidth = 800;

QString text(const char16_t *literal)
{
    return QString::fromUtf16(literal);
}

void warn(GlobalController *global, const QString &message)
{
    if (global)
        global->showToast(message, toolkit::MessageKind::Warning);
}

// Takes the keyboard focus away from the focused field, so an editor that commits on focus loss has done so.
void dropFocus()
{
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
}

// A path component that names exactly one entry of a folder.
bool isPlainComponent(const QString &component)
{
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
    return QString::fromLatin1(QUrl::toPercentEncoding(component));
}

// The file name in an upload reply: its "data" when that is a text that is not blank.
std::optional<QString> storedFileName(const nlohmann::ordered_json &envelope)
{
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
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

SearchableDropDown fromDropDownEntry(const toolkit::DropDownEntry &entry)
{
    return {entry.id, entry.searchValue, entry.mainValue, entry.subText};
}

std::optional<SearchableDropDown> fromDropDownEntry(const std::optional<toolkit::DropDownEntry> &entry)
{
    if (!entry)
        return std::nullopt;
    return fromDropDownEntry(*entry);
}

} // namespace

namespace common_utils {

void prepareInputForm(ModuleController *controller, FormMode formMode, const QString &editReference)
{
    if (!controller)
        return;
    controller->formEditReference.set(QStringLiteral("0"));
    const int tab = controller->selectedTab.value();
    if (ModuleController::isTabIndex(tab))
        controller->myFormTab(tab, formMode, editReference);
}

bool innerPageValidation(GlobalController *global, ModuleController *controller)
{
    if (!global || !controller)
        return false;
    dropFocus();
    if (!toolkit::validateForm(toolkit::formForKey(global->sharedFormKey)))
        return false;
    global->isProcessing.set(true);
    if (controller->selectedTab.value() == 0)
        controller->saveFormData1();
    else
        controller->saveFormData2();
    return true;
}

bool outerPageValidation(QWidget *form, ModuleController *controller)
{
    if (!controller)
        return false;
    dropFocus();
    if (!toolkit::validateForm(form))
        return false;
    controller->saveFormData();
    return true;
}

QVariantMap sharedFormValues(const GlobalController *global)
{
    return global ? toolkit::formValues(toolkit::formForKey(global->sharedFormKey)) : QVariantMap();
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
    if (!global || label != u"Save")
        return;
    prepareButtonState(global, text(buttonFail));
    toolkit::Clock *clock = global->services().clock;
    if (!clock)
        return;
    // Each failure shows its full time, and the return to idle only ends the failure: a request started meanwhile
    // (loading) or its outcome keeps its state, so the button cannot take presses in the middle of it.
    clock->cancel(global->failedButtonReset);
    global->failedButtonReset = clock->singleShot(failedButtonMs, global, [global] {
        global->failedButtonReset = 0;
        if (global->buttonState.value() == ButtonState::Fail)
            prepareButtonState(global, text(buttonIdle));
    });
}

bool searchFilter(const SearchableDropDown &entry, const QString &query)
{
    return entry.searchValue.contains(query.toLower());
}

bool searchCompare(const std::optional<SearchableDropDown> &a, const std::optional<SearchableDropDown> &b)
{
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
    return {QString(), QStringLiteral("all"), QStringLiteral("All"), QString()};
}

toolkit::DropDownEntry toDropDownEntry(const SearchableDropDown &entry)
{
    return {entry.id, entry.searchValue, entry.mainValue, entry.subText};
}

QList<toolkit::DropDownEntry> toDropDownEntries(const QList<SearchableDropDown> &entries)
{
    QList<toolkit::DropDownEntry> converted;
    converted.reserve(entries.size());
    for (const SearchableDropDown &entry : entries)
        converted.append(toDropDownEntry(entry));
    return converted;
}

QList<toolkit::DropDownEntry> valueEntries(const QList<SingleValue> &values, bool withAll)
{
    QList<SearchableDropDown> options;
    if (withAll)
        options << allOption();
    options << singleValueOptions(values);
    return toDropDownEntries(options);
}

void useEntryCallbacks(toolkit::SearchableDropDownField *field, const QList<SearchableDropDown> &entries)
{
    if (!field)
        return;
    field->setFilter([](const toolkit::DropDownEntry &entry, const QString &query) {
        return searchFilter(fromDropDownEntry(entry), query);
    });
    field->setCompare(
        [](const std::optional<toolkit::DropDownEntry> &a, const std::optional<toolkit::DropDownEntry> &b) {
            return searchCompare(fromDropDownEntry(a), fromDropDownEntry(b));
        });
    field->setEntries(toDropDownEntries(entries));
}

void useBasicCallbacks(toolkit::SearchableDropDownField *field, const QStringList &values)
{
    if (!field)
        return;
    field->setFilter([](const toolkit::DropDownEntry &entry, const QString &query) {
        return searchFilterBasic(entry.mainValue, query);
    });
    field->setCompare(
        [](const std::optional<toolkit::DropDownEntry> &a, const std::optional<toolkit::DropDownEntry> &b) {
            if (!a || !b)
                return !a && !b;
            return searchCompareBasic(a->mainValue, b->mainValue);
        });
    QList<toolkit::DropDownEntry> entries;
    entries.reserve(values.size());
    for (const QString &value : values)
        entries.append({value, value.toLower(), value, {}});
    field->setEntries(std::move(entries));
}

bool isFileSizeAcceptable(GlobalController *global, qint64 size)
{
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
    if (!global || !controller || !source) {
        if (done)
            done();
        return;
    }
    toolkit::PickRequest request;
    request.title = QStringLiteral("Select Image");
    request.nameFilter = toolkit::FilePicker::imageNameFilter();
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
                     if (!guardedGlobal) {
                         finish();
                         return;
                     }
                     if (files.isEmpty()) {
                         warn(guardedGlobal, QStringLiteral("No Image Selected"));
                         if (done)
                             done();
                         return;
                     }
                     controller->isFileUploading.set(true);
                     const QByteArray bytes = files.constFirst().bytes;
                     if (!isFileSizeAcceptable(guardedGlobal, bytes.size())) {
                         finish();
                         return;
                     }
                     api_utils::serverImageUpload(
                         guardedGlobal, controller->apiEnvironment(), folder, bytes, controller,
                         [controller, slot, finish](const QString &fileName) {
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
    controller->isFileSelected.set(false);
    controller->isFileUploading.set(false);
}

QString mediaPath(const QUrl &mediaBase, const QString &tenant, const QString &folder, const QString &fileName)
{
    if (!mediaBase.isValid() || mediaBase.isEmpty() || !isPlainComponent(tenant) || !isPlainComponent(folder) ||
        !isPlainComponent(fileName))
        return {};
    QString base = mediaBase.toString(QUrl::FullyEncoded);
    if (!base.endsWith(u'/'))
        base.append(u'/');
    return base + urlComponent(tenant) + u'/' + urlComponent(folder) + u'/' + urlComponent(fileName);
}

QString prepareMediaPath(const QString &folder, const QString &fileName)
{
    const ApiEnvironment *environment = ApiEnvironment::current();
    const QUrl base = environment ? environment->settings().mediaBase : ApiSettings::fromEnvironment().mediaBase;
    const std::optional<QJsonObject> payload = decodeToken(AppContext::current());
    const QString tenant = payload ? payload->value(QStringLiteral("newDbName")).toString() : QString();
    return mediaPath(base, tenant, folder, fileName);
}

std::optional<QString> launchInBrowser(toolkit::UrlLauncher *launcher, const QString &uri)
{
    const QUrl url(uri);
    if (!launcher || !url.isValid() || !launcher->openUrl(url))
        return QStringLiteral("Could not launch ") + uri;
    return std::nullopt;
}

QUrl phoneUrl(const QString &number)
{
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(number);
    return url;
}

void makePhoneCall(toolkit::UrlLauncher *launcher, const QString &number)
{
    if (launcher)
        launcher->openUrl(phoneUrl(number));
}

QString splashImage(const AppContext *context)
{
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
    if (!global || !controller || !ModuleController::isTabIndex(tab) || !global->isDeleteAllowed()) {
        if (done)
            done(false);
        return;
    }
    global->isProcessing.set(true);
    const nlohmann::ordered_json body =
        record_requests::softDeleteBody(*controller->tab(tab).fetchBody, controller->formEditReference.value());

    QPointer<GlobalController> guardedGlobal(global);
    auto finish = [guardedGlobal, done](bool deleted) {
        if (guardedGlobal)
            guardedGlobal->isProcessing.set(false);
        if (done)
            done(deleted);
    };
    // The page that asked for the delete is the one in front now. Only that page is closed: if the user has left
    // it while the request ran, going back would close the list screen under it instead.
    AppContext *context = AppContext::current();
    QPointer<toolkit::Navigator> navigator(context ? context->navigator.data() : nullptr);
    const toolkit::Navigator::RouteId formRoute = navigator && fromFormPage ? navigator->currentRoute() : 0;
    BasicApiProvider(controller->apiEnvironment())
        .jsonApi(
            QStringLiteral("common/updateOne"), HttpMethod::Put, body, true, controller,
            [guardedGlobal, controller, tab, finish, navigator, formRoute](const ApiReply &reply) {
                if (navigator && formRoute != 0 && navigator->currentRoute() == formRoute)
                    navigator->back();
                if (guardedGlobal)
                    guardedGlobal->showToast(reply.message(), toolkit::MessageKind::Success);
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
    BasicApiProvider(environment ? environment : ApiEnvironment::current())
        .jsonApi(
            QStringLiteral("common/typeData"), HttpMethod::Post, body, true, receiver,
            [onResult, onFailure](const ApiReply &reply) {
                const nlohmann::ordered_json &envelope = reply.envelope();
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

toolkit::TypeAheadField::Source typeAheadSource(ApiEnvironment *environment, const QString &textId,
                                                const QString &useModel,
                                                std::function<nlohmann::ordered_json(const QString &typed)> where,
                                                QObject *receiver)
{
    // Without an environment the current one at the time of each question is used.
    const bool useCurrent = environment == nullptr;
    QPointer<ApiEnvironment> guardedEnvironment(environment);
    QPointer<QObject> guardedReceiver(receiver);
    return [useCurrent, guardedEnvironment, textId, useModel, where = std::move(where),
            guardedReceiver](const QString &typed, toolkit::TypeAheadField::Reply reply) {
        ApiEnvironment *environment = useCurrent ? ApiEnvironment::current() : guardedEnvironment.data();
        if (!guardedReceiver || !where || !environment)
            return;
        searchTypeaHead(environment, textId, useModel, where(typed), guardedReceiver, reply,
                        [reply](const QString &) { reply({}); });
    };
}

void serverImageUpload(GlobalController *global, ApiEnvironment *environment, const QString &folder,
                       const QByteArray &bytes, QObject *receiver, std::function<void(QString)> onStored,
                       std::function<void(QString)> onFailure)
{
    QPointer<GlobalController> guardedGlobal(global);
    if (global)
        global->uploadProgress.set(0);
    ApiEnvironment *used = environment ? environment : ApiEnvironment::current();
    QPointer<ApiEnvironment> guardedEnvironment(used);
    BasicApiProvider(used).formApi(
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

namespace {

// One picked file after another; the run holds the files still to go.
struct MultiUploadRun {
    QPointer<GlobalController> global;
    ModuleController *controller;
    toolkit::RxList<QString> *proofMedia;
    QList<toolkit::PickedFile> files;
    std::function<void()> done;
};

void uploadNext(std::shared_ptr<MultiUploadRun> run)
{
    ModuleController *controller = run->controller;
    if (run->files.isEmpty() || !run->global) {
        if (run->done)
            run->done();
        return;
    }
    QByteArray original = run->files.takeFirst().bytes;
    // Re-encoding a large picture takes long enough to freeze the screen; it runs off the UI thread.
    toolkit::whenFinished(toolkit::reencodeJpegAsync(std::move(original)), controller,
                          [run](std::optional<toolkit::ImageResult> encoded) {
                              if (!run->global || !encoded || !encoded->ok ||
                                  !common_utils::isFileSizeAcceptable(run->global, encoded->bytes.size())) {
                                  if (run->done)
                                      run->done();
                                  return;
                              }
                              api_utils::serverImageUpload(
                                  run->global, run->controller->apiEnvironment(), text(common_utils::documentsFolder),
                                  encoded->bytes, run->controller,
                                  [run](const QString &fileName) {
                                      run->proofMedia->append(fileName);
                                      uploadNext(run);
                                  },
                                  [run](const QString &) {
                                      if (run->done)
                                          run->done();
                                  });
                          });
}

} // namespace

void uploadMultipleFile(GlobalController *global, ModuleController *controller, toolkit::RxList<QString> *proofMedia,
                        std::function<void()> done)
{
    toolkit::FilePicker *picker = global ? global->services().filePicker : nullptr;
    if (!global || !controller || !proofMedia || !picker) {
        if (done)
            done();
        return;
    }
    toolkit::PickRequest request;
    request.title = QStringLiteral("Select Images");
    request.nameFilter = toolkit::FilePicker::imageNameFilter();
    request.multiple = true;
    QPointer<GlobalController> guardedGlobal(global);
    picker->pick(request, controller, [guardedGlobal, controller, proofMedia, done](QList<toolkit::PickedFile> files) {
        if (files.isEmpty()) {
            warn(guardedGlobal, QStringLiteral("No Media Selected"));
            if (done)
                done();
            return;
        }
        uploadNext(std::make_shared<MultiUploadRun>(
            MultiUploadRun{guardedGlobal, controller, proofMedia, std::move(files), done}));
    });
}

QString createSku(toolkit::RandomSource &random, const toolkit::Clock &clock)
{
    const quint32 number = 1000 + random.bounded(100000);
    return QString::number(number) + QString::number(clock.nowMs());
}

} // namespace dynamic_utils
