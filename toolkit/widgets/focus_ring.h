#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace toolkit {

// Shows where the keyboard focus is on the widgets that draw none of their own (buttons, tiles, tabs, menu entries):
// a ring around the focused widget, in the text colour of what it sits on, once the user has moved the focus with the
// keyboard in that window. Text editors, drop-downs and scroll areas draw their own focus and get no ring, nor does a
// widget whose property `ownFocusProperty` is true (a button that draws its own ring).
//
// One for the application, made by the application's root: it follows QApplication::focusChanged() and lives as
// long as `parent`. The ring moves, resizes and hides with the widget it surrounds and never takes a click.
class FocusRing : public QObject {
    Q_OBJECT
public:
    static constexpr char ownFocusProperty[] = "drawsOwnFocus";

    explicit FocusRing(QObject *parent = nullptr);
    ~FocusRing() override;

    // The widget the ring surrounds now; null while none is shown.
    QWidget *target() const;
    // The ring itself while it is shown around a widget; null otherwise.
    QWidget *ring() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *focused);
    void place();
    static bool wantsRing(const QWidget *widget);

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_ring;
};

} // namespace toolkit
