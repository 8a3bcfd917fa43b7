#pragma once

#include <array>

#include <QColor>
#include <QFrame>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QToolButton>

#include "toolkit/clock.h"
#include "toolkit/message_kind.h"

class QLabel;
class QPainter;
class QRectF;

namespace toolkit {

// The default colour of a kind.
QColor defaultMessageColour(MessageKind kind);
// Draws the kind's symbol (tick, cross, exclamation mark, "i") in white on a disc of the colour, inside the box.
void paintMessageSymbol(QPainter &painter, const QRectF &box, MessageKind kind, const QColor &colour);

// One toast: the kind's symbol and the text on a rounded card, with a small close control at its top-right corner.
// Only that control takes the mouse: a toast lies over the window's top right (the tab bar, the page's actions) for
// seconds, so a click anywhere else on it reaches the widget beneath, as if the toast were not there. The control is
// a sibling laid over the card (a see-through card would hide a child from the mouse as well); the toast moves,
// shows, hides and deletes it with itself.
//
// A toast given a title is a snack bar: the title in bold over the text (the title alone when the text is empty),
// and no kind's symbol.
class Toast : public QFrame {
    Q_OBJECT
public:
    Toast(MessageKind kind, const QString &text, const QColor &colour, QWidget *parent = nullptr,
          const QString &title = QString());
    ~Toast() override;

    MessageKind kind() const { return m_kind; }
    QString text() const;
    // The snack bar's title; empty for a plain toast.
    QString title() const;
    // The close control; null for a toast made without a parent.
    QToolButton *closeButton() const { return m_close; }
    // Raises the card and its close control above the host's other children.
    void bringToFront();

signals:
    // The close control was pressed.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void placeCloseButton();

    MessageKind m_kind;
    QColor m_colour;
    QLabel *m_title = nullptr;
    QLabel *m_text;
    QPointer<QToolButton> m_close;
};

// Shows toasts at the top right of a host widget, above its other children. Toasts stack downwards in the order
// they were shown (the oldest at the top); when one closes, the ones below move up. Each closes itself
// lifetimeMs after it was shown, timed by the clock, or earlier when its close control is pressed.
//
// The toasts are children of the host and die with it. The clock must outlive the toast host.
class ToastHost : public QObject {
    Q_OBJECT
public:
    static constexpr int lifetimeMs = 5000;
    static constexpr int margin = 16; // from the host's top and right edges
    static constexpr int spacing = 8; // between two toasts
    static constexpr int maxWidth = 360;

    // Without a parent the toast host is a child of the host widget.
    ToastHost(QWidget *host, Clock *clock, QObject *parent = nullptr);
    ~ToastHost() override;

    // Shows a toast and returns it (owned by the host widget). The text is shown as plain text.
    Toast *show(MessageKind kind, const QString &text);
    // Shows a snack bar (a bold title over the message, in the colour given, no kind's symbol) among the toasts;
    // it closes itself lifetime ms after it was shown.
    Toast *showSnackBar(const QString &title, const QString &message, const QColor &colour, int lifetime);
    // Closes a toast now; a toast already closed is ignored.
    void close(Toast *toast);

    // The toasts on screen, from the top down.
    QList<Toast *> toasts() const;

    // Colour of a kind for toasts shown from now on (the application's theme may give all kinds one colour).
    void setKindColour(MessageKind kind, const QColor &colour);

signals:
    void toastClosed(toolkit::Toast *toast);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Shown {
        QPointer<Toast> toast;
        Clock::TimerId timer = 0;
    };

    void layoutToasts();
    Toast *present(Toast *toast, int lifetime);

    QPointer<QWidget> m_host;
    Clock *m_clock;
    QList<Shown> m_shown;
    std::array<QColor, 4> m_colours;
};

} // namespace toolkit
