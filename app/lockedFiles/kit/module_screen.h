#pragma once

#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/kit/form_page.h"
#include "lockedFiles/kit/record_row.h"
#include "lockedFiles/values/module_kinds.h"
#include "toolkit/navigation/navigator.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class GlobalController;
class ModuleController;
class MyTabBar;
class QMenu;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class RecordForm;

// The frame of a list-and-form screen: the tab bar over one list area per tab, the floating add button, the filter
// drawers (one at the start side, one at the end side, each where the screen puts it), and the add and edit forms
// on the shared form page. It holds no state: it redraws from its controller and opens what the controller asks for
// (ModuleController::formRequested / formFinished). Going back (Escape, the Back keys) while a drawer is open closes
// the drawer alone.
//
// A tab's filter button opens the drawer of its side: tab 1's the start drawer, the other tabs' the end drawer. A
// screen with one drawer opens it from every button, on the side it was put.
class ModuleScreen : public QWidget, public toolkit::DismissibleOverlays {
    Q_OBJECT
public:
    static constexpr int drawerWidth = 300;
    using DrawerSide = ListArea::DrawerSide;

    struct TabOptions {
        bool showSearch = true;
        // The filter button, which opens the drawer.
        bool showFilter = false;
    };
    struct Options {
        // One per tab the controller has (totalTabs); none: each of the controller's tabs with a search box and no
        // filter button.
        QList<TabOptions> tabs = {};
        // The add button's tooltip.
        QString addToolTip = QStringLiteral("Add New");
        // A page of one list under a title bar of its own (a member's ledger) leaves the tab bar out.
        bool showTabBar = true;
        // A screen that only reads (its controller a ReadOnlyListController, or one that adds nothing): no add
        // button, and no form opens.
        bool readOnly = false;
    };
    // The form of an opening: the form widget (the page takes it) and what its validated Save runs.
    struct FormContent {
        RecordForm *form = nullptr;
        std::function<void()> save;
        // The page's title; empty: the "useMessage" of the tab's list request.
        QString title = {};
        // "Delete Data" on an edit form (the soft delete of the edited record of the tab).
        bool offersDelete = true;
        // What "Delete Data" runs instead of the soft delete (a record whose delete undoes something); it calls
        // `done` once when it has ended.
        std::function<void(std::function<void()> done)> deleteAction = {};
    };
    using FormFactory = std::function<FormContent(int tab, FormMode mode)>;

    ModuleScreen(ModuleController *controller, GlobalController *global, Options options, QWidget *parent = nullptr);

