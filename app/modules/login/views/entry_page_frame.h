#pragma once

#include <QScrollArea>

class QVBoxLayout;

// The centred, scrollable column of the entry screens: 25 pixels from the sides, 60 % of the window wide on desktop
// widths, 90 % on tablet widths and the whole window otherwise.
class EntryPageColumn : public QScrollArea {
    Q_OBJECT
public:
    explicit EntryPageColumn(QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }
    // The share of the window's width the column takes at that window width.
    static double widthShare(int windowWidth);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content;
    QVBoxLayout *m_column;
};
