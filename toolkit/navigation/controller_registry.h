#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include <QObject>
#include <QPointer>

#include "toolkit/controller.h"
#include "toolkit/navigation/route_stack.h"

namespace toolkit {

// Finds screen controllers by type and ties the lazily created ones to the route that was in front when they were
// created.
//
// - put(): the controller is started at once and lives for the run; routes never dispose it.
// - lazyPut(): only a factory is kept. The first find() builds the controller, binds it to the stack's route in
//   front at that moment (RouteStack::currentRoute(), which during a push is the route being built) and starts it.
//   When that route leaves the stack the controller is disposed (its onClose() runs) and forgotten; the next find()
//   builds a fresh one. A controller built while no route is in front, or by a registry without a route stack,
//   belongs to no route: it lives until it is disposed directly or the registry goes.
// - Several controllers of one route are disposed newest first; when several routes go at once (clearAndPush) the
//   navigator removes them top first, so their controllers go route by route from the top down.
// - A controller disposed directly (Controller::dispose()) is forgotten too; for a lazy one the next find() builds
//   it again.
//
// The registry owns its controllers (it becomes their parent). Destroying the registry deletes the living ones
// without running onClose(): the run is over.
class ControllerRegistry : public QObject {
public:
    explicit ControllerRegistry(RouteStack *routes = nullptr, QObject *parent = nullptr);
    ~ControllerRegistry() override;

    // Registers and starts a permanent controller, taking ownership. A controller of the same type held so far is
    // disposed first.
    template <std::derived_from<Controller> T>
    T *put(T *controller)
    {
        return static_cast<T *>(putAs(typeid(T), controller));
    }

    // Registers how to build a T on first use; replaces an earlier factory for T (a living T stays until its route
    // goes). The factory returns a new controller, or nullptr when it cannot build one.
    template <std::derived_from<Controller> T, typename Factory>
    requires std::convertible_to<std::invoke_result_t<Factory>, T *> void lazyPut(Factory factory)
    {
        lazyPutAs(typeid(T), [factory = std::move(factory)]() -> Controller * { return factory(); });
    }
    template <std::derived_from<Controller> T>
    requires std::default_initializable<T>
    void lazyPut()
    {
        lazyPut<T>([] { return new T(); });
    }

    // The living T, built first when only its factory is registered; nullptr when T is not registered.
    template <std::derived_from<Controller> T>
    T *find()
    {
        return static_cast<T *>(findAs(typeid(T)));
    }

    // The living T without building one.
    template <std::derived_from<Controller> T>
    T *existing() const
    {
        return static_cast<T *>(existingAs(typeid(T)));
    }

    template <std::derived_from<Controller> T>
    bool isRegistered() const
    {
        return m_slots.contains(std::type_index(typeid(T)));
    }

    // The route a living T belongs to; 0 for a permanent one, one without a route, or none living.
    template <std::derived_from<Controller> T>
    RouteStack::RouteId routeOf() const
    {
        const auto it = m_slots.find(std::type_index(typeid(T)));
        return it != m_slots.end() && isAlive(it->second) ? it->second.route : 0;
    }

    // How many controllers are living now.
    int livingCount() const;

private:
    struct Slot {
        std::function<Controller *()> factory; // empty for a permanent controller
        QPointer<Controller> instance;
        bool permanent = false;
        RouteStack::RouteId route = 0;
        quint64 serial = 0; // order of creation
    };

    static bool isAlive(const Slot &slot) { return slot.instance && !slot.instance->isClosed(); }

    Controller *putAs(std::type_index key, Controller *controller);
    void lazyPutAs(std::type_index key, std::function<Controller *()> factory);
    Controller *findAs(std::type_index key);
    Controller *existingAs(std::type_index key) const;
    void disposeRoute(RouteStack::RouteId route);

    QPointer<RouteStack> m_routes;
    std::unordered_map<std::type_index, Slot> m_slots;
    quint64 m_nextSerial = 1;
};

} // namespace toolkit
