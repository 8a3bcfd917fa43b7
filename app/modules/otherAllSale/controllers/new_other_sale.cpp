/*
 * Runs the hand-typed other sale on top of the cart host: it opens the cart page, checks and
 * appends lines, shows them as cart rows, opens the billing panel, totals the cart and posts the
 * save. Data goes from the item form through addLine() into cartItems, from the cart into the
 * totals built by finalCalculation(), and from the panel's checked values through savePanel() into
 * the request body. cartItems and totals are the state these steps share. When the reply comes,
 * the saved lines leave the cart by SKU and the owning list's selected tab is refreshed. If the
 * sending page is still open, it is closed or kept and the print page opens.
 */
#include "modules/otherAllSale/controllers/new_other_sale.h"

#include <algorithm>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/form_opening.h"
#include "lockedFiles/common_utils_paging.h"
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "toolkit/clock.h"

NewOtherSale::NewOtherSale(OtherAllSaleController *list)
    : ListCartHost(list)
{
    setObjectName(QStringLiteral("NewOtherSale"));
}

NewOtherSale::~NewOtherSale() = default;

// ---- opening a new sale

void NewOtherSale::myFormTab1()
{
    GlobalController *g = global();
    // Nothing opens without the New-mode right or without an owning list, whose fetchTab1 supplies
    // the title.
    if (!form_opening::rightGranted(g, FormMode::New) || !list())
        return;
    QString title = QStringLiteral("Other Sale Info");
    const nlohmann::ordered_json &first = list()->fetchTab1;
    // The default title is replaced only when the tab's request is an object holding a string
    // "useMessage", so get() never meets another type.
    if (first.is_object() && first.contains("useMessage") && first["useMessage"].is_string())
        title = QString::fromStdString(first["useMessage"].get<std::string>());
    openCartPage(title);
}

QList<SpeedDialEntry> NewOtherSale::speedDialEntries()
{
    return {dialEntry(QStringLiteral("Sale Bill"), 0xf15c, 0xF44336, [this] { sideBarDisplay(); })};
}

// ---- the cart

bool NewOtherSale::addLine(const other_sale_calculation::ItemValues &item)
{
    // The duplicate check against the current cart runs before the price checks, so a repeated SKU
    // is refused even at a sound price; on a fault the cart is left as it was and the caller gets
    // false.
    const QString fault = other_sale_calculation::itemFault(cartItems.items(), item);
    if (!fault.isEmpty()) {
        showToast(fault, toolkit::MessageKind::Error);
        return false;
    }
    cartItems.append(other_sale_calculation::makeLine(item));
    return true;
}

std::optional<CartLine> NewOtherSale::cartLine(int index) const
{
    // An index outside the cart gives no row instead of reading past the list.
    if (index < 0 || index >= cartItems.size())
        return std::nullopt;
    const other_sale_calculation::OtherSaleCart &line = cartItems.at(index);
    CartLine shown;
    shown.title = line.otherProduct;
    // The SKU is both the shown code and the copy text, so copying a row reaches copyCartText()
    // and the list's copySku().
    shown.code = line.otherSku;
    shown.details = line.otherDescription;
    shown.price = other_sale_calculation::lineSplitText(line.saleBasicPrice, line.saleGstAmount, line.gstPercent,
                                                        line.saleDiscount, line.sellingPrice);
    shown.copyText = line.otherSku;
    return shown;
}

void NewOtherSale::removeCartLine(int index)
{
    // An index outside the cart removes nothing.
    if (index >= 0 && index < cartItems.size())
        cartItems.removeAt(index);
}

void NewOtherSale::copyCartText(const QString &text)
{
    if (OtherAllSaleController *screen = list())
        screen->copySku(text);
}

// ---- the billing panel

void NewOtherSale::sideBarDisplay()
{
    showPanel(0, QStringLiteral("Customer"), [this](const BillPanelStart &start) {
        OtherSalePanelSetup setup;
        // Only the BillPanelStart part is assigned; OtherSalePanelSetup adds no fields of its own.
        static_cast<BillPanelStart &>(setup) = start;
        emit panelWanted(setup);
    });
}

void NewOtherSale::finalCalculation()
{
    // Totals are rebuilt from the whole cart each time, and both side bar texts are derived from
    // the new totals.
    totals = other_sale_calculation::finalCalculation(cartItems.items());
    sideBarTitleText.set(other_sale_calculation::sideBarTitle(totals));
    sideBarSaveBtnText.set(other_sale_calculation::sideBarSaveBtn(totals));
}

// ---- the save

void NewOtherSale::savePanel(const other_sale_calculation::Panel &values)
{
    // When begin() declines, nothing is refused, built or posted.
    if (!cartSave().begin())
        return;
    const SaveRefusal refusal = other_sale_calculation::saveRefusal(values);
    // An empty cart is refused through the same call and carries whatever message and field the
    // panel check gave.
    if (refusal.refuses() || cartItems.isEmpty()) {
        cartSave().refuse(refusal.message, refusal.field);
        return;
    }
    // The totals are recomputed just before the body is built, so the sent stock is the cart as it
    // stands at this moment.
    finalCalculation();
    GlobalController *g = global();
    // Without business info, the GST-type rule gets an empty business state.
    const QString businessState = g->businessInfo ? g->businessInfo->state : QString();
    const nlohmann::ordered_json body = other_sale_calculation::saveBody(totals, values, businessState);
    // The email is copied by value because the reply callback runs later, and it needs the email
    // for the print arguments.
    const QString email = values.memberEmail;
    QList<CartSave::SentLine> lines;
    for (const other_sale_calculation::OtherSaleCart &line : cartItems.items())
        lines.append({line.otherSku, QStringLiteral("SKU ") + line.otherSku});

    cartSave().post(
        apiEnvironment(), QStringLiteral("custom/saveOtherSale"), body, lines,
        [this, email](const ApiReply &reply, ShoppingController *page, const QList<CartSave::SentLine> &savedLines) {
            // This snapshot is the cart at reply time, taken before trimming, and is compared with
            // the sent lines only when the reply says the bill was saved earlier.
            QList<CartSave::SentLine> cartNow;
            for (const auto &line : cartItems.items())
                cartNow.append({line.otherSku, QStringLiteral("SKU ") + line.otherSku});
            // The lines of the bill saved leave the cart whatever page is open now; lines added since stay.
            QList<other_sale_calculation::OtherSaleCart> kept;
            for (const auto &line : cartItems.items()) {
                // Matching is by exact SKU, the same key each sent line carries.
                if (std::none_of(savedLines.begin(), savedLines.end(),
                                 [&line](const CartSave::SentLine &saved) { return saved.key == line.otherSku; }))
                    kept << line;
            }
            cartItems.reset(std::move(kept));
            QString said = reply.message();
            const QString changes = reply.savedEarlier() ? cart_save::changesSince(savedLines, cartNow) : QString();
            if (!changes.isEmpty())
                said += QStringLiteral(". ") + changes;
            showToast(said, toolkit::MessageKind::Success);
            if (OtherAllSaleController *screen = list())
                common_utils::resetThenFetchNewData(screen, screen->selectedTab(), QStringLiteral("Server"));
            // When the sending page has closed, the cart is still trimmed and the list refreshed,
            // but the page is not touched and no print page opens.
            if (!page)
                return;
            // An empty cart after trimming closes the page; lines added while the save was out
            // keep it open for the next bill.
            if (cartItems.isEmpty())
                page->closeAfterSave();
            else
                page->keepForNextBill();
            openPrintOfSaved(reply,
                             [email](const QString &id) { return other_sale_calculation::printArguments(id, email); });
        });
}
