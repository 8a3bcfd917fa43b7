#include "modules/shopping/controllers/cart_host_base.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/invoice_links.h"
#include "lockedFiles/requests/reply_record.h"
#include "toolkit/clock.h"
#include "toolkit/rx_notifier.h"

CartHostBase::CartHostBase(QObject *parent)
    : QObject(parent)
    , m_member(this)
    , m_save(
          this, [this] { return global(); }, [this] { return shoppingController(); }, [this] { reloadList(); })
{}

CartHostBase::~CartHostBase() = default;

ShoppingController *CartHostBase::shoppingController() const
{
    return m_page && !m_page->isClosed() ? m_page.data() : nullptr;
}

ShoppingController *CartHostBase::openCartPage(const QString &title)
{
    m_page = nullptr;
    m_pageRequest.ask([this, &title] { emit cartPageWanted(title); });
    return shoppingController();
}

void CartHostBase::cartPageOpened(ShoppingController *page)
{
    // A view that opened no page leaves the request to another.
    if (!page || !m_pageRequest.claim())
        return;
    m_page = page;
    QPointer<CartHostBase> self(this);
    // The billing panel follows the cart for as long as this page lives.
    if (const toolkit::RxListNotifier *notifier = cartNotifier()) {
        connect(notifier, &toolkit::RxListNotifier::changed, page, [self] {
            if (self)
                self->cartChanged();
        });
    }
    QPointer<ShoppingController> pageGuard(page);
    page->runForPage(ShoppingController::speedDialFillDelayMs, [self, pageGuard] {
        if (!self || !pageGuard)
            return;
        pageGuard->speedDialChildren.clear();
        pageGuard->speedDialChildren.append(self->speedDialEntries());
    });
}

SpeedDialEntry CartHostBase::dialEntry(const QString &label, char32_t symbol, quint32 colour,
                                       std::function<void()> action)
{
    QPointer<CartHostBase> self(this);
    return SpeedDialEntry{label, symbol, colour, [self, action = std::move(action)] {
                              if (self && action)
                                  action();
                          }};
}

void CartHostBase::showPanel(int kind, const QString &memberType,
                             const std::function<void(const BillPanelStart &)> &build)
{
    ShoppingController *page = shoppingController();
    GlobalController *g = global();
    if (!page || !g)
        return;
    // The panel built for this kind shows the cart as it is now; a panel of another kind is built again.
    if (!page->keepsPanel(kind)) {
        page->renewSideBarFormKey();
        const std::optional<BusinessInfo> &business = g->businessInfo;
        toolkit::Clock *timers = clock();
        // A member found, or a look-up sent, for an earlier panel fills nothing in this one.
        m_member.start({memberType, apiEnvironment(), timers});
        BillPanelStart start;
        start.panel = nextPanel();
        start.memberType = memberType;
        start.now = timers ? timers->now().toLocalTime() : QDateTime::currentDateTime();
        start.regPrefix = business ? business->regPrefix : QString();
        start.finance = g->financeValues;
        start.countryCode = business ? business->countryCode : QString();
        start.businessState = business ? business->state : QString();
        start.defaultCity = business ? business->city : QString();
        start.environment = apiEnvironment();
        if (build)
            build(start);
    }
    finalCalculation();
    page->openEndDrawer();
}

void CartHostBase::cartChanged()
{
    // Lines can still be added and removed while the panel is open: it shows, and its save bills, the cart as it
    // is now. With the last line gone there is nothing left to bill, and the speed dial that opened it is gone too.
    ShoppingController *page = shoppingController();
    if (!page || !page->endDrawerOpen.value())
        return;
    if (cartIsEmpty()) {
        page->closeEndDrawer();
        return;
    }
    finalCalculation();
}

void CartHostBase::saveFormData1()
{
    // One save at a time: a second press while the first one runs starts nothing.
    if (m_save.isRunning() || !global())
        return;
    emit panelSaveAsked(m_panel);
}

void CartHostBase::panelRefused()
{
    m_save.refuse();
}

void CartHostBase::openPrintOfSaved(const ApiReply &reply,
                                    const std::function<QVariantMap(const QString &id)> &arguments)
{
    const QString id = reply_record::idInData(reply);
    if (!id.isEmpty()) {
        invoice_links::openPrintPageLater(clock(), this, appContext(), arguments(id));
        return;
    }
    if (GlobalController *g = global())
        g->showToast(QStringLiteral("Invoice saved; its print preview could not be opened."),
                     toolkit::MessageKind::Warning);
}
