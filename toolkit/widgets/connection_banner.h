#pragma once

#include <QColor>
#include <QFrame>
#include <QObject>
#include <QPointer>

#include "toolkit/clock.h"
#include "toolkit/widgets/toast_host.h"

class QLabel;
class QPushButton;

namespace toolkit {

// A bar with the kind's symbol, a message and one action ("Dismiss") that asks to hide it.
class Banner : public QFrame {
    Q_OBJECT
public:
    Banner(MessageKind kind, const QString &message, const QColor &foreground, const QColor &background,
           QWidget *parent = nullptr);

    MessageKind kind() const { return m_kind; }
    QString message() const;
    QPushButton *dismissButton() const { return m_dismiss; }

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MessageKind m_kind;
    QColor m_foreground;
    QColor m_background;
    QLabel *m_message;
    QPushButton *m_dismiss;
};

// Shows a banner across the top of a host widget, above its other children, and hides it visibleMs after it
// appeared, or earlier on "Dismiss". Each banner has its own timer: showing a new banner takes the previous one
// off the screen together with its timer, so an older banner's timer never hides a newer banner early.
//
// The banner is a child of the host and dies with it. The clock must outlive the connection banner.
class ConnectionBanner : public QObject {
    Q_OBJECT
public:
    static constexpr int visibleMs = 2000;

    // Without a parent the connection banner is a child of the host widget.
    ConnectionBanner(QWidget *host, Clock *clock, QObject *parent = nullptr);
    ~ConnectionBanner() override;

    // Shows a banner in place of the current one and returns it (owned by the host widget).
    Banner *show(MessageKind kind, const QString &message);
    // Hides the banner on screen, if any.
    void hide();
    // The banner on screen; nullptr when none.
    Banner *current() const { return m_banner; }

    // Colours of banners shown from now on; by default the kind's colour on the host's base colour.
    void setColours(const QColor &foreground, const QColor &background);

signals:
    void hidden(toolkit::Banner *banner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_host;
    Clock *m_clock;
    QPointer<Banner> m_banner;
    Clock::TimerId m_timer = 0;
    QColor m_foreground;
    QColor m_background;
};

} // namespace toolkit
