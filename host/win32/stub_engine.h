#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/win32/engine.h"

namespace host::win32 {

// An engine without a UI of its own, for builds that have no real engine (the Windows build made without Qt): its
// view is an empty window. It writes down what the host hands it, and can be told to fail or to report and quit.
class StubEngine final : public Engine {
public:
    struct Options {
        // CreateView gives no engine at all, or an engine without a view.
        bool engineStarts = true;
        bool viewExists = true;
        // When set, the view writes the report there once the message loop runs, then closes the main window.
        std::filesystem::path reportFile;
        // The engine answers this message of the main window itself, with this result.
        std::optional<UINT> answeredMessage;
        LRESULT answer = 0;
    };

    // What reached the engine, kept after its view is gone.
    struct Record {
        std::vector<std::string> plugins;
        std::vector<UINT> offeredMessages;
        int fontReloads = 0;
        int viewsCreated = 0;
        int viewsReleased = 0;
        int streamResyncs = 0;
        int createdWidth = 0;
        int createdHeight = 0;
        EngineProject project;
    };

    StubEngine();
    explicit StubEngine(Options options);
    ~StubEngine() override;

    // Options from the environment: VARNELL_STUB_ENGINE ("no-engine", "no-view") and VARNELL_STUB_REPORT (a file).
    static Options OptionsFromEnvironment();

    std::unique_ptr<EngineView> CreateView(int width, int height, const EngineProject &project) override;
    void ResyncOutputStreams() override;

    const Record &Recorded() const { return *m_record; }

private:
    Options m_options;
    std::shared_ptr<Record> m_record;
};

} // namespace host::win32
