/*
 * Drives the purchase cart from the item form to the save. Picking a product type loads its
 * models; picking a model fills the colours. Each "Add To Cart" trims the SKU, runs the local
 * checks (checkedLine, then typedLine), asks the server whether a live unit holds the SKU, and
 * only then lets addLine append to purchaseCart. The billing panel sets kind, discount and
 * charges, and finalCalculation rebuilds totals and labels from the cart as it stands. Saves go
 * through cartSave(), and tookSavedLines removes the saved SKUs and refreshes the list. Two
 * LatestReplyGate members let only the latest model load and the latest SKU check take effect.
 */
#include "modules/allPurchase/controllers/purchase_entry.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/form_opening.h"
#include "lockedFiles/actions/invoice_links.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/sku_lookup.h"
#include "lockedFiles/rules/bill_labels.h"
#include "lockedFiles/rules/money.h"
#include "lockedFiles/values/member_values.h"
#include "lockedFiles/values/record_row_values.h"
#include "lockedFiles/values/stock_status.h"
#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "toolkit/text_direction.h"

#include <algorithm>

using purchase_calculation::PurchaseKind;

namespace purchase_entry {

// Contact, name and city are checked in that order, and only the first failure is returned. For
// example, contact "98765" (5 characters) is refused before the name is looked at. The contact
// length counts characters untrimmed, so spaces count toward the 10.
SaveRefusal memberRefusal(const purchase_calculation::PurchasePanel &panel)
{
    const auto blank = [](const QString &text) { return text.trimmed().isEmpty() || text == QLatin1String("null"); };
    if (panel.memberContact.size() < 10)
        return {QStringLiteral("Invalid Contact Number : ") + toolkit::isolated(panel.memberContact),
                member_panel::contactKey};
    if (blank(panel.memberName))
        return {QStringLiteral("Name is Missing"), member_panel::nameKey};
    if (blank(panel.memberCity))
        return {QStringLiteral("City is Missing"), member_panel::cityKey};
    return {};
}

// searchValue joins the lower-cased model name and brand with no separator: model "Note X" of
// brand "Brand" gives "note xbrand".
ModelEntry modelEntry(const ProductModel &model)
{
    return {model.id, model.modelName.toLower() + model.brand.valueName.toLower(), model.modelName,
            toolkit::isolated(model.brand.valueName) + QStringLiteral(" [") + toolkit::isolated(model.modelNumber) +
                QStringLiteral("]")};
}

// Gives
// {"useModel":"ProductModel","useWhere":{"$and":[{"productType":id},{"status":1}]},"useSort":"modelName"}.
// Both conditions must hold, and ordered_json keeps the keys in this order.
nlohmann::ordered_json modelsBody(const QString &typeId)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = "ProductModel";
    body["useWhere"] = {
        {"$and", nlohmann::ordered_json::array({{{"productType", typeId.toStdString()}}, {{"status", 1}}})}};
    body["useSort"] = "modelName";
    return body;
}

} // namespace purchase_entry

PurchaseEntry::PurchaseEntry(AllPurchaseController *list)
    : ListCartHost(list)
{
    setObjectName(QStringLiteral("PurchaseEntry"));
}

PurchaseEntry::~PurchaseEntry() = default;

void PurchaseEntry::refreshList()
{
    // Does nothing while no list is set; otherwise the selected tab is reset and fetched again
    // from the server.
    if (m_list)
        common_utils::resetThenFetchNewData(m_list, m_list->selectedTab(), QStringLiteral("Server"));
}

// ---- opening the entry

void PurchaseEntry::myFormTab1()
{
    GlobalController *g = global();
    // The cart page opens only with the New right granted and a list to refresh afterwards.
    if (!form_opening::rightGranted(g, FormMode::New) || !m_list)
        return;
    openCartPage(QStringLiteral("Purchase Info"));
}

