#pragma once

#include <functional>

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include "modules/shopping/controllers/shopping_controller.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/navigation/navigator.h"

class QHBoxLayout;
class QScrollArea;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;
class RmButton;

class QLabel;

namespace toolkit {
class AutoFitLabel;
class FormChanges;
} // namespace toolkit

// The cart page: a top bar with the title (and the navigator's back arrow), the caller's item form (bound to
// GlobalController::sharedFormKey) over the cart rows the caller builds, the "Save Bill" speed dial while the cart
// holds a line, and the billing panel sliding in over the page's trailing edge when the caller opens it. Escape closes
// the open billing panel or speed dial before it closes the page; leaving the page with changes typed into the item
// form or the billing panel asks "Discard changes?" first, naming what is lost and that the cart's lines stay, and
// leaving while the bill's save is on its way says so instead of offering to discard it
// (ShoppingController::leaveQuestion). While the panel is open the page's content makes room
// for it on wide pages, so every cart line (and its delete) stays in reach. Lines the cart still holds from an
// earlier visit are pointed out above the form. A line added comes into view, and room is kept under the last line
// so that the dial never covers it.
//
// From the keyboard: Tab goes from the way back through the item form, the lines' deletes, the dial and its choices
// to the open panel's fields and its save; Ctrl+B opens the dial's choices with the first in focus (Enter takes it),
// an opened panel starts at its first field, Ctrl+S saves it, and a save refused before it is sent puts the focus on
// the panel's field at fault (or back where it was). Closing the panel gives the keyboard back to the item form.
class ShoppingView : public QWidget, public toolkit::DismissibleOverlays, public toolkit::LeaveGuard {
    Q_OBJECT
public:
    // With the page's controller from the application's registry (a fresh one per opening).
    explicit ShoppingView(ShoppingController *controller, QWidget *parent = nullptr);

    // Pushes the cart page with `arguments` (ShoppingController::arguments) and, after the speed-dial delay, runs
    // `fill` on its controller if that page is still open and in front. Returns the page's controller, or null
    // when the page did not open.
    static ShoppingController *open(toolkit::Navigator &navigator, toolkit::ControllerRegistry &registry,
                                    const QVariantMap &arguments, std::function<void(ShoppingController &)> fill);

    ShoppingController *controller() const { return m_controller; }
    toolkit::AutoFitLabel *titleLabel() const { return m_title; }
    QWidget *itemForm() const { return m_itemForm; }
    QWidget *cartList() const { return m_cartList; }
    // The speed dial's button; hidden while the cart is empty.
    QToolButton *speedDialButton() const { return m_speedDial; }
    // The column of speed-dial entries, shown while the dial is open.
    QWidget *speedDialMenu() const { return m_speedDialMenu; }
    // The billing panel (end drawer), shown while open.
    QWidget *endDrawer() const { return m_drawer; }
    QWidget *sideBarForm() const { return m_sideBarForm; }
    toolkit::AutoFitLabel *sideBarTitleLabel() const { return m_sideBarTitle; }
    RmButton *sideBarSaveButton() const { return m_saveButton; }

    // The line saying the cart holds lines from before; hidden when it did not, and once the cart is empty.
    QLabel *keptNotice() const { return m_keptNotice; }
    bool hasChanges() const;

    bool dismissOverlay() override;
    void confirmLeave(std::function<void()> leave) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void rebuildCart();
    void rebuildSpeedDial();
    void rebuildSideBarForm();
    void rebuildSaveButton();
    void placeOverlays();
    void updateKeptNotice();
    void showSpeedDialMenu(bool open);
    // The billing panel slides in from the page's trailing edge as it opens.
    void slideDrawerIn();
    // Ctrl+B: the dial's choices, the first in focus.
    void openBillChoices();
    void focusPanelSoon();
    void orderTabStops();
    void showNewestLine();

    QPointer<ShoppingController> m_controller;
    toolkit::AutoFitLabel *m_title = nullptr;
    QWidget *m_topBar = nullptr;
    QWidget *m_itemForm = nullptr;
    QHBoxLayout *m_bodyFrame = nullptr;
    QScrollArea *m_scroll = nullptr;
    // The lines shown by the last rebuild of the cart: more now means a line was added.
    int m_shownLines = 0;
    // The newest line is kept in view while the page settles after it was added; m_showingNewest while it is brought.
    bool m_followNewest = false;
    bool m_showingNewest = false;
    // Where the keyboard was when the panel's save was last pressed.
    QPointer<QWidget> m_focusBeforeSave;
    QLabel *m_keptNotice = nullptr;
    toolkit::FormChanges *m_itemChanges = nullptr;
    QPointer<toolkit::FormChanges> m_sideBarChanges;
    QWidget *m_cartList = nullptr;
    QVBoxLayout *m_cartRows = nullptr;
    QToolButton *m_speedDial = nullptr;
    QWidget *m_speedDialMenu = nullptr;
    QWidget *m_drawer = nullptr;
    QVariantAnimation *m_drawerSlide = nullptr;
    // How far the billing panel still lies right of its place while it slides in.
    int m_drawerShift = 0;
    toolkit::AutoFitLabel *m_sideBarTitle = nullptr;
    QWidget *m_sideBarForm = nullptr;
    QVBoxLayout *m_sideBarColumn = nullptr;
    QWidget *m_saveFooter = nullptr;
    RmButton *m_saveButton = nullptr;
};
