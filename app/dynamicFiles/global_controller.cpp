/*
 * Holds the application-wide state and loads it in a chain: the signed-in staff member first, then
 * the business profile with the version check, then the master lists in one batched request.
 * Overlapping record loads are counted, so the records flags settle only when the last load ends.
 * The UI, clock, connectivity, package info and API are reached only through the injected seams; a
 * null seam is skipped. Connectivity is followed from a delayed start after onReady(), and
 * onClose() disconnects it and cancels the pending timers. The add/edit/delete checks read the
 * staff member's activity controls and show a warning toast when they refuse.
 */
#include "dynamicFiles/global_controller.h"

#include "dataModels/core/record_codec.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/values/sign_in_token.h"

#include <QDebug>
#include <QStringList>

#include <exception>
#include <utility>

namespace {

// Warning text shown whenever isAllowed() refuses.
const QString limitedAccess = QStringLiteral("Limited Access!");

// Empty when the key is missing or its value is not a string, so callers treat a malformed field
// like an absent one.
QString textOf(const nlohmann::ordered_json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

std::optional<QString> staffIdFromToken(const QString &token)
{
    return common_utils::tokenStaffId(token);
}

GlobalController::GlobalController(GlobalControllerSeams seams, QObject *parent)
    : toolkit::Controller(parent)
    , m_seams(std::move(seams))
{}

GlobalController::~GlobalController() = default;

ApiEnvironment *GlobalController::apiEnvironment() const
{
    return m_seams.api;
}

void GlobalController::onInit()
{
    fetchInitData();
}

void GlobalController::onReady()
{
    // Without a clock the delayed start is never scheduled, so connectivity is not followed at
    // all.
    if (!m_seams.services.clock)
        return;
    m_connectivityStart =
        m_seams.services.clock->singleShot(connectivityStartDelayMs, this, [this] { followConnectivity(); });
}

void GlobalController::onClose()
{
    // Dropping the subscription and both timers keeps the connectivity handler and a pending
    // offline banner from running against a closed controller.
    QObject::disconnect(m_connectivitySubscription);
    if (m_seams.services.clock) {
        m_seams.services.clock->cancel(m_connectivityStart);
        m_seams.services.clock->cancel(m_offlineBanner);
    }
}

std::optional<QString> GlobalController::signedInStaffId() const
{
    if (!m_seams.storedToken)
        return std::nullopt;
    return staffIdFromToken(m_seams.storedToken());
}

void GlobalController::showToast(const QString &message, toolkit::MessageKind kind) const
{
    if (m_seams.ui)
        m_seams.ui->showToast(message, kind);
}

void GlobalController::showSnackBar(const QString &title, const QString &message, int durationMs) const
{
    if (m_seams.ui)
        m_seams.ui->showSnackBar(title, message, durationMs);
}

void GlobalController::post(const QString &path, const nlohmann::ordered_json &body, bool withToken,
                            ApiReplyHandler onReply, ApiFailureHandler onFailure)
{
    BasicApiProvider(apiEnvironment())
        .jsonApi(path, HttpMethod::Post, body, withToken, this, std::move(onReply), std::move(onFailure));
}

void GlobalController::fetchInitData(std::function<void()> done)
{
    // Both loading flags go true at once. isFetchingUser only turns true inside fetchUserData(),
    // after a staff id has been found.
    isUserLoading.set(true);
    isRecordsLoading.set(true);
    isFetchingUser.set(false);
    auto finish = [done = std::move(done)] {
        if (done)
            done();
    };
    // Signed out: only the version check runs, and the loading flags set above are left as they
    // are.
    if (!isSignedIn()) {
        checkMyVersion([finish](bool) { finish(); });
        return;
    }
    fetchUserData([this, finish](bool staffLoaded) {
        // Without the staff member there is no menu to build and no right to answer: the screens show the failed
        // state with a retry instead.
        if (!staffLoaded) {
            // No profile or master list is loaded without him: nothing is loading any more.
            if (m_recordLoads == 0)
                isRecordsLoading.set(false);
            finish();
            return;
        }
        isUserLoading.set(false);
        if (m_seams.prepareMenu)
            m_seams.prepareMenu();
        fetchRecords(finish);
    });
}

void GlobalController::fetchUserData(std::function<void(bool)> done)
{
    auto finish = [done = std::move(done)](bool ok) {
        if (done)
            done(ok);
    };
    // The id comes from the stored token. No token, or a token without an id, ends at NotLoaded
    // and sends no request.
    const std::optional<QString> staffId = signedInStaffId();
    if (!staffId) {
        staffLoadState.set(LoadState::NotLoaded);
        finish(false);
        return;
    }
    isFetchingUser.set(true);
    staffLoadState.set(LoadState::Loading);
    nlohmann::ordered_json body;
    body["useModel"] = "AdminStaff";
    // Asks for the one AdminStaff record whose _id is the token's staff id; the request carries
    // the token.
    body["useWhere"] = {{"_id", staffId->toStdString()}};
    post(
        QStringLiteral("common/getOne"), body, true,
        [this, finish](const ApiReply &reply) {
            try {
                // A reply the parser cannot read throws. It is handled like a failed request:
                // staffInfo is emptied and the state is Failed.
                staffInfo = api_utils::apiSingleJsonHelper(single_staff_info::singleStaffInfoFromJson, reply);
            } catch (const std::exception &error) {
                qWarning().noquote() << "staff record unreadable:" << error.what();
                staffInfo.reset();
                isFetchingUser.set(false);
                staffLoadState.set(LoadState::Failed);
                finish(false);
                return;
            }
            isFetchingUser.set(false);
            staffLoadState.set(LoadState::Loaded);
            // The profile load's own outcome is not passed on: true here only means the staff
            // member loaded.
            fetchBackgroundRecords([finish] { finish(true); });
        },
        [this, finish](const ApiFailure &) {
            staffInfo.reset();
            isFetchingUser.set(false);
            staffLoadState.set(LoadState::Failed);
            finish(false);
        });
}

void GlobalController::fetchBackgroundRecords(std::function<void()> done)
{
    // Counted before the request, so the finish below balances it on every path: reply, unreadable
    // reply or failure.
    beginRecordsLoad();
    auto finish = [this, done = std::move(done)](bool ok) {
        // Kept apart from m_listsFailed, so endRecordsLoad() reports Failed when either load
        // failed.
        m_profileFailed = !ok;
        endRecordsLoad();
        if (done)
            done();
    };
    nlohmann::ordered_json body;
    body["useModel"] = "BusinessInfo";
    body["useWhere"] = {{"status", 1}};
    body["useMessage"] = "Business Info";
    post(
        QStringLiteral("common/getOne"), body, true,
        [this, finish](const ApiReply &reply) {
            try {
                businessInfo = api_utils::apiSingleJsonHelper(business_info::businessInfoFromJson, reply);
            } catch (const std::exception &error) {
                qWarning().noquote() << "business profile unreadable:" << error.what();
                finish(false);
                return;
            }
            whatsAppBalance.set(businessInfo->smsLimit);
            whatsAppOnSale.set(businessInfo->whatsAppOnSale);
            // The profile has loaded whatever the version check says: a failed check (reported by the REST client)
            // queues no notice and forces no update, but the shop's records are there and the screens work.
            checkMyVersion([finish](bool) { finish(true); });
        },
        [finish](const ApiFailure &) { finish(false); });
}

namespace global_lists {

// One getMultipleAll body with five queries. Their order fixes the indices fetchRecords() reads: 0
// product types, 1 colors, 2 brands, 3 finance, 4 payment methods.
nlohmann::ordered_json request()
{
    auto valueQuery = [](const char *valueType) {
        nlohmann::ordered_json query;
        query["useModel"] = "SingleValue";
        // SingleValue rows of the given valueType that also have status 1, sorted by valueName.
        query["useWhere"] = {{"$and", {{{"valueType", valueType}}, {{"status", 1}}}}};
        query["useSort"] = "valueName";
        return query;
    };
    nlohmann::ordered_json productTypeQuery;
    productTypeQuery["useModel"] = "ProductType";
    productTypeQuery["useWhere"] = {{"status", 1}};
    productTypeQuery["useSort"] = "typeName";
    nlohmann::ordered_json paymentQuery;
    paymentQuery["useModel"] = "PaymentMethod";
    paymentQuery["useWhere"] = {{"status", 1}};
    paymentQuery["useSort"] = "methodName";
    nlohmann::ordered_json body;
    body["useData"] = nlohmann::ordered_json::array(
        {productTypeQuery, valueQuery("color"), valueQuery("brand"), valueQuery("finance"), paymentQuery});
    return body;
}

bool holdRecordsOf(const QString &model)
{
    // Asked each time a master screen builds a row: the kinds are read from the request once.
    static const QStringList kinds = [] {
        QStringList names;
        const nlohmann::ordered_json body = request();
        for (const nlohmann::ordered_json &query : body["useData"])
            names << QString::fromStdString(query.value("useModel", std::string()));
        return names;
    }();
    return !model.isEmpty() && kinds.contains(model);
}

} // namespace global_lists

void GlobalController::fetchRecords(std::function<void()> done)
{
    beginRecordsLoad();
    auto finish = [this, done = std::move(done)](bool ok) {
        m_listsFailed = !ok;
        endRecordsLoad();
        if (done)
            done();
    };
    const nlohmann::ordered_json body = global_lists::request();

    post(
        QStringLiteral("common/getMultipleAll"), body, true,
        [this, finish](const ApiReply &reply) {
            // Each list is replaced as soon as its answer has been read; a bad answer stops there and leaves the
            // later lists as they were.
            try {
                // The index in each path must match the query's position in
                // global_lists::request().
                productTypes = records::parseListAt<ProductType>(reply.body(), "/data/0/data/docs");
                QList<SearchableDropDown> options;
                QList<ProductType> preOwned;
                for (const ProductType &type : std::as_const(productTypes)) {
                    // Each option carries the id, the lower-cased name, the name and a "%" label;
                    // a gstPercent of 18 gives "18%".
                    options.append(
                        {type.id, type.typeName.toLower(), type.typeName, QString::number(type.gstPercent) + u'%'});
                    if (type.useInPreOwned)
                        preOwned.append(type);
                }
                productTypeOptions.reset(std::move(options));
                preOwnedTypes = std::move(preOwned);
                colorValues = records::parseListAt<SingleValue>(reply.body(), "/data/1/data/docs");
                brandValues = records::parseListAt<SingleValue>(reply.body(), "/data/2/data/docs");
                financeValues = records::parseListAt<SingleValue>(reply.body(), "/data/3/data/docs");
                paymentMethodList = records::parseListAt<PaymentMethods>(reply.body(), "/data/4/data/docs");
            } catch (const std::exception &error) {
                qWarning().noquote() << "master lists unreadable:" << error.what();
                finish(false);
                return;
            }
            finish(true);
        },
        [finish](const ApiFailure &) { finish(false); });
}

void GlobalController::retryRecords(std::function<void()> done)
{
    // Runs the two loads in sequence: the lists request starts only after the profile load,
    // version check included, has finished, whatever its outcome.
    fetchBackgroundRecords([this, done = std::move(done)]() mutable { fetchRecords(std::move(done)); });
}

void GlobalController::beginRecordsLoad()
{
    // Pairs with endRecordsLoad(); the records state turns Loading as soon as any load begins.
    ++m_recordLoads;
    recordsLoadState.set(LoadState::Loading);
    isRecordsLoading.set(true);
}

void GlobalController::endRecordsLoad()
{
    // The guard keeps an unmatched end from wrapping the counter below zero. Example: with two
    // loads the first end takes the counter to 1 and returns early; the second takes it to 0 and
    // settles the state.
    if (m_recordLoads > 0)
        --m_recordLoads;
    // Loads may overlap (a sign-in and a profile save, say): the last one to end settles the flag.
    if (m_recordLoads > 0)
        return;
    // The state first: the screens redraw on either and must find both final.
    recordsLoadState.set(m_profileFailed || m_listsFailed ? LoadState::Failed : LoadState::Loaded);
    isRecordsLoading.set(false);
}

void GlobalController::checkMyVersion(std::function<void(bool)> done)
{
    auto finish = [done = std::move(done)](bool ok) {
        if (done)
            done(ok);
    };
    // Sent without the token, so the check also works before sign-in.
    post(
        QStringLiteral("common/getSoftwareVersion"), nlohmann::ordered_json::object(), false,
        [this, finish](const ApiReply &reply) {
            const nlohmann::ordered_json &envelope = reply.envelope();
            // A non-object envelope, or data without a string softVersion, counts as unreadable:
            // nothing is stored and done gets false.
            const auto data = envelope.is_object() ? envelope.find("data") : envelope.end();
            if (data == envelope.end() || !data->is_object() || !data->contains("softVersion") ||
                !(*data)["softVersion"].is_string()) {
                qWarning() << "software version reply unreadable";
                finish(false);
                return;
            }
            softwareVersionData = envelope;
            applyVersion(*data);
            finish(true);
        },
        [finish](const ApiFailure &) { finish(false); });
}

void GlobalController::applyVersion(const nlohmann::ordered_json &data)
{
    hideSignUp.set(false);
    // With no packageInfo service the version is empty, so any non-empty softVersion from the
    // server differs from it.
    packageInfo.version = m_seams.services.packageInfo ? m_seams.services.packageInfo->version() : QString();
    const QString specialMessage = textOf(data, "specialMessage");
    const QString softVersion = textOf(data, "softVersion");
    const QString softMessage = textOf(data, "softMessage");
    const auto forced = data.find("forceUpdate");
    const bool forceUpdate = forced != data.end() && forced->is_boolean() && forced->get<bool>();

    // Appended on every readable version reply that carries a special message.
    if (!specialMessage.isEmpty())
        notices.append(Notice{specialMessage});

    toolkit::Clock *clock = m_seams.services.clock;
    // A forced update schedules the update screen after forcedUpdateDelayMs and returns, so no
    // release note is considered. It needs the server's version to differ from the installed one
    // and forceUpdate to be true; a non-boolean forceUpdate counts as false.
    if (softVersion != packageInfo.version && forceUpdate) {
        if (clock)
            clock->singleShot(forcedUpdateDelayMs, this, [this] {
                if (m_seams.ui)
                    m_seams.ui->showUpdateScreen();
            });
        return;
    }
    // Administrator levels (2 and 3) acknowledge the release note for the shop.
    const bool administrator = staffInfo && (staffInfo->accessLevel.status == 2 || staffInfo->accessLevel.status == 3);
    // The release note is due only when the installed version is the server's current one, the
    // shop's stored softVersion still differs from it, the signed-in staff member is an
    // administrator and a clock exists.
    if (isSignedIn() && softVersion == packageInfo.version && businessInfo &&
        businessInfo->softVersion != packageInfo.version && administrator && clock) {
        clock->singleShot(releaseNoteDelayMs, this, [this, softVersion, softMessage] {
            if (m_seams.ui)
                m_seams.ui->showReleaseNote(softVersion, softMessage);
        });
    }
}

void GlobalController::acknowledgeReleaseNote()
{
    nlohmann::ordered_json body;
    // Acknowledges with the installed version and the shop's country code and contact; these two
    // are empty strings when no profile has loaded.
    body["softVersion"] = packageInfo.version.toStdString();
    body["countryCode"] = businessInfo ? businessInfo->countryCode.toStdString() : std::string();
    body["businessContact"] = businessInfo ? businessInfo->businessContact.toStdString() : std::string();
    api_utils::releaseNote(apiEnvironment(), body, this);
}

bool GlobalController::isAllowed(const char *key)
{
    // Allows when the controls are not an object, the key is absent or the key is true. Refuses,
    // with the toast, when no staff member is loaded or the key is false or not a boolean. For
    // example, {"edit_data": false} refuses isEditAllowed() and {} allows it.
    if (staffInfo) {
        const nlohmann::ordered_json &controls = staffInfo->accessLevel.activityControls;
        if (!controls.is_object())
            return true;
        const auto found = controls.find(key);
        if (found == controls.end())
            return true;
        if (found->is_boolean() && found->get<bool>())
            return true;
    }
    showToast(limitedAccess, toolkit::MessageKind::Warning);
    return false;
}

bool GlobalController::isAddAllowed()
{
    return isAllowed("add_data");
}

bool GlobalController::isEditAllowed()
{
    return isAllowed("edit_data");
}

bool GlobalController::isDeleteAllowed()
{
    return isAllowed("delete_data");
}

void GlobalController::followConnectivity()
{
    toolkit::Connectivity *connectivity = m_seams.services.connectivity;
    // Also skipped when the controller has closed before the delayed start ran.
    if (!connectivity || isClosed())
        return;
    // Any earlier subscription is dropped first, so calling this again does not handle each change
    // twice.
    QObject::disconnect(m_connectivitySubscription);
    m_connectivitySubscription = connect(connectivity, &toolkit::Connectivity::changed, this,
                                         [this](toolkit::Connectivity::Kind kind) { handleConnectivity(kind); });
    connectivity->start();
}

void GlobalController::checkMyConnect()
{
    toolkit::Connectivity *connectivity = m_seams.services.connectivity;
    if (!connectivity)
        return;
    // current() may be empty when the state is not known yet; nothing is handled then.
    if (const std::optional<toolkit::Connectivity::Kind> kind = connectivity->current())
        handleConnectivity(*kind);
}

void GlobalController::handleConnectivity(toolkit::Connectivity::Kind kind)
{
    using Kind = toolkit::Connectivity::Kind;
    // Counts every event; the None case uses it to ignore the state reported at start.
    ++connectionEvents;
    GlobalUi *ui = m_seams.ui;
    toolkit::Clock *clock = m_seams.services.clock;
    if (ui)
        ui->hideBanner();
    // A newer event decides afresh whether the offline banner is due.
    if (clock && m_offlineBanner) {
        clock->cancel(m_offlineBanner);
        m_offlineBanner = 0;
    }

    auto connected = [this, ui](const QString &name) {
        connectionStatus.set(1);
        if (ui)
            ui->showConnectedBanner(name);
    };
    switch (kind) {
    case Kind::Bluetooth:
        connected(QStringLiteral("Bluetooth"));
        break;
    case Kind::Wifi:
        connected(QStringLiteral("Wifi"));
        break;
    case Kind::Ethernet:
        connected(QStringLiteral("Ethernet"));
        break;
    case Kind::Mobile:
        connected(QStringLiteral("Mobile Data"));
        break;
    case Kind::None:
        connectionStatus.set(0);
        // The first event only reports the state at start; a machine offline from the start shows no banner.
        if (connectionEvents > 1 && clock) {
            m_offlineBanner = clock->singleShot(offlineBannerDelayMs, this, [this] {
                // Cleared first, so a later event does not cancel a timer that has already fired.
                m_offlineBanner = 0;
                if (connectionStatus.value() == 0 && m_seams.ui)
                    m_seams.ui->showOfflineBanner();
            });
        }
        break;
    case Kind::Other:
        if (ui)
            ui->showSnackBar(QStringLiteral("Network Error"), QStringLiteral("Failed to get Network Status"),
                             snackBarMs);
        break;
    case Kind::UnknownMedium:
        // Online over a medium the platform does not name: no banner to show and nothing wrong to report.
        connectionStatus.set(1);
        break;
    }
}
