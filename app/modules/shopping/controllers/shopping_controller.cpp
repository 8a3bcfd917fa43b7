/*
 * Drives one opening of the cart page: it reads the opening's route arguments, tracks whether its
 * own route is still in front, and tells the host what leaving would lose and how a save ends.
 * Every timer a host starts for the page goes through runForPage, which checks the page again when
 * the timer fires. closePage pops only the route this controller recorded in onInit. Billing panel
 * form keys come from one counter shared by all controllers, and keepsPanel with notePanelWork
 * decides whether a typed panel is reused.
 */
#include "modules/shopping/controllers/shopping_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/today_range.h"

namespace {

// Form keys of billing panels; kept far from the shared form key's counter so the two never meet.
quint64 nextSideBarFormKey()
{
    // Pre-increment: the first key handed out is 2^62 + 1 and each later one is one higher,
    // counted across every controller.
    static quint64 next = quint64(1) << 62;
    return ++next;
}

} // namespace

ShoppingController::ShoppingController(const AppDeps &deps, QObject *parent)
    : toolkit::Controller(parent)
    , sideBarFormKey(nextSideBarFormKey())
    , m_global(deps.global)
    , m_context(deps.context)
{
    setObjectName(QStringLiteral("ShoppingController"));
}

// The keys here must match those onInit reads back; an opening without them leaves pageArguments
// empty and the page closes.
QVariantMap ShoppingController::arguments(const QString &formTitle, const QString &formMode, FieldsBuilder formFields,
                                          FormAction saveButtonTrigger, CartHostRef baseController, CartRef baseCart)
{
    return {
        {QStringLiteral("formTitle"), formTitle},
        {QStringLiteral("formMode"), formMode},
        {QStringLiteral("formFields"), QVariant::fromValue(std::move(formFields))},
        {QStringLiteral("saveButtonTrigger"), QVariant::fromValue(std::move(saveButtonTrigger))},
        {QStringLiteral("baseController"), QVariant::fromValue(std::move(baseController))},
        {QStringLiteral("baseCart"), QVariant::fromValue(std::move(baseCart))},
    };
}

void ShoppingController::onInit()
{
    // The route is recorded while this page is the one being pushed; without routes m_route stays
    // 0, so isPageInFront is false and closePage does nothing.
    AppContext *context = m_context;
    m_routes = context ? context->routes.data() : nullptr;
    if (m_routes) {
        // While the page is being built its route is the one in front.
        m_route = m_routes->currentRoute();
        pageArguments = m_routes->currentArguments();
    }
    // Closing does not stop setup: the remaining fields are read from the empty map and get
    // default values.
    if (!hasArguments())
        closePage();
    if (m_global)
        m_global->renewSharedFormKey();

    formTitle = pageArguments.value(QStringLiteral("formTitle")).toString();
    formMode = pageArguments.value(QStringLiteral("formMode")).toString();
    formFields = pageArguments.value(QStringLiteral("formFields")).value<FieldsBuilder>();
    baseController = pageArguments.value(QStringLiteral("baseController")).value<CartHostRef>();
    baseCart = pageArguments.value(QStringLiteral("baseCart")).value<CartRef>();
    // Must come after baseController and baseCart are set, since cartLines reads both;
    // linesFromBefore compares against this snapshot.
    m_linesAtOpening = cartLines();
    // Only "EDIT" gives "Edit "; any other mode, including the default "NEW", titles the page "New
    // …".
    pageTitle.set((formMode == u"EDIT" ? QStringLiteral("Edit ") : QStringLiteral("New ")) + formTitle);
}

QList<CartLine> ShoppingController::cartLines() const
{
    QList<CartLine> lines;
    CartHost *cartHost = host();
    // Asks the host for each index below the cart's size and skips indexes it has no line for;
    // with no host the list is empty.
    for (int i = 0; cartHost && i < baseCart.size(); ++i) {
        if (std::optional<CartLine> line = cartHost->cartLine(i))
            lines.append(std::move(*line));
    }
    return lines;
}

int ShoppingController::linesFromBefore() const
{
    // Each line held at opening matches at most one line now. With [A, B, A] at opening and [A, A,
    // C] now, both A's match and C does not, so the result is 2.
    QList<CartLine> unmatched = m_linesAtOpening;
    int kept = 0;
    for (const CartLine &line : cartLines()) {
        const qsizetype at = unmatched.indexOf(line);
        if (at >= 0) {
            unmatched.removeAt(at);
            ++kept;
        }
    }
    return kept;
}

