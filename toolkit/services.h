#pragma once

#include <memory>

#include <QString>

#include "toolkit/clipboard.h"
#include "toolkit/clock.h"
#include "toolkit/connectivity.h"
#include "toolkit/device_info.h"
#include "toolkit/download_saver.h"
#include "toolkit/file_picker.h"
#include "toolkit/package_info.h"
#include "toolkit/random_source.h"
#include "toolkit/url_launcher.h"

class QWidget;

namespace toolkit {

// The platform services, as the composition root hands them on. Non-owning: a RealServices or a
// FakeServices owns them and must outlive every user.
struct Services {
    Clock *clock = nullptr;
    UrlLauncher *urlLauncher = nullptr;
    Clipboard *clipboard = nullptr;
    FilePicker *filePicker = nullptr;
    DownloadSaver *downloads = nullptr;
    Connectivity *connectivity = nullptr;
    DeviceInfoSource *deviceInfo = nullptr;
    PackageInfoSource *packageInfo = nullptr;
    RandomSource *random = nullptr;
};

// The services of the running application. Needs a QApplication (dialogs, clipboard).
class RealServices {
public:
    explicit RealServices(QWidget *window = nullptr, QString downloadsDirectory = {});
    Services services();

private:
    SystemClock m_clock;
    DesktopUrlLauncher m_urlLauncher;
    SystemClipboard m_clipboard;
    DialogFilePicker m_filePicker;
    DownloadsFolderSaver m_downloads;
    NetworkConnectivity m_connectivity;
    SystemDeviceInfo m_deviceInfo;
    BuildPackageInfo m_packageInfo;
    SystemRandom m_random;
};

// Fakes for tests, reachable by their own types to script and inspect them.
class FakeServices {
public:
    Services services();

    FakeClock clock;
    FakeUrlLauncher urlLauncher;
    FakeClipboard clipboard;
    FakeFilePicker filePicker;
    FakeDownloadSaver downloads;
    FakeConnectivity connectivity;
    FakeDeviceInfo deviceInfo;
    FakePackageInfo packageInfo;
    FakeRandom random;
};

} // namespace toolkit
