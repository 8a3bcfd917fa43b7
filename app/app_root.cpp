#include "app_root.h"

#include <QEvent>
#include <QLocale>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "dynamicFiles/dynamic_utils.h"
#include "dynamicFiles/dynamic_utils_storage.h"
#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/print/print_view.h"
#include "host_services.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_storage.h"
#include "lockedFiles/common_widgets_toast.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/api_settings.h"
#include "routes/app_pages.h"
#include "routes/screen_table.h"
#include "theme/material_theme.h"
#include "toolkit/confirmation.h"
#include "toolkit/key_value_store.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/navigation/navigator.h"
#include "toolkit/phone_verification.h"
#include "toolkit/secret_store.h"
#include "toolkit/widgets/connection_banner.h"
#include "toolkit/widgets/focus_ring.h"
#include "toolkit/widgets/network_image.h"
#include "toolkit/widgets/toast_host.h"

Q_LOGGING_CATEGORY(lcStart, "varnell.start", QtInfoMsg)

namespace {

// The credential store's entry for the sign-in token.
constexpr auto keychainService = u"Varnell";

// Failures of server calls become error toasts on the root's toast host.
class ToastFailureSink final : public ApiFailureSink {
public:
    explicit ToastFailureSink(toolkit::ToastHost *toasts)
        : m_toasts(toasts)
    {}

    void showError(const QString &message) override
    {
        common_widgets::myMaterialBanner(m_toasts, {{QStringLiteral("message"), message}}, QStringLiteral("error"));
    }

private:
    QPointer<toolkit::ToastHost> m_toasts;
};

} // namespace

AppRoot::AppRoot(AppRootOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("varnellRoot"));
    setWindowTitle(QStringLiteral("Varnell"));

    if (m_options.services.clock) {
        m_context.services = m_options.services;
    } else {
        m_realServices = std::make_unique<toolkit::RealServices>(this);
        m_context.services = host_services::withFallback(m_options.hostServices, m_realServices->services());
    }
    AppContext::setCurrent(&m_context);

    // Where the keyboard focus is, on the buttons and tiles that show none of their own.
    new toolkit::FocusRing(this);
    openContainers();
    // Values already stored are never overwritten, so a user's choice survives restarts.
    if (!dynamic_utils::setupDefaultStyleStorage(&m_context))
        qCWarning(lcStart) << "Preference defaults could not be written; they hold for this run only";
    applyPreferences();
    buildServices();
    showFirstScreen();
}

AppRoot::~AppRoot()
{
    if (AppContext::current() == &m_context)
        AppContext::setCurrent(nullptr);
    // Pages first, then the controllers they show, then what shows messages over them; all of these use the
    // clock, which (with the real services) goes last.
    delete m_context.navigator.data();
    delete m_context.registry.data();
    delete m_context.toasts.data();
    delete m_context.banner.data();
    delete m_logout.data();
    delete m_api.data();
    delete m_context.tokenStore.data();
}

void AppRoot::openContainers()
{
    QString directory = m_options.dataDirectory;
    if (directory.isEmpty())
        directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    m_store = std::make_unique<toolkit::KeyValueStore>(directory);
    m_context.mainBox = m_store->open(QString::fromUtf16(common_utils::mainBoxName));
    m_context.styleBox = m_store->open(QString::fromUtf16(common_utils::styleBoxName));

    const QString tokenKey = QString::fromUtf16(common_utils::tokenKey);
    if (m_options.makeTokenStore) {
        m_context.tokenStore = m_options.makeTokenStore(m_context.mainBox, this);
    } else {
        m_context.tokenStore =
            new toolkit::KeychainSecretStore(QString::fromUtf16(keychainService), tokenKey, m_context.mainBox,
                                             /*timeoutMs=*/5000, this);
    }

    // Read once the splash has painted: the credential store brings D-Bus and the desktop's secret service, whose
    // libraries and first call cost more than everything else before the first frame, while the splash stays up for
    // seconds anyway. A root that is not on screen by the next turn of the event loop (a test, a window started
    // minimised) reads it then; one on screen waits for its first paint, or for firstFrameWaitMs at most. Nothing
    // that reads the token (the global controller, the splash's way on) runs before it has loaded.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isVisible())
                loadToken();
        },
        Qt::QueuedConnection);
    QTimer::singleShot(firstFrameWaitMs, this, &AppRoot::loadToken);
}

