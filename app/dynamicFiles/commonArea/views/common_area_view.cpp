#include "dynamicFiles/commonArea/views/common_area_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/kit/page_parts.h"
#include "theme/material_theme.h"
#include "toolkit/navigation/app_bar.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/icon_font.h"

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
    if (global)
        toolkit::bindFormKey(global->sharedFormKey, m_form);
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
        return;
    }

    // Save: the shared button state, shown busy while a save or delete runs.
    const auto followState = [this] {
        GlobalController *global = m_controller ? m_controller->global() : nullptr;
        if (!global)
            return;
        m_saveState.set(global->isProcessing.value() ? ButtonState::Loading : global->buttonState.value());
    };
    if (global) {
        global->isProcessing.subscribe(this, followState);
        global->buttonState.subscribe(this, followState);
        global->isProcessing.subscribe(this, [this] { updateButtons(); });
    }
    followState();
    // A field keeps its typed text until it loses the focus: a save takes the focus away before it reads the form.
    connect(controller, &CommonAreaController::saveStarting, this, [] {
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
    });
    m_save = new RmButton(
        QStringLiteral("Save"),
        [this] {
            if (m_controller)
                m_controller->commonButtonClick();
        },
        &m_saveState, 45, 160, 16, page);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setToolTip(QStringLiteral("Save"));
    footer->addWidget(m_save);

    controller->isDeleting.subscribe(this, [this] { updateButtons(); });
    updateButtons();

    page_parts::fillView(this, page);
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
