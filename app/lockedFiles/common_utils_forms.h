#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

#include "dataModels/payment_methods.h"
#include "dataModels/single_type.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/values/module_kinds.h"
#include "lockedFiles/values/searchable_drop_down.h"
#include "toolkit/rx.h"

class ApiEnvironment;
class GlobalController;
struct AppContext;
class ModuleController;

namespace toolkit {
class Clock;
class FilePicker;
class RandomSource;
class UrlLauncher;
} // namespace toolkit

// The helpers module controllers call for their forms, drop-downs, uploads and links. They work on any module
// controller through the members of ModuleController and on the shared values of the GlobalController; all run
// on the UI thread, and whatever answers later (server, picker, timer) is dropped once the controller it belongs to
// is gone.
namespace common_utils {

// Save-button states.
inline constexpr const char16_t *buttonIdle = u"idle";
inline constexpr const char16_t *buttonLoading = u"loading";
inline constexpr const char16_t *buttonSuccess = u"success";
inline constexpr const char16_t *buttonFail = u"fail";
// How long a failed save shows "fail" before the button is usable again.
inline constexpr int failedButtonMs = 2000;

// Image slots of a form and the media folders.
inline constexpr const char16_t *firstImageSlot = u"firstImage";
inline constexpr const char16_t *secondImageSlot = u"secondImage";
inline constexpr const char16_t *profilePictureFolder = u"profilePicture";
inline constexpr const char16_t *documentsFolder = u"documents";
// Pictures of this size or larger are refused (the media server's limit).
inline constexpr qint64 maxUploadBytes = 3'000'000;

// ---- forms

// Opens the add ("NEW") or edit ("EDIT") form of the tab in front: formEditReference back to "0", then the
// controller's myFormTab1/2/3 for selectedTab 0/1/2 with the mode and the reference. The module's form sets
// formEditReference to the record's id when it opens for editing.
void prepareInputForm(ModuleController *controller, FormMode formMode, const QString &editReference = {});

// Sets GlobalController::buttonState to the stage named "loading", "success", "fail" or "idle"; any other text
// changes nothing.
void prepareButtonState(GlobalController *global, const QString &state);

// The error path of every save: for the label "Save" the button shows "fail" and goes back to "idle" 2 s after the
// latest failure (on the global controller's clock), unless another state was set meanwhile (a new request's
// "loading", say), which stays; other labels change nothing.
void apiFailButtonWork(GlobalController *global, const QString &label);

// ---- searchable drop-downs

// The entry's searchValue contains the lower-cased query.
bool searchFilter(const SearchableDropDown &entry, const QString &query);
// Equal ids; an absent entry equals only another absent one.
bool searchCompare(const std::optional<SearchableDropDown> &a, const std::optional<SearchableDropDown> &b);
// What the closed drop-down shows: the chosen entry's mainValue, nothing without one.
QString searchDropText(const std::optional<SearchableDropDown> &entry);
// For drop-downs over plain texts: the lower-cased value contains the lower-cased query; equal texts.
bool searchFilterBasic(const QString &value, const QString &query);
bool searchCompareBasic(const QString &a, const QString &b);

// Drop-down entries of the master lists, in list order: id the record's "_id", searchValue the lower-cased name,
// mainValue the name, no sub-text.
QList<SearchableDropDown> singleValueOptions(const QList<SingleValue> &values);
QList<SearchableDropDown> paymentMethodOptions(const QList<PaymentMethods> &methods);
// The "All" choice a filter drop-down puts first (id "").
SearchableDropDown allOption();

// ---- uploads

// False, with the warning toast "File Size Not Allowed", for a size of 3,000,000 bytes or more.
bool isFileSizeAcceptable(GlobalController *global, qint64 size);

// Picks one picture from the gallery and uploads it into the slot (see uploadImage).
void prepareUploader(GlobalController *global, ModuleController *controller, const QString &slot, const QString &folder,
                     std::function<void()> done = {});

// Picks one picture with `source`, scaled to at most 450 pixels wide for "profilePicture" and 800 otherwise.
// Nothing picked: warning "No Image Selected". Otherwise isFileUploading is set while the picture is checked
// (isFileSizeAcceptable) and uploaded to the folder; on success the stored file name goes into firstImageName or
// secondImageName by the slot and isFileSelected is set. A refused or failed upload stores nothing. `done` (may be
// empty) runs at the end, only while the controller lives.
void uploadImage(GlobalController *global, ModuleController *controller, const QString &slot,
                 toolkit::FilePicker *source, const QString &folder, std::function<void()> done = {});

// Empties the slot's file name and clears isFileSelected and isFileUploading.
void removeImage(ModuleController *controller, const QString &slot);

// The media URL of a stored file: the media base, the tenant, "/", the folder, "/", the file name. A folder or file
// name that could lead elsewhere on the server (empty, ".", "..", or holding "/", "\" or a control character) and
// an empty tenant give no URL (empty text), so a name sent by the server or stored in a record can only name a
// file of that tenant's folder.
QString mediaPath(const QUrl &mediaBase, const QString &tenant, const QString &folder, const QString &fileName);
// Where stored files are shown from, as the caller was handed it: the media base of `environment` (the REST settings
// of the build when null) and the tenant, the "newDbName" of the sign-in token stored in `context` (no context or no
// token: no tenant, so no URL).
struct MediaSource {
    const AppContext *context = nullptr;
    const ApiEnvironment *environment = nullptr;
};
// mediaPath with the source's media base and tenant.
QString prepareMediaPath(const MediaSource &source, const QString &folder, const QString &fileName);

// ---- links, logo

// Opens the URI with the default browser; the failure text "Could not launch " followed by the URI when the
// platform cannot open it (the callers show nothing).
std::optional<QString> launchInBrowser(toolkit::UrlLauncher *launcher, const QString &uri);
// The "tel:" link of a number.
QUrl phoneUrl(const QString &number);

// The logo asset by the theme preference: "assets/images/logoDark.png" when isDarkMode is true, else
// "assets/images/logo.png".
QString splashImage(const AppContext *context);

} // namespace common_utils

