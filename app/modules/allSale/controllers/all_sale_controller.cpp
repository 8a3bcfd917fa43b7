#include "modules/allSale/controllers/all_sale_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_display.h"
#include "modules/allSale/controllers/all_sale_rows.h"

AllSaleController::AllSaleController(GlobalController *global, QObject *parent)
    : TabbedModuleController<SaleInvoice, SaleInvoice>(parent)
    , m_global(global ? global : common_tabs_display::findGlobalController())
{
    setObjectName(QStringLiteral("AllSaleController"));
    totalTabs = 2;
}

AllSaleController::~AllSaleController() = default;

void AllSaleController::onInit()
{
    tab1Title.set(QStringLiteral("Sale Records"));
    tab2Title.set(QStringLiteral("Sale Details"));
    tab1builder = [this](int index, QWidget *recycled) { return all_sale_controller::tab1Row(this, index, recycled); };
    tab2builder = [this](int index, QWidget *recycled) { return all_sale_controller::tab2Row(this, index, recycled); };
}

void AllSaleController::onReady() {}

void AllSaleController::onClose() {}

void AllSaleController::filterHelper(const QString &) {}

void AllSaleController::fetchDataTab1(const QString &) {}

void AllSaleController::fetchDataTab2(const QString &) {}

void AllSaleController::prepareExcel() {}

void AllSaleController::downloadExcel() {}

nlohmann::ordered_json AllSaleController::listRequestBody() const
{
    return nlohmann::ordered_json::object();
}

void AllSaleController::showToast(const QString &message, const QString &kind) const
{
    if (m_global)
        m_global->showToast(message, kind);
}
