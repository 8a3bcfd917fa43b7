#pragma once

#include <QList>
#include <QWidget>

class QToolButton;
class RmButton;
class WalkthroughController;
class WalkthroughDots;
class WalkthroughPageRow;

// The walkthrough: three pages of picture and text over the page dots, with a forward arrow on the first two
// pages and "Get Started" on the last. A page slides in (250 ms, easing in and out); a drag across the pages swipes,
// and the arrow keys or a click on a dot do as well.
class WalkthroughView : public QWidget {
    Q_OBJECT
public:
    // `controller` null (built outside the application): the page keeps a controller of its own.
    explicit WalkthroughView(WalkthroughController *controller, QWidget *parent = nullptr);

    WalkthroughController *controller() const { return m_controller; }
    // The page that fills the view; -1 while the pages move.
    int pageInView() const;
    // The dots' sides as drawn now.
    QList<qreal> dotSides() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPage(int index, bool animated);

    WalkthroughController *m_controller = nullptr;
    WalkthroughPageRow *m_pages = nullptr;
    WalkthroughDots *m_dots = nullptr;
    QToolButton *m_next = nullptr;
    RmButton *m_getStarted = nullptr;
};
