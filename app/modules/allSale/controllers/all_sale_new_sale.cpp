#include "modules/allSale/controllers/all_sale_controller.h"

#include "dynamicFiles/global_controller.h"

void AllSaleController::myFormTab1(const QString &, const QString &) {}

void AllSaleController::myFormTab2(const QString &formMode, const QString &editReference)
{
    myFormTab1(formMode, editReference);
}

void AllSaleController::searchStockData(const QString &) {}

void AllSaleController::addToCart() {}

void AllSaleController::sideBarDisplay(sale_calculation::BillKind kind)
{
    billKind = kind;
}

void AllSaleController::searchMemberData(const QString &) {}

void AllSaleController::finalCalculation() {}

QWidget *AllSaleController::cartBuilder(QWidget *parent, int index)
{
    return new SaleStockDisplay(index, this, this, parent);
}

void AllSaleController::saveFormData1() {}

std::optional<SaleStockLine> AllSaleController::saleStockLine(int) const
{
    return std::nullopt;
}

void AllSaleController::removeSaleStockLine(int) {}

void AllSaleController::copySku(const QString &) {}

void AllSaleController::addItemLater(const QString &, const QString &) {}

ShoppingController *AllSaleController::shoppingController() const
{
    return nullptr;
}
