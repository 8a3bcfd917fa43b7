// Entry point of the application library; the host loads the library and calls it.
#include <type_traits>

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "host/app_entry_abi.h"

extern "C" VARNELL_APP_EXPORT QWidget *varnell_app_entry(int argc, const char *const *argv,
                                                         const VarnellServiceTable *services, const char *assetsFolder)
{
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    Q_UNUSED(services)
    Q_UNUSED(assetsFolder)

    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("varnellRoot"));
    auto *layout = new QVBoxLayout(root);
    auto *title = new QLabel(QStringLiteral("Varnell"), root);
    title->setObjectName(QStringLiteral("varnellTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    return root;
}

// The host calls the entry through this type; a change of either side must show here.
static_assert(std::is_same_v<decltype(&varnell_app_entry), VarnellAppEntryFunction>);
