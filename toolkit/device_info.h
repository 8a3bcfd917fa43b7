/*
 * DeviceInfo is a plain value describing a machine, and DeviceInfoSource hands one out through
 * info(). FakeDeviceInfo returns a fixed value that tests can replace with setInfo().
 */
#pragma once

#include <QString>

#include "toolkit/toolkit_export.h"

namespace toolkit {

struct DeviceInfo {
    QString hostName;
    // Starts at 1, so a default-built value never reports zero processors.
    int processorCount = 1;
    QString osName;    // e.g. "Windows 11 Version 23H2"
    QString osVersion; // e.g. "11"
    QString kernelVersion;
    QString cpuArchitecture;
};

class DeviceInfoSource {
public:
    virtual ~DeviceInfoSource() = default;
    virtual DeviceInfo info() const = 0;
};

// QSysInfo and QThread::idealThreadCount().
class TOOLKIT_CORE_EXPORT SystemDeviceInfo final : public DeviceInfoSource {
public:
    DeviceInfo info() const override;
};

class FakeDeviceInfo final : public DeviceInfoSource {
public:
    // The initializer follows DeviceInfo's field order: host, processor count 4, OS name, OS
    // version, kernel version, architecture.
    FakeDeviceInfo()
        : m_info{QStringLiteral("test-host"), 4,
                 QStringLiteral("Test OS 1"), QStringLiteral("1"),
                 QStringLiteral("1.0"),       QStringLiteral("x86_64")}
    {}
    DeviceInfo info() const override { return m_info; }
    void setInfo(DeviceInfo info) { m_info = std::move(info); }

private:
    DeviceInfo m_info;
};

} // namespace toolkit