QList<SpeedDialEntry> PurchaseEntry::speedDialEntries()
{
    // Vendor Bill and Exchange In open the billing panel with their kind. Temporary only emits a
    // signal, so the page can confirm before saveTempData runs.
    return {
        dialEntry(QStringLiteral("Vendor Bill"), 0xf15c, 0xF44336, [this] { sideBarDisplay(PurchaseKind::Vendor); }),
        dialEntry(QStringLiteral("Temporary"), 0xf017, 0xFF5722, [this] { emit temporaryConfirmWanted(); }),
        dialEntry(QStringLiteral("Exchange In"), 0xf0ec, 0x3F51B5, [this] { sideBarDisplay(PurchaseKind::Barter); }),
    };
}

// ---- the item form's lists

void PurchaseEntry::fetchDropData(const QString &typeId, std::function<void()> loaded)
{
    // The list and picked model are cleared and a new ticket taken before anything else. Even the
    // "" case therefore overtakes a request still running: that request's reply sees a stale
    // ticket and is dropped.
    typeModels.clear();
    pickedModel.reset();
    const LatestReplyGate::Ticket ticket = m_models.next();
    if (typeId.isEmpty()) {
        isModelsLoading.set(false);
        if (loaded)
            loaded();
        return;
    }
    isModelsLoading.set(true);
    // The callbacks hold a QPointer so a reply arriving after the entry is destroyed does nothing.
    QPointer<PurchaseEntry> self(this);
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("common/getAll"), HttpMethod::Post, purchase_entry::modelsBody(typeId), true, this,
            [self, ticket, loaded](const ApiReply &reply) {
                if (!self || !self->m_models.isCurrent(ticket))
                    return;
                // A reply that cannot be parsed leaves an empty list rather than the previous
                // type's models.
                try {
                    self->typeModels.reset(api_utils::apiJsonHelper(product_model::productModelFromJson, reply));
                } catch (const std::exception &) {
                    self->typeModels.clear();
                }
                // Loading is cleared before `loaded` runs, so the callback sees the final state.
                self->isModelsLoading.set(false);
                if (loaded)
                    loaded();
            },
            [self, ticket, loaded](const ApiFailure &) {
                if (!self || !self->m_models.isCurrent(ticket))
                    return;
                self->isModelsLoading.set(false);
                if (loaded)
                    loaded();
            });
}

std::optional<ProductModel> PurchaseEntry::pickModel(const QString &modelId)
{
    // Resetting first means "" or an id not in typeModels yields none. With no break, a repeated
    // id picks the last match. modelPicked is emitted even when nothing matched, so the form also
    // clears.
    pickedModel.reset();
    for (const ProductModel &model : typeModels.items()) {
        if (!modelId.isEmpty() && model.id == modelId)
            pickedModel = model;
    }
    emit modelPicked();
    return pickedModel;
}

QList<std::pair<QString, QString>> PurchaseEntry::colourEntries() const
{
    QList<std::pair<QString, QString>> entries;
    GlobalController *g = global();
    if (!pickedModel || !g)
        return entries;
    // A colour deleted since the model was saved has no name to show: it is left out rather than shown as an id.
    for (const QString &id : pickedModel->pcolors) {
        // Colours come out in the order of the model's pcolors; the first colour value with the id
        // is taken.
        for (const SingleValue &colour : g->colorValues) {
            if (colour.id == id) {
                entries.append({id, colour.valueName});
                break;
            }
        }
    }
    return entries;
}

QString PurchaseEntry::newSku() const
{
    GlobalController *g = global();
    toolkit::Clock *timers = clock();
    // Empty when the global controller, clock or random service is missing.
    if (!g || !timers || !g->services().random)
        return {};
    return dynamic_utils::createSku(*g->services().random, *timers);
}

QString PurchaseEntry::skuAfterAdd() const
{
    GlobalController *g = global();
    // Without business info, or with the preset off, the form's SKU is cleared.
    const bool fresh = g && g->businessInfo && g->businessInfo->autoSkuOnAddToCart;
    return fresh ? newSku() : QString();
}