namespace api_utils {

// Soft delete of the record the open form edits (formEditReference): only when the delete right is granted (a
// refused right shows "Limited Access!" and sends nothing). Sets isProcessing, PUTs to "common/updateOne" the tab's
// last request body with useData {"status": 0}, useUpdateWhere, skipMiddleWare true and isDelete true; on success
// closes the form page (the page in front when the delete was asked for, if it still is), shows the reply's message as
// a success toast and starts the tab over with the reason "Server". A failure has been shown by the REST client.
// isProcessing is cleared in every case, then `done` (may be empty) gets whether the record was deleted.
void commonDeleteFormData(GlobalController *global, ModuleController *controller, int tab,
                          std::function<void(bool deleted)> done = {});
// The same soft delete asked from a list row (a card's "Delete"), where no form page is open: it closes no page, so
// the screen under the row stays whatever is in front when the reply comes.
void commonDeleteListedRecord(GlobalController *global, ModuleController *controller, int tab,
                              std::function<void(bool deleted)> done = {});

// Suggestions of a type-ahead field: POSTs {"textId", "useModel", "useWhere", "useMessage": "Type Data"} with the
// token to "common/typeData" and gives each element of the reply's "data" as text, in server order (texts as they
// are, other values as JSON). The filter is the caller's, built with common_utils::regexFilter. A failure (shown by the
// REST client; without an environment the request fails as not configured) or a reply without a list gives its text
// to onFailure (may be empty). Nothing runs once the receiver is gone.
void searchTypeaHead(ApiEnvironment *environment, const QString &textId, const QString &useModel,
                     const nlohmann::ordered_json &useWhere, QObject *receiver,
                     std::function<void(QStringList)> onResult, std::function<void(QString)> onFailure = {});

// Shown when the server accepted an upload but named no stored file.
inline constexpr const char16_t *uploadWithoutFileName = u"Upload Failed: the server did not name the stored file.";

// Uploads picture bytes to "common/media/" followed by the folder: uploadProgress goes to 0 and then follows the
// upload in percent. Gives the stored file name (the reply's "data", a text that is not blank) or the failure's
// text. A reply without such a name is a failed upload, shown as an error toast like the REST client's failures.
// Nothing runs once the receiver is gone.
void serverImageUpload(GlobalController *global, ApiEnvironment *environment, const QString &folder,
                       const QByteArray &bytes, QObject *receiver, std::function<void(QString)> onStored,
                       std::function<void(QString)> onFailure = {});

} // namespace api_utils

namespace dynamic_utils {

// A new SKU: 1000 plus a random number below 100000, followed directly by the current time in milliseconds since
// 1970 ("52341" + "1702031234567").
QString createSku(toolkit::RandomSource &random, const toolkit::Clock &clock);

} // namespace dynamic_utils
