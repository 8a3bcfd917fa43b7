/*
 * Drives a new sale from start to save and the adding of one unit to a saved invoice. myFormTab1
 * pushes the cart page with an item form whose SKU field (m_skuField) triggers a delayed look-up.
 * A generation counter, m_skuGeneration, drops replies to older look-ups, and the unit found
 * becomes selectedUnit. addToCart turns that unit into a line of cartItems, the speed dial picks a
 * billKind and opens the billing panel through sideBarDisplay, and saveFormData1 posts the cart,
 * removes the sold lines and may open the print page. selectedUnit, the SKU field and the
 * generation are shared by the cart form and the add-later form, so opening either one forgets any
 * unit looked up before.
 */
#include "modules/allSale/controllers/all_sale_controller.h"

#include <QApplication>
#include <QColor>
#include <QLineEdit>

#include <exception>

#include "dataModels/core/record_codec.h"
#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/print/print_view.h"
#include "dynamicFiles/project_constants.h"
#include "lockedFiles/app_context.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/reply_record.h"
#include "modules/allSale/controllers/sale_forms.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "routes/app_pages.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/type_ahead_field.h"

namespace {

// Shared by addToCart and saveItemLater when no unit has been looked up.
const QString noProductSelected = QStringLiteral("No Product Selected");
const QString printNotOpened = QStringLiteral("Invoice saved; its print preview could not be opened.");

// Takes the keyboard focus away, so the field being edited has committed its text.
void dropFocus()
{
    // Called before validating or reading a form, so a line edit still holding the focus has
    // committed its text.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
}

// The text at `key` of a JSON object; empty when it is missing or not a text.
QString textAt(const nlohmann::ordered_json &object, const char *key)
{
    // Non-object input, such as an array or null, gives an empty string.
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    // A value that is not a string gives an empty string too: {"_id": 5} reads as "".
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

} // namespace

// ---- opening a new sale

CommonAreaController::FieldsBuilder AllSaleController::itemFormBuilder(bool withAddToCart)
{
    // The builder holds the controller weakly and builds nothing once the controller is gone.
    QPointer<AllSaleController> self(this);
    return [self, withAddToCart]() -> QList<QWidget *> {
        if (!self)
            return {};
        sale_forms::ItemFormActions actions;
        actions.skuChanged = [self](const QString &) {
            if (self)
                self->skuTextChanged();
        };
        // The add-later form passes false, so no addToCart action is set on it.
        if (withAddToCart) {
            actions.addToCart = [self] {
                if (self)
                    self->addToCart();
            };
        }
        toolkit::TypeAheadField *sku = nullptr;
        QList<QWidget *> cells = sale_forms::itemFormCells(self->apiEnvironment(), actions, &sku);
        // Each build overwrites m_skuField with the newest form's field; itemForm() and the focus
        // calls below rely on it.
        self->m_skuField = sku;
        return cells;
    };
}

// Both parameters are ignored: every opening is a new sale.
void AllSaleController::myFormTab1(FormMode, const QString &)
{
    if (!m_global || !m_global->isAddAllowed())
        return;
    // Without a navigator and a registry, no page can be pushed or found.
    AppContext *context = AppContext::current();
    if (!context || !context->navigator || !context->registry)
        return;
    // A unit looked up on an earlier form is never sold from this one.
    forgetSelectedUnit();

    // The title comes from the list request's useMessage; when that is empty or not a string,
    // "Sale Info" is used.
    QString title = textAt(fetchTab1, "useMessage");
    if (title.isEmpty())
        title = QStringLiteral("Sale Info");

    QPointer<AllSaleController> self(this);
    ShoppingController::FieldsBuilder fields = itemFormBuilder(true);
    QPointer<GlobalController> global(m_global);
    // The cart page never runs this (its save is the billing panel's); kept for the page's contract.
    ShoppingController::FormAction trigger = [self, global] {
        if (self && global)
            common_utils::innerPageValidation(global, self);
    };
    const QVariantMap arguments =
        ShoppingController::arguments(title, QStringLiteral("NEW"), std::move(fields), std::move(trigger),
                                      CartHostRef::of(this), CartRef::of(cartItems));
    const QString route = QStringLiteral("/shopping");
    // The page is pushed first and then looked up in the registry; only an open page that is in
    // front is wired to this controller.
    context->navigator->push(route, AppPages::factory(route), arguments);

    ShoppingController *page = context->registry->existing<ShoppingController>();
    if (!page || page->isClosed() || !page->isPageInFront())
        return;
    // The page is kept weakly; shoppingController() also treats it as absent once it reports
    // closed.
    m_salePage = page;
    // The billing panel follows the cart for as long as this page lives.
    cartItems.subscribe(page, [self] {
        if (self)
            self->cartChanged();
    });
    // A scanner starts typing as soon as the page is up: its first characters belong in the SKU field.
    if (m_skuField)
        m_skuField->lineEdit()->setFocus(Qt::OtherFocusReason);
    QPointer<ShoppingController> pageGuard(page);
    // Runs after speedDialFillDelayMs, and only if both the controller and the page still exist.
    page->runForPage(ShoppingController::speedDialFillDelayMs, [self, pageGuard] {
        if (!self || !pageGuard)
            return;
        using sale_calculation::BillKind;
        auto entry = [self](const QString &label, char32_t symbol, const QColor &colour, BillKind kind) {
            const QIcon icon = toolkit::IconFont::icon(toolkit::IconFont::Family::FontAwesome, symbol, Qt::white);
            return SpeedDialEntry{label, icon, colour, [self, kind] {
                                      if (self)
                                          self->sideBarDisplay(kind);
                                  }};
        };
        // The list is cleared first, so a repeated run leaves exactly three entries.
        pageGuard->speedDialChildren.clear();
        pageGuard->speedDialChildren.append(QList<SpeedDialEntry>{
            entry(QStringLiteral("Sale Bill"), 0xf15c, QColor(0xF4, 0x43, 0x36), BillKind::SaleBill),
            entry(QStringLiteral("Hold"), 0xf04c, QColor(0xFF, 0x57, 0x22), BillKind::Hold),
            entry(QStringLiteral("Exchange Out"), 0xf0ec, QColor(0x3F, 0x51, 0xB5), BillKind::ExchangeOut),
        });
    });
}

// The second tab opens the same new sale.
void AllSaleController::myFormTab2(FormMode formMode, const QString &editReference)
{
    myFormTab1(formMode, editReference);
}

// ---- the unit by SKU

void AllSaleController::skuTextChanged()
{
    // Each edit forgets the shown unit at once, so a unit found for older text can never be added
    // under new text.
    forgetSelectedUnit();
    toolkit::Clock *timers = clock();
    if (!timers)
        return;
    // One look-up once the typing pauses, of the text the field holds then.
    timers->cancel(m_skuTimer);
    m_skuTimer = timers->singleShot(lookupDelayMs, this, [this] {
        m_skuTimer = 0;
        if (m_skuField)
            searchStockData(m_skuField->text());
    });
}

void AllSaleController::forgetSelectedUnit()
{
    selectedUnit.reset();
    // Raising the generation makes every look-up already sent stale.
    ++m_skuGeneration;
    sale_forms::clearUnit(itemForm());
}

void AllSaleController::searchStockData(const QString &sku)
{
    // Surrounding spaces are dropped, and text that is blank after trimming sends nothing, though
    // the shown unit is still forgotten.
    const QString typed = sku.trimmed();
    forgetSelectedUnit();
    if (typed.isEmpty())
        return;
    // Example: a look-up sent at generation 7 is dropped if an edit has raised the counter to 8
    // before its reply arrives.
    const quint64 generation = m_skuGeneration;
    BasicApiProvider(apiEnvironment())
        .jsonApi(QStringLiteral("common/getOne"), HttpMethod::Post, sale_forms::unitLookupBody(typed), true, this,
                 [this, generation, typed](const ApiReply &reply) {
                     // Only the reply to the latest look-up, while its form is still on screen.
                     if (generation != m_skuGeneration || !itemForm())
                         return;
                     std::optional<StockProduct> unit = reply_record::recordInData<StockProduct>(reply);
                     // A reply without a record, or with a unit that sale_forms does not accept
                     // for the typed text, only warns.
                     if (!unit || !sale_forms::isTypedUnit(*unit, typed)) {
                         showToast(typed + QStringLiteral(" SKU Not Found"), toolkit::MessageKind::Warning);
                         return;
                     }
                     selectedUnit = std::move(unit);
                     sale_forms::showUnit(itemForm(), *selectedUnit);
                 });
}

// ---- the cart

void AllSaleController::addToCart()
{
    // Order of checks: the form is valid, a unit is selected, its SKU is not yet in the cart, the
    // values can be read, and price and discount agree.
    dropFocus();
    QWidget *form = itemForm();
    if (!toolkit::validateForm(form))
        return;
    if (!selectedUnit) {
        showToast(noProductSelected, toolkit::MessageKind::Error);
        return;
    }
    const StockProduct unit = *selectedUnit;
    for (const sale_calculation::SaleCart &line : cartItems.items()) {
        // A match by _id or by SKU ignoring case, so "ab12" and "AB12" count as the same unit.
        if (line.product.id == unit.id || line.product.sku.compare(unit.sku, Qt::CaseInsensitive) == 0) {
            showToast(QStringLiteral("Same SKU Already In Cart"), toolkit::MessageKind::Error);
            return;
        }
    }
    // Unreadable values stop the add without a toast.
    const std::optional<sale_forms::ItemValues> values = sale_forms::itemValues(form);
    if (!values)
        return;
    const QString fault = sale_calculation::priceDiscountFault(values->price, values->discount);
    if (!fault.isEmpty()) {
        showToast(fault, toolkit::MessageKind::Error);
        return;
    }
    // After the line is added, the unit is forgotten and the form reset, and the focus returns to
    // the SKU field for the next scan.
    cartItems.append(sale_calculation::splitLine(unit, values->price, values->discount, values->hideSku));
    forgetSelectedUnit();
    sale_forms::resetItemForm(form);
    if (m_skuField)
        m_skuField->lineEdit()->setFocus();
}

// The row widget for cart line `index`; the controller is passed in both of the display's
// controller slots.
QWidget *AllSaleController::cartBuilder(QWidget *parent, int index)
{
    return new SaleStockDisplay(index, this, this, parent);
}

// An index outside the cart, such as one equal to its size, gives nullopt.
std::optional<SaleStockLine> AllSaleController::saleStockLine(int index) const
{
    if (index < 0 || index >= cartItems.size())
        return std::nullopt;
    const sale_calculation::SaleCart &line = cartItems.at(index);
    return SaleStockLine{line.product,      line.gstPercent,   line.saleBasicPrice, line.saleGstAmount,
                         line.saleDiscount, line.sellingPrice, line.hideSku};
}

void AllSaleController::removeSaleStockLine(int index)
{
    cartItems.removeAt(index);
}

void AllSaleController::removeSoldLines(const QSet<QString> &unitIds)
{
    // Lines are rebuilt without the sold units: a cart A, B, C with {A, B} sold keeps C. The cart
    // is reset only when something was removed.
    QList<sale_calculation::SaleCart> kept;
    for (const sale_calculation::SaleCart &line : cartItems.items()) {
        if (!unitIds.contains(line.product.id))
            kept << line;
    }
    if (kept.size() != cartItems.size())
        cartItems.reset(std::move(kept));
}

void AllSaleController::cartChanged()
{
    // Lines can still be added and removed while the panel is open: it shows, and its save bills, the cart as it
    // is now. With the last line gone there is nothing left to bill, and the speed dial that opened it is gone too.
    ShoppingController *page = shoppingController();
    // Nothing happens while the panel is closed.
    if (!page || !page->endDrawerOpen.value())
        return;
    if (cartItems.isEmpty()) {
        page->closeEndDrawer();
        return;
    }
    finalCalculation();
}

void AllSaleController::copySku(const QString &sku)
{
    if (!m_global)
        return;
    // Without a clipboard service nothing is copied, but the toast is still scheduled when a clock
    // exists.
    if (toolkit::Clipboard *clipboard = m_global->services().clipboard)
        clipboard->setText(sku);
    if (toolkit::Clock *timers = clock())
        timers->singleShot(skuCopiedDelayMs, this,
                           [this] { showToast(QStringLiteral("SKU Copied"), toolkit::MessageKind::Success); });
}

// ---- the billing panel

void AllSaleController::sideBarDisplay(sale_calculation::BillKind kind)
{
    ShoppingController *page = shoppingController();
    if (!page || !m_global)
        return;
    // Remembered for saveFormData1, which bills this kind.
    billKind = kind;
    // sideBarForm() finds the panel by this key, so the panel built next is not confused with an
    // earlier one.
    page->renewSideBarFormKey();
    const std::optional<BusinessInfo> &business = m_global->businessInfo;
    defaultCity = business ? business->city : QString();
    toolkit::Clock *timers = clock();
    // A member found, or a look-up sent, for an earlier panel fills nothing in this one.
    m_member.start({memberType(), apiEnvironment(), timers});

    sale_forms::PanelSetup setup;
    setup.memberType = memberType();
    // The WhatsApp option is offered only for a sale bill.
    setup.showWhatsApp = kind == sale_calculation::BillKind::SaleBill;
    // Without a clock, the system's current time is used.
    setup.now = timers ? timers->now().toLocalTime() : QDateTime::currentDateTime();
    setup.finance = m_global->financeValues;
    setup.countryCode = business ? business->countryCode : QString();
    setup.businessState = business ? business->state : QString();
    setup.defaultCity = defaultCity;
    setup.whatsAppBalance = m_global->whatsAppBalance.value();
    setup.whatsAppOnSale = m_global->whatsAppOnSale.value();

    QPointer<AllSaleController> self(this);
    // The builder runs when the panel builds its fields and yields nothing once the controller is
    // gone.
    page->sideBarFields.set([self, setup]() -> QList<QWidget *> {
        if (!self)
            return {};
        sale_forms::PanelActions actions;
        actions.stateChanged = [self] {
            if (self)
                self->finalCalculation();
        };
        actions.whatsAppToggled = [self](bool ticked) {
            if (self && self->m_global)
                self->m_global->whatsAppOnSale.set(ticked);
        };
        // The panel gets the controller's member look-up, so member searches fill this panel.
        return sale_forms::billingPanelCells(self->apiEnvironment(), setup, actions, &self->m_member);
    });
    // Totals, title and button text are set before the drawer opens.
    finalCalculation();
    page->openEndDrawer();
}

void AllSaleController::searchMemberData(const QString &text)
{
    // The look-up belongs to the member helper that sideBarDisplay started last.
    m_member.lookUp(text);
}

void AllSaleController::finalCalculation()
{
    // Totals come from the current cart and billType(); the panel's title and Save text are
    // derived from them.
    totals = sale_calculation::finalCalculation(cartItems.items(), billType());
    sideBarTitleText.set(sale_calculation::sideBarTitle(totals));
    sideBarSaveBtnText.set(sale_calculation::sideBarSaveBtn(totals));
}

// ---- the save

void AllSaleController::saveFormData1()
{
    // One save at a time: a second press while the first one runs starts nothing.
    if (m_saving || !m_global)
        return;
    dropFocus();
    QPointer<GlobalController> global(m_global);
    // Every refusal below calls this, so the Save button never stays as it was before the press.
    auto refused = [global] { common_utils::apiFailButtonWork(global, QStringLiteral("Save")); };
    QWidget *panel = sideBarForm();
    if (!toolkit::validateForm(panel)) {
        refused();
        return;
    }
    // The button shows "loading" only after the panel's form is valid; a refusal after this point
    // still calls refused().
    common_utils::prepareButtonState(m_global, QStringLiteral("loading"));
    const sale_calculation::SalePanel values = sale_forms::panelValues(panel, m_global->whatsAppOnSale.value());
    const QString refusal = sale_forms::saveRefusal(values);
    if (!refusal.isEmpty()) {
        showToast(refusal, toolkit::MessageKind::Error);
        refused();
        return;
    }
    // The totals of the cart as it is now: a line may have been removed since the panel was built.
    finalCalculation();
    sale_calculation::SaleBusiness business;
    // Without business info, the prefix, country code and state stay empty.
    if (m_global->businessInfo) {
        business.regPrefix = m_global->businessInfo->regPrefix;
        business.countryCode = m_global->businessInfo->countryCode;
        business.state = m_global->businessInfo->state;
    }
    const sale_calculation::BillKind kind = billKind;
    const nlohmann::ordered_json body = sale_calculation::saveSaleBody(kind, totals, values, business);
    // The print page, like the sale list, puts the calling code's digits alone before the contact.
    const QString customerContact = project_constants::callingCodeDigits(business.countryCode) + values.memberContact;
    const QString email = values.memberEmail;
    // The units billed now; removeSoldLines later removes exactly these, whatever was added in the
    // meantime.
    QSet<QString> soldUnits;
    for (const sale_calculation::SaleCart &line : cartItems.items())
        soldUnits.insert(line.product.id);

    // Set just before sending; cleared in both reply paths while the controller exists.
    m_saving = true;
    QPointer<AllSaleController> self(this);
    QPointer<ShoppingController> page(shoppingController());
    // Whether the cart page that sent the save is still the open one. Once it has closed, the shared button, the
    // panel and the page belong to whatever cart page is open now, which the reply must leave alone.
    auto ownPageOpen = [self, page] { return self && page && page == self->shoppingController(); };
    // The global controller receives the reply: it lives for the whole run, so the button never stays "loading".
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("custom/saveSale"), HttpMethod::Post, body, true, m_global,
            [self, global, page, ownPageOpen, kind, customerContact, email, soldUnits](const ApiReply &reply) {
                const bool ownPage = ownPageOpen();
                // The button is set to "success" when the sending page is still open, or when the
                // controller is gone.
                if (ownPage || !self)
                    common_utils::prepareButtonState(global, QStringLiteral("success"));
                if (!self)
                    return;
                self->m_saving = false;
                // The units are sold whichever page is open now; lines added since stay in the cart.
                self->removeSoldLines(soldUnits);
                self->showToast(reply.message(), toolkit::MessageKind::Success);
                // When another cart page is open, only the list is refreshed and that page is left
                // as it is.
                if (!ownPage) {
                    common_utils::resetThenFetchNewData(self, self->selectedTab(), QStringLiteral("Server"));
                    return;
                }
                // Closes the cart page; a print page is considered only for a sale bill.
                page->closeAfterSave();
                if (kind == sale_calculation::BillKind::SaleBill) {
                    const nlohmann::ordered_json &envelope = reply.envelope();
                    // The new invoice's _id is read from the reply's data object; when it is
                    // missing, a warning replaces the print page.
                    const QString id =
                        envelope.is_object() && envelope.contains("data") ? textAt(envelope["data"], "_id") : QString();
                    if (id.isEmpty()) {
                        self->showToast(printNotOpened, toolkit::MessageKind::Warning);
                    } else if (toolkit::Clock *timers = self->clock()) {
                        QVariantMap arguments{{QStringLiteral("selectedId"), id},
                                              {QStringLiteral("selectedType"), QStringLiteral("sale_invoice")},
                                              {QStringLiteral("customerContact"), customerContact}};
                        // The email argument is added only when one was entered.
                        if (!email.isEmpty())
                            arguments.insert(QStringLiteral("useEmail"), email);
                        // The controller is the timer's context: gone, it opens nothing.
                        timers->singleShot(printDelayMs, self, [arguments] {
                            AppContext *context = AppContext::current();
                            if (context && context->navigator)
                                context->navigator->push(print_page::routeName,
                                                         AppPages::factory(print_page::routeName), arguments);
                        });
                    }
                }
                // The selected tab starts over, so the new invoice appears in the list.
                common_utils::resetThenFetchNewData(self, self->selectedTab(), QStringLiteral("Server"));
            },
            [self, ownPageOpen, refused](const ApiFailure &) {
                if (self)
                    self->m_saving = false;
                // Failure resets the Save button only on the sending page, or when the controller
                // is gone.
                if (ownPageOpen() || !self)
                    refused();
            });
}