ShoppingController::LeaveQuestion ShoppingController::leaveQuestion(bool itemFormTyped, bool panelTyped) const
{
    LeaveQuestion question;
    CartHost *cartHost = host();
    // The checks run in order and the first one that holds decides: a running save, then a bill
    // that may have been saved, then typed work; with none of these, ask stays false.
    if (cartHost && cartHost->isSaving()) {
        question.ask = true;
        question.title = QStringLiteral("The bill is being saved");
        question.message = QStringLiteral("This bill has been sent and is still on its way: leaving does not stop "
                                          "it, and this page closes by itself once it is saved.");
        question.acceptText = QStringLiteral("Leave");
        question.cancelText = QStringLiteral("Stay");
        return question;
    }
    if (cartHost && cartHost->mayBeSaved()) {
        question.ask = true;
        question.destructive = true;
        question.title = QStringLiteral("Leave this bill?");
        question.message = QStringLiteral("The last Save of this bill got no readable answer from the server: it may "
                                          "have been saved. Save again will not save it twice; changes made since "
                                          "are not saved if you leave.");
        question.acceptText = QStringLiteral("Leave");
        question.cancelText = QStringLiteral("Stay");
        return question;
    }
    if (!itemFormTyped && !panelTyped)
        return question;
    question.ask = true;
    question.destructive = true;
    question.title = QStringLiteral("Discard changes?");
    const QString where = itemFormTyped && panelTyped ? QStringLiteral("the item form and the billing panel")
                          : itemFormTyped             ? QStringLiteral("the item form")
                                                      : QStringLiteral("the billing panel");
    question.message = QStringLiteral("What you typed in ") + where + QStringLiteral(" will be lost.");
    // Counts every cart line, not just those from before: with 1 line the message reads "The 1
    // item in the cart is kept: it is here again when you come back."
    const int lines = baseCart.size();
    if (lines > 0)
        question.message += QStringLiteral(" The %1 %2 in the cart %3 kept: %4 here again when you come back.")
                                .arg(lines)
                                .arg(lines == 1 ? QStringLiteral("item") : QStringLiteral("items"))
                                .arg(lines == 1 ? QStringLiteral("is") : QStringLiteral("are"))
                                .arg(lines == 1 ? QStringLiteral("it is") : QStringLiteral("they are"));
    question.acceptText = QStringLiteral("Discard");
    question.cancelText = QStringLiteral("Keep Editing");
    return question;
}

bool ShoppingController::isPageInFront() const
{
    // An m_route of 0 means onInit recorded no route.
    return !isClosed() && m_routes && m_route != 0 && m_routes->currentRoute() == m_route;
}

void ShoppingController::renewSideBarFormKey()
{
    sideBarFormKey.set(nextSideBarFormKey());
}

bool ShoppingController::keepsPanel(int kind)
{
    // Reuse needs the same kind, typed work noted and a builder already set. A first call with
    // kind 2 finds m_panelKind at -1, records 2 and returns false.
    if (kind == m_panelKind && m_panelWork && sideBarFields.value())
        return true;
    m_panelKind = kind;
    m_panelWork = false;
    return false;
}

void ShoppingController::saveFromSideBar()
{
    // Any state other than Idle (a save loading or just succeeded) drops the click, so the button
    // cannot send a second save; without a global controller the save goes ahead.
    if (m_global && m_global->buttonState.value() != ButtonState::Idle)
        return;
    if (CartHost *host = baseController.get())
        host->saveFormData1();
}

toolkit::Clock *ShoppingController::clock() const
{
    return today_range::clockOf(m_global.data(), m_context);
}

void ShoppingController::runForPage(int ms, std::function<void()> action)
{
    toolkit::Clock *timers = clock();
    // Without a clock, or with an empty action, nothing is scheduled.
    if (!timers || !action)
        return;
    // The controller is the timer's context: a page that has gone takes its timers with it, and one that is closing
    // (disposed, not yet deleted) or covered by another page is left alone.
    QPointer<ShoppingController> self(this);
    timers->singleShot(ms, this, [self, action = std::move(action)] {
        if (self && self->isPageInFront())
            action();
    });
}

void ShoppingController::closeAfterSave()
{
    closeEndDrawer();
    // The raw this in the lambda is used only after runForPage's guard has found the controller
    // alive and in front.
    runForPage(closeDelayMs, [this] { closePage(); });
}

void ShoppingController::keepForNextBill()
{
    closeEndDrawer();
    // Setting the button back to Idle lets saveFromSideBar accept the next bill's save.
    if (m_global)
        m_global->buttonState.set(ButtonState::Idle);
}

void ShoppingController::closePage()
{
    // The same check as isPageInFront but without isClosed, so a covered page never pops the page
    // above it.
    if (m_routes && m_route != 0 && m_routes->currentRoute() == m_route)
        m_routes->back();
}
