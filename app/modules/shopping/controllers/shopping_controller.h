#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "modules/shopping/controllers/cart_host.h"
#include "toolkit/clock.h"
#include "toolkit/controller.h"
#include "toolkit/navigation/route_stack.h"
#include "toolkit/rx.h"

class GlobalController;
struct AppContext;
struct AppDeps;

// One entry of the "Save Bill" speed dial; drawn with a white foreground.
struct SpeedDialEntry {
    QString label;
    // A Font Awesome symbol, drawn white beside the label by the page; 0: none.
    char32_t symbol = 0;
    // 0xRRGGBB; none: the page's own blue.
    std::optional<quint32> background;
    std::function<void()> action;
};

// The controller of the cart page ("/shopping"), on which an invoice is composed line by line. The page knows
// nothing of sales or purchases: its caller (a CartHost) supplies the item form, the cart, the speed-dial entries,
// the billing panel's fields and the save. Each opening gets a fresh controller, disposed when the page closes; the
// cart stays with the caller.
//
// Opened without arguments the page closes itself at once. Opening renews GlobalController::sharedFormKey, so every
// opening starts with a fresh item form.
//
// Timers a caller starts for an opened page (filling the speed dial after the push, the page's close after a save)
// go through runForPage(), so they act only on the page they were started for and only while it is open.
class ShoppingController : public toolkit::Controller {
    Q_OBJECT
public:
    using FieldsBuilder = CommonAreaController::FieldsBuilder;
    using FormAction = CommonAreaController::FormAction;

    static constexpr int speedDialFillDelayMs = 500;
    static constexpr int closeDelayMs = 200;

    explicit ShoppingController(const AppDeps &deps, QObject *parent = nullptr);

    // The route arguments of an opening.
    static QVariantMap arguments(const QString &formTitle, const QString &formMode, FieldsBuilder formFields,
                                 FormAction saveButtonTrigger, CartHostRef baseController, CartRef baseCart);

    toolkit::Rx<QString> pageTitle;
    // Whether the billing panel (the page's end drawer) is open; callers open it with openEndDrawer().
    toolkit::Rx<bool> endDrawerOpen{false};
    // Key of the billing panel's form; renewSideBarFormKey() gives a fresh one.
    toolkit::Rx<quint64> sideBarFormKey;
    // Builds the billing panel's fields; empty until a caller fills the panel.
    toolkit::Rx<FieldsBuilder> sideBarFields;
    QVariantMap pageArguments;
    QString formTitle;
    QString formMode = QStringLiteral("NEW");
    FieldsBuilder formFields;
    CartHostRef baseController;
    CartRef baseCart;
    toolkit::RxList<SpeedDialEntry> speedDialChildren;

    bool hasArguments() const { return !pageArguments.isEmpty(); }
    GlobalController *global() const { return m_global; }
    CartHost *host() const { return baseController.get(); }
    // Whether this controller's page is open and in front.
    bool isPageInFront() const;

    void renewSideBarFormKey();
    // A billing panel the user has typed into is kept while the page lives, so what was typed stays when the panel
    // is closed (to remove a line, after a refused save) and opened again for the same kind of bill (a host's own
    // number). True when the panel of `kind` is built and holds typed work: the host opens it as it is. Otherwise
    // `kind` is noted as the panel the host builds now (fresh, with today's settings), and false is returned.
    bool keepsPanel(int kind);
    // Whether the panel built last holds work the user typed; the page says so as the panel closes or is chosen
    // again.
    void notePanelWork(bool typedInto) { m_panelWork = typedInto; }
    // The lines of the cart that it held already when this page opened: lines kept from an earlier visit, which the
    // page points out so they never go on the next customer's bill unnoticed. Counted line by line (a line removed
    // and another added since is not from before), each line held then matching one line now.
    int linesFromBefore() const;
    void openEndDrawer() { endDrawerOpen.set(true); }
    void closeEndDrawer() { endDrawerOpen.set(false); }
    // The billing panel's save: the host's save, only while the shared button state is idle.
    void saveFromSideBar();

    // What leaving the page asks, said from what would be lost and what is kept. `ask` false: the page is left at
    // once (nothing typed is lost).
    struct LeaveQuestion {
        bool ask = false;
        QString title;
        QString message;
        QString acceptText;
        QString cancelText;
        // Going ahead loses what was typed.
        bool destructive = false;
    };
    // With a save of the bill on its way, leaving says so and never offers to discard it (it is saved all the same);
    // after a save that got no readable answer, leaving says the bill may have been saved; otherwise work typed into
    // the item form or the billing panel is asked about, naming what is lost and that the cart's lines stay with the
    // bill.
    LeaveQuestion leaveQuestion(bool itemFormTyped, bool panelTyped) const;

    // Runs `action` after `ms` on this page's clock, only if this page is then still open and in front.
    void runForPage(int ms, std::function<void()> action);
    // After a successful save: closes the billing panel now and the page closeDelayMs later (if still in front).
    void closeAfterSave();
    // After a save whose bill left lines in the cart (lines added since an earlier send that the server saved): the
    // billing panel closes and the save button is usable again, for the next bill of those lines; the page stays.
    void keepForNextBill();
    // Closes this page when it is in front; never another page.
    void closePage();

protected:
    void onInit() override;

private:
    toolkit::Clock *clock() const;
    // The cart's lines as its rows show them.
    QList<CartLine> cartLines() const;

    QPointer<GlobalController> m_global;
    AppContext *m_context = nullptr;
    QPointer<toolkit::RouteStack> m_routes;
    toolkit::RouteStack::RouteId m_route = 0;
    int m_panelKind = -1;
    bool m_panelWork = false;
    QList<CartLine> m_linesAtOpening;
};
