// The host's services as the application receives them: the toolkit object of each kind, one copy of the toolkit
// classes on both sides of the library boundary, and the application's own services wherever the host has none.
#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include <gtest/gtest.h>

#include "app_root.h"
#include "host/core/host_program.h"
#include "host/qt/service_registry.h"
#include "toolkit/connectivity.h"
#include "toolkit/printer.h"
#include "toolkit/service_objects.h"
#include "toolkit/share_service.h"
#include "toolkit/system_colours.h"
#include "toolkit/window_control.h"

extern "C" QWidget *varnell_app_entry(int argc, const char *const *argv, const VarnellServiceTable *services,
                                      const char *assetsFolder);

namespace {

// Looks a service up by name in the table the registry exposes, which is the same table startApp
// hands to the application's entry, so the tests see the objects the application is offered.
QObject *serviceOf(const host::ServiceRegistry &registry, const char *name)
{
    return varnellFindService(registry.table(), name);
}

TEST(HostServices, EachRegistrationNameGetsItsToolkitServiceNamedAfterIt)
{
    // Every service made here is given this window, but only the window control is checked to act
    // on it.
    QWidget mainWindow;
    // What the object under each name must be, and what it must act on.
    const std::function<bool(QObject *)> checks[] = {
        [](QObject *o) { return qobject_cast<toolkit::NetworkConnectivity *>(o) != nullptr; },
        [&](QObject *o) {
            const auto *control = qobject_cast<toolkit::WindowControl *>(o);
            return control != nullptr && control->window() == &mainWindow;
        },
        [](QObject *o) { return qobject_cast<toolkit::PlatformSystemColours *>(o) != nullptr; },
        [](QObject *o) {
            // The outer type alone is not enough: qobject_cast checks the service's QObject type,
            // and dynamic_cast checks that the object it wraps is the concrete kind the host uses.
            const auto *saver = qobject_cast<toolkit::FileSaverService *>(o);
            return saver != nullptr && dynamic_cast<toolkit::DownloadsFolderSaver *>(saver->saver()) != nullptr;
        },
        [](QObject *o) {
            const auto *selector = qobject_cast<toolkit::FileSelectorService *>(o);
            return selector != nullptr && dynamic_cast<toolkit::DialogFilePicker *>(selector->picker()) != nullptr;
        },
        [](QObject *o) { return qobject_cast<toolkit::PhoneVerificationService *>(o) != nullptr; },
        [](QObject *o) { return qobject_cast<toolkit::CoreService *>(o) != nullptr; },
        [](QObject *o) {
            const auto *utilities = qobject_cast<toolkit::UtilitiesService *>(o);
            return utilities != nullptr &&
                   dynamic_cast<toolkit::SystemDeviceInfo *>(utilities->deviceInfo()) != nullptr &&
                   dynamic_cast<toolkit::BuildPackageInfo *>(utilities->packageInfo()) != nullptr &&
                   dynamic_cast<toolkit::SystemClipboard *>(utilities->clipboard()) != nullptr;
        },
        [](QObject *o) { return qobject_cast<toolkit::DialogPrinter *>(o) != nullptr; },
        [](QObject *o) { return qobject_cast<toolkit::DesktopShareService *>(o) != nullptr; },
        [](QObject *o) {
            const auto *launcher = qobject_cast<toolkit::UrlLauncherService *>(o);
            return launcher != nullptr && dynamic_cast<toolkit::DesktopUrlLauncher *>(launcher->launcher()) != nullptr;
        },
    };
    // Fails the build when kLinkedServices gains or loses a name without a matching check, which
    // would otherwise shift each check onto the wrong name or read past the array.
    static_assert(std::size(checks) == host::kLinkedServices.size());

    for (std::size_t i = 0; i < host::kLinkedServices.size(); ++i) {
        const std::string name(host::kLinkedServices[i]);
        SCOPED_TRACE(name);
        // A null result stops this test before the object is dereferenced.
        const std::unique_ptr<QObject> service = host::makeHostService(name, &mainWindow);
        ASSERT_NE(service, nullptr);
        EXPECT_EQ(service->objectName().toStdString(), name);
        EXPECT_TRUE(checks[i](service.get()));
    }
}

// The host's services registered as the host registers them, and the application's root built over them by the
// real entry.
class AppOverHostServices : public ::testing::Test {
protected:
    // Registers the named services (all of them by default) as the host makes them.
    void registerServices(std::initializer_list<const char *> names = {})
    {
        // An empty list, the default, stands for every linked service, so this method cannot
        // register none.
        if (names.size() == 0) {
            for (const std::string_view name : host::kLinkedServices)
                m_registry.add(name, host::makeHostService(name, &m_mainWindow));
        } else {
            for (const char *name : names)
                m_registry.add(name, host::makeHostService(name, &m_mainWindow));
        }
    }
    // Puts any object under a name, letting a test plant one of the wrong type.
    void registerObject(const char *name, std::unique_ptr<QObject> object) { m_registry.add(name, std::move(object)); }