void AppRoot::loadToken()
{
    if (m_tokenLoadStarted)
        return;
    m_tokenLoadStarted = true;
    m_context.tokenStore->load(this, [this](bool ok) {
        if (!ok)
            qCWarning(lcStart) << "The sign-in token could not be read; starting signed out";
        startPermanentControllers();
    });
}

bool AppRoot::event(QEvent *event)
{
    // The first paint of the root is the first frame; the token is read on the turn after it.
    if (event->type() == QEvent::Paint && !m_tokenLoadStarted)
        QMetaObject::invokeMethod(this, &AppRoot::loadToken, Qt::QueuedConnection);
    return QWidget::event(event);
}

void AppRoot::applyPreferences()
{
    // Both are booleans; anything else stored there (only a damaged file can hold it) counts as the default.
    const bool isSecondLanguage = common_utils::getStyleFlag(&m_context, QStringLiteral("isSecondLanguage"), false);
    const bool isDarkMode = common_utils::getStyleFlag(&m_context, QStringLiteral("isDarkMode"), true);

    // The application's locale picks the translation table's texts; the widgets are localised for US English alone
    // (month and day names, digits, the calendars), so a hi-IN choice does not turn them Hindi.
    const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
    const QLocale locale = isSecondLanguage ? QLocale(QLocale::Hindi, QLocale::India) : usEnglish;
    QLocale::setDefault(usEnglish);
    m_context.localeName = locale.name();

    m_startedDark = isDarkMode;
    const MaterialTheme themes;
    MaterialTheme::apply(isDarkMode ? themes.dark() : themes.light());
}

void AppRoot::buildServices()
{
    toolkit::Clock *clock = m_context.services.clock;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *navigator = new toolkit::Navigator(this);
    navigator->setRoutes(AppPages::routes(), AppPages::splash());
    layout->addWidget(navigator);
    m_context.navigator = navigator;
    m_context.routes = navigator->routeStack();
    m_context.registry = new toolkit::ControllerRegistry(navigator->routeStack(), this);

    // Over the navigator, so toasts and the banner show above every page.
    m_context.toasts = new toolkit::ToastHost(this, clock, this);
    m_context.banner = new toolkit::ConnectionBanner(this, clock, this);
    m_context.showToast = [this](const QString &message, toolkit::MessageKind kind) {
        common_widgets::contextToast(&m_context, message, kind);
    };

    m_api = new ApiEnvironment(ApiSettings::fromEnvironment(), this);
    if (!m_api->settings().isValid())
        qCWarning(lcStart) << "Server settings refused:" << m_api->settings().error;
    QPointer<toolkit::SecretStore> tokenStore = m_context.tokenStore;
    m_api->setTokenSource([tokenStore] { return tokenStore ? tokenStore->value() : QString(); });
    m_api->setFailureSink(std::make_shared<ToastFailureSink>(m_context.toasts));
    // Writes that got no readable answer keep their keys across a restart: the same values saved again are then
    // asked about, and confirmed the same write to the server.
    m_api->writeKeys().setNow([clock] { return clock->nowMs(); });
    m_api->writeKeys().keepIn(m_store->open(QStringLiteral("writeKeys")));
    m_api->setRepeatAsker([this, clock](const RepeatQuestion &repeat, std::function<void(RepeatChoice)> answer) {
        toolkit::Question question;
        question.title = QStringLiteral("Saved already?");
        question.message = api_failure::repeatQuestion(repeat, clock->now());
        question.acceptText = api_failure::sameWriteChoice(repeat.write);
        question.acceptName = QStringLiteral("sameWrite");
        question.otherText = api_failure::newWriteChoice(repeat.write);
        question.otherName = QStringLiteral("newWrite");
        question.cancelName = QStringLiteral("cancelWrite");
        question.dialogName = QStringLiteral("repeatQuestion");
        toolkit::confirmation::choose(this, question, this, [answer = std::move(answer)](toolkit::Choice choice) {
            answer(choice == toolkit::Choice::Accepted ? RepeatChoice::SameWrite
                   : choice == toolkit::Choice::Other  ? RepeatChoice::NewWrite
                                                       : RepeatChoice::Cancel);
        });
    });
    ApiEnvironment::setCurrent(m_api);
    // Pictures from the media server travel under the REST client's rules; none stored there is larger than an
    // upload may be.
    toolkit::NetworkImageView::setFetchPolicy(m_api->fetchPolicy(common_utils::maxUploadBytes));
    // The phone-number verification of the sign-up and password pages answers beside the REST endpoints, under
    // the same transport rules; its replies are small.
    m_context.phoneVerification = new toolkit::HttpPhoneVerification(
        m_api->settings().isValid() ? m_api->settings().apiBase.resolved(QUrl(QStringLiteral("phoneVerification/")))
                                    : QUrl(),
        m_api->fetchPolicy(64 * 1024), this);

    m_logout = new dynamic_utils::LogoutCoordinator(this);
    m_logout->setScheduler([clock](int ms, QObject *context, std::function<void()> task) {
        clock->singleShot(ms, context, std::move(task));
    });
    dynamic_utils::LogoutSteps steps;
    steps.eraseMainContainer = [this] {
        // The token is erased by name as well, so the sign-out does not depend on how its store follows the
        // container.
        if (m_context.tokenStore) {
            m_context.tokenStore->erase(this, [](bool ok) {
                if (!ok)
                    qCWarning(lcStart) << "The stored sign-in token could not be erased";
            });
        }
        if (m_context.mainBox && !m_context.mainBox->erase())
            qCWarning(lcStart) << "Main container could not be erased on disk:" << m_context.mainBox->lastError();
    };
    if (m_options.resetButtonState) {
        steps.resetButtonState = [this] {
            if (m_context.registry)
                m_options.resetButtonState(*m_context.registry);
        };
    }
    if (m_options.dashboardLogOutHelper) {
        steps.dashboardLogOutHelper = [this] {
            if (m_context.registry)
                m_options.dashboardLogOutHelper(*m_context.registry);
        };
    }
    steps.showSplash = [this] {
        if (m_context.navigator)
            m_context.navigator->clearAndPush(AppPages::splash(), AppPages::factory(AppPages::splash()));
    };
    steps.showErrorToast = [this](const QString &message) {
        common_widgets::myMaterialBanner(m_context.toasts, {{QStringLiteral("message"), message}},
                                         QStringLiteral("error"));
    };
    steps.isLoggedIn = [this] { return common_utils::isLoggedIn(&m_context); };
    m_logout->setSteps(std::move(steps));
    dynamic_utils::LogoutCoordinator::setCurrent(m_logout);
}

