/*
 * Builds the figure cards and the Collections chart card of the home page from the values the home
 * page helpers derive. Each widget takes its colours from the active MaterialTheme and the colour
 * pairs while it is constructed, so a theme change needs new widgets. AnalyticInfoCard lays a
 * value and a tinted round symbol over a title. BarChartUsers turns home_page::collectionBars into
 * a toolkit::BarChart, and Users frames that chart under a Collections title.
 */
#include "modules/homePage/widgets/home_widgets.h"

#include "theme/colour_pairs.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/bar_chart.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The stylesheet rule is scoped to the given object name, so the rounded secondary-container
// background reaches the card itself and not the labels inside it. For "collectionsCard" it yields
// a rule on QFrame#collectionsCard.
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
    // The weight is cast straight to QFont::Weight, whose values run from 100 to 900, e.g. 800 for
    // ExtraBold.
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

AnalyticInfoCard::AnalyticInfoCard(const AnalyticInfo &info, QWidget *parent)
    : QFrame(parent)
    , m_value(new toolkit::TextLabel(info.value, this))
    , m_title(new toolkit::AutoFitLabel(info.title, this))
{
    setObjectName(QStringLiteral("analyticInfoCard"));
    setStyleSheet(boxStyle("analyticInfoCard"));
    m_value->setObjectName(QStringLiteral("value"));
    m_value->setFont(weighted(18, 800));
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFont(weighted(15, 600));
    m_title->setPixelSizes(15, 15);
    m_title->setToolTip(toolkit::plainToolTip(info.title));

    const QColor primary = colour_pairs::infoCardSymbol.background();
    const QColor onPrimary = colour_pairs::infoCardSymbol.foreground();
    auto *icon = new toolkit::TextLabel(this);
    icon->setObjectName(QStringLiteral("symbol"));
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    // The symbol comes in whatever colour it was made with; on the badge it is drawn in the colour meant for it.
    QPixmap symbol = toolkit::IconFont::icon(info.iconFamily, info.iconCode).pixmap(24, 24);
    // A null pixmap, when the font yields no symbol, is set as it is, untinted.
    if (!symbol.isNull()) {
        QPainter tint(&symbol);
        // SourceIn keeps the symbol's alpha and replaces its colour, so only the glyph's shape is
        // painted in onPrimary.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(symbol.rect(), onPrimary);
    }
    icon->setPixmap(symbol);
    // A 20px radius on a 40-square label draws the badge as a circle.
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
    // With no bars, the widget keeps an empty layout and m_view stays null.
    if (m_bars.isEmpty())
        return;

    toolkit::BarChart::Look look;
    look.bar = MaterialTheme::active().colorScheme.primary;
    // The labels and lines take the colours meant for the card the chart sits on.
    look.labels = colour_pairs::chartAxisLabels.foreground();
    look.grid = MaterialTheme::active().colorScheme.outlineVariant;
    look.bottomFont = weighted(11, 700);
    look.axisFont = weighted(11, 400);
    QList<toolkit::BarChart::Bar> bars;
    for (const CollectionBar &bar : m_bars)
        bars.append({bar.position, qreal(bar.count), bar.label});
    m_view = new toolkit::BarChart(this);
    m_view->setObjectName(QStringLiteral("collectionsChart"));
    m_view->setLook(look);
    m_view->setBars(bars);
    layout->addWidget(m_view);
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
