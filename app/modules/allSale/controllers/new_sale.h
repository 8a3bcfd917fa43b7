#pragma once

#include <optional>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include "dataModels/stock_product.h"
#include "lockedFiles/actions/invoice_links.h"
#include "modules/allSale/controllers/sale_calculation.h"
#include "modules/allSale/controllers/sale_forms.h"
#include "modules/allSale/controllers/unit_lookup.h"
#include "modules/shopping/controllers/cart_host_base.h"
#include "modules/shopping/controllers/sale_stock_line.h"
#include "toolkit/message_kind.h"
#include "toolkit/rx.h"

class AllSaleController;
class ApiEnvironment;
class ApiReply;
class GlobalController;
class ShoppingController;

namespace toolkit {
class Clock;
}

// The new sale of the Sale screen: the cart page with the item form, the SKU look-up, the cart, the billing panel
// (with its member look-up) and the save ("custom/saveSale"). It hosts the cart page (CartHost) and talks to its
// forms in values and signals: the item form shows what `units()` finds and hands its values to addLine(); the
// billing panel is built on panelWanted() and answers panelSaveAsked() with savePanel() or panelRefused().
//
// Owned by the Sale screen's controller (the list it refreshes after a save); lives on the UI thread.
class NewSale : public ListCartHost<AllSaleController> {
    Q_OBJECT
public:
    // The item form's SKU is looked up this long after the last change (as the panel's contact is).
    static constexpr int lookupDelayMs = UnitLookup::lookupDelayMs;
    // The print page of a new sale bill opens this long after the save's reply.
    static constexpr int printDelayMs = invoice_links::printDelayMs;
    // "SKU Copied" follows the copy after this long.
    static constexpr int skuCopiedDelayMs = invoice_links::skuCopiedDelayMs;
    // The item form's SKU must have this many characters (also the least typed before suggestions are asked for).
    static constexpr int skuMinLength = 6;

    explicit NewSale(AllSaleController *list);
    ~NewSale() override;

    // Opens a new sale: asks for the cart page with the item form, with the add right only; the speed dial is
    // filled shortly after.
    void myFormTab1();

private:
    UnitLookup m_units;

public:
    // The SKU look-up of the item form.
    UnitLookup &units() { return m_units; }
    // The unit found by the last SKU look-up (the look-up's own).
    std::optional<StockProduct> &selectedUnit;
    toolkit::RxList<sale_calculation::SaleCart> cartItems;
    QString defaultCity;
    // Whether a member filled the panel; nothing more is looked up until the next panel is built.
    bool memberFound() const { return m_member.isFound(); }
    sale_calculation::SaleTotals totals;
    sale_calculation::BillKind billKind = sale_calculation::BillKind::SaleBill;
    QString memberType() const { return sale_calculation::memberTypeText(billKind); }
    QString billType() const { return sale_calculation::billTypeText(billKind); }

    // Looks the SKU up among the units in stock (see SkuLookupBase::searchStockData).
    void searchStockData(const QString &sku) { m_units.searchStockData(sku); }
    // "Add To Cart": the item form on screen checks itself and hands its values to addLine().
    void addToCart();
    // Puts the looked-up unit into the cart with its price split, at the item form's price and discount (nothing
    // when they are not numbers). Refuses, with a toast, without a unit, with a unit already in the cart or with an
    // unsound price. Returns whether the line went in.
    bool addLine(const std::optional<sale_forms::ItemValues> &values);
    // The SKU suggestions without the units the cart holds already.
    QStringList notInCart(const QStringList &skus) const;
    // Builds and opens the billing panel for a kind of bill.
    void sideBarDisplay(sale_calculation::BillKind kind);
    // Fills the panel from the member the text finds (a complete contact, or a chosen suggestion).
    void searchMemberData(const QString &text);
    // The sent lines and totals of the cart; sets the panel's title and button label. Runs again at every change of
    // the cart while the panel is open, so the panel always shows what its save would bill.
    void finalCalculation() override;
    // The panel's WhatsApp check box, remembered for later sales.
    void rememberWhatsApp(bool ticked);

    // CartHost
    std::optional<CartLine> cartLine(int index) const override;
    void removeCartLine(int index) override { removeSaleStockLine(index); }
    void copyCartText(const QString &text) override { copySku(text); }
    // The panel's answer to panelSaveAsked: its checked values. The save's reply takes the sold lines out of the
    // cart whatever is on screen, but touches the shared button, the panel, the page and the print page only while
    // the cart page that sent it is still the open one.
    void savePanel(const sale_calculation::SalePanel &values);

    // The cart's line at `index` as the sale keeps it; nothing past the cart's ends.
    std::optional<SaleStockLine> saleStockLine(int index) const;
    void removeSaleStockLine(int index);
    // Puts `sku` on the clipboard and, shortly after, says "SKU Copied".
    void copySku(const QString &sku);

signals:
    // "Add To Cart" asked of the item form on screen.
    void addToCartAsked();
    // A billing panel starting from `setup` is to be built in place of the one there was.
    void panelWanted(const sale_forms::PanelSetup &setup);

protected:
    const toolkit::RxListNotifier *cartNotifier() const override { return cartItems.notifier(); }
    bool cartIsEmpty() const override { return cartItems.isEmpty(); }
    QList<SpeedDialEntry> speedDialEntries() override;

private:
    // Takes the lines of these units out of the cart (the units a save has sold).
    void removeSoldLines(const QSet<QString> &unitIds);
    // The print page of the sale bill a save made, shortly after; a warning when the reply names no invoice.
    void openPrintPage(const ApiReply &reply, const QString &countryCode, const QString &contact, const QString &email);
    // The cart's lines as a save sends them: each unit by its id, named by its SKU.
    QList<CartSave::SentLine> sentLines() const;
};
