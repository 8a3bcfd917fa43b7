#include "modules/otherAllSale/views/other_all_sale_view.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/date_range_field.h"
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"

OtherSaleFilterPanel::OtherSaleFilterPanel(OtherAllSaleController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("otherSaleFilterPanel"));
    setAutoFillBackground(true);
    QVBoxLayout *column = ModuleScreen::filterColumn(this);
    // The kit's range, as on every report: one way to pick a range, typed or from the calendar.
    m_range = new DateRangeField(this);
    column->addWidget(m_range);
    connect(m_range, &DateRangeField::rangeChosen, this, &OtherSaleFilterPanel::rangePicked);

    m_download = new QPushButton(QStringLiteral("Download Excel"), this);
    m_download->setObjectName(QStringLiteral("downloadExcel"));
    connect(m_download, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->downloadExcel();
    });
    column->addWidget(m_download);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("excelProgress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);
    column->addStretch(1);

    if (m_controller) {
        m_controller->fromDate.subscribe(this, [this] { showRange(); });
        m_controller->toDate.subscribe(this, [this] { showRange(); });
        if (GlobalController *global = m_controller->global())
            global->isProcessing.subscribe(this, [this] { showProcessing(); });
    }
    showRange();
    showProcessing();
}

void OtherSaleFilterPanel::rangePicked(const QString &from, const QString &to)
{
    if (!m_controller)
        return;
    m_controller->fromDate.set(from);
    m_controller->toDate.set(to);
    m_controller->filterHelper();
}

void OtherSaleFilterPanel::showRange()
{
    if (m_controller)
        m_range->setRange(m_controller->fromDate(), m_controller->toDate());
}

void OtherSaleFilterPanel::showProcessing()
{
    GlobalController *global = m_controller ? m_controller->global() : nullptr;
    const bool busy = global && global->isProcessing();
    m_download->setVisible(!busy);
    m_progress->setVisible(busy);
}

OtherAllSaleView::OtherAllSaleView(OtherAllSaleController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, {{{true, true}}, QStringLiteral("Add New")},
                   parent)
{
    setObjectName(QStringLiteral("OtherAllSaleView"));
    if (controller && controller->global())
        controller->global()->isProcessing.set(false);
    if (controller)
        setDrawer(new OtherSaleFilterPanel(controller));
}
