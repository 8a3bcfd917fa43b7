#pragma once

namespace toolkit {

// A part of the program kept in a shared library of its own, in the folder of the toolkit's libraries (the data
// folder beside the program, bin/data in the build tree), and loaded the first time it is needed. The code behind
// such a part pulls in big libraries (phone-number metadata, spreadsheets, printing, PDF, charts, animations, the
// credential store) that no screen before the first frame uses; linked into the toolkit or the application, the
// dynamic loader would map and relocate all of them, and run their initialisers, before the splash can paint.
//
// Every module exports one function with C linkage, `entryName`, taking nothing and returning its table of
// operations (a struct of function pointers declared in a header that both sides include, so both are built
// against the same layout). The table returned is static in the module, which stays loaded for the rest of the run.
//
// Null when the library or its entry cannot be loaded (a broken installation); the reason is logged once per
// module and callers carry on without the part. Thread-safe: a spreadsheet may be the first use, on a worker.
const void *loadModuleTable(const char *moduleName, const char *entryName);

// Starts loading a module on a thread of its own, for a part the program is known to need soon: the first call of
// loadModuleTable for it then finds it loaded, or waits only for the rest. The names must outlive the program (string
// literals). A failure is logged as with loadModuleTable. Call it once the application object exists: the thread uses
// Qt, and Qt takes the first thread that does for its main thread.
void preloadModule(const char *moduleName, const char *entryName);

template <typename Table>
const Table *loadModule(const char *moduleName, const char *entryName)
{
    return static_cast<const Table *>(loadModuleTable(moduleName, entryName));
}

} // namespace toolkit

// Marks a module's entry as exported.
#if defined(_WIN32)
#define VARNELL_MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define VARNELL_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif
