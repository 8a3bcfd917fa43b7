#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "dataModels/product_model.h"
#include "lockedFiles/requests/reply_gate.h"
#include "lockedFiles/values/save_refusal.h"
#include "modules/allPurchase/controllers/purchase_calculation.h"
#include "modules/shopping/controllers/cart_host_base.h"
#include "toolkit/message_kind.h"
#include "toolkit/rx.h"

class AllPurchaseController;
class ApiEnvironment;
class GlobalController;
class ShoppingController;

namespace toolkit {
class Clock;
}

namespace purchase_entry {

// What the item form hands over for "Add To Cart".
struct ItemValues {
    QString pcolor; // _id of the chosen colour
    QString sku;
    QString priceFormat; // "IN" or "EX"
    QString price;       // as typed
};

// What a billing panel starts from.
struct PanelSetup : BillPanelStart {
    purchase_calculation::PurchaseKind kind = purchase_calculation::PurchaseKind::Vendor;
};

// The checks of the panel's member before a save, in this order, with the member field at fault; refuses nothing when
// all pass. A text "null" counts as empty.
SaveRefusal memberRefusal(const purchase_calculation::PurchasePanel &panel);

// The drop-down entry of a model: id, lower-case model name and brand, model name, "brand [number]".
struct ModelEntry {
    QString id;
    QString searchValue;
    QString mainValue;
    QString subText;
};
ModelEntry modelEntry(const ProductModel &model);

// The list request of a product type's live models, by name.
nlohmann::ordered_json modelsBody(const QString &typeId);

} // namespace purchase_entry

// The purchase entry of the Purchase screen: the cart page with the item form (type, model, colour, SKU, price), the
// purchase cart, the billing panel of a vendor bill or an exchange in (with its member look-up), the save
// ("custom/savePurchase") and the temporary save ("custom/saveTempPurchase"). It hosts the cart page (CartHost) and
// talks to its forms in values and signals, as the stock sale does.
//
// Owned by the Purchase screen's controller (the list it refreshes after a save); lives on the UI thread.
class PurchaseEntry : public ListCartHost<AllPurchaseController> {
    Q_OBJECT
public:
    static constexpr int skuMinLength = 6;
    static constexpr int skuCopiedDelayMs = 100;

    explicit PurchaseEntry(AllPurchaseController *list);
    ~PurchaseEntry() override;

    // Opens the purchase entry: asks for the cart page with the item form, with the add right only; the speed dial
    // is filled shortly after.
    void myFormTab1();

    toolkit::RxList<purchase_calculation::PurchaseCart> purchaseCart;
    purchase_calculation::PurchaseTotals totals;
    purchase_calculation::PurchaseKind kind = purchase_calculation::PurchaseKind::Vendor;
    double panelDiscount = 0;
    double panelCharges = 0;

    // ---- the item form's lists

    // The models of the chosen product type and their entries; loading while a request runs.
    toolkit::RxList<ProductModel> typeModels;
    toolkit::Rx<bool> isModelsLoading{false};
    std::optional<ProductModel> pickedModel;
    // Loads the live models of a product type ("" clears the list); only the latest request counts. `loaded` (may be
    // empty) runs once that list is final and isModelsLoading is clear: at once for "", else when the request has
    // answered or failed (an empty list then); never for a request overtaken by a later one.
    void fetchDropData(const QString &typeId, std::function<void()> loaded = {});
    // Chooses a model of typeModels by _id ("" or unknown: none); returns it.
    std::optional<ProductModel> pickModel(const QString &modelId);
    // The colour entries of the picked model: (_id, name) of each of its colours the shop still has, in order.
    QList<std::pair<QString, QString>> colourEntries() const;
    // A new SKU for the item form.
    QString newSku() const;
    // The SKU the form shows after a line went in: a new one with the business preset, else empty.
    QString skuAfterAdd() const;

    // "Add To Cart": the checks of addLine first, then the server is asked whether a live unit holds the SKU
    // already (in stock, on hold), which the save would be refused for; the line goes in only when none does, and
    // a SKU taken is refused with what the save's refusal says ("SKU … is already in stock"). Only the latest press
    // counts; a failed look-up (reported by the REST client) adds nothing. The SKU is taken trimmed. `done` (may be
    // empty) is told whether the line went in, once the press is settled (not for a press overtaken by a later one).
    void addToCart(const purchase_entry::ItemValues &values, std::function<void(bool added)> done = {});
    // Puts the item into the cart with its price split. Refuses with a toast: no model picked ("No Product
    // Selected"), the SKU already in the cart ("Same SKU Already In Cart"), a price that is not a number of at
    // least 0 ("Value must be numeric."). Returns whether the line went in.
    bool addLine(const purchase_entry::ItemValues &values);
    // The unit the item form describes, its price split to the paisa, for the picked model (the cart's line, and
    // a unit added later to a saved invoice). Refuses with a toast: no model picked ("No Product Selected"), a price
    // that is not a number of at least 0 ("Value must be numeric.").
    std::optional<purchase_calculation::PurchaseCart> typedLine(const purchase_entry::ItemValues &values) const;

    // ---- the billing panel

    // Builds and opens the billing panel of a vendor bill or an exchange in.
    void sideBarDisplay(purchase_calculation::PurchaseKind kind);
    // The panel's discount and charges as typed (not numbers count as 0 here; the panel's rules refuse them).
    void setPanelAmounts(double discount, double charges);
    // Totals and labels of the cart as it is now, with the panel's discount and charges.
    void finalCalculation() override;
    // "Temporary" confirmed: saves the cart as temporary stock.
    void saveTempData();

    // CartHost
    std::optional<CartLine> cartLine(int index) const override;
    void removeCartLine(int index) override;
    void copyCartText(const QString &text) override;
    // The panel's answer to panelSaveAsked: its checked values.
    void savePanel(const purchase_calculation::PurchasePanel &values);

signals:
    void panelWanted(const purchase_entry::PanelSetup &setup);
    // "Temporary" pressed: the page asks its confirmation, then runs saveTempData().
    void temporaryConfirmWanted();
    // The picked model changed: the item form shows its colours and dealer price.
    void modelPicked();

protected:
    const toolkit::RxListNotifier *cartNotifier() const override { return purchaseCart.notifier(); }
    bool cartIsEmpty() const override { return purchaseCart.isEmpty(); }
    QList<SpeedDialEntry> speedDialEntries() override;

private:
    // A cart line as its row shows it: title, SKU, "brand | colour", the price split, picture, copy text.
    CartLine shownLine(const purchase_calculation::PurchaseCart &line) const;
    // The line addLine would put in, after its checks (each refusal with its toast).
    std::optional<purchase_calculation::PurchaseCart> checkedLine(const purchase_entry::ItemValues &values) const;
    void refreshList();
    // The cart's lines as a save sends them: each new unit by its SKU.
    QList<CartSave::SentLine> sentLines() const;
    // After a bill is saved: its lines leave the cart (those of an earlier send when the server says it saved that),
    // the clerk is told what stays, and the page closes (at once, or after the save's success shows) once the cart is
    // empty.
    void tookSavedLines(const ApiReply &reply, ShoppingController *page, const QList<CartSave::SentLine> &savedLines,
                        bool closeAtOnce);

    LatestReplyGate m_models;
    LatestReplyGate m_skuChecks;
};
