#include "modules/allSale/controllers/all_sale_controller.h"

#include "dynamicFiles/global_controller.h"

void AllSaleController::myFormInvoice(const QString &) {}

void AllSaleController::myFormPayment() {}

void AllSaleController::deleteSaleLine(const QString &, const QString &, int) {}

void AllSaleController::openPrintPage(const SaleInvoice &) {}

void AllSaleController::callContact(const QString &) {}
