#pragma once

#include <QString>

#include "toolkit/toolkit_export.h"

namespace toolkit {

// Version of this build of the application, as the update check compares it with the server's.
QString packageVersion();

class PackageInfoSource {
public:
    virtual ~PackageInfoSource() = default;
    virtual QString version() const = 0;
};

// The build's own version (packageVersion()).
class TOOLKIT_CORE_EXPORT BuildPackageInfo final : public PackageInfoSource {
public:
    QString version() const override { return packageVersion(); }
};

class FakePackageInfo final : public PackageInfoSource {
public:
    explicit FakePackageInfo(QString version = packageVersion())
        : m_version(std::move(version))
    {}
    QString version() const override { return m_version; }
    void setVersion(QString version) { m_version = std::move(version); }

private:
    QString m_version;
};

} // namespace toolkit
