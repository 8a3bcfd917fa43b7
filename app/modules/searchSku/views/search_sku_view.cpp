/*
 * Draws the "Search SKU" screen. A SkuRow shows one SkuCard: the date box, the text lines, a SKU
 * label that reports left clicks, the status, the sale line, the upload marker and a "More Info"
 * menu. SearchSkuView registers a row builder that reuses SkuRows and stores each row's index as
 * the "index" property. The handlers, wired once when a row is created, therefore act on the row's
 * current position. Each invoiceFound from the controller opens a dialog, and at most one is kept
 * open.
 */
#include "modules/searchSku/views/search_sku_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/kit/stock_lines.h"
#include "lockedFiles/rules/bill_labels.h"
#include "theme/material_theme.h"
#include "toolkit/text_direction.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using search_sku_controller::InvoiceInfo;
using search_sku_controller::InvoiceKind;
using search_sku_controller::SkuCard;

using stock_lines::sized;

// ---- SkuRow

SkuRow::SkuRow(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("skuRow"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(12);

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("dateBox"));
    // The first label returned is the day and the second is the month-year, so the list must hold
    // at least two labels.
    const QList<QLabel *> box = stock_lines::fillDateBox(m_box, {{20, true}, {9, false}});
    m_day = box.at(0);
    m_monthYear = box.at(1);
    row->addWidget(m_box, 0, Qt::AlignTop);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    m_title = sized(new toolkit::TextLabel(this), 16, true);
    m_title->setObjectName(QStringLiteral("skuTitle"));
    m_line1 = new toolkit::TextLabel(this);
    m_line2 = new toolkit::TextLabel(this);
    text->addWidget(m_title);
    text->addWidget(m_line1);
    text->addWidget(m_line2);
    auto *skuLine = new QHBoxLayout;
    skuLine->setSpacing(4);
    m_sku = new toolkit::TextLabel(this);
    m_sku->setObjectName(QStringLiteral("skuText"));
    m_sku->setCursor(Qt::PointingHandCursor);
    m_sku->setToolTip(QStringLiteral("Copy SKU"));
    // The event filter lets clicks on this label reach eventFilter below.
    m_sku->installEventFilter(this);
    m_status = new StockCurrentStatus(QString(), this);
    m_status->setObjectName(QStringLiteral("skuStatus"));
    skuLine->addWidget(m_sku);
    skuLine->addWidget(m_status);
    skuLine->addStretch(1);
    text->addLayout(skuLine);
    auto *saleLine = new QHBoxLayout;
    m_sale = sized(new toolkit::TextLabel(this), 13, true);
    m_sale->setObjectName(QStringLiteral("saleLine"));
    m_upload = new toolkit::TextLabel(this);
    m_upload->setObjectName(QStringLiteral("notUploaded"));
    m_upload->setToolTip(QStringLiteral("Sale not uploaded"));
    saleLine->addWidget(m_sale);
    saleLine->addWidget(m_upload);
    saleLine->addStretch(1);
    text->addLayout(saleLine);
    row->addLayout(text, 1);

    m_more = new QToolButton(this);
    m_more->setObjectName(QStringLiteral("moreInfo"));
    m_more->setToolTip(QStringLiteral("More Info"));
    m_more->setAutoRaise(true);
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE5D4));
    m_more->setIconSize({22, 22});
    // On a theme change the stored card is shown again, so the date box colours and the upload
    // icon are computed again. The connection ends with the row.
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, [this] { show(m_card); });
    // The menu belongs to the button and is cleared and refilled on every show.
    m_more->setMenu(new QMenu(m_more));
    // The three dots say "menu" already.
    m_more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    row->addWidget(m_more, 0, Qt::AlignVCenter);
}

