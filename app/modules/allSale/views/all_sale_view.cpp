#include "modules/allSale/views/all_sale_view.h"

#include "modules/allSale/controllers/all_sale_controller.h"

AllSaleView::AllSaleView(AllSaleController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("AllSaleView"));
}
