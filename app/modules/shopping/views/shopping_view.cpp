#include "modules/shopping/views/shopping_view.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/kit/page_parts.h"
#include "modules/shopping/views/sale_stock_display.h"
#include "toolkit/confirmation.h"
#include "toolkit/navigation/app_bar.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

namespace {

constexpr char32_t saveSymbol = 0xE161;
constexpr char32_t closeSymbol = 0xE5CD;
constexpr int drawerWidth = 380;
// How long the billing panel takes to slide in from the page's trailing edge.
constexpr int drawerSlideMs = 250;
constexpr int dialSize = 56;
// The dial's distance from the page's corner; the cart keeps this and the dial's height free under its last line,
// so at the end of the scroll no line (nor its delete) lies under the dial.
constexpr int dialMargin = 16;
// The narrowest the form and the cart lines are laid out beside the open billing panel.
constexpr int minimumContentWidth = 360;

QIcon materialIcon(char32_t symbol, const QColor &colour = {})
{
    return toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, symbol, colour);
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

} // namespace

ShoppingView::ShoppingView(ShoppingController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("shoppingView"));
    // Opened without arguments the page is already closing: it shows nothing.
    if (m_controller && m_controller->hasArguments())
        build();
}

ShoppingController *ShoppingView::open(toolkit::Navigator &navigator, toolkit::ControllerRegistry &registry,
                                       const QVariantMap &arguments, std::function<void(ShoppingController &)> fill)
{
    QPointer<toolkit::ControllerRegistry> pages(&registry);
    navigator.push(
        QStringLiteral("/shopping"),
        [pages] { return new ShoppingView(pages ? pages->find<ShoppingController>() : nullptr); }, arguments);
    ShoppingController *controller = registry.existing<ShoppingController>();
    if (!controller || controller->isClosed() || !controller->isPageInFront())
        return nullptr;
    if (fill) {
        QPointer<ShoppingController> page(controller);
        controller->runForPage(ShoppingController::speedDialFillDelayMs, [page, fill = std::move(fill)] {
            if (page)
                fill(*page);
        });
    }
    return controller;
}

