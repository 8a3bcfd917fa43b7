#include "modules/otherAllSale/views/other_all_sale_view.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "dynamicFiles/global_controller.h"
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"

namespace {

const QString kOtherDateFormat = QStringLiteral("yyyy-MM-dd");

QDateEdit *otherRangeEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDateRange(QDate(1970, 1, 1), QDate(2030, 1, 1));
    edit->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    return edit;
}

} // namespace

OtherSaleFilterPanel::OtherSaleFilterPanel(OtherAllSaleController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("otherSaleFilterPanel"));
    setAutoFillBackground(true);
    QVBoxLayout *column = ModuleScreen::filterColumn(this);
    auto *label = new QLabel(QStringLiteral("Date Range"), this);
    column->addWidget(label);
    m_from = otherRangeEdit(QStringLiteral("fromDate"), this);
    m_to = otherRangeEdit(QStringLiteral("toDate"), this);
    auto *range = new QHBoxLayout;
    range->addWidget(m_from, 1);
    range->addWidget(new QLabel(QStringLiteral("-"), this));
    range->addWidget(m_to, 1);
    column->addLayout(range);
    connect(m_from, &QDateEdit::dateChanged, this, [this] { rangePicked(); });
    connect(m_to, &QDateEdit::dateChanged, this, [this] { rangePicked(); });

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

void OtherSaleFilterPanel::rangePicked()
{
    if (m_showing || !m_controller)
        return;
    QDate from = m_from->date();
    QDate to = m_to->date();
    // A range never ends before it starts: the other end follows the one just moved.
    if (from > to) {
        if (sender() == m_from)
            to = from;
        else
            from = to;
    }
    m_controller->fromDate.set(from.toString(kOtherDateFormat));
    m_controller->toDate.set(to.toString(kOtherDateFormat));
    m_controller->filterHelper();
    showRange();
}

void OtherSaleFilterPanel::showRange()
{
    if (!m_controller)
        return;
    m_showing = true;
    const QDate from = QDate::fromString(m_controller->fromDate(), kOtherDateFormat);
    const QDate to = QDate::fromString(m_controller->toDate(), kOtherDateFormat);
    if (from.isValid())
        m_from->setDate(from);
    if (to.isValid())
        m_to->setDate(to);
    m_showing = false;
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
