#pragma once

// The one contract between the host program `varnell_desk` and the application library `app`, which the host loads
// at run time from its data folder. Both are built by the same compiler against the same Qt, so Qt types cross it;
// the entry has C linkage only so that its exported name is plain and stable.

#include <cstddef>
#include <cstring>

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QObject;
class QWidget;
QT_END_NAMESPACE

// Marks the entry as exported from the application library.
#if defined(_WIN32)
#define VARNELL_APP_EXPORT __declspec(dllexport)
#else
#define VARNELL_APP_EXPORT __attribute__((visibility("default")))
#endif

// Exported name of the application's default entry.
#define VARNELL_APP_ENTRY_NAME "varnell_app_entry"

extern "C" {

// One service of the host: its registration name and the object that answers for it (owned by the host).
struct VarnellService {
    const char *name;
    QObject *object;
};

// The host's services in registration order.
struct VarnellServiceTable {
    std::size_t count;
    const VarnellService *services;
};

// The entry: argc/argv are the program's arguments after the program name, in UTF-8 (an argument that could not be
// converted is an empty text), with argv[argc] null; services are the host's services; assetsFolder is the absolute
// path, in UTF-8, of the assets folder inside the data folder beside the program. All of it stays valid until the
// main window has closed. Returns the root widget, which the host takes over: it becomes the main window's only
// content and is deleted with it. Null means no view can be made; the host then ends with exit code 1.
typedef QWidget *(*VarnellAppEntryFunction)(int argc, const char *const *argv, const VarnellServiceTable *services,
                                            const char *assetsFolder);
}

// The service registered under name, or null when the table has none.
inline QObject *varnellFindService(const VarnellServiceTable *table, const char *name)
{
    if (table == nullptr || name == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < table->count; ++i) {
        if (std::strcmp(table->services[i].name, name) == 0)
            return table->services[i].object;
    }
    return nullptr;
}
