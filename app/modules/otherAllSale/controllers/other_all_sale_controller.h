#pragma once

#include <QList>
#include <QString>

#include "lockedFiles/requests/today_range.h"
#include "modules/otherAllSale/controllers/new_other_sale.h"
#include "modules/otherAllSale/controllers/other_sale_list.h"
#include "toolkit/rx.h"
#include "toolkit/xlsx_writer.h"

class ApiEnvironment;
struct AppDeps;

// The "All Other Sale" screen: the other-sale invoices of a date range (today by default; a list left open over
// midnight moves to the new day on its next request), searched by invoice number, exported as "otherSale"; and the
// sale of goods typed in by hand through the cart page (NewOtherSale, reached by myFormTab1). Every reply is guarded
// against this controller having gone.
class OtherAllSaleController : public OtherSaleList {
    Q_OBJECT
public:
    static constexpr int printDelayMs = NewOtherSale::printDelayMs;

    explicit OtherAllSaleController(const AppDeps &deps, QObject *parent = nullptr);
    ~OtherAllSaleController() override;

    ApiEnvironment *environment() const { return apiEnvironment(); }

    // ---- the list
    toolkit::Rx<QString> fromDate;
    toolkit::Rx<QString> toDate;
    toolkit::Rx<QString> fetchDay;
    QList<toolkit::XlsxRow> excelRows;

    // Empties the tab and fetches from page 1 (after a new date range).
    void filterHelper();
    void fetchDataTab1(const QString &reason) override;
    void prepareExcel();
    void downloadExcel();

    // ---- the new sale
    NewOtherSale &newSale() { return *m_newSale; }
    // "Add New": the new sale's cart page (NewOtherSale::myFormTab1).
    void myFormTab1(FormMode formMode, const QString &editReference = {}) override;
    // The billing panel's save (NewOtherSale::saveFormData1).
    void saveFormData1() override;

protected:
    void onInit() override;
    void onReady() override;

private:
    // The range (fromDate, toDate) and its day (fetchDay): today at creation, today again on a new day.
    TodayRange m_today;
    NewOtherSale *m_newSale;
};
