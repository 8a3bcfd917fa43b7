// The chart of the member profile, a module loaded when the first chart is drawn: Qt Charts
// brings OpenGL, and neither is needed before the dashboard.
#include "lazy/charts_module.h"

#include <QChart>
#include <QChartView>
#include <QEasingCurve>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>

#include "toolkit/lazy_module.h"

namespace {

void animate(QChart *chart)
{
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(150);
    chart->setAnimationEasingCurve(QEasingCurve::Linear);
}

ChartParts pieChart(const PieChartLook &look)
{
    auto *series = new QPieSeries;
    series->setHoleSize(look.holeSize);
    series->setPieSize(1.0);
    for (const PieChartLook::Slice &section : look.slices) {
        QPieSlice *slice = series->append(section.title, section.value);
        slice->setColor(section.colour);
        // No outline: a pen of width 0 would still draw a one-pixel line, dark on a light theme.
        slice->setPen(Qt::NoPen);
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        slice->setLabelColor(Qt::white);
        QFont font = slice->labelFont();
        font.setBold(true);
        font.setPixelSize(12);
        slice->setLabelFont(font);
    }
    auto *chart = new QChart;
    chart->addSeries(series);
    chart->setMargins({0, 0, 0, 0});
    animate(chart);
    auto *view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setFixedSize(look.side, look.side);
    return {view, view, series};
}

} // namespace

VARNELL_MODULE_EXPORT const void *varnell_charts_module()
{
    static const ChartsModule table{&pieChart};
    return &table;
}