void SkuRow::show(const SkuCard &card)
{
    m_card = card;
    const ColorScheme &scheme = MaterialTheme::active().colorScheme;
    // A demo unit uses tertiary, or secondary when tertiary is not valid, with onTertiary text.
    // Any other unit uses primary with onPrimary.
    const QColor fill = card.isDemo ? (scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary) : scheme.primary;
    const QColor ink = card.isDemo ? scheme.onTertiary : scheme.onPrimary;
    // The #dateBox selector styles only this box, and the QLabel rule colours the day and month
    // labels inside it.
    m_box->setStyleSheet(QStringLiteral("#dateBox { background: %1; border-radius: 8px; } QLabel { color: %2; }")
                             .arg(fill.name(), ink.name()));
    m_day->setText(card.day);
    m_monthYear->setText(card.monthYear);
    m_title->setText(card.title);
    m_line1->setText(card.line1);
    m_line2->setText(card.line2);
    m_sku->setText(toolkit::isolated(card.sku) + QStringLiteral(" | "));
    m_status->setStatus(card.currentStatus);
    m_sale->setText(card.saleLine);
    // The sale label is hidden when there is no sale line, so an unsold row takes no space for it.
    m_sale->setVisible(!card.saleLine.isEmpty());
    m_upload->setVisible(card.notUploaded);
    // The icon is drawn only when it is needed, in the palette's WindowText colour at the time of
    // the show.
    if (card.notUploaded)
        m_upload->setPixmap(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE2C3,
                                                    palette().color(QPalette::WindowText))
                                .pixmap(18, 18));
    QMenu *menu = m_more->menu();
    // Clearing first keeps a reused row from piling up entries from its earlier cards.
    menu->clear();
    for (InvoiceKind kind : card.menu) {
        const bool sale = kind == InvoiceKind::Sale;
        QAction *action = menu->addAction(sale ? QStringLiteral("Sale Info") : QStringLiteral("Purchase Info"));
        action->setObjectName(sale ? QStringLiteral("Sale") : QStringLiteral("Purchase"));
        // Each action captures its own kind by value.
        connect(action, &QAction::triggered, this, [this, kind] { emit infoRequested(kind); });
    }
    // The button is hidden when the card has no menu entries.
    m_more->setVisible(!card.menu.isEmpty());
}

bool SkuRow::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the SKU label is handled, and it is consumed by returning
    // true. Every other event goes to QFrame.
    if (watched == m_sku && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        emit skuTapped();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// ---- SearchSkuView

namespace {

// A Material Icons symbol in front of a value of the invoice dialog: the phone of the contact, the receipt of the
// invoice number, the handset of the quantity.
QLabel *dialogSymbol(char32_t codePoint, QWidget *parent)
{
    auto *symbol = new toolkit::TextLabel(parent);
    symbol->setObjectName(QStringLiteral("dialogSymbol"));
    // The colour is read when the symbol is created, so an open dialog keeps the colours it was
    // opened with.
    symbol->setPixmap(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, codePoint,
                                              MaterialTheme::active().colorScheme.onSecondaryContainer)
                          .pixmap(18, 18));
    return symbol;
}

} // namespace

SearchSkuView::SearchSkuView(SearchSkuController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr, {.readOnly = true}, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("SearchSkuView"));
    // Without a controller there is no row builder and no invoice dialog.
    if (!controller)
        return;
    QPointer<SearchSkuController> guard(controller);
    setRowBuilder(0, [guard](int index, QWidget *recycled) -> QWidget * {
        auto *row = qobject_cast<SkuRow *>(recycled);
        if (!row) {
            row = new SkuRow;
            // These handlers are wired once, when the row is created. They read "index" and the
            // row's card at click time, so a reused row acts on what it shows now.
            QObject::connect(row, &SkuRow::infoRequested, row, [guard, row](InvoiceKind kind) {
                if (guard)
                    guard->moreInfo(row->property("index").toInt(), kind);
            });
            QObject::connect(row, &SkuRow::skuTapped, row, [guard, row] {
                if (guard)
                    guard->copySku(row->card().sku);
            });
        }
        // The index is stored on every build, including reuse, before the row is filled.
        row->setProperty("index", index);
        // An index out of range, or a controller that is gone, leaves the row showing its previous
        // card (or nothing for a new row).
        if (guard && index >= 0 && index < guard->tab1Data.size())
            row->show(search_sku_controller::skuCard(guard->tab1Data.at(index)));
        return row;
    });
    connect(controller, &SearchSkuController::invoiceFound, this, &SearchSkuView::showInvoice);
}

