/*
 * Provides a Google Test fixture that builds the application's root as its entry point does, on a
 * temporary data folder, fake platform services and a server on a loopback port chosen by the
 * test. start(port) points both the API and media base environment variables at that port, builds
 * and shows the AppRoot, and waits for it to start. seedToken() writes a token straight into the
 * data folder's main box. The remaining helpers read the current routes, the global controller,
 * the visible toast texts and the stored token. The destructor deletes the root and restores the
 * locale and environment for the next test.
 */
#pragma once

#include <memory>

#include <QByteArray>
#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app_root.h"
#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/global_ui.h"
#include "lockedFiles/common_utils_storage.h"
#include "modules/dashboard/dashboard_binding.h"
#include "modules/login/views/login_view.h"
#include "routes/app_pages.h"
#include "toolkit/key_value_store.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/navigation/navigator.h"
#include "toolkit/secret_store.h"
#include "toolkit/services.h"
#include "toolkit/widgets/toast_host.h"

namespace entry_test {

// A JSON Web Token with the given payload; the signature is not checked, so any text does.
inline QString makeToken(const QByteArray &payloadJson)
{
    // JWT segments use unpadded base64url encoding.
    const auto options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    const QByteArray header = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(options);
    // The third segment is a fixed placeholder signature.
    return QString::fromLatin1(header + '.' + payloadJson.toBase64(options) + ".c2lnbmF0dXJl");
}

// The application as the host starts it (the real global controller), on a temporary data folder, fake platform
// services (virtual time) and a server at `apiBase`.
class EntryApp : public ::testing::Test {
protected:
    ~EntryApp() override
    {
        root.reset();
        // Runs the deleteLater() deletions queued while the root was torn down, so those objects
        // do not outlive the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Resets the default locale so a locale set during this test does not carry into the next
        // one.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qunsetenv("VARNELL_API_BASE");
        qunsetenv("VARNELL_MEDIA_BASE");
    }

    void seedToken(const QString &token)
    {
        toolkit::KeyValueStore store(dir.path());
        // An ASSERT failure here only returns from this helper; the calling test continues unless
        // it checks HasFatalFailure().
        ASSERT_TRUE(store.open(QString::fromUtf16(common_utils::mainBoxName))->write(QStringLiteral("token"), token));
    }

    void start(int port)
    {
        // Both bases use the same port, so whatever listens there receives both API and media
        // requests.
        qputenv("VARNELL_API_BASE", QStringLiteral("http://127.0.0.1:%1/varnell/_api/").arg(port).toUtf8());
        qputenv("VARNELL_MEDIA_BASE", QStringLiteral("http://127.0.0.1:%1/varnell/_media/").arg(port).toUtf8());
        AppRootOptions options;
        options.dataDirectory = dir.path();
        options.services = fakes.services();
        // The token is kept in a file-backed store inside the main box, under the token key.
        options.makeTokenStore = [](toolkit::KeyValueContainer *mainBox, QObject *parent) -> toolkit::SecretStore * {
            return new toolkit::FileSecretStore(mainBox, QString::fromUtf16(common_utils::tokenKey), parent);
        };
        // Wired as the application's entry wires it.
        options.binding.registerGlobalController = [](toolkit::ControllerRegistry &registry, const AppDeps &deps) {
            global_binding::registerGlobalController(registry, deps, dashboard_binding::prepareMenuHook(registry));
        };
        options.resetButtonState = global_binding::resetButtonState;
        dashboard_binding::install(options);
        root = std::make_unique<AppRoot>(std::move(options));
        root->resize(1280, 720);
        root->show();
        // Gives start-up up to 2000 ms; processEvents() then runs events queued during start-up
        // before the test goes on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return root->isStarted(); }, 2000));
        QCoreApplication::processEvents();
    }

    // Shows the sign-in screen as the only page.
    LoginView *openLogin()
    {
        // Clears the navigation stack and pushes the login route built by its factory.
        root->navigator()->clearAndPush(AppPages::login(), AppPages::factory(AppPages::login()));
        QCoreApplication::processEvents();
        // qobject_cast yields null if the current page is not a LoginView.
        return qobject_cast<LoginView *>(root->navigator()->currentPage());
    }

    QStringList routes() const { return root->navigator()->routeNames(); }
    GlobalController *global() const { return root->registry()->existing<GlobalController>(); }
    QStringList toastTexts() const
    {
        QStringList texts;
        for (const toolkit::Toast *toast : root->context().toasts->toasts())
            texts << toast->text();
        return texts;
    }
    std::optional<QString> storedToken() const
    {
        return common_utils::getMyStorage(&root->context(), QString::fromUtf16(common_utils::tokenKey));
    }

    QTemporaryDir dir;
    toolkit::FakeServices fakes;
    std::unique_ptr<AppRoot> root;
};

} // namespace entry_test
