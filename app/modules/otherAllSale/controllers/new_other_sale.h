#pragma once

#include <optional>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include "dataModels/single_type.h"
#include "lockedFiles/actions/invoice_links.h"
#include "modules/otherAllSale/controllers/other_sale_calculation.h"
#include "modules/shopping/controllers/cart_host_base.h"
#include "toolkit/rx.h"

class ApiEnvironment;
class OtherAllSaleController;

// How a billing panel of an other sale starts: the "Invoice Number" starts with the business's prefix.
struct OtherSalePanelSetup : BillPanelStart {};

// The new sale of the "All Other Sale" screen: goods typed in by hand through the cart page, the item form, the
// cart, the billing panel with its customer look-up, the totals and the save ("custom/saveOtherSale"), after which
// the invoice's print page opens. It hosts the cart page (CartHostBase) and talks to its forms in values and
// signals: the item form hands its checked values to addLine(); the billing panel is built on panelWanted() and
// answers panelSaveAsked() with savePanel() or panelRefused().
//
// Owned by the screen's controller (the list it refreshes after a save); lives on the UI thread.
class NewOtherSale : public ListCartHost<OtherAllSaleController> {
    Q_OBJECT
public:
    // The print page of a new invoice opens this long after the save's reply.
    static constexpr int printDelayMs = invoice_links::printDelayMs;

    explicit NewOtherSale(OtherAllSaleController *list);
    ~NewOtherSale() override;

    toolkit::RxList<other_sale_calculation::OtherSaleCart> cartItems;
    other_sale_calculation::Totals totals;

    // "Add New": asks for the cart page, with the add right only; the speed dial is filled shortly after.
    void myFormTab1();
    // Puts the item into the cart; refuses with a toast a SKU already there or an unsound price. Whether it went in.
    bool addLine(const other_sale_calculation::ItemValues &item);
    // "Sale Bill": builds and opens the billing panel.
    void sideBarDisplay();
    void finalCalculation() override;

    // CartHost
    std::optional<CartLine> cartLine(int index) const override;
    void removeCartLine(int index) override;
    void copyCartText(const QString &text) override;
    // The panel's answer to panelSaveAsked: its checked values. The sold lines leave the cart whatever page is open
    // when the reply comes; the page closes and the print page opens only while the page that sent it is open.
    void savePanel(const other_sale_calculation::Panel &values);

signals:
    // A billing panel starting from `setup` is to be built in place of the one there was.
    void panelWanted(const OtherSalePanelSetup &setup);

protected:
    const toolkit::RxListNotifier *cartNotifier() const override { return cartItems.notifier(); }
    bool cartIsEmpty() const override { return cartItems.isEmpty(); }
    QList<SpeedDialEntry> speedDialEntries() override;
};
