#pragma once

#include "modules/homePage/controllers/home_page_controller.h"

#include <QFrame>
#include <QList>
#include <QWidget>

class QLabel;

namespace toolkit {
class AutoFitLabel;
}

namespace toolkit {
class BarChart;
}

// One figure card: the value and a round icon on one line, the title below.
class AnalyticInfoCard : public QFrame {
    Q_OBJECT
public:
    explicit AnalyticInfoCard(const AnalyticInfo &info, QWidget *parent = nullptr);

    QString valueText() const;
    QString titleText() const;

private:
    QLabel *m_value;
    // One line, cut with an ellipsis when the card is too narrow.
    toolkit::AutoFitLabel *m_title;
};

// The bar chart of the collections: one bar per entry of home_page::collectionBars, 20 wide with corners of radius 5
// in the primary colour, its date below ("05-Jan", bold, size 11), its position above and the counts on the right.
// Holds no chart at all when there are no bars.
class BarChartUsers : public QWidget {
    Q_OBJECT
public:
    explicit BarChartUsers(const QList<VisitGraph> &visitGraph, QWidget *parent = nullptr);

    const QList<CollectionBar> &bars() const { return m_bars; }
    // Null when no chart is shown.
    toolkit::BarChart *chartView() const { return m_view; }

private:
    QList<CollectionBar> m_bars;
    toolkit::BarChart *m_view = nullptr;
};

// The "Collections" card: a title over the bar chart, 400 high across the full width.
class Users : public QFrame {
    Q_OBJECT
public:
    explicit Users(const QList<VisitGraph> &visitGraph, QWidget *parent = nullptr);

    BarChartUsers *chart() const { return m_chart; }

private:
    BarChartUsers *m_chart;
};