void PurchaseEntry::addToCart(const purchase_entry::ItemValues &typed, std::function<void(bool added)> done)
{
    // Wraps `done` so every path may report without checking for an empty function.
    auto tell = [done](bool added) {
        if (done)
            done(added);
    };
    // The server keeps a unit's SKU trimmed: so does the cart, so a stray space never makes a second line of a unit.
    purchase_entry::ItemValues values = typed;
    values.sku = values.sku.trimmed();
    // What needs no server is refused at once, without a request.
    if (!checkedLine(values)) {
        tell(false);
        return;
    }
    // The ticket is taken only after the local checks. A press refused at once therefore never
    // overtakes a look-up still pending for an earlier press.
    const LatestReplyGate::Ticket ticket = m_skuChecks.next();
    // The server refuses a purchase of a SKU a live unit holds: asked the same way.
    const QString sku = values.sku;
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("common/getOne"), HttpMethod::Post, sku_lookup::holderBody("PurchaseStock", sku), true, this,
            [this, ticket, values, sku, tell](const ApiReply &reply) {
                if (!m_skuChecks.isCurrent(ticket))
                    return;
                m_skuChecks.dropAll();
                const std::optional<stock_status::UnitState> holder = sku_lookup::unitStateInData(reply);
                // Only a holder of exactly this SKU refuses the line; a reply about any other unit
                // lets it through.
                if (holder && holder->sku == sku) {
                    showToast(stock_status::skuTaken(holder->sku, holder->currentStatus), toolkit::MessageKind::Error);
                    tell(false);
                    return;
                }
                // The cart may have changed while the server was asked: addLine checks it again.
                tell(addLine(values));
            },
            [this, ticket, tell](const ApiFailure &) {
                // Reported by the REST client; nothing went in.
                if (m_skuChecks.isCurrent(ticket))
                    tell(false);
            });
}

std::optional<purchase_calculation::PurchaseCart>
PurchaseEntry::checkedLine(const purchase_entry::ItemValues &values) const
{
    // Order of refusals: no model, then a SKU already in the cart, then the price (in typedLine).
    // A duplicate SKU is reported even when the price is also bad.
    if (!pickedModel) {
        showToast(QStringLiteral("No Product Selected"), toolkit::MessageKind::Error);
        return std::nullopt;
    }
    if (purchase_calculation::hasSku(purchaseCart.items(), values.sku)) {
        showToast(QStringLiteral("Same SKU Already In Cart"), toolkit::MessageKind::Error);
        return std::nullopt;
    }
    return typedLine(values);
}

bool PurchaseEntry::addLine(const purchase_entry::ItemValues &values)
{
    std::optional<purchase_calculation::PurchaseCart> line = checkedLine(values);
    if (!line)
        return false;
    purchaseCart.append(std::move(*line));
    return true;
}

std::optional<purchase_calculation::PurchaseCart>
PurchaseEntry::typedLine(const purchase_entry::ItemValues &values) const
{
    // typedLine repeats the model check because it is also called on its own, without checkedLine.
    if (!pickedModel) {
        showToast(QStringLiteral("No Product Selected"), toolkit::MessageKind::Error);
        return std::nullopt;
    }
    bool parsed = false;
    // An empty or non-numeric text such as "12a" fails here and gets the same toast as a price
    // splitPrice refuses (negative, not a number, too large). Example: "1180" at 18% "IN" gives
    // GST 1180 × 18 / 118 = 180, basic 1000, cost 1180; "1000" at 18% "EX" gives GST 180, cost
    // 1180.
    const double price = values.price.trimmed().toDouble(&parsed);
    const auto format =
        purchase_calculation::priceFormatOf(values.priceFormat).value_or(purchase_calculation::PriceFormat::Including);
    // The GST percent comes from the picked model's product type, never from the form.
    const qint64 gstPercent = pickedModel->productType.gstPercent;
    const std::optional<purchase_calculation::PriceParts> parts =
        parsed ? purchase_calculation::splitPrice(price, gstPercent, format) : std::nullopt;
    if (!parts) {
        showToast(QStringLiteral("Value must be numeric."), toolkit::MessageKind::Error);
        return std::nullopt;
    }
    purchase_calculation::PurchaseCart line;
    line.model = *pickedModel;
    line.pcolor = values.pcolor;
    line.sku = values.sku;
    line.gstPercent = gstPercent;
    line.amounts = *parts;
    return line;
}