    // The forms of the screen's tabs; without a factory no form opens.
    void setFormFactory(FormFactory factory) { m_formFactory = std::move(factory); }
    // The one way rows reach a tab's list: the row widget factory of its area (see ListArea::RowBuilder), which draws
    // each row from the values the controller gives for its index (a RecordRowValues, a card's values). A tab the
    // screen has no area for ignores it.
    void setRowBuilder(int tab, std::function<QWidget *(int index, QWidget *recycled)> builder);
    // The one way a view makes a row builder for setRowBuilder: `draw(source, index, recycled)` draws the row of
    // `index` from `source` (the controller, or the part of it that gives the rows' values) while `source` lives. A
    // row asked for once it is gone gets no widget, so a list that outlives what feeds it draws nothing instead of
    // reading freed memory. `draw` captures values or guarded pointers only.
    template <class Source, class Draw>
    static std::function<QWidget *(int index, QWidget *recycled)> rowsFrom(Source *source, Draw draw)
    {
        QPointer<Source> guard(source);
        return [guard, draw = std::move(draw)](int index, QWidget *recycled) -> QWidget * {
            return guard ? draw(guard.data(), index, recycled) : nullptr;
        };
    }
    // Rows of a tab drawn as RecordRow from the values the controller gives for an index; "Edit Data" (and a tap
    // where the values say so) opens the record's edit form. Any other tap on a row runs `onTap` (may be empty) with
    // the record's "_id".
    void useRecordRows(int tab, std::function<struct RecordRowValues(int index)> rowValues,
                       std::function<void(const QString &id)> onTap = {});
    // Rows of every tab of a controller that gives tab1Row(index) and, with a second tab, tab2Row(index) (the
    // master controllers of lockedFiles/master_controller.h).
    template <class Controller>
    void useTabRows(Controller *controller)
    {
        QPointer<Controller> guard(controller);
        useRecordRows(0, [guard](int index) { return guard ? guard->tab1Row(index) : RecordRowValues{}; });
        if constexpr (requires { controller->tab2Row(0); })
            useRecordRows(1, [guard](int index) { return guard ? guard->tab2Row(index) : RecordRowValues{}; });
    }
    // The content of an opening: `form`, loaded already, and its save, which gets the form while the form lives.
    template <class Form, class Save>
    static FormContent formContent(Form *form, Save save)
    {
        QPointer<Form> shown(form);
        return {form, [shown, save = std::move(save)] {
                    if (shown)
                        save(*shown);
                }};
    }
    // The content of an opening of a typed form: `form` loaded with `values`, saved by the controller's `save` with
    // the form's values while both live.
    template <class Form, class Controller, class Values>
    static FormContent loadedForm(Form *form, Controller *controller, const Values &values,
                                  void (Controller::*save)(const Values &))
    {
        form->load(values);
        QPointer<Controller> guard(controller);
        return formContent(form, [guard, save](Form &shown) {
            if (guard)
                (guard->*save)(shown.values());
        });
    }
    // The floating button does `action` instead of opening the add form (an export, say), shows `symbol` (a
    // Material Icons code point) and the tooltip.
    void setFloatingAction(char16_t symbol, const QString &toolTip, std::function<void()> action);
    // The floating button as a speed dial of `menu`'s entries: a press opens the menu upwards from the button, so the
    // list's last rows stay in sight above it, and while it is open the button shows the close symbol.
    void setSpeedDial(QMenu *menu);
    // A screen that only reads has no floating button, and its lists keep no room for one (Options::readOnly does
    // this; a screen whose button shows only at times hides it here).
    void hideFloatingButton();
    // A drawer's content: "Filters", a divider and the given fields, top to bottom.
    static QWidget *filterPanel(const QList<QWidget *> &fields);
    // The column of a drawer panel that lays out its own fields, started with "Filters" and a divider.
    static QVBoxLayout *filterColumn(QWidget *panel);
    // The content of the drawer at `side` (the screen takes it; it replaces the drawer there); without any drawer the
    // filter buttons do nothing.
    void setDrawer(QWidget *content, DrawerSide side = DrawerSide::End);
    // A screen that adds nothing gives the floating button another action (a report's filter or export) and may
    // change the button's icon and tooltip as its tabs change. Without one the button opens the add form.
    void setFloatingAction(std::function<void()> action) { m_floatingAction = std::move(action); }

    ModuleController *controller() const { return m_controller; }
    MyTabBar *tabBar() const { return m_tabBar; }
    ListArea *area(int tab) const { return m_areas.value(tab); }
    QStackedWidget *tabs() const { return m_tabs; }
    QToolButton *addButton() const { return m_add; }
    // The drawer at `side`; null when the screen put none there.
    QWidget *drawer(DrawerSide side) const { return m_drawers[sideIndex(side)]; }
    // Whether a drawer is open (either side).
    bool isDrawerOpen() const;
    // Opens the drawer at `side`, or the screen's one drawer when there is none there.
    void openDrawer(DrawerSide side);
    // Opens the drawer of the tab in front, as its filter button does.
    void openDrawer();
    void closeDrawer();
    // toolkit::DismissibleOverlays: the open drawer.
    bool dismissOverlay() override;
    // The form page this screen opened last.
    const form_page::Handle &formPage() const { return m_formPage; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static int sideIndex(DrawerSide side) { return side == DrawerSide::Start ? 0 : 1; }
    void openForm(int tab, FormMode mode);
    void place();

    QPointer<ModuleController> m_controller;
    QPointer<GlobalController> m_global;
    FormFactory m_formFactory;
    std::function<void()> m_floatingAction;
    MyTabBar *m_tabBar = nullptr;
    QStackedWidget *m_tabs = nullptr;
    QList<ListArea *> m_areas;
    QToolButton *m_add = nullptr;
    QWidget *m_scrim = nullptr;
    // The start drawer, then the end drawer.
    std::array<QWidget *, 2> m_drawers{};
    form_page::Handle m_formPage;
    bool m_readOnly = false;
    // The writes (WriteAction ids) of the form pages opened last, with their tabs: a save of one that ends without a
    // readable answer reloads its tab, whether or not its page is still open.
    QList<QPair<QByteArray, int>> m_formWrites;
};
