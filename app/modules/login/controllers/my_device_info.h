#pragma once

#include <QVariantMap>

#include <nlohmann/json.hpp>

namespace toolkit {
class DeviceInfoSource;
}

// The description of this computer that the sign-in sends.
class MyDeviceInfo {
public:
    // {"deviceId", "deviceName", "deviceOsVersion", "devicePlatform"} in that order: the processor core count (in
    // both whole-number keys), the computer's name and "Windows". Without a device-information source (the platform
    // refused it) the object {"Error:": "Failed to get platform version."}.
    static nlohmann::ordered_json initPlatformState(const toolkit::DeviceInfoSource *deviceInfoPlugin);
    // The values read from the device information: "computerName" and "numberOfCores".
    static QVariantMap _readWindowsDeviceInfo(const toolkit::DeviceInfoSource &deviceInfoPlugin);
};
