#pragma once

#include "dataModels/business_info.h"
#include "dataModels/payment_methods.h"
#include "dataModels/product_type.h"
#include "dataModels/single_staff_info.h"
#include "dataModels/single_type.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/values/button_state.h"
#include "lockedFiles/values/searchable_drop_down.h"
#include "toolkit/clock.h"
#include "toolkit/connectivity.h"
#include "toolkit/controller.h"
#include "toolkit/message_kind.h"
#include "toolkit/rx.h"
#include "toolkit/services.h"

#include <QList>
#include <QMetaObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

// What the global controller shows. The composition root implements it with the toast host, the connection
// banner, the update screen and the release-note dialog.
class GlobalUi {
public:
    virtual ~GlobalUi() = default;
    // A toast of that kind.
    virtual void showToast(const QString &message, toolkit::MessageKind kind) = 0;
    // "You are Connected to " followed by the kind ("Bluetooth", "Wifi", "Ethernet", "Mobile Data").
    virtual void showConnectedBanner(const QString &kind) = 0;
    // "No Network Connectivity!" with the action "Retry", which calls GlobalController::checkMyConnect.
    virtual void showOfflineBanner() = 0;
    // Hides the banner on screen, if any.
    virtual void hideBanner() = 0;
    // A snack bar at the top with a title and a message.
    virtual void showSnackBar(const QString &title, const QString &message, int durationMs) = 0;
    // Replaces the page in front by the update screen.
    virtual void showUpdateScreen() = 0;
    // The release-note dialog; its "Okay" calls GlobalController::acknowledgeReleaseNote.
    virtual void showReleaseNote(const QString &softVersion, const QString &softMessage) = 0;
};

// Everything the global controller needs from outside, handed in by the composition root.
struct GlobalControllerSeams {
    // Clock, connectivity, package version, Downloads saver and random source. Must outlive the controller.
    toolkit::Services services;
    // The REST environment; null: requests fail as not configured.
    ApiEnvironment *api = nullptr;
    // The stored sign-in "token" of varnellDataBox ("" when none).
    std::function<QString()> storedToken;
    // Not owned; must outlive the controller. Without it nothing is shown.
    GlobalUi *ui = nullptr;
    // DashboardController::prepareMenu: builds the menu from staffInfo's page controls.
    std::function<void()> prepareMenu;
};

// The master lists every form offers (product types, colours, brands, finance companies, payment methods), which the
// global controller holds and fetchRecords loads in one request.
namespace global_lists {

// The body of that "common/getMultipleAll": one query per list.
nlohmann::ordered_json request();
// Whether one of the lists holds records of `model` ("SingleValue", "ProductType", "PaymentMethod"): a screen
// saving records of another kind has nothing of theirs to reload.
bool holdRecordsOf(const QString &model);

} // namespace global_lists

// The application-wide state: the signed-in staff member and his rights, the business profile, the version check,
// the master lists, the connectivity and the values every screen shares. Lives for the whole run, on the UI thread.
//
// Loads: with a usable token the staff member, then the business profile, then the version check, then the menu
// and the master lists; without one only the version check. Failures are shown by the REST client and otherwise
// dropped. A staff record that cannot be loaded leaves staffLoadState at Failed (staffInfo empty, no menu built),
// which screens show with a retry that calls fetchInitData(). isRecordsLoading ends with every load of the
// profile or the master lists, however it ended; recordsLoadState says whether something failed (the home page then
// offers a retry that calls retryRecords()).
class GlobalController : public toolkit::Controller {
    Q_OBJECT
public:
    enum class LoadState { NotLoaded, Loading, Loaded, Failed };
    Q_ENUM(LoadState)

    struct Notice {
        QString message;
        friend bool operator==(const Notice &, const Notice &) = default;
    };
    struct PackageInfo {
        QString version;
    };

    static constexpr int connectivityStartDelayMs = 5000;
    static constexpr int offlineBannerDelayMs = 5000;
    static constexpr int forcedUpdateDelayMs = 10000;
    static constexpr int releaseNoteDelayMs = 6000;
    static constexpr int snackBarMs = 3000;

    explicit GlobalController(GlobalControllerSeams seams, QObject *parent = nullptr);
    ~GlobalController() override;

