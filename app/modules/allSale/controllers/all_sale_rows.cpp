#include "modules/allSale/controllers/all_sale_rows.h"

#include "modules/allSale/controllers/all_sale_controller.h"

namespace all_sale_controller {

QWidget *tab1Row(AllSaleController *, int, QWidget *recycled)
{
    return recycled ? recycled : new QWidget;
}

QWidget *tab2Row(AllSaleController *, int, QWidget *recycled)
{
    return recycled ? recycled : new QWidget;
}

} // namespace all_sale_controller
