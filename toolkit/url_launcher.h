#pragma once

#include <QList>
#include <QUrl>

#include "toolkit/toolkit_export.h"

namespace toolkit {

// Opens a URL (web page, tel: link) with the system's handler. False when the platform reports a failure.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool openUrl(const QUrl &url) = 0;
};

class TOOLKIT_EXPORT DesktopUrlLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override;
};

// Records the URLs; answers with setResult() (true by default).
class FakeUrlLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override
    {
        m_opened.append(url);
        return m_result;
    }
    void setResult(bool result) { m_result = result; }
    const QList<QUrl> &opened() const { return m_opened; }

private:
    QList<QUrl> m_opened;
    bool m_result = true;
};

} // namespace toolkit