    int connectionEvents = 0;
    toolkit::Rx<int> connectionStatus{1};
    toolkit::Rx<bool> isProcessing{true};
    toolkit::Rx<double> uploadProgress{0};
    // The one shared save-button state drawn by every RmButton bound to it.
    toolkit::Rx<ButtonState> buttonState{ButtonState::Idle};
    // The pending return of a failed save button to idle (common_utils::apiFailButtonWork); 0 when none.
    toolkit::Clock::TimerId failedButtonReset = 0;
    // Identifies the shared form; renewed each time the form page or the cart page opens.
    quint64 sharedFormKey = 1;
    toolkit::Rx<QString> newPassword;
    toolkit::Rx<bool> isUserLoading{true};
    // Set while the business profile (with the version check) or the master lists load, and at start until the first
    // such load; cleared when the last running one ends, whatever its outcome.
    toolkit::Rx<bool> isRecordsLoading{true};
    // Failed while the last load of the business profile and version check, or of the master lists, failed (an
    // unreadable record or version reply counts as a failure); Loaded once both have succeeded.
    toolkit::Rx<LoadState> recordsLoadState{LoadState::NotLoaded};
    toolkit::Rx<bool> isFetchingUser{false};
    toolkit::RxList<Notice> notices;
    toolkit::Rx<bool> hideSignUp{false};
    PackageInfo packageInfo;
    // The last reply of "common/getSoftwareVersion", whole.
    nlohmann::ordered_json softwareVersionData;
    // Empty until the staff record has loaded; see staffLoadState.
    std::optional<SingleStaffInfo> staffInfo;
    toolkit::Rx<LoadState> staffLoadState{LoadState::NotLoaded};
    // Empty until the business profile has loaded.
    std::optional<BusinessInfo> businessInfo;
    toolkit::Rx<qint64> whatsAppBalance{0};
    toolkit::Rx<bool> whatsAppOnSale{false};
    QList<ProductType> productTypes;
    toolkit::RxList<SearchableDropDown> productTypeOptions;
    QList<ProductType> preOwnedTypes;
    QList<SingleValue> colorValues;
    QList<SingleValue> brandValues;
    QList<SingleValue> financeValues;
    QList<PaymentMethods> paymentMethodList;

    // Reloads the whole state (see the class comment). `done` (may be empty) runs when the load has ended, however.
    void fetchInitData(std::function<void()> done = {});
    // The staff member, then fetchBackgroundRecords. `done` gets whether the staff record loaded.
    void fetchUserData(std::function<void(bool)> done = {});
    // The business profile, then checkMyVersion.
    void fetchBackgroundRecords(std::function<void()> done = {});
    // The master lists from one "common/getMultipleAll".
    void fetchRecords(std::function<void()> done = {});
    // The business profile with the version check, then the master lists: the retry of a failed load of them.
    void retryRecords(std::function<void()> done = {});
    // The software version; `done` gets false when the check failed.
    void checkMyVersion(std::function<void(bool)> done = {});
    // "Retry" of the offline banner: the current connection, when the platform can tell.
    void checkMyConnect();
    // The release-note dialog's "Okay".
    void acknowledgeReleaseNote();

    // The signed-in staff member's action rights. A refused right shows the warning "Limited Access!". Nothing is
    // allowed while the staff record is not loaded.
    bool isAddAllowed();
    bool isEditAllowed();
    bool isDeleteAllowed();

    // The signed-in staff member's "_id" from the stored token; nothing when there is no token or it cannot be
    // decoded, which counts as signed out.
    std::optional<QString> signedInStaffId() const;
    bool isSignedIn() const { return signedInStaffId().has_value(); }

    void renewSharedFormKey() { ++sharedFormKey; }
    // A save of the form bound to `formKey` (sharedFormKey, or a billing panel's key) was refused before anything was
    // sent: the form's page puts the keyboard focus on the field filed under `field`, or back where it was before the
    // save when `field` is empty.
    void refuseSave(quint64 formKey, const QString &field) { emit saveRefused(formKey, field); }
    void showToast(const QString &message, toolkit::MessageKind kind = toolkit::MessageKind::Success) const;
    // A snack bar at the top: `title` in bold over `message` (may be empty: a notice of one line, "SKU Copied").
    void showSnackBar(const QString &title, const QString &message = {}, int durationMs = snackBarMs) const;
    const toolkit::Services &services() const { return m_seams.services; }
    ApiEnvironment *apiEnvironment() const;

signals:
    // See refuseSave().
    void saveRefused(quint64 formKey, const QString &field);

protected:
    void onInit() override;
    void onReady() override;
    void onClose() override;

private:
    bool isAllowed(const char *key);
    void beginRecordsLoad();
    void endRecordsLoad();
    void followConnectivity();
    void handleConnectivity(toolkit::Connectivity::Kind kind);
    void applyVersion(const nlohmann::ordered_json &data);
    void post(const QString &path, const nlohmann::ordered_json &body, bool withToken, ApiReplyHandler onReply,
              ApiFailureHandler onFailure);

    GlobalControllerSeams m_seams;
    QMetaObject::Connection m_connectivitySubscription;
    toolkit::Clock::TimerId m_connectivityStart = 0;
    toolkit::Clock::TimerId m_offlineBanner = 0;
    // Loads of the profile or the master lists running now; the last one to end clears isRecordsLoading.
    int m_recordLoads = 0;
    bool m_profileFailed = false;
    bool m_listsFailed = false;
};

// The "_id" in the payload of a sign-in token (common_utils::decodeTokenText); nothing when the text is not such a
// token or the payload has no text "_id".
std::optional<QString> staffIdFromToken(const QString &token);
