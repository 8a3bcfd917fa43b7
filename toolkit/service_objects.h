#pragma once

#include <memory>

#include <QObject>

#include "toolkit/clipboard.h"
#include "toolkit/device_info.h"
#include "toolkit/download_saver.h"
#include "toolkit/file_picker.h"
#include "toolkit/package_info.h"
#include "toolkit/toolkit_export.h"
#include "toolkit/url_launcher.h"

// The objects under which the host program hands its services to the application. The application finds each by
// its registration name and qobject_casts it to the type here, so the service interfaces need not be QObjects
// themselves. Each object owns its service.

namespace toolkit {

class TOOLKIT_EXPORT FileSaverService final : public QObject {
    Q_OBJECT
public:
    explicit FileSaverService(std::unique_ptr<DownloadSaver> saver, QObject *parent = nullptr)
        : QObject(parent)
        , m_saver(std::move(saver))
    {}
    DownloadSaver *saver() const { return m_saver.get(); }

private:
    std::unique_ptr<DownloadSaver> m_saver;
};

class TOOLKIT_EXPORT FileSelectorService final : public QObject {
    Q_OBJECT
public:
    explicit FileSelectorService(std::unique_ptr<FilePicker> picker, QObject *parent = nullptr)
        : QObject(parent)
        , m_picker(std::move(picker))
    {}
    FilePicker *picker() const { return m_picker.get(); }

private:
    std::unique_ptr<FilePicker> m_picker;
};

class TOOLKIT_EXPORT UrlLauncherService final : public QObject {
    Q_OBJECT
public:
    explicit UrlLauncherService(std::unique_ptr<UrlLauncher> launcher, QObject *parent = nullptr)
        : QObject(parent)
        , m_launcher(std::move(launcher))
    {}
    UrlLauncher *launcher() const { return m_launcher.get(); }

private:
    std::unique_ptr<UrlLauncher> m_launcher;
};

// The small services of the machine and the build, kept together as the platform bundles them.
class TOOLKIT_EXPORT UtilitiesService final : public QObject {
    Q_OBJECT
public:
    UtilitiesService(std::unique_ptr<DeviceInfoSource> deviceInfo, std::unique_ptr<PackageInfoSource> packageInfo,
                     std::unique_ptr<Clipboard> clipboard, QObject *parent = nullptr)
        : QObject(parent)
        , m_deviceInfo(std::move(deviceInfo))
        , m_packageInfo(std::move(packageInfo))
        , m_clipboard(std::move(clipboard))
    {}
    DeviceInfoSource *deviceInfo() const { return m_deviceInfo.get(); }
    PackageInfoSource *packageInfo() const { return m_packageInfo.get(); }
    Clipboard *clipboard() const { return m_clipboard.get(); }

private:
    std::unique_ptr<DeviceInfoSource> m_deviceInfo;
    std::unique_ptr<PackageInfoSource> m_packageInfo;
    std::unique_ptr<Clipboard> m_clipboard;
};

// Verification of a phone number by a text message. Sign-in here is by phone number and password against our own
// server, so nothing in the application calls it; the host still registers it in its place among the services.
class TOOLKIT_EXPORT PhoneVerificationService final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

// The shared core the phone verification builds on; it has no work of its own.
class TOOLKIT_EXPORT CoreService final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

} // namespace toolkit