    // Runs the real entry with argc 0, an argv holding only a null pointer, the registry's table
    // and an empty assets folder, and keeps the returned widget in m_root. If that widget is not
    // an AppRoot, the failure is recorded and an empty Services is returned, so callers can still
    // read its fields.
    const toolkit::Services &startApp()
    {
        const char *const argv[] = {nullptr};
        m_root.reset(varnell_app_entry(0, argv, m_registry.table(), ""));
        auto *root = qobject_cast<AppRoot *>(m_root.get());
        EXPECT_NE(root, nullptr);
        // Function-local and static, so the returned reference stays valid after the fixture is
        // gone.
        static const toolkit::Services none;
        return root != nullptr ? root->context().services : none;
    }

    QWidget m_mainWindow;
    // Declared after m_mainWindow, so it is destroyed before the window that every service made
    // here was given.
    host::ServiceRegistry m_registry;
    // Last, so it is deleted first: the host deletes the view before the services.
    std::unique_ptr<QWidget> m_root;
};

TEST_F(AppOverHostServices, TheAppUsesTheHostsOwnObjectsForEveryServiceItRegistered)
{
    registerServices();

    const toolkit::Services &services = startApp();

    // The check is on identity, not just type: each field must be the very object registered, or
    // for wrapper services the object the wrapper holds.
    EXPECT_EQ(services.connectivity, serviceOf(m_registry, "connectivity"));
    EXPECT_EQ(services.downloads,
              qobject_cast<toolkit::FileSaverService *>(serviceOf(m_registry, "file_saver"))->saver());
    EXPECT_EQ(services.filePicker,
              qobject_cast<toolkit::FileSelectorService *>(serviceOf(m_registry, "file_selector"))->picker());
    const auto *utilities = qobject_cast<toolkit::UtilitiesService *>(serviceOf(m_registry, "utilities"));
    EXPECT_EQ(services.deviceInfo, utilities->deviceInfo());
    EXPECT_EQ(services.packageInfo, utilities->packageInfo());
    EXPECT_EQ(services.clipboard, utilities->clipboard());
    EXPECT_EQ(services.urlLauncher,
              qobject_cast<toolkit::UrlLauncherService *>(serviceOf(m_registry, "url_launcher"))->launcher());
    // The host has no clock and no random source: those stay the application's own.
    EXPECT_NE(services.clock, nullptr);
    EXPECT_NE(services.random, nullptr);
}

TEST_F(AppOverHostServices, ServicesTheHostLacksOrHoldsUnderAnotherTypeAreTheAppsOwn)
{
    // Only url_launcher comes from the host; every other service is either missing or planted with
    // the wrong type.
    registerServices({"url_launcher"});
    // A plain object where the connectivity should be: not usable as one.
    auto impostor = std::make_unique<QObject>();
    // Only the address is kept, for comparison after ownership has moved into the registry.
    QObject *impostorAddress = impostor.get();
    registerObject("connectivity", std::move(impostor));

    const toolkit::Services &services = startApp();

    EXPECT_EQ(services.urlLauncher,
              qobject_cast<toolkit::UrlLauncherService *>(serviceOf(m_registry, "url_launcher"))->launcher());
    ASSERT_NE(services.connectivity, nullptr);
    // The application still has a connectivity, but it must be its own and not the plain QObject;
    // the cast lets the two addresses be compared as the same type.
    EXPECT_NE(static_cast<QObject *>(services.connectivity), impostorAddress);
    // Each service the host did not register usably must still be filled by the application's own.
    for (const void *own :
         {static_cast<const void *>(services.clock), static_cast<const void *>(services.clipboard),
          static_cast<const void *>(services.filePicker), static_cast<const void *>(services.downloads),
          static_cast<const void *>(services.deviceInfo), static_cast<const void *>(services.packageInfo),
          static_cast<const void *>(services.random)})
        EXPECT_NE(own, nullptr);
}

} // namespace
