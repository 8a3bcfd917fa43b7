#pragma once

#include <QWidget>

class AllSaleController;

// The rows of the Sale screen's two lists. Each row holds its position and the controller and rereads the invoice
// there whenever it is drawn, so a row widget can be recycled for another invoice (see ModuleController::RowBuilder).
namespace all_sale_controller {

// Row builders of the list areas: `recycled` is a row this builder made earlier for the same tab, or null.
QWidget *tab1Row(AllSaleController *controller, int index, QWidget *recycled);
QWidget *tab2Row(AllSaleController *controller, int index, QWidget *recycled);

} // namespace all_sale_controller
