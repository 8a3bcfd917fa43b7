/*
 * RealServices holds each real service as a member, and services() lends out pointers into that
 * object. The table it returns is therefore valid only while that RealServices lives.
 */
#include "toolkit/services.h"

namespace toolkit {

RealServices::RealServices(QWidget *window, QString downloadsDirectory)
    : m_filePicker(window)
    , m_downloads(std::move(downloadsDirectory))
{}

Services RealServices::services()
{
    return Services{&m_clock,        &m_urlLauncher, &m_clipboard,   &m_filePicker, &m_downloads,
                    &m_connectivity, &m_deviceInfo,  &m_packageInfo, &m_random};
}

} // namespace toolkit
