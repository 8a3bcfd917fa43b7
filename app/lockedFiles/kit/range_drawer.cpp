/*
 * Builds a report's filter drawer as one column: the filter heading, a date range picker, any
 * fields the screen adds, then the Excel button with a busy bar sharing its place, and a stretch
 * keeping them at the top. Picking a range writes both dates back to the controller and runs
 * rangeChanged. Changes to those dates or to the processing flag redraw the picker and switch
 * between button and bar. Each use of the bound values first checks that their owner still lives.
 */
#include "lockedFiles/kit/range_drawer.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/forms/date_range_field.h"
#include "lockedFiles/kit/module_screen.h"

RangeDrawer::RangeDrawer(Binding binding, QWidget *parent)
    : QWidget(parent)
    , m_binding(std::move(binding))
{
    setAutoFillBackground(true);
    m_column = ModuleScreen::filterColumn(this);

    // The kit's range, as on every report: one way to pick a range, typed or from the calendar.
    m_range = new DateRangeField(this);
    m_column->addWidget(m_range);
    connect(m_range, &DateRangeField::rangeChosen, this, &RangeDrawer::rangePicked);

    m_download = new QPushButton(common_tabs_display::downloadSymbol(), QStringLiteral("Download Excel"), this);
    m_download->setObjectName(QStringLiteral("downloadExcel"));
    m_download->setIconSize({20, 20});
    connect(m_download, &QPushButton::clicked, this, [this] {
        if (m_binding.download)
            m_binding.download();
    });
    m_column->addWidget(m_download);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("excelProgress"));
    // A range of 0 to 0 makes the bar an endless busy indicator, as the export reports no
    // progress.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_column->addWidget(m_progress);
    m_column->addStretch(1);

    if (m_binding.owner && m_binding.from && m_binding.to) {
        m_binding.from->subscribe(this, [this] { showRange(); });
        m_binding.to->subscribe(this, [this] { showRange(); });
    }
    if (m_binding.processingOwner && m_binding.processing)
        m_binding.processing->subscribe(this, [this] { showProcessing(); });
    showRange();
    showProcessing();
}

void RangeDrawer::addField(QWidget *field)
{
    // The button stays in the layout even while hidden, so its index is found. Each added field
    // lands just above it, and fields keep the order in which they were added.
    m_column->insertWidget(m_column->indexOf(m_download), field);
}

void RangeDrawer::rangePicked(const QString &from, const QString &to)
{
    if (!m_binding.owner || !m_binding.from || !m_binding.to)
        return;
    m_binding.from->set(from);
    m_binding.to->set(to);
    if (m_binding.rangeChanged)
        m_binding.rangeChanged();
}

void RangeDrawer::showRange()
{
    if (m_binding.owner && m_binding.from && m_binding.to)
        m_range->setRange(m_binding.from->value(), m_binding.to->value());
}

void RangeDrawer::showProcessing()
{
    // Without a download action neither the button nor the bar shows. With one, exactly one of
    // them shows: the bar while processing is true, the button otherwise.
    const bool exports = static_cast<bool>(m_binding.download);
    const bool busy = m_binding.processingOwner && m_binding.processing && m_binding.processing->value();
    m_download->setVisible(exports && !busy);
    m_progress->setVisible(exports && busy);
}
