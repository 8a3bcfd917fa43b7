#include "modules/homePage/widgets/home_widgets.h"

#include "lazy/charts_module.h"
#include "theme/colour_pairs.h"
#include "theme/material_theme.h"
#include "toolkit/lazy_module.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QString boxStyle(const char *objectName)
{
    const QColor container = MaterialTheme::active().colorScheme.secondaryContainer;
    return QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; }")
        .arg(QLatin1String(objectName), container.name());
}

QFont weighted(int pixelSize, int weight)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

AnalyticInfoCard::AnalyticInfoCard(const AnalyticInfo &info, QWidget *parent)
    : QFrame(parent)
    , m_value(new toolkit::TextLabel(info.value, this))
    , m_title(new toolkit::TextLabel(info.title, this))
{
    setObjectName(QStringLiteral("analyticInfoCard"));
    setStyleSheet(boxStyle("analyticInfoCard"));
    m_value->setObjectName(QStringLiteral("value"));
    m_value->setFont(weighted(18, 800));
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFont(weighted(15, 600));
    m_title->setToolTip(toolkit::plainToolTip(info.title));

    const QColor primary = colour_pairs::infoCardSymbol.background();
    const QColor onPrimary = colour_pairs::infoCardSymbol.foreground();
    auto *icon = new toolkit::TextLabel(this);
    icon->setObjectName(QStringLiteral("symbol"));
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    // The symbol comes in whatever colour it was made with; on the badge it is drawn in the colour meant for it.
    QPixmap symbol = toolkit::IconFont::icon(info.iconFamily, info.iconCode).pixmap(24, 24);
    if (!symbol.isNull()) {
        QPainter tint(&symbol);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(symbol.rect(), onPrimary);
    }
    icon->setPixmap(symbol);
    icon->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 20px; color: %2;").arg(primary.name(), onPrimary.name()));

    auto *row = new QHBoxLayout;
    row->addWidget(m_value, 1);
    row->addWidget(icon);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->addLayout(row);
    column->addSpacing(10);
    column->addWidget(m_title);
}

QString AnalyticInfoCard::valueText() const
{
    return m_value->text();
}

QString AnalyticInfoCard::titleText() const
{
    return m_title->text();
}

BarChartUsers::BarChartUsers(const QList<VisitGraph> &visitGraph, QWidget *parent)
    : QWidget(parent)
    , m_bars(home_page::collectionBars(visitGraph))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_bars.isEmpty())
        return;

    BarChartLook look;
    for (const CollectionBar &bar : m_bars) {
        look.labels << bar.label;
        look.counts << bar.count;
    }
    look.barColour = MaterialTheme::active().colorScheme.primary;
    // The chart's own theme draws for a white page: labels and lines take the colours meant for the card instead.
    look.labelColour = colour_pairs::chartAxisLabels.foreground();
    look.lineColour = colour_pairs::chartAxisLines.foreground();
    look.gridColour = MaterialTheme::active().colorScheme.outlineVariant;
    look.labelFont = weighted(11, 700);
    static const auto *charts = toolkit::loadModule<ChartsModule>(chartsModuleName, chartsModuleEntry);
    if (charts == nullptr)
        return;
    const ChartParts parts = charts->barChart(look, this);
    m_view = parts.view;
    parts.widget->setObjectName(QStringLiteral("collectionsChart"));
    layout->addWidget(parts.widget);
}

Users::Users(const QList<VisitGraph> &visitGraph, QWidget *parent)
    : QFrame(parent)
    , m_chart(new BarChartUsers(visitGraph, this))
{
    setObjectName(QStringLiteral("collectionsCard"));
    setStyleSheet(boxStyle("collectionsCard"));
    setFixedHeight(400);
    auto *title = new toolkit::TextLabel(QStringLiteral("Collections"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(weighted(15, 700));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(title);
    column->addWidget(m_chart, 1);
}
