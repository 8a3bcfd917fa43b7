#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class QChartView;
class QPieSeries;
class QWidget;

// What the ledger's doughnut chart shows: one slice per entry, labelled inside in bold white.
struct PieChartLook {
    struct Slice {
        QString title;
        double value = 0;
        QColor colour;
    };
    QList<Slice> slices;
    double holeSize = 0.5; // the hole as a share of the outer size
    int side = 0;          // the view is side x side
};

// A chart made by the module: the view as a widget to lay out, and the same view and its series as charts, for
// whoever needs to look inside (the tests).
struct ChartParts {
    QWidget *widget = nullptr;
    QChartView *view = nullptr;
    QPieSeries *pieSeries = nullptr; // pie charts only
};

// The charts (Qt Charts, with OpenGL behind it), a module loaded when the first chart is drawn
// (toolkit/lazy_module.h). The charts animate their series over 150 ms and draw no background of their own.
struct ChartsModule {
    // The doughnut chart, its view without a parent.
    ChartParts (*pieChart)(const PieChartLook &look);
};

inline constexpr const char *chartsModuleName = "app_charts";
inline constexpr const char *chartsModuleEntry = "varnell_charts_module";
