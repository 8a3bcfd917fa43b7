/*
 * Keeps the services handed to the application and builds the host's own service objects by name.
 * Each add stores the name and the object, appends an entry that points at both, and then
 * re-points the table at the entry vector, so the table always lists the services in registration
 * order. makeHostService gets an object from makeService and names it after its registration name.
 */
#include "host/qt/service_registry.h"

#include "toolkit/connectivity.h"
#include "toolkit/printer.h"
#include "toolkit/service_objects.h"
#include "toolkit/share_service.h"
#include "toolkit/system_colours.h"
#include "toolkit/window_control.h"

namespace host {

void ServiceRegistry::add(std::string_view name, std::unique_ptr<QObject> service)
{
    m_names.push_back(std::make_unique<std::string>(name));
    m_objects.push_back(std::move(service));
    // The entry borrows pointers into the owned string and object. The name string is on the heap,
    // so its c_str stays valid when m_names reallocates.
    m_entries.push_back({m_names.back()->c_str(), m_objects.back().get()});
    // push_back may have moved the entries to a new buffer, so the table is rebuilt after every
    // add. After a third add, for example, it reads size 3 and points at the current buffer.
    m_table = {m_entries.size(), m_entries.data()};
}

void ServiceRegistry::clear()
{
    // The table is emptied first so it never points into storage that is being freed.
    m_table = {0, nullptr};
    m_entries.clear();
    // Popping from the back destroys the objects in reverse registration order, the last
    // registered first.
    while (!m_objects.empty())
        m_objects.pop_back();
    m_names.clear();
}

namespace {

std::unique_ptr<QObject> makeService(std::string_view name, QWidget *mainWindow)
{
    if (name == "connectivity")
        return std::make_unique<toolkit::NetworkConnectivity>();
    if (name == "window_control")
        return std::make_unique<toolkit::WindowControl>(mainWindow);
    if (name == "system_colours")
        return std::make_unique<toolkit::PlatformSystemColours>();
    if (name == "file_saver")
        return std::make_unique<toolkit::FileSaverService>(std::make_unique<toolkit::DownloadsFolderSaver>());
    if (name == "file_selector")
        return std::make_unique<toolkit::FileSelectorService>(std::make_unique<toolkit::DialogFilePicker>(mainWindow));
    if (name == "phone_verification")
        return std::make_unique<toolkit::PhoneVerificationService>();
    if (name == "core")
        return std::make_unique<toolkit::CoreService>();
    if (name == "utilities")
        return std::make_unique<toolkit::UtilitiesService>(std::make_unique<toolkit::SystemDeviceInfo>(),
                                                           std::make_unique<toolkit::BuildPackageInfo>(),
                                                           std::make_unique<toolkit::SystemClipboard>());
    if (name == "printing")
        return std::make_unique<toolkit::DialogPrinter>(mainWindow);
    if (name == "sharing")
        return std::make_unique<toolkit::DesktopShareService>();
    if (name == "url_launcher")
        return std::make_unique<toolkit::UrlLauncherService>(std::make_unique<toolkit::DesktopUrlLauncher>());
    // A name this host does not know still gets an object, so the table keeps its shape.
    return std::make_unique<QObject>();
}

} // namespace

std::unique_ptr<QObject> makeHostService(std::string_view name, QWidget *mainWindow)
{
    std::unique_ptr<QObject> service = makeService(name, mainWindow);
    // The size is passed explicitly because a string_view need not end in a zero.
    service->setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    return service;
}

} // namespace host
