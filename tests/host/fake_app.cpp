// Stand-in for the application library: records what the host hands its entry, shows an empty root widget and closes
// the main window as soon as the event loop runs. Built in three forms: FAKE_APP_NO_ENTRY exports no entry,
// FAKE_APP_NULL_VIEW builds no view.
#include <string>

#include <QFile>
#include <QIcon>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include "host/app_entry_abi.h"

namespace {

std::string g_recording;

// The process tests read the record from the file named by VARNELL_FAKE_APP_RECORD.
[[maybe_unused]] void writeRecording()
{
    const QString path = qEnvironmentVariable("VARNELL_FAKE_APP_RECORD");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(g_recording.data(), static_cast<qint64>(g_recording.size()));
}

} // namespace

// One line per argument ("arg:<text>"), then "argv-end:null" when argv[argc] is null, one line "services:" with the
// registered services in order as "<name>=<class of its object>" (a name without object has "!" for the class),
// "assets:<folder>", and, once the window is up, "window:<title> <x>,<y> <width>x<height>" (the frame's origin, the
// content's size), "view-filled:<yes|no>" and "icon:<width>x<height>" of the window's icon ("icon:none" without one).
extern "C" VARNELL_APP_EXPORT const char *fake_app_recording()
{
    return g_recording.c_str();
}

#ifndef FAKE_APP_NO_ENTRY
extern "C" VARNELL_APP_EXPORT QWidget *varnell_app_entry(int argc, const char *const *argv,
                                                         const VarnellServiceTable *services, const char *assetsFolder)
{
    g_recording.clear();
    for (int i = 0; i < argc; ++i)
        g_recording += std::string("arg:") + argv[i] + "\n";
    g_recording += argv[argc] == nullptr ? "argv-end:null\n" : "argv-end:set\n";
    g_recording += "services:";
    for (std::size_t i = 0; services != nullptr && i < services->count; ++i) {
        const VarnellService &service = services->services[i];
        g_recording += std::string(i == 0 ? "" : ",") + service.name + "=" +
                       (service.object == nullptr ? "!" : service.object->metaObject()->className());
    }
    g_recording += "\n";
    g_recording += std::string("assets:") + assetsFolder + "\n";
#ifdef FAKE_APP_NULL_VIEW
    writeRecording();
    return nullptr;
#else
    auto *root = new QWidget;
    QTimer::singleShot(0, root, [root] {
        QWidget *window = root->window();
        const QPoint origin = window->frameGeometry().topLeft();
        g_recording += "window:" + window->windowTitle().toStdString() + " " + std::to_string(origin.x()) + "," +
                       std::to_string(origin.y()) + " " + std::to_string(window->width()) + "x" +
                       std::to_string(window->height()) + "\n";
        g_recording += std::string("view-filled:") + (root->size() == window->size() ? "yes" : "no") + "\n";
        const QList<QSize> iconSizes = window->windowIcon().availableSizes();
        g_recording += "icon:" +
                       (iconSizes.isEmpty() ? std::string("none")
                                            : std::to_string(iconSizes.first().width()) + "x" +
                                                  std::to_string(iconSizes.first().height())) +
                       "\n";
        writeRecording();
        window->close();
    });
    return root;
#endif
}
#endif
