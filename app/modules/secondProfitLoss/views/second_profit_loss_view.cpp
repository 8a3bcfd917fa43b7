/*
 * Builds the Profit/Loss screen for pre-owned units. Rows are drawn on demand from the
 * controller's tab1Row values into recycled cards. A tap on a row's SKU copies it with a notice,
 * and the filter drawer holds a date range bound to the controller.
 */
#include "modules/secondProfitLoss/views/second_profit_loss_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/cards/row_parts.h"
#include "lockedFiles/forms/filter_fields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using second_profit_loss_controller::RowValues;

namespace {

const ModuleScreen::Options profitLossOptions = {{{true, true}}, QString()};

} // namespace

SecondProfitLossRow::SecondProfitLossRow(QWidget *parent)
    : ProfitLossCard(QStringLiteral("secondProfitLossRow"), QStringLiteral("sticker"), DetailsPlace::BelowSku,
                     row_parts::receiptSymbol, parent)
{}

void SecondProfitLossRow::setValues(const RowValues &values)
{
    m_values = values;
    showValues({values.day, values.monthYear, values.title, values.sku, values.brand, values.sticker, values.purchase,
                values.sale, values.difference, values.gain});
}

SecondProfitLossView::SecondProfitLossView(SecondProfitLossController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, profitLossOptions, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("SecondProfitLossView"));
    hideFloatingButton();
    // Without a controller the screen stays bare, with no rows and no filter drawer.
    if (!controller)
        return;
    QPointer<SecondProfitLossController> guard(controller);
    QPointer<GlobalController> shown(controller->global());
    setRowBuilder(0, [guard, shown](int index, QWidget *recycled) -> QWidget * {
        auto *row = qobject_cast<SecondProfitLossRow *>(recycled);
        if (!row) {
            row = new SecondProfitLossRow;
            // Rows are recycled, so the copy connection is made only when a row is new and a
            // reused row never gets it twice.
            connect(row, &SecondProfitLossRow::skuTapped, row, [shown, row](const QString &sku) {
                copyWithNotice(shown, row, sku, QStringLiteral("SKU Copied"));
            });
        }
        // Once the controller has gone, the row is cleared with empty values instead of being
        // read.
        row->setValues(guard ? guard->tab1Row(index) : RowValues{});
        return row;
    });
    m_range = filter_fields::dateRange(controller);
    setDrawer(filterPanel({m_range}));
}
