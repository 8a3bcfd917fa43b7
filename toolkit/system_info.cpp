/*
 * Gives the real device facts from QSysInfo and QThread, and bounded random numbers from the
 * global QRandomGenerator.
 */
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include "toolkit/device_info.h"
#include "toolkit/random_source.h"

namespace toolkit {

DeviceInfo SystemDeviceInfo::info() const
{
    // At least one core is reported, whatever the thread count query returns.
    return DeviceInfo{QSysInfo::machineHostName(),   std::max(1, QThread::idealThreadCount()),
                      QSysInfo::prettyProductName(), QSysInfo::productVersion(),
                      QSysInfo::kernelVersion(),     QSysInfo::currentCpuArchitecture()};
}

quint32 SystemRandom::bounded(quint32 bound)
{
    // A bound of 0 leaves no value below it, so 0 is returned without asking the generator.
    return bound == 0 ? 0 : QRandomGenerator::global()->bounded(bound);
}

} // namespace toolkit
