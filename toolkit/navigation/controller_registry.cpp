#include "toolkit/navigation/controller_registry.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace toolkit {

ControllerRegistry::ControllerRegistry(RouteStack *routes, QObject *parent)
    : QObject(parent)
    , m_routes(routes)
{
    if (routes)
        connect(routes, &RouteStack::routeRemoved, this, [this](RouteStack::RouteId route) { disposeRoute(route); });
}

// The controllers are children and are deleted with the registry.
ControllerRegistry::~ControllerRegistry() = default;

int ControllerRegistry::livingCount() const
{
    return int(std::count_if(m_slots.begin(), m_slots.end(), [](const auto &entry) { return isAlive(entry.second); }));
}

Controller *ControllerRegistry::putAs(std::type_index key, Controller *controller)
{
    if (!controller)
        return nullptr;
    auto it = m_slots.find(key);
    if (it != m_slots.end() && isAlive(it->second) && it->second.instance != controller) {
        const QPointer<Controller> previous = std::exchange(it->second.instance, nullptr);
        previous->dispose();
    }
    // Looked up again: the previous controller's onClose() may have registered others.
    Slot &slot = m_slots[key];
    slot.factory = {};
    slot.instance = controller;
    slot.permanent = true;
    slot.route = 0;
    slot.serial = m_nextSerial++;
    controller->setParent(this);
    controller->start();
    return controller;
}

void ControllerRegistry::lazyPutAs(std::type_index key, std::function<Controller *()> factory)
{
    Slot &slot = m_slots[key];
    slot.factory = std::move(factory);
    slot.permanent = false;
}

Controller *ControllerRegistry::existingAs(std::type_index key) const
{
    const auto it = m_slots.find(key);
    return it != m_slots.end() && isAlive(it->second) ? it->second.instance.data() : nullptr;
}

Controller *ControllerRegistry::findAs(std::type_index key)
{
    auto it = m_slots.find(key);
    if (it == m_slots.end())
        return nullptr;
    if (isAlive(it->second))
        return it->second.instance.data();
    if (!it->second.factory)
        return nullptr;

    const std::function<Controller *()> factory = it->second.factory;
    Controller *controller = factory();
    if (!controller)
        return nullptr;
    // The factory may have registered others; the slot is looked up again.
    Slot &slot = m_slots[key];
    slot.instance = controller;
    slot.permanent = false;
    slot.route = m_routes ? m_routes->currentRoute() : 0;
    slot.serial = m_nextSerial++;
    controller->setParent(this);
    // Stored before it starts, so a lookup of its own type from onInit() finds this one.
    controller->start();
    return controller;
}

void ControllerRegistry::disposeRoute(RouteStack::RouteId route)
{
    if (route == 0)
        return;
    std::vector<std::pair<quint64, std::type_index>> bound;
    for (const auto &[key, slot] : m_slots) {
        if (!slot.permanent && slot.route == route && isAlive(slot))
            bound.emplace_back(slot.serial, key);
    }
    // Newest first: a controller built later may lean on one built before it.
    std::sort(bound.begin(), bound.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[serial, key] : bound) {
        // Looked up for each one: an onClose() may change the registrations.
        const auto it = m_slots.find(key);
        if (it == m_slots.end() || it->second.serial != serial || !isAlive(it->second))
            continue;
        const QPointer<Controller> controller = std::exchange(it->second.instance, nullptr);
        it->second.route = 0;
        controller->dispose();
    }
}

} // namespace toolkit