void ShoppingView::build()
{
    ShoppingController *controller = m_controller;
    GlobalController *global = controller->global();
    // A state left by an earlier save must not block this page's save; set once per opening, never on a redraw,
    // so a save that is running keeps its state.
    if (global)
        global->buttonState.set(ButtonState::Idle);

    // Top bar: the title centred.
    const page_parts::TopBarPage parts =
        page_parts::topBarPage(controller->pageTitle, QStringLiteral("shoppingTopBar"));
    QWidget *page = parts.page;
    m_title = parts.title;
    m_topBar = parts.bar;

    // Body: the item form over the cart rows, scrolling together.
    QScrollArea *scroll = page_parts::scrollArea(page);
    m_scroll = scroll;
    // The body grows after a line is added, in steps, as its parts are laid out: each step brings the newest line
    // back into view. A scroll of the clerk's own (the wheel, the bar, Tab to a field above) ends the following.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (m_followNewest)
            QTimer::singleShot(0, this, &ShoppingView::showNewestLine);
    });
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_showingNewest)
            m_followNewest = false;
    });
    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(8, 8, 8, dialSize + 2 * dialMargin);
    m_keptNotice = new toolkit::TextLabel(body);
    m_keptNotice->setObjectName(QStringLiteral("cartKeptNotice"));
    m_keptNotice->setWordWrap(true);
    m_keptNotice->setStyleSheet(
        QStringLiteral("QLabel { background: #FFF3E0; color: #5D4037; border: 1px solid #FFB74D; "
                       "border-radius: 6px; padding: 8px; }"));
    bodyColumn->addWidget(m_keptNotice);
    m_itemForm = page_parts::fieldGrid(QStringLiteral("itemForm"), controller->formFields, 0, body);
    bodyColumn->addWidget(m_itemForm);
    m_itemChanges = new toolkit::FormChanges(m_itemForm);
    // The host's add-to-cart validates and reads this form through the shared key.
    if (global)
        toolkit::bindFormKey(global->sharedFormKey, m_itemForm);
    m_cartList = new QWidget(body);
    m_cartList->setObjectName(QStringLiteral("cartList"));
    m_cartRows = new QVBoxLayout(m_cartList);
    m_cartRows->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addWidget(m_cartList);
    bodyColumn->addStretch();
    scroll->setWidget(body);
    // The scrolling body sits in a frame that gives the open billing panel its room (placeOverlays), so the body's
    // scroll bar stays beside the panel too.
    auto *bodyFrame = new QWidget(page);
    bodyFrame->setObjectName(QStringLiteral("cartBodyFrame"));
    m_bodyFrame = new QHBoxLayout(bodyFrame);
    m_bodyFrame->setContentsMargins(0, 0, 0, 0);
    m_bodyFrame->addWidget(scroll);
    parts.column->addWidget(bodyFrame, 1);
    page_parts::fillView(this, page);

    // Speed dial, floating over the page's bottom-right corner.
    m_speedDialMenu = new QWidget(this);
    m_speedDialMenu->setObjectName(QStringLiteral("speedDialMenu"));
    new QVBoxLayout(m_speedDialMenu);
    m_speedDialMenu->hide();
    // The dial shows its label beside its symbol, as its choices do: "Save Bill" is what the clerk looks for.
    m_speedDial = new QToolButton(this);
    m_speedDial->setObjectName(QStringLiteral("speedDial"));
    m_speedDial->setText(QStringLiteral("Save Bill"));
    m_speedDial->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_speedDial->setToolTip(QStringLiteral("Save Bill (Ctrl+B)"));
    m_speedDial->setAccessibleName(QStringLiteral("Save Bill"));
    m_speedDial->setIcon(materialIcon(saveSymbol, Qt::white));
    m_speedDial->setIconSize({24, 24});
    m_speedDial->setStyleSheet(QStringLiteral("QToolButton { background: #1565C0; color: white; border-radius: 28px; "
                                              "padding: 0px 20px 0px 16px; font-size: 15px; font-weight: 600; }"));
    m_speedDial->setFixedHeight(dialSize);
    m_speedDial->setMinimumWidth(dialSize);
    m_speedDial->adjustSize();
    connect(m_speedDial, &QToolButton::clicked, this, [this] { showSpeedDialMenu(m_speedDialMenu->isHidden()); });
    // The bill from the keyboard: Ctrl+B opens the dial's choices with the first one in focus (Enter takes it),
    // Ctrl+S saves the open billing panel as its button does.
    auto *openBill = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), this);
    openBill->setContext(Qt::WidgetWithChildrenShortcut);
    connect(openBill, &QShortcut::activated, this, &ShoppingView::openBillChoices);
    auto *saveBill = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    saveBill->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveBill, &QShortcut::activated, this, [this] {
        if (m_controller && m_controller->endDrawerOpen.value() && m_saveButton)
            m_saveButton->button()->click();
    });

    // Billing panel: the end drawer, opened by the host only.
    m_drawer = new QFrame(this);
    m_drawer->setObjectName(QStringLiteral("endDrawer"));
    m_drawer->setAutoFillBackground(true);
    static_cast<QFrame *>(m_drawer)->setFrameShape(QFrame::StyledPanel);
    auto *drawerColumn = new QVBoxLayout(m_drawer);
    drawerColumn->setContentsMargins(0, 0, 0, 0);
    m_sideBarTitle = new toolkit::AutoFitLabel(QString(), m_drawer);
    m_sideBarTitle->setObjectName(QStringLiteral("sideBarTitle"));
    m_sideBarTitle->setAlignment(Qt::AlignCenter);
    m_sideBarTitle->setPixelSizes(20, 8);
    m_sideBarTitle->setFixedHeight(56);
    drawerColumn->addWidget(m_sideBarTitle);
    QScrollArea *sideScroll = page_parts::scrollArea(m_drawer);
    auto *sideBody = new QWidget;
    m_sideBarColumn = new QVBoxLayout(sideBody);
    m_sideBarColumn->setContentsMargins(8, 8, 8, 8);
    m_sideBarColumn->addStretch();
    sideScroll->setWidget(sideBody);
    drawerColumn->addWidget(sideScroll, 1);
    m_drawerSlide = new QVariantAnimation(this);
    m_drawerSlide->setDuration(drawerSlideMs);
    m_drawerSlide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_drawerSlide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_drawerShift = value.toInt();
        placeOverlays();
    });
    connect(m_drawerSlide, &QVariantAnimation::finished, this, [this] {
        m_drawerShift = 0;
        placeOverlays();
    });
    m_saveFooter = new QWidget(m_drawer);
    new QHBoxLayout(m_saveFooter);
    drawerColumn->addWidget(m_saveFooter);
    m_drawer->hide();

    if (CartHost *host = controller->host()) {
        const auto showTitle = [this] {
            if (m_controller && m_controller->host())
                m_sideBarTitle->setText(m_controller->host()->sideBarTitle().value());
        };
        host->sideBarTitle().subscribe(m_sideBarTitle, showTitle);
        showTitle();
        host->sideBarSaveBtn().subscribe(this, [this] { rebuildSaveButton(); });
    }
    rebuildSaveButton();
    rebuildSideBarForm();
    controller->sideBarFields.subscribe(this, [this] { rebuildSideBarForm(); });
    controller->sideBarFormKey.subscribe(this, [this] {
        if (m_controller && m_sideBarForm)
            toolkit::bindFormKey(m_controller->sideBarFormKey.value(), m_sideBarForm);
    });
    controller->endDrawerOpen.subscribe(this, [this] {
        if (!m_controller)
            return;
        const bool open = m_controller->endDrawerOpen.value();
        if (!open)
            m_controller->notePanelWork(m_sideBarChanges && m_sideBarChanges->hasChanges());
        const bool focusInPanel = m_drawer->isAncestorOf(QApplication::focusWidget());
        const bool opening = open && m_drawer->isHidden();
        m_drawer->setVisible(open);
        m_drawer->raise();
        if (opening)
            slideDrawerIn();
        else if (!open)
            m_drawerSlide->stop();
        placeOverlays();
        // The panel opens at its first field, and closed gives the keyboard back to the SKU for the next scan.
        if (open)
            focusPanelSoon();
        else if (focusInPanel || !QApplication::focusWidget())
            toolkit::focusFirstStop(m_itemForm);
    });

    // A save refused before it was sent: the panel's field at fault takes the keyboard, or it goes back where it was.
    if (global)
        connect(global, &GlobalController::saveRefused, this, [this](quint64 formKey, const QString &field) {
            if (!m_controller || !m_sideBarForm || formKey != m_controller->sideBarFormKey.value())
                return;
            QWidget *atFault = field.isEmpty() ? nullptr : m_sideBarForm->findChild<QWidget *>(field);
            if (toolkit::focusField(atFault))
                return;
            // A field that failed its own rule has taken the focus already; else it goes back where it was.
            if (!m_sideBarForm->isAncestorOf(QApplication::focusWidget()) && m_focusBeforeSave &&
                isAncestorOf(m_focusBeforeSave))
                toolkit::focusField(m_focusBeforeSave);
        });

    if (controller->baseCart.notifier)
        QObject::connect(controller->baseCart.notifier.data(), &toolkit::RxListNotifier::changed, this,
                         [this] { rebuildCart(); });
    controller->speedDialChildren.subscribe(this, [this] { rebuildSpeedDial(); });
    rebuildSpeedDial();
    rebuildCart();
}

