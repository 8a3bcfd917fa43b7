#include "toolkit/lazy_module.h"

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QString>
#include <QtDebug>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace toolkit {

namespace {

// The folder of the library holding this code. The modules are looked up there by full path: a bare name would be
// searched on the loader's path from Qt's own library, which knows nothing of the data folder.
QString ownFolder()
{
#if defined(_WIN32)
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ownFolder), &self))
        return {};
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH)
        return {};
    return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&ownFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
#endif
}

// What has been loaded, and the threads loading ahead of need. The threads are joined before the table and its
// lock go, so a program ending while one still loads waits for it instead of touching what is gone.
struct LoadedModules {
    std::mutex mutex;
    std::map<std::string, const void *> tables;
    std::mutex preloadMutex;
    std::vector<std::thread> preloads;

    ~LoadedModules()
    {
        for (std::thread &thread : preloads)
            thread.join();
    }
};

LoadedModules &loadedModules()
{
    static LoadedModules modules;
    return modules;
}

} // namespace

const void *loadModuleTable(const char *moduleName, const char *entryName)
{
    LoadedModules &modules = loadedModules();
    const std::lock_guard<std::mutex> lock(modules.mutex);
    const std::string key = std::string(moduleName) + '/' + entryName;
    const auto known = modules.tables.find(key);
    if (known != modules.tables.end())
        return known->second;

    const void *table = nullptr;
    // Not unloaded: the module's code and its meta-objects are referenced for the rest of the run.
    QLibrary library(QDir(ownFolder()).filePath(QString::fromLatin1(moduleName)));
    if (!library.load()) {
        qWarning().noquote() << "Module" << QString::fromLatin1(moduleName)
                             << "could not be loaded:" << library.errorString();
    } else if (auto entry = reinterpret_cast<const void *(*)()>(library.resolve(entryName)); entry == nullptr) {
        qWarning().noquote() << "Module" << QString::fromLatin1(moduleName) << "exports no"
                             << QString::fromLatin1(entryName);
    } else {
        table = entry();
    }
    modules.tables.emplace(key, table);
    return table;
}

void preloadModule(const char *moduleName, const char *entryName)
{
    LoadedModules &modules = loadedModules();
    const std::lock_guard<std::mutex> lock(modules.preloadMutex);
    modules.preloads.emplace_back([moduleName, entryName] { loadModuleTable(moduleName, entryName); });
}

} // namespace toolkit
