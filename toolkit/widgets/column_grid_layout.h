#pragma once

#include <QLayout>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace toolkit {

// How many of the twelve columns a cell takes, by the width of the window it is shown in.
struct ColumnSpans {
    int narrow = 12; // window narrower than ColumnGridLayout::kMediumFrom
    int medium = 12; // from kMediumFrom up to kWideFrom - 1
    int wide = 12;   // kWideFrom and wider

    int forWindowWidth(int windowWidth) const;
};

// A widget that declares its spans to the ColumnGridLayout holding it. Other widgets in that layout take a whole line.
class GridCell : public QWidget {
    Q_OBJECT
public:
    // Shows `child` (taken over) with `padding` pixels of space around it.
    GridCell(ColumnSpans spans, QWidget *child, int padding, QWidget *parent = nullptr);

    ColumnSpans spans() const { return m_spans; }
    QWidget *child() const { return m_child; }

private:
    ColumnSpans m_spans;
    QWidget *m_child;
};

// Lays its items out left to right on twelve columns and wraps them into lines: an item takes its span's share of
// the width (width / 12 × span) and starts a new line when it no longer fits on the current one. A line is as tall
// as its tallest item. The spans follow the width of the window holding the layout, not the layout's own width, so
// cells inside a narrow card of a wide window still sit side by side.
class ColumnGridLayout : public QLayout {
    Q_OBJECT
public:
    static constexpr int kColumns = 12;
    static constexpr int kMediumFrom = 596;
    static constexpr int kWideFrom = 897;

    explicit ColumnGridLayout(QWidget *parent = nullptr);
    ~ColumnGridLayout() override;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return int(m_items.size()); }

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

    // The span of the item at `index` in a window `windowWidth` wide.
    int spanOf(int index, int windowWidth) const;

protected:
    // Watches the window: a resize that changes the width class lays the cells out again even when this layout's
    // own width stays the same.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static int widthClass(int windowWidth);
    void watchWindow();

    int arrange(const QRect &rect, bool apply) const;
    int windowWidth(int fallback) const;

    QList<QLayoutItem *> m_items;
    QPointer<QWidget> m_window;
};

} // namespace toolkit