void ShoppingView::rebuildCart()
{
    if (!m_controller)
        return;
    clearLayout(m_cartRows);
    const int length = m_controller->baseCart.size();
    CartLineRow *last = nullptr;
    for (int index = 0; m_controller->host() && index < length; ++index) {
        last = new CartLineRow(index, m_controller->baseController, m_cartList);
        m_cartRows->addWidget(last);
    }
    const bool empty = length == 0;
    updateKeptNotice();
    m_speedDial->setVisible(!empty);
    if (empty) {
        m_speedDialMenu->hide();
        m_speedDial->setIcon(materialIcon(saveSymbol, Qt::white));
    }
    placeOverlays();
    orderTabStops();
    // A line just added is the one the clerk looks for: the newest line comes into view, and stays in view while
    // the page lays itself out around it, until the clerk scrolls elsewhere.
    const bool added = length > m_shownLines;
    m_shownLines = length;
    if (added && last) {
        m_followNewest = true;
        QTimer::singleShot(0, this, &ShoppingView::showNewestLine);
    }
}

void ShoppingView::showNewestLine()
{
    const int count = m_cartRows ? m_cartRows->count() : 0;
    QWidget *newest = count > 0 && m_cartRows->itemAt(count - 1) ? m_cartRows->itemAt(count - 1)->widget() : nullptr;
    if (!m_followNewest || !newest || !m_scroll || !m_scroll->widget())
        return;
    // The whole line in view with the room kept under the list below it, so the dial floats beside no part of it.
    // (A line already in view may still lie under the dial: the area's own "ensure visible" would leave it there.)
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int top = newest->mapTo(m_scroll->widget(), QPoint(0, 0)).y();
    const int bottom = top + newest->height() + dialSize + 2 * dialMargin;
    int value = bar->value();
    if (bottom > value + m_scroll->viewport()->height())
        value = bottom - m_scroll->viewport()->height();
    value = std::min(value, top);
    m_showingNewest = true;
    bar->setValue(value);
    m_showingNewest = false;
}

