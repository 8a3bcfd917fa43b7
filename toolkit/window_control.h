#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "toolkit/toolkit_export.h"

namespace toolkit {

// The application's hold on its own top-level window: title, geometry, minimum size, maximised and full-screen
// state. The window is not owned; once it is gone every call does nothing and the getters answer empty values.
class TOOLKIT_EXPORT WindowControl final : public QObject {
    Q_OBJECT
public:
    explicit WindowControl(QWidget *window, QObject *parent = nullptr);

    QWidget *window() const { return m_window; }

    QString title() const;
    void setTitle(const QString &title);
    // Position and size of the client area, as QWidget::geometry().
    QRect geometry() const;
    void setGeometry(const QRect &geometry);
    QSize minimumSize() const;
    void setMinimumSize(const QSize &size);

    bool isMaximized() const;
    void maximize();
    // Back to the normal size and place from maximised or full screen.
    void restore();

    bool isFullScreen() const;
    // Leaving full screen goes back to maximised when the window was maximised before.
    void setFullScreen(bool fullScreen);

private:
    QPointer<QWidget> m_window;
    bool m_maximizedBeforeFullScreen = false;
};

} // namespace toolkit