// ---- a unit added to an invoice

void AllSaleController::addItemLater(const QString &memberContact, const QString &invoiceId)
{
    // The edit right is required to open the form and is checked again at save.
    if (!m_global || !m_global->isEditAllowed())
        return;
    AppContext *context = AppContext::current();
    if (!context || !context->navigator || !context->registry)
        return;
    // The edit reference is set to the invoice the unit will join.
    formEditReference.set(invoiceId);
    // The form starts with no unit: one looked up for the cart or another invoice is never added here.
    forgetSelectedUnit();

    QPointer<AllSaleController> self(this);
    CommonAreaController::FieldsBuilder fields = itemFormBuilder(false);
    auto save = [self, memberContact, invoiceId] {
        if (self)
            self->saveItemLater(memberContact, invoiceId);
    };
    // Remembered so that the save's reply closes this page.
    m_itemLaterPage =
        form_page::open({QStringLiteral("Sale Item"), FormMode::New, std::move(fields), std::move(save), {}});
    if (m_skuField)
        m_skuField->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void AllSaleController::saveItemLater(const QString &memberContact, const QString &invoiceId)
{
    if (!m_global)
        return;
    dropFocus();
    QWidget *form = itemForm();
    // Validation and the edit right are both checked before the busy flag is set.
    if (!toolkit::validateForm(form) || !m_global->isEditAllowed())
        return;
    QPointer<GlobalController> global(m_global);
    // Every return below clears the busy flag: through stop, directly, or in the reply handlers.
    global->isProcessing.set(true);
    auto stop = [global](const QString &message) {
        global->showToast(message, toolkit::MessageKind::Error);
        global->isProcessing.set(false);
    };
    if (!selectedUnit) {
        stop(noProductSelected);
        return;
    }
    const std::optional<sale_forms::ItemValues> values = sale_forms::itemValues(form);
    if (!values) {
        global->isProcessing.set(false);
        return;
    }
    const QString fault = sale_calculation::priceDiscountFault(values->price, values->discount);
    if (!fault.isEmpty()) {
        stop(fault);
        return;
    }
    const nlohmann::ordered_json body = sale_forms::addSaleLaterBody(*selectedUnit, *values, memberContact, invoiceId);
    QPointer<AllSaleController> self(this);
    // A copy taken at sending time, so the reply closes the page that sent the save even if
    // another has been opened since.
    const form_page::Handle page = m_itemLaterPage;
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("custom/addSaleLater"), HttpMethod::Post, body, true, m_global,
            [self, global, page](const ApiReply &reply) {
                // Toast and busy flag go through the global controller, so they still happen once
                // this controller is gone; only forgetting the unit and reloading need it.
                page.close();
                global->showToast(reply.message(), toolkit::MessageKind::Success);
                if (self) {
                    self->forgetSelectedUnit();
                    common_utils::resetThenFetchNewData(self, self->selectedTab(), QStringLiteral("Server"));
                }
                global->isProcessing.set(false);
            },
            [global](const ApiFailure &) { global->isProcessing.set(false); });
}

// ---- where the forms are

toolkit::Clock *AllSaleController::clock() const
{
    // The global controller's clock comes first, then the application context's; both can be
    // absent, giving null.
    if (m_global && m_global->services().clock)
        return m_global->services().clock;
    AppContext *context = AppContext::current();
    return context ? context->services.clock : nullptr;
}

QWidget *AllSaleController::itemForm() const
{
    if (!m_global || !m_skuField)
        return nullptr;
    QWidget *form = toolkit::formForKey(m_global->sharedFormKey);
    // A form under the shared key counts only if it contains the current SKU field, so another
    // page's form that uses the same key is not taken for the item form.
    return form && form->isAncestorOf(m_skuField) ? form : nullptr;
}

QWidget *AllSaleController::sideBarForm() const
{
    ShoppingController *page = shoppingController();
    // Null when no cart page is open or no form is registered under its key.
    return page ? toolkit::formForKey(page->sideBarFormKey.value()) : nullptr;
}

ShoppingController *AllSaleController::shoppingController() const
{
    // A closed page counts as absent even while the object still exists.
    return m_salePage && !m_salePage->isClosed() ? m_salePage.data() : nullptr;
}
