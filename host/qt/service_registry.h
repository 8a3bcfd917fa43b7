#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>

#include "host/app_entry_abi.h"

namespace host {

// Builds the object answering for one service under its registration name. mainWindow is the host's main window
// (window control acts on it); it outlives every service.
using ServiceFactory = std::function<std::unique_ptr<QObject>(std::string_view name, QWidget *mainWindow)>;

// The services handed to the application, in registration order, owned here.
class ServiceRegistry {
public:
    ServiceRegistry() = default;
    ServiceRegistry(const ServiceRegistry &) = delete;
    ServiceRegistry &operator=(const ServiceRegistry &) = delete;
    ~ServiceRegistry() { clear(); }

    void add(std::string_view name, std::unique_ptr<QObject> service);
    // Deletes the services, the last registered first.
    void clear();

    std::size_t size() const { return m_names.size(); }
    // The table the application's entry receives; valid until the next add or clear.
    const VarnellServiceTable *table() const { return &m_table; }

private:
    // Names live in unique_ptr so their text stays put while the vectors grow.
    std::vector<std::unique_ptr<std::string>> m_names;
    std::vector<std::unique_ptr<QObject>> m_objects;
    std::vector<VarnellService> m_entries;
    VarnellServiceTable m_table{0, nullptr};
};

// The host's own object for the service registered under name (see kLinkedServices), named after it: the toolkit's
// service of that kind, or the object owning it (toolkit/service_objects.h). Window control, file selection and
// printing act on mainWindow; an unknown name gets a plain QObject.
std::unique_ptr<QObject> makeHostService(std::string_view name, QWidget *mainWindow);

} // namespace host
