#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace toolkit {
class Controller;
}

// A menu screen of the dashboard: the menu key that shows it, the controller it draws from (by its registered name)
// and its view. The dashboard builds its body from these, so adding a screen is a line in screen_modules.cpp and the
// controller's place in MainBinding.
struct ScreenModule {
    QString menuKey;
    QString controllerName;
    // `controller` is the registered controller of that name (null when it cannot be had).
    std::function<QWidget *(toolkit::Controller *controller)> makeView;
};

namespace module_registry {

// Every menu screen that has a view.
const QList<ScreenModule> &screens();

// The entry of a view class V over its controller class C.
template <class C, class V>
ScreenModule screenModule(const QString &menuKey)
{
    return {menuKey, QString::fromLatin1(C::staticMetaObject.className()),
            [](toolkit::Controller *controller) -> QWidget * { return new V(qobject_cast<C *>(controller)); }};
}

} // namespace module_registry
