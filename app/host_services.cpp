/*
 * Turns the host program's service table into a toolkit::Services set and merges two such sets.
 * fromTable() looks each service up by its registration name and casts it to the expected type.
 * Some entries are wrapper objects that only hand out the actual service pointers. withFallback()
 * then fills in any service the host did not provide from the program's own set.
 */
#include "host_services.h"

#include <QObject>

#include "toolkit/service_objects.h"

namespace host_services {

namespace {

template <typename T>
T *find(const VarnellServiceTable *table, const char *name)
{
    // qobject_cast gives null when the registered object is of another type, so a wrong
    // registration reads as an absent service.
    return qobject_cast<T *>(varnellFindService(table, name));
}

template <typename T>
T *either(T *preferred, T *fallback)
{
    return preferred != nullptr ? preferred : fallback;
}

} // namespace

toolkit::Services fromTable(const VarnellServiceTable *table)
{
    toolkit::Services services;
    services.connectivity = find<toolkit::Connectivity>(table, "connectivity");
    // The file saver, file selector, utilities and URL launcher entries are wrappers. Each member
    // is set only if its wrapper was found, so it otherwise keeps the default value from
    // toolkit::Services.
    if (const auto *saver = find<toolkit::FileSaverService>(table, "file_saver"))
        services.downloads = saver->saver();
    if (const auto *selector = find<toolkit::FileSelectorService>(table, "file_selector"))
        services.filePicker = selector->picker();
    if (const auto *utilities = find<toolkit::UtilitiesService>(table, "utilities")) {
        services.deviceInfo = utilities->deviceInfo();
        services.packageInfo = utilities->packageInfo();
        services.clipboard = utilities->clipboard();
    }
    if (const auto *launcher = find<toolkit::UrlLauncherService>(table, "url_launcher"))
        services.urlLauncher = launcher->launcher();
    return services;
}

toolkit::Services withFallback(const toolkit::Services &host, const toolkit::Services &own)
{
    // The braced list fills the members of toolkit::Services in the order they are declared, so
    // these pairs must stay in that order. Each member takes the host's pointer when it is not
    // null, and otherwise the program's own.
    return toolkit::Services{
        either(host.clock, own.clock),           either(host.urlLauncher, own.urlLauncher),
        either(host.clipboard, own.clipboard),   either(host.filePicker, own.filePicker),
        either(host.downloads, own.downloads),   either(host.connectivity, own.connectivity),
        either(host.deviceInfo, own.deviceInfo), either(host.packageInfo, own.packageInfo),
        either(host.random, own.random),
    };
}

} // namespace host_services
