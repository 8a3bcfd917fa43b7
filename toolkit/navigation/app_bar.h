#pragma once

#include <QFrame>
#include <QPointer>

class QHBoxLayout;

namespace toolkit {

// The top bar of a page: a leading slot at the left edge, the title in the middle and the page's actions on the
// right. The page builds the title and the actions; the leading slot is the navigator's, which puts the back arrow
// there on every page shown above another (see Navigator). Both sides keep the same width, so the title stays in
// the middle of the bar whether or not the arrow or an action is there.
class AppBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int barHeight = 56;

    explicit AppBar(QWidget *parent = nullptr);

    // The bar owns the title; a replaced one is deleted.
    void setTitle(QWidget *title);
    QWidget *title() const { return m_title; }
    // Appends an action at the right end.
    void addAction(QWidget *action);
    // The widget at the left edge (nullptr empties the slot); a replaced one is deleted.
    void setLeading(QWidget *leading);
    QWidget *leading() const { return m_leading; }

protected:
    bool event(QEvent *event) override;

private:
    void balanceSides();

    QHBoxLayout *m_row;
    QWidget *m_leadingBox;
    QHBoxLayout *m_leadingRow;
    QWidget *m_actionsBox;
    QHBoxLayout *m_actionsRow;
    QPointer<QWidget> m_title;
    QPointer<QWidget> m_leading;
    bool m_balancing = false;
};

} // namespace toolkit