std::optional<CartLine> PurchaseEntry::cartLine(int index) const
{
    // An index outside the cart gives no line rather than failing.
    const bool inCart = index >= 0 && index < purchaseCart.size();
    return inCart ? std::optional<CartLine>(shownLine(purchaseCart.at(index))) : std::nullopt;
}

CartLine PurchaseEntry::shownLine(const purchase_calculation::PurchaseCart &line) const
{
    QString colour;
    if (GlobalController *g = global()) {
        // With no break, the last colour value with the id wins; an unknown id leaves the colour
        // text empty.
        for (const SingleValue &value : g->colorValues) {
            if (value.id == line.pcolor)
                colour = value.valueName;
        }
    }
    return {line.model.modelName,
            line.sku,
            toolkit::isolated(line.model.brand.valueName) + QStringLiteral(" | ") + toolkit::isolated(colour),
            bill_labels::cartPriceSplit(line.amounts.basicPrice, line.amounts.gstAmount, line.gstPercent, std::nullopt,
                                        line.amounts.costPrice),
            record_rows::modelPicture({appContext(), apiEnvironment()}, line.model.profileImage),
            line.sku};
}

void PurchaseEntry::removeCartLine(int index)
{
    if (index >= 0 && index < purchaseCart.size())
        purchaseCart.removeAt(index);
}

void PurchaseEntry::copyCartText(const QString &text)
{
    invoice_links::copySku(global(), this, text);
}

// ---- the billing panel

void PurchaseEntry::sideBarDisplay(PurchaseKind panelKind)
{
    // The panel's number is the kind's enum value. The start callback resets discount and charges
    // to 0, so amounts from an earlier panel never carry into a new one. kind changes only once
    // the panel actually starts.
    const QString memberType = purchase_calculation::purchaseSourceText(panelKind);
    showPanel(int(panelKind), memberType, [this, panelKind](const BillPanelStart &start) {
        kind = panelKind;
        panelDiscount = 0;
        panelCharges = 0;
        purchase_entry::PanelSetup setup;
        // Copies the base part of the setup from `start`, then adds the kind.
        static_cast<BillPanelStart &>(setup) = start;
        setup.kind = panelKind;
        emit panelWanted(setup);
    });
}

void PurchaseEntry::setPanelAmounts(double discount, double charges)
{
    panelDiscount = discount;
    panelCharges = charges;
    // Recomputing at once keeps the title and save label in step with what is typed.
    finalCalculation();
}

void PurchaseEntry::finalCalculation()
{
    totals = purchase_calculation::finalCalculation(purchaseCart.items(), kind, panelDiscount, panelCharges);
    sideBarTitleText.set(purchase_calculation::sideBarTitle(totals));
    sideBarSaveBtnText.set(purchase_calculation::sideBarSaveBtn(totals));
}

// ---- the saves

