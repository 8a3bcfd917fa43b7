#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "lockedFiles/actions/page_request.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/requests/member_lookup.h"
#include "modules/shopping/controllers/cart_host.h"
#include "modules/shopping/controllers/cart_save.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "toolkit/message_kind.h"
#include "toolkit/rx.h"

class ApiEnvironment;
class ApiReply;
class GlobalController;
struct AppContext;

namespace toolkit {
class Clock;
class RxListNotifier;
} // namespace toolkit

// What every cart host shares: the billing panel's title and button label, the opening of its cart page, the speed
// dial filled shortly after, the billing panel following the cart, and the save's first step (the panel is asked
// for its checked values, one save at a time).
//
// The host never opens a page itself: openCartPage() asks for one by cartPageWanted(title), the host's view opens
// it and hands it back with cartPageOpened(). Lives on the UI thread.
class CartHostBase : public QObject, public CartHost {
    Q_OBJECT
public:
    ~CartHostBase() override;

    virtual GlobalController *global() const = 0;
    // Where the host's requests and its panel's suggestions go.
    virtual ApiEnvironment *apiEnvironment() const = 0;
    // The running application's context, whose navigator opens the print page after a save; may be null.
    virtual AppContext *appContext() const = 0;
    // Sets the panel's title and button label from the cart as it is now.
    virtual void finalCalculation() = 0;

    toolkit::Rx<QString> sideBarTitleText{QStringLiteral("Billing Info")};
    toolkit::Rx<QString> sideBarSaveBtnText{QStringLiteral("Save")};

    // CartHost
    const toolkit::Rx<QString> &sideBarTitle() const override { return sideBarTitleText; }
    const toolkit::Rx<QString> &sideBarSaveBtn() const override { return sideBarSaveBtnText; }
    // The billing panel's save: asks the panel built last for its checked values (panelSaveAsked); nothing while a
    // save runs or without a global controller.
    void saveFormData1() override;
    bool isSaving() const override { return m_save.isRunning(); }
    bool mayBeSaved() const override { return m_save.mayBeSaved(apiEnvironment()); }
    // The panel's answer that a field failed its check: the save button shows "Save" again.
    void panelRefused();

    // Whether a cartPageWanted() is waiting for its page (a view answers only then, so two views never open two
    // pages for one request).
    bool wantsCartPage() const { return m_pageRequest.pending(); }
    // The view's answer to cartPageWanted(): the page it opened (null: none opened).
    void cartPageOpened(ShoppingController *page);
    // The member of the open billing panel (customer, vendor or barter party); each new panel starts it afresh.
    MemberLookup &memberLookup() { return m_member; }

signals:
    // A cart page titled `title` is to be opened for this host; the view answers with cartPageOpened().
    void cartPageWanted(const QString &title);
    // The save asks the panel built for `panel` for its values.
    void panelSaveAsked(int panel);

protected:
    explicit CartHostBase(QObject *parent);

    // The cart's change signals: the open billing panel follows them.
    virtual const toolkit::RxListNotifier *cartNotifier() const = 0;
    virtual bool cartIsEmpty() const = 0;
    // The entries of the speed dial, asked for when it is filled.
    virtual QList<SpeedDialEntry> speedDialEntries() = 0;

    // Runs the host's timers (the member look-up, the panel's date); may be null.
    virtual toolkit::Clock *clock() const = 0;
    // The list the host's bills show in starts over: a save without a readable answer may have changed it.
    virtual void reloadList() {}

    // Shows the billing panel of `kind` on the open cart page. The panel there stays when it was built for the same
    // kind; else the member look-up starts afresh as `memberType` and `build(start)` asks for the new panel (by the
    // host's own signal). Either way the panel then shows the cart's totals (finalCalculation) and opens. Nothing
    // without an open cart page or a global controller.
    void showPanel(int kind, const QString &memberType, const std::function<void(const BillPanelStart &)> &build);
    // Asks for the cart page and returns it once opened (null when none opened).
    ShoppingController *openCartPage(const QString &title);
    // The cart page this host opened, while it is open.
    ShoppingController *shoppingController() const;
    // A speed-dial entry with a white Font Awesome `symbol`; its action runs only while this host lives.
    SpeedDialEntry dialEntry(const QString &label, char32_t symbol, quint32 colour, std::function<void()> action);
    // The number of a new billing panel, and of the one built last.
    int nextPanel() { return ++m_panel; }
    int currentPanel() const { return m_panel; }
    CartSave &cartSave() { return m_save; }
    // After a bill is saved: the print page of the invoice whose id the reply's "data" holds opens shortly, with
    // `arguments(id)`; a reply without one says the invoice was saved all the same.
    void openPrintOfSaved(const ApiReply &reply, const std::function<QVariantMap(const QString &id)> &arguments);

    MemberLookup m_member;

private:
    // A line was added to or removed from the cart: the open panel shows the new totals, or closes with the last line.
    void cartChanged();

    QPointer<ShoppingController> m_page;
    PageRequest m_pageRequest;
    int m_panel = 0;
    CartSave m_save;
};

// A cart host that belongs to a list screen's controller `List` (its parent, and the list a save refreshes): the
// global controller, the REST environment, the clock and the toasts are the list's, and none once it has gone.
// `List` needs global(), apiEnvironment() and clock(); it only has to be complete where the host is built.
template <class List>
class ListCartHost : public CartHostBase {
public:
    GlobalController *global() const override { return m_list ? m_list->global() : nullptr; }
    ApiEnvironment *apiEnvironment() const override { return m_list ? m_list->apiEnvironment() : nullptr; }
    AppContext *appContext() const override { return m_list ? m_list->appContext() : nullptr; }
    List *list() const { return m_list; }

protected:
    explicit ListCartHost(List *list)
        : CartHostBase(list)
        , m_list(list)
    {}

    toolkit::Clock *clock() const override { return m_list ? m_list->clock() : nullptr; }
    void reloadList() override
    {
        if (m_list)
            common_utils::resetThenFetchNewData(m_list, m_list->selectedTab(), QStringLiteral("Server"));
    }
    void showToast(const QString &message, toolkit::MessageKind kind) const
    {
        if (auto *g = m_list ? m_list->global() : nullptr)
            g->showToast(message, kind);
    }

    QPointer<List> m_list;
};
