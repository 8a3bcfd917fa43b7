#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include "toolkit/toolkit_export.h"

namespace toolkit {

// Opens a URL (web page, tel: link) with the system's handler. False when the platform reports a failure.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool openUrl(const QUrl &url) = 0;
};

// The system's handler. On a free desktop (Linux and the like) a link of a scheme other than the web's, files' and
// mail's is opened only when an application is registered for it (hasSchemeHandler), so a "tel:" link on a computer
// without a dialer reports a failure instead of going nowhere.
class TOOLKIT_EXPORT DesktopUrlLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override;
};

// Whether an application is registered for links of `scheme` by the freedesktop.org MIME associations: an entry for
// "x-scheme-handler/<scheme>" in a mimeapps.list (the user's and the system's, outside their removed associations) or
// in an applications/mimeinfo.cache of the data folders.
TOOLKIT_EXPORT bool hasSchemeHandler(const QString &scheme);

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
