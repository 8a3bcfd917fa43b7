#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace toolkit {

// The placeholder of a list still loading: cards shaped like list rows (title, subtitle and a trailing symbol),
// drawn as grey bars with a band of light sweeping across them. The rows' texts only decide the bars' lengths.
// The sweep runs while the widget is shown.
class SkeletonList : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString title;
        QString subtitle;
        int trailingSize = 32;
    };

    explicit SkeletonList(QList<Row> rows, QWidget *parent = nullptr);

    const QList<Row> &rows() const { return m_rows; }
    static constexpr int rowHeight = 72;
    static constexpr int rowSpacing = 8;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QList<Row> m_rows;
    QVariantAnimation *m_sweep;
};

} // namespace toolkit
