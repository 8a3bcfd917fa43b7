/*
 * Builds the device description sent with the sign-in from a device-information source.
 * initPlatformState reads the host name and processor count through _readWindowsDeviceInfo, then
 * writes them into an ordered JSON object whose keys keep their insertion order.
 */
#include "modules/login/controllers/my_device_info.h"

#include "toolkit/device_info.h"

nlohmann::ordered_json MyDeviceInfo::initPlatformState(const toolkit::DeviceInfoSource *deviceInfoPlugin)
{
    nlohmann::ordered_json description;
    // A null source yields only the error object, without any of the four device keys.
    if (!deviceInfoPlugin) {
        description["Error:"] = "Failed to get platform version.";
        return description;
    }
    const QVariantMap info = _readWindowsDeviceInfo(*deviceInfoPlugin);
    const int cores = info.value(QStringLiteral("numberOfCores")).toInt();
    // The server receives the core count in both numeric keys; it does not rely on their meaning.
    description["deviceId"] = cores;
    description["deviceName"] = info.value(QStringLiteral("computerName")).toString().toStdString();
    description["deviceOsVersion"] = cores;
    description["devicePlatform"] = "Windows";
    return description;
}

QVariantMap MyDeviceInfo::_readWindowsDeviceInfo(const toolkit::DeviceInfoSource &deviceInfoPlugin)
{
    const toolkit::DeviceInfo info = deviceInfoPlugin.info();
    return {
        {QStringLiteral("computerName"), info.hostName},
        {QStringLiteral("numberOfCores"), info.processorCount},
    };
}
