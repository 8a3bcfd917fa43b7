#pragma once

#include <QWidget>

class QStackedWidget;
class QToolButton;
class RmButton;
class WalkthroughController;

// The walkthrough: three pages of picture and text over the page dots, with a forward arrow on the first two
// pages and "Get Started" on the last. On the desktop the arrow keys (or a click on a dot) stand in for swiping.
class WalkthroughView : public QWidget {
    Q_OBJECT
public:
    // `controller` null (built outside the application): the page keeps a controller of its own.
    explicit WalkthroughView(WalkthroughController *controller, QWidget *parent = nullptr);

    WalkthroughController *controller() const { return m_controller; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPage(int index);

    WalkthroughController *m_controller = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_dots = nullptr;
    QToolButton *m_next = nullptr;
    RmButton *m_getStarted = nullptr;
};
