#pragma once

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include "dataModels/single_type.h"
#include "lockedFiles/member_lookup.h"
#include "modules/otherAllSale/controllers/other_sale_calculation.h"
#include "modules/otherAllSale/controllers/other_sale_list.h"
#include "modules/shopping/controllers/cart_host.h"
#include "modules/shopping/controllers/cart_save.h"
#include "toolkit/rx.h"
#include "toolkit/xlsx_writer.h"

class ApiEnvironment;
class ShoppingController;
struct AppDeps;

// How a billing panel of an other sale starts.
struct OtherSalePanelSetup {
    // Which panel this is: only the panel built last answers a save.
    int panel = 0;
    // "Invoice Number" starts with the business's prefix.
    QString regPrefix;
    QDateTime now;
    QList<SingleValue> finance;
    QString countryCode;
    QString businessState;
    QString defaultCity;
    ApiEnvironment *environment = nullptr;
};

// The "All Other Sale" screen: the other-sale invoices of a date range (today by default; a list left open over
// midnight moves to the new day on its next request), searched by invoice number, exported as "otherSale"; and the
// sale of goods typed in by hand through the cart page: the item form, the cart, the billing panel with its
// customer look-up, the totals and the save ("custom/saveOtherSale"), after which the invoice's print page opens.
//
// It talks to its forms in values and signals: the item form hands its checked values to addLine(); the billing
// panel is built on panelWanted() and answers panelSaveAsked() with savePanel() or panelRefused(). Every reply is
// guarded against this controller having gone, and the save's against its cart page having closed.
class OtherAllSaleController : public OtherSaleList, public CartHost {
    Q_OBJECT
public:
    static constexpr int printDelayMs = 800;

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
    toolkit::RxList<other_sale_calculation::OtherSaleCart> cartItems;
    toolkit::Rx<QString> sideBarTitleText{QStringLiteral("Billing Info")};
    toolkit::Rx<QString> sideBarSaveBtnText{QStringLiteral("Save")};
    other_sale_calculation::Totals totals;
    MemberLookup &memberLookup() { return m_member; }

    // "Add New": the cart page, with the add right only.
    void myFormTab1(FormMode formMode, const QString &editReference = {}) override;
    // Puts the item into the cart; refuses with a toast a SKU already there or an unsound price. Whether it went in.
    bool addLine(const other_sale_calculation::ItemValues &item);
    // "Sale Bill": builds and opens the billing panel.
    void sideBarDisplay();
    void finalCalculation();

    // CartHost
    std::optional<CartLine> cartLine(int index) const override;
    void removeCartLine(int index) override;
    void copyCartText(const QString &text) override { copySku(text); }
    const toolkit::Rx<QString> &sideBarTitle() const override { return sideBarTitleText; }
    const toolkit::Rx<QString> &sideBarSaveBtn() const override { return sideBarSaveBtnText; }
    void saveFormData1() override;
    void savePanel(const other_sale_calculation::Panel &values);
    void panelRefused();

signals:
    void panelWanted(const OtherSalePanelSetup &setup);
    void panelSaveAsked(int panel);

protected:
    void onInit() override;
    void onReady() override;

private:
    ShoppingController *cartPage() const;
    QString todayText() const;
    void cartChanged();

    MemberLookup m_member;
    QPointer<ShoppingController> m_page;
    int m_panel = 0;
    CartSave m_save;
};