void ShoppingView::slideDrawerIn()
{
    // From just past the trailing edge to its place; the page makes room for it at once, so nothing under it moves
    // twice.
    const int drawer = qMin(drawerWidth, width() * 85 / 100);
    m_drawerSlide->stop();
    m_drawerShift = drawer;
    m_drawerSlide->setStartValue(drawer);
    m_drawerSlide->setEndValue(0);
    m_drawerSlide->start();
}

void ShoppingView::showSpeedDialMenu(bool open)
{
    m_speedDialMenu->setVisible(open);
    m_speedDial->setIcon(materialIcon(open ? closeSymbol : saveSymbol, Qt::white));
    if (open)
        m_speedDialMenu->raise();
    placeOverlays();
}

void ShoppingView::openBillChoices()
{
    if (!m_speedDial || m_speedDial->isHidden())
        return;
    if (m_speedDialMenu->isHidden())
        showSpeedDialMenu(true);
    toolkit::focusFirstStop(m_speedDialMenu, Qt::ShortcutFocusReason);
}

void ShoppingView::focusPanelSoon()
{
    // After the panel's form is laid out and shown (a new panel's form is built just after it opens).
    QTimer::singleShot(0, this, [this] {
        if (m_controller && m_controller->endDrawerOpen.value() && m_sideBarForm &&
            !m_drawer->isAncestorOf(QApplication::focusWidget()))
            toolkit::focusFirstStop(m_sideBarForm);
    });
}

void ShoppingView::orderTabStops()
{
    // Reading order: the way back, the item form, the lines, the dial and its choices, then the open panel's fields
    // and its save. The parts are built at different times, so Tab would otherwise follow the order they were made.
    QList<QWidget *> stops;
    for (QWidget *part : {m_topBar, m_itemForm, m_cartList})
        stops += toolkit::tabStops(part);
    stops.append(m_speedDial);
    stops += toolkit::tabStops(m_speedDialMenu);
    stops += toolkit::tabStops(m_sideBarForm);
    if (m_saveButton)
        stops.append(m_saveButton->button());
    toolkit::chainTabOrder(stops);
}

void ShoppingView::rebuildSpeedDial()
{
    if (!m_controller)
        return;
    QLayout *layout = m_speedDialMenu->layout();
    clearLayout(layout);
    for (const SpeedDialEntry &entry : m_controller->speedDialChildren.items()) {
        const QIcon icon =
            entry.symbol ? toolkit::IconFont::icon(toolkit::IconFont::Family::FontAwesome, entry.symbol, Qt::white)
                         : QIcon();
        auto *button = new QPushButton(icon, entry.label, m_speedDialMenu);
        button->setObjectName(entry.label);
        QColor background = QColor::fromRgb(entry.background.value_or(0x1565C0));
        // The focus shows as the ring around the choice (FocusRing), not as a mark inside it.
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; padding: 8px 14px; "
                                             "border-radius: 6px; outline: none; }")
                                  .arg(background.name()));
        // Enter takes the choice in focus, as Space does.
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, [this, action = entry.action] {
            if (m_controller)
                m_controller->notePanelWork(m_sideBarChanges && m_sideBarChanges->hasChanges());
            const bool focusInMenu = m_speedDialMenu->isAncestorOf(QApplication::focusWidget());
            m_speedDialMenu->hide();
            m_speedDial->setIcon(materialIcon(saveSymbol, Qt::white));
            if (focusInMenu)
                m_speedDial->setFocus(Qt::OtherFocusReason);
            if (action)
                action();
        });
        layout->addWidget(button);
    }
    m_speedDialMenu->adjustSize();
    placeOverlays();
    orderTabStops();
}

void ShoppingView::rebuildSideBarForm()
{
    if (!m_controller)
        return;
    if (m_sideBarForm)
        m_sideBarForm->deleteLater();
    m_sideBarForm = page_parts::fieldGrid(QStringLiteral("sideBarForm"), m_controller->sideBarFields.value(), 0);
    m_sideBarColumn->insertWidget(0, m_sideBarForm);
    m_sideBarChanges = new toolkit::FormChanges(m_sideBarForm);
    // The host's save validates and reads the panel through this key.
    toolkit::bindFormKey(m_controller->sideBarFormKey.value(), m_sideBarForm);
    orderTabStops();
    if (m_controller->endDrawerOpen.value())
        focusPanelSoon();
}

