#include "dynamicFiles/commonArea/views/common_area_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/kit/page_parts.h"
#include "theme/material_theme.h"
#include "toolkit/navigation/app_bar.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/progress_button.h"

namespace {

// Material Icons "save".
constexpr char16_t saveSymbol = 0xE161;

} // namespace

namespace {

// Whether `widget` is (inside) a form's picture tile.
bool isInPictureTile(const QWidget *widget)
{
    for (const QWidget *up = widget; up; up = up->parentWidget()) {
        if (qobject_cast<const PictureUploader *>(up))
            return true;
    }
    return false;
}

} // namespace

CommonAreaView::CommonAreaView(CommonAreaController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("commonAreaView"));
    // Opened without arguments the page is already closing: it shows nothing.
    if (m_controller && m_controller->hasArguments())
        build();
}

void CommonAreaView::build()
{
    CommonAreaController *controller = m_controller;
    GlobalController *global = controller->global();

    // Top bar: the title in the middle, the delete box on the right.
    const page_parts::TopBarPage parts = page_parts::topBarPage(controller->pageTitle, QStringLiteral("formTopBar"));
    QWidget *page = parts.page;
    toolkit::AppBar *bar = parts.bar;
    m_title = parts.title;
    if (controller->offersDelete()) {
        m_delete = new QToolButton(bar);
        m_delete->setObjectName(QStringLiteral("deleteData"));
        m_delete->setToolTip(QStringLiteral("Delete Data"));
        m_delete->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE872, Qt::white));
        m_delete->setIconSize({36, 36});
        m_delete->setFixedSize(50, toolkit::AppBar::barHeight);
        m_delete->setAutoRaise(true);
        m_delete->setStyleSheet(QStringLiteral("QToolButton { background: #D32F2F; border: none; }"
                                               "QToolButton:disabled { background: #9E9E9E; }"));
        connect(m_delete, &QToolButton::clicked, this, &CommonAreaView::askDelete);
        bar->addAction(m_delete);
    }

    // Body: the fields on the grid, scrolling, 8 pixels from the edges.
    QScrollArea *scroll = page_parts::scrollArea(page);
    m_form = page_parts::fieldGrid(QStringLiteral("sharedForm"), controller->formFields, 8);
    scroll->setWidget(m_form);
    parts.column->addWidget(scroll, 1);
    // The save helpers validate and read this page's form through the shared key.
    if (global) {
        m_formKey = global->sharedFormKey;
        toolkit::bindFormKey(m_formKey, m_form);
    }
    m_changes = new toolkit::FormChanges(m_form);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(8, 8, 8, 8);
    footer->addStretch();
    parts.column->addLayout(footer);
    if (controller->readOnly) {
        // Nothing here is saved: the one action is to close the page.
        m_close = new QPushButton(QStringLiteral("Close"), page);
        m_close->setObjectName(QStringLiteral("closeButton"));
        m_close->setMinimumSize(160, 45);
        connect(m_close, &QPushButton::clicked, this, [this] {
            if (m_controller)
                m_controller->closePage();
        });
        footer->addWidget(m_close);
        controller->isDeleting.subscribe(this, [this] { updateButtons(); });
        updateButtons();
        page_parts::fillView(this, page);
        QTimer::singleShot(0, this, [this] {
            if (m_close && !isAncestorOf(QApplication::focusWidget()))
                m_close->setFocus(Qt::OtherFocusReason);
        });
        return;
    }

    // Save: a floating button over the form's bottom-right corner, busy (a spinner, no presses) while a save or a
    // delete runs and ready again as soon as it has ended.
    if (global) {
        global->isProcessing.subscribe(this, [this] {
            updateSaveButton();
            updateButtons();
        });
    }
    // A field keeps its typed text until it loses the focus: a save takes the focus away before it reads the form.
    connect(controller, &CommonAreaController::saveStarting, this, [] {
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
    });
    // A child of the page, after the fields, so the keyboard comes to it from the last field.
    m_save = new toolkit::ProgressButton(page);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setToolTip(QStringLiteral("Save (Ctrl+S)"));
    m_save->setFixedSize(common_tabs_display::floatingButtonSize, common_tabs_display::floatingButtonSize);
    connect(m_save, &toolkit::ProgressButton::activated, this, &CommonAreaView::save);
    // The symbol is drawn in the theme's colours: a new theme draws it again.
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, &CommonAreaView::updateSaveButton);
    updateSaveButton();
    m_page = page;
    page->installEventFilter(this);
    // The last field can scroll clear of the button.
    if (QLayout *grid = m_form->layout()) {
        QMargins margins = grid->contentsMargins();
        margins.setBottom(common_tabs_display::floatingButtonRoom);
        grid->setContentsMargins(margins);
    }
    auto *saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, m_save, &QAbstractButton::click);
    if (global)
        connect(global, &GlobalController::saveRefused, this, &CommonAreaView::showRefusal);

    controller->isDeleting.subscribe(this, [this] { updateButtons(); });
    updateButtons();

    page_parts::fillView(this, page);
    m_save->raise();
    // Tab goes through the fields, then to Save, whenever the form's cells were made.
    QList<QWidget *> stops = toolkit::tabStops(m_form);
    stops.append(m_save);
    toolkit::chainTabOrder(stops);
    // The first field takes the keyboard once the page is up, unless the form has put it on a field of its own (the
    // pre-owned sale's SKU, for the scanner). A picture tile at the top is passed over, also when the window's own
    // first focus went to it: what the clerk types first is the name under it (Space on the tile would open the file
    // picker); Shift+Tab goes back to the tile.
    QTimer::singleShot(0, this, [this] {
        QWidget *focused = QApplication::focusWidget();
        if (!m_form || (m_form->isAncestorOf(focused) && !isInPictureTile(focused)))
            return;
        for (QWidget *stop : toolkit::tabStops(m_form)) {
            if (!isInPictureTile(stop) && toolkit::focusField(stop))
                return;
        }
        toolkit::focusFirstStop(m_form);
    });
}