void SearchSkuView::showInvoice(const InvoiceInfo &info)
{
    // Only one dialog at a time: a previous one is closed before the new one is built.
    if (m_dialog)
        m_dialog->close();
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("invoiceDialog"));
    // The dialog is deleted when it closes, whether through Ok, the invoice number or the window
    // frame.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(info.kind == InvoiceKind::Sale ? QStringLiteral("Sale Info")
                                                          : QStringLiteral("Purchase Info"));
    dialog->setStyleSheet(QStringLiteral("QDialog { background: %1; }")
                              .arg(MaterialTheme::active().colorScheme.secondaryContainer.name()));
    auto *column = new QVBoxLayout(dialog);
    column->setSpacing(8);
    column->setContentsMargins(24, 20, 24, 16);
    auto *name = sized(new toolkit::TextLabel(info.memberName, dialog), 16, true);
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    auto *contactRow = new QHBoxLayout;
    contactRow->addStretch(1);
    contactRow->addWidget(dialogSymbol(0xE0B0, dialog));
    auto *contact = new toolkit::TextLabel(info.memberContact, dialog);
    contact->setObjectName(QStringLiteral("memberContact"));
    contactRow->addWidget(contact);
    contactRow->addStretch(1);
    column->addLayout(contactRow);
    auto *numberRow = new QHBoxLayout;
    numberRow->addStretch(1);
    numberRow->addWidget(dialogSymbol(0xE8B0, dialog));
    // Only a sale's number is a clickable button. A purchase's number is plain text.
    if (info.kind == InvoiceKind::Sale) {
        auto *number = new QPushButton(info.number, dialog);
        number->setObjectName(QStringLiteral("invoiceNumber"));
        number->setFlat(true);
        // Reads as a link: it opens the invoice.
        number->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-decoration: underline; border: none; }")
                                  .arg(MaterialTheme::active().colorScheme.primary.name()));
        number->setCursor(Qt::PointingHandCursor);
        number->setToolTip(QStringLiteral("Print"));
        QPointer<SearchSkuController> guard = m_controller;
        // info is captured by value. The dialog closes before the print page opens, and the guard
        // skips printing if the controller is gone.
        connect(number, &QPushButton::clicked, dialog, [guard, info, dialog] {
            dialog->close();
            if (guard)
                guard->openPrint(info);
        });
        numberRow->addWidget(number);
    } else {
        auto *number = new toolkit::TextLabel(info.number, dialog);
        number->setObjectName(QStringLiteral("invoiceNumber"));
        numberRow->addWidget(number);
    }
    numberRow->addSpacing(16);
    numberRow->addWidget(dialogSymbol(0xE324, dialog));
    // The quantity text is formatted by quantityText.
    auto *quantity = new toolkit::TextLabel(bill_labels::quantityText(info.quantity), dialog);
    quantity->setObjectName(QStringLiteral("invoiceQuantity"));
    numberRow->addWidget(quantity);
    numberRow->addStretch(1);
    column->addLayout(numberRow);
    auto *date = new toolkit::TextLabel(info.date, dialog);
    date->setAlignment(Qt::AlignCenter);
    column->addWidget(date);
    auto *ok = new QPushButton(QStringLiteral("Ok"), dialog);
    ok->setObjectName(QStringLiteral("ok"));
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    column->addWidget(ok, 0, Qt::AlignCenter);
    // The dialog is remembered so the next invoice can close it.
    m_dialog = dialog;
    // open() shows the dialog window-modal and returns at once. The handlers above do the rest.
    dialog->open();
}