void ShoppingView::rebuildSaveButton()
{
    if (!m_controller)
        return;
    if (m_saveButton)
        m_saveButton->deleteLater();
    CartHost *host = m_controller->host();
    GlobalController *global = m_controller->global();
    m_saveButton = new RmButton(
        host ? host->sideBarSaveBtn().value() : QString(),
        [this] {
            if (!m_controller)
                return;
            m_focusBeforeSave = QApplication::focusWidget();
            m_controller->saveFromSideBar();
        },
        global ? &global->buttonState : nullptr, 45, 0, 16, m_saveFooter);
    m_saveButton->setObjectName(QStringLiteral("sideBarSave"));
    m_saveButton->button()->setToolTip(QStringLiteral("Save the bill (Ctrl+S)"));
    m_saveFooter->layout()->addWidget(m_saveButton);
    orderTabStops();
}

void ShoppingView::updateKeptNotice()
{
    if (!m_keptNotice || !m_controller)
        return;
    const int kept = m_controller->linesFromBefore();
    if (kept <= 0) {
        m_keptNotice->hide();
        return;
    }
    m_keptNotice->setText(QStringLiteral("The cart still holds %1 %2 from before: check %3 below before billing.")
                              .arg(kept)
                              .arg(kept == 1 ? QStringLiteral("item") : QStringLiteral("items"))
                              .arg(kept == 1 ? QStringLiteral("it") : QStringLiteral("them")));
    m_keptNotice->show();
}

bool ShoppingView::hasChanges() const
{
    return (m_itemChanges && m_itemChanges->hasChanges()) || (m_sideBarChanges && m_sideBarChanges->hasChanges());
}

void ShoppingView::confirmLeave(std::function<void()> leave)
{
    const ShoppingController::LeaveQuestion asked =
        m_controller ? m_controller->leaveQuestion(m_itemChanges && m_itemChanges->hasChanges(),
                                                   m_sideBarChanges && m_sideBarChanges->hasChanges())
                     : ShoppingController::LeaveQuestion{};
    if (!asked.ask) {
        if (leave)
            leave();
        return;
    }
    toolkit::Question question;
    question.title = asked.title;
    question.message = asked.message;
    question.acceptText = asked.acceptText;
    question.cancelText = asked.cancelText;
    question.destructive = asked.destructive;
    question.dialogName = asked.destructive ? QStringLiteral("discardConfirmation") : QStringLiteral("savingNotice");
    question.acceptName = asked.destructive ? QStringLiteral("discardChanges") : QStringLiteral("leaveWhileSaving");
    question.cancelName = asked.destructive ? QStringLiteral("keepEditing") : QStringLiteral("stayWhileSaving");
    toolkit::confirmation::confirm(this, question, this, std::move(leave));
}

bool ShoppingView::dismissOverlay()
{
    if (m_controller && m_controller->endDrawerOpen.value()) {
        m_controller->closeEndDrawer();
        return true;
    }
    if (m_speedDialMenu && !m_speedDialMenu->isHidden()) {
        const bool focusInMenu = m_speedDialMenu->isAncestorOf(QApplication::focusWidget());
        showSpeedDialMenu(false);
        if (focusInMenu)
            m_speedDial->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void ShoppingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void ShoppingView::placeOverlays()
{
    if (!m_drawer)
        return;
    const int drawer = qMin(drawerWidth, width() * 85 / 100);
    // Under the page's top bar: the panel never hides the page's title (centred across the bar) or its way back.
    const int top = m_topBar ? m_topBar->mapTo(this, QPoint(0, m_topBar->height())).y() : 0;
    m_drawer->setGeometry(width() - drawer + std::clamp(m_drawerShift, 0, drawer), top, drawer, height() - top);
    // The open panel would cover the lines' trailing ends (their delete) and the body's scroll bar, the one way to
    // the lines below on a short window: the body moves out of its way when enough of the page is left beside it.
    const bool makeRoom = !m_drawer->isHidden() && width() - drawer >= minimumContentWidth;
    if (m_bodyFrame)
        m_bodyFrame->setContentsMargins(0, 0, makeRoom ? drawer : 0, 0);
    m_speedDial->move(width() - m_speedDial->width() - dialMargin, height() - dialSize - dialMargin);
    m_speedDial->raise();
    const QSize menu = m_speedDialMenu->sizeHint();
    m_speedDialMenu->setGeometry(width() - menu.width() - 16, m_speedDial->y() - menu.height() - 8, menu.width(),
                                 menu.height());
    if (m_drawer->isVisible())
        m_drawer->raise();
}