void CommonAreaView::updateSaveButton()
{
    if (!m_save)
        return;
    GlobalController *global = m_controller ? m_controller->global() : nullptr;
    const bool busy = global && global->isProcessing.value();
    const ColorScheme &scheme = MaterialTheme::active().colorScheme;
    toolkit::ProgressButton::Look look;
    look.busy = busy;
    if (!busy)
        look.icon = toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, saveSymbol, scheme.onTertiary);
    look.background = scheme.tertiary;
    look.foreground = scheme.onTertiary;
    look.iconSize = busy ? 24 : 34;
    look.cornerRadius = 16;
    m_save->setLook(look);
    m_save->setAccessibleName(QStringLiteral("Save"));
    m_save->setAcceptsPresses(!busy);
}

bool CommonAreaView::eventFilter(QObject *watched, QEvent *event)
{
    // The floating Save keeps to the page's bottom-right corner.
    if (watched == m_page && event->type() == QEvent::Resize && m_save) {
        m_save->move(m_page->width() - m_save->width() - common_tabs_display::floatingButtonMargin,
                     m_page->height() - m_save->height() - common_tabs_display::floatingButtonMargin);
        m_save->raise();
    }
    return QWidget::eventFilter(watched, event);
}

void CommonAreaView::save()
{
    if (!m_controller)
        return;
    m_focusBeforeSave = QApplication::focusWidget();
    m_controller->commonButtonClick();
}

void CommonAreaView::showRefusal(quint64 formKey, const QString &field)
{
    if (formKey != m_formKey || !m_form)
        return;
    QWidget *atFault = field.isEmpty() ? nullptr : m_form->findChild<QWidget *>(field);
    if (toolkit::focusField(atFault))
        return;
    // No one field is at fault: the keyboard goes back where it was, so the clerk carries on from there (a field
    // that failed its own rule has taken it already).
    if (!m_form->isAncestorOf(QApplication::focusWidget()) && m_focusBeforeSave && isAncestorOf(m_focusBeforeSave))
        toolkit::focusField(m_focusBeforeSave);
}

void CommonAreaView::keyPressEvent(QKeyEvent *event)
{
    // Enter that no field took (a one-line field passes it on; a list, a picker or a scanned SKU keep theirs) saves
    // the form, as in a dialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_save && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_form &&
        m_form->isAncestorOf(QApplication::focusWidget())) {
        event->accept();
        m_save->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CommonAreaView::hasChanges() const
{
    return m_changes && m_changes->hasChanges();
}

void CommonAreaView::confirmLeave(std::function<void()> leave)
{
    if (m_confirmation)
        return;
    common_widgets::askBeforeDiscarding(this, hasChanges(), std::move(leave),
                                        m_controller ? m_controller->saveState() : WriteKeys::State::None);
}

void CommonAreaView::updateButtons()
{
    if (!m_delete || !m_controller)
        return;
    GlobalController *global = m_controller->global();
    const bool busy = m_controller->isDeleting.value() || (global && global->isProcessing.value());
    m_delete->setEnabled(!busy);
}

void CommonAreaView::askDelete()
{
    if (!m_controller || m_confirmation || m_controller->isDeleting.value())
        return;
    toolkit::Question question =
        common_widgets::deleteQuestion(QStringLiteral("Delete"), QStringLiteral("confirmDelete"));
    question.cancelName = QStringLiteral("confirmCancel");
    m_confirmation = toolkit::confirmation::confirm(this, question, this, [this] {
        if (m_controller)
            m_controller->runDelete();
    });
}
