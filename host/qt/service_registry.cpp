#include "host/qt/service_registry.h"

namespace host {

void ServiceRegistry::add(std::string_view name, std::unique_ptr<QObject> service)
{
    m_names.push_back(std::make_unique<std::string>(name));
    m_objects.push_back(std::move(service));
    m_entries.push_back({m_names.back()->c_str(), m_objects.back().get()});
    m_table = {m_entries.size(), m_entries.data()};
}

void ServiceRegistry::clear()
{
    m_table = {0, nullptr};
    m_entries.clear();
    while (!m_objects.empty())
        m_objects.pop_back();
    m_names.clear();
}

std::unique_ptr<QObject> makeHostService(std::string_view name, QWidget *mainWindow)
{
    Q_UNUSED(mainWindow)
    auto service = std::make_unique<QObject>();
    service->setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    return service;
}

} // namespace host