void PurchaseEntry::savePanel(const purchase_calculation::PurchasePanel &values)
{
    // Member checks come first, then the amounts, then the empty cart; only the first refusal is
    // reported.
    if (!cartSave().begin())
        return;
    GlobalController *g = global();
    if (!g->isAddAllowed()) {
        cartSave().refuse();
        return;
    }
    SaveRefusal refusal = purchase_entry::memberRefusal(values);
    // The totals of the cart as it is now: a line may have been removed since the panel was built.
    finalCalculation();
    if (!refusal.refuses()) {
        const double subTotal = totals.finalSubTotal;
        // With subtotal 1000, discount 1200 and charges 50, the charges pass alone, so invDiscount
        // is marked. Negative charges mark invAddCharges whatever the discount is. With no fault
        // the message is "" and nothing is refused.
        refusal.message = purchase_calculation::panelAmountFault(panelDiscount, panelCharges, subTotal);
        // The charges are checked first: they are at fault when they fail on their own.
        refusal.field = purchase_calculation::panelAmountFault(0, panelCharges, subTotal).isEmpty()
                            ? QStringLiteral("invDiscount")
                            : QStringLiteral("invAddCharges");
    }
    if (!refusal.refuses() && purchaseCart.isEmpty())
        refusal = {QStringLiteral("No Items In Cart"), {}};
    if (refusal.refuses()) {
        cartSave().refuse(refusal.message, refusal.field);
        return;
    }
    // Without business info the state is empty; savePurchaseBody decides the GST type from it.
    const QString businessState = g->businessInfo ? g->businessInfo->state : QString();
    const nlohmann::ordered_json body = purchase_calculation::savePurchaseBody(kind, totals, values, businessState);
    // The lines sent are captured with the post and handed back as savedLines once the server
    // answers.
    cartSave().post(
        apiEnvironment(), QStringLiteral("custom/savePurchase"), body, sentLines(),
        [this](const ApiReply &reply, ShoppingController *page, const QList<CartSave::SentLine> &savedLines) {
            tookSavedLines(reply, page, savedLines, false);
        });
}

QList<CartSave::SentLine> PurchaseEntry::sentLines() const
{
    QList<CartSave::SentLine> lines;
    for (const purchase_calculation::PurchaseCart &line : purchaseCart.items())
        lines.append({line.sku, QStringLiteral("SKU ") + line.sku});
    return lines;
}

void PurchaseEntry::tookSavedLines(const ApiReply &reply, ShoppingController *page,
                                   const QList<CartSave::SentLine> &savedLines, bool closeAtOnce)
{
    // Taken before any removal, so the change note compares what was sent with the cart as it was
    // when the answer came.
    const QList<CartSave::SentLine> cartNow = sentLines();
    // The units of the bill saved are bought; lines added since (a bill saved by an earlier send) stay in the cart.
    QList<purchase_calculation::PurchaseCart> kept;
    // Suppose A and B were sent and C was added while saving. A and B leave the cart, C stays, and
    // the page is kept for the next bill.
    for (const purchase_calculation::PurchaseCart &line : purchaseCart.items()) {
        if (std::none_of(savedLines.begin(), savedLines.end(),
                         [&line](const CartSave::SentLine &saved) { return saved.key == line.sku; }))
            kept << line;
    }
    purchaseCart.reset(std::move(kept));
    QString said = reply.message();
    // The note of what changed is added only when the server says the bill was saved by an earlier
    // send.
    const QString changes = reply.savedEarlier() ? cart_save::changesSince(savedLines, cartNow) : QString();
    if (!changes.isEmpty())
        said += QStringLiteral(". ") + changes;
    showToast(said, toolkit::MessageKind::Success);
    // The page may be null; the cart and list are still updated.
    if (page) {
        if (!purchaseCart.isEmpty())
            page->keepForNextBill();
        else if (closeAtOnce)
            page->closePage();
        else
            page->closeAfterSave();
    }
    refreshList();
}

void PurchaseEntry::saveTempData()
{
    GlobalController *g = global();
    // Returns without a toast when a save is already running, the global controller is missing, or
    // the cart is empty.
    if (cartSave().isRunning() || !g || purchaseCart.isEmpty())
        return;
    // Temporary stock is a save like any other: it needs the add right.
    if (!g->isAddAllowed() || !cartSave().begin())
        return;
    // Temporary stock has no bill: no discount or charges of an earlier panel are spread over its units.
    const purchase_calculation::PurchaseTotals temp =
        purchase_calculation::finalCalculation(purchaseCart.items(), PurchaseKind::Temp, 0, 0);
    cartSave().post(
        apiEnvironment(), QStringLiteral("custom/saveTempPurchase"), purchase_calculation::saveTempBody(temp),
        sentLines(),
        [this](const ApiReply &reply, ShoppingController *page, const QList<CartSave::SentLine> &savedLines) {
            // Passing true closes the page at once once the cart is empty.
            tookSavedLines(reply, page, savedLines, true);
        });
}