void AppRoot::showFirstScreen()
{
    // The splash needs neither the token nor the server, so it paints while the credential store (which may take a
    // moment, or ask the user to unlock it) is read; only the screens' factories exist yet.
    registerPrintPage();
    MainBinding::registerScreenControllers(*m_context.registry, deps());
    m_context.whenStarted = [this](QObject *receiver, std::function<void()> then) {
        if (m_started) {
            then();
            return;
        }
        connect(this, &AppRoot::started, receiver, std::move(then), Qt::SingleShotConnection);
    };
    m_context.navigator->start(AppPages::splash());
}

void AppRoot::startPermanentControllers()
{
    MainBinding(m_options.binding).startPermanentControllers(*m_context.registry, deps());
    m_started = true;
    emit started();
}

AppDeps AppRoot::deps()
{
    // The global controller is filled in by the factories, when each controller is built.
    return AppDeps{&m_context, m_api, nullptr, &screen_table::menuTemplate()};
}

void AppRoot::registerPrintPage()
{
    m_printRequests = std::make_unique<ServerPrintRequests>(m_api);
    m_printSink = std::make_unique<DialogPrintSink>();
    QPointer<toolkit::ControllerRegistry> registry = m_context.registry;
    print_page::registerController(*m_context.registry, *m_context.navigator, [this, registry] {
        PrintDependencies deps;
        deps.requests = m_printRequests.get();
        deps.downloads = m_context.services.downloads;
        deps.printSink = m_printSink.get();
        deps.toast = [toasts = m_context.toasts](toolkit::MessageKind kind, const QString &text) {
            common_widgets::myMaterialBanner(toasts, {{QStringLiteral("message"), text}},
                                             toolkit::messageKindName(kind));
        };
        QPointer<GlobalController> global = registry ? registry->existing<GlobalController>() : nullptr;
        // Without a loaded business profile the header is shown.
        deps.defaultShowPrintHeader = !global || !global->businessInfo || global->businessInfo->showPrintHeader;
        deps.renewSharedFormKey = [global] {
            if (global)
                global->renewSharedFormKey();
        };
        return deps;
    });
}
