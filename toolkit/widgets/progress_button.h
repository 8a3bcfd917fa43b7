#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>

class QTimer;

namespace toolkit {

// A filled, rounded button that shows the progress of the work it starts: its look (text, symbol or spinner,
// colours) is set by its owner for each stage, and while it refuses presses a click is swallowed. It is pressed from
// the keyboard with Space, Return or Enter, and draws a ring in its text colour while it has the focus.
class ProgressButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QString text;
        QIcon icon;        // drawn before the text; none when null
        bool busy = false; // a spinning arc instead of the icon
        QColor background;
        QColor foreground;
        // The symbol's side in pixels; 0: the label font's line height.
        int iconSize = 0;
        // The corners' radius; below 0: half the height (a pill).
        qreal cornerRadius = -1;
    };

    explicit ProgressButton(QWidget *parent = nullptr);

    const Look &look() const { return m_look; }
    void setLook(const Look &look);
    bool acceptsPresses() const { return m_acceptsPresses; }
    void setAcceptsPresses(bool accepts);
    void setLabelFont(const QFont &font);

    QSize sizeHint() const override;

signals:
    // A click while the button accepts presses.
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateSpinner();

    Look m_look;
    bool m_acceptsPresses = true;
    QFont m_labelFont;
    QTimer *m_spinner;
    int m_angle = 0;
};

} // namespace toolkit
