/*
 * Builds the recyclable widgets shared by the invoice cards. Each piece lays itself out once in
 * its constructor. Its show(values) then stores the values, rewrites every text and visibility,
 * and leaves the stored copy for click handlers, so signals carry the ids of the record last
 * shown. InvoiceHead embeds an InvoiceDateBlock. InvoiceBody keeps growing pools of InvoiceLine
 * widgets and buttons, hiding the unused ones instead of deleting them, and relays each line's SKU
 * copy and confirmed delete, adding its own id to the delete. Each InvoiceLine tracks at most one
 * open delete question through a QPointer, and its show() closes that question before redrawing.
 */
#include "lockedFiles/cards/invoice_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "lockedFiles/cards/row_parts.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/date_time_handler.h"
#include "theme/app_responsive_widget.h"
#include "theme/material_theme.h"
#include "toolkit/confirmation.h"
#include "toolkit/text_direction.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/network_image.h"
#include "toolkit/widgets/text_label.h"

// Named, not anonymous: the unity build puts this file in one unit with its neighbours.
namespace invoice_card_parts {

using toolkit::IconFont;

using row_parts::callSymbol;
using row_parts::cartSymbol;
using row_parts::receiptSymbol;
// The code point InvoiceLine draws its delete button from, in the Material Icons font.
constexpr char32_t kDeleteSymbol = 0xE872;

// Material Icons with no colour given; only the delete button passes one, the theme's primary.
QIcon materialIcon(char32_t codePoint)
{
    return IconFont::icon(IconFont::Family::MaterialIcons, codePoint);
}

// Works on a copy of the widget's current font, so a size or family set earlier is kept and only
// the weight changes.
void makeBold(QWidget *widget)
{
    QFont f = widget->font();
    f.setBold(true);
    widget->setFont(f);
}

// The label gets a pixel-size range from `largest` down to 8 and starts empty; show() gives it its
// text.
toolkit::AutoFitLabel *fitLabel(QWidget *parent, int largest, bool bold, const QString &name)
{
    auto *label = new toolkit::AutoFitLabel(QString(), parent);
    label->setPixelSizes(largest, 8);
    if (bold)
        makeBold(label);
    label->setObjectName(name);
    return label;
}

// A TextLabel returned as a QLabel; it starts empty and is filled by show().
QLabel *plainLabel(QWidget *parent, const QString &name, bool bold = false)
{
    auto *label = new toolkit::TextLabel(parent);
    label->setObjectName(name);
    // Names and captions come from what the shop typed: never read as rich text.
    label->setTextFormat(Qt::PlainText);
    if (bold)
        makeBold(label);
    return label;
}

// A flat tool button with a 14-pixel icon beside its text; the caller sets the text and connects
// clicked.
QToolButton *linkButton(QWidget *parent, const QString &name, char32_t symbol)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(materialIcon(symbol));
    button->setIconSize({14, 14});
    return button;
}

} // namespace invoice_card_parts

using namespace invoice_card_parts;

// ---- InvoiceDateBlock

InvoiceDateBlock::InvoiceDateBlock(QWidget *parent)
    : QFrame(parent)
{
    // The fixed size keeps every card's date block the same whatever day and month it shows.
    setObjectName(QStringLiteral("dateBlock"));
    setFixedSize(60, 50);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 1, 2, 1);
    column->setSpacing(0);
    m_gst = plainLabel(this, QStringLiteral("gstMark"), true);
    m_gst->setText(QStringLiteral("GST"));
    m_day = plainLabel(this, QStringLiteral("day"), true);
    m_monthYear = plainLabel(this, QStringLiteral("monthYear"));
    // The month-year line and the mark get 10-pixel text; the day keeps the label's default size.
    QFont small = m_monthYear->font();
    small.setPixelSize(10);
    m_monthYear->setFont(small);
    m_gst->setFont(small);
    for (QLabel *label : {m_gst, m_day, m_monthYear}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
}

// No note, so the mark shows only when values.gstMark is set.
void InvoiceDateBlock::show(const DateBlockValues &values)
{
    show(values, QString());
}

void InvoiceDateBlock::show(const DateBlockValues &values, const QString &note)
{
    // A note replaces the "GST" text and is shown even when gstMark is false; an empty note puts
    // "GST" back, since a recycled block may still hold an earlier note.
    m_gst->setText(note.isEmpty() ? QStringLiteral("GST") : note);
    m_gst->setVisible(values.gstMark || !note.isEmpty());
    m_day->setText(values.day);
    m_monthYear->setText(values.monthYear);
}

void InvoiceDateBlock::setFilled(bool filled)
{
    // Nothing changes, so the labels and the paint are left alone.
    if (filled == m_filled)
        return;
    m_filled = filled;
    // The palette maps the scheme's primary and on-primary colours to Highlight and HighlightedText: roles, not
    // colours, so a theme switch repaints the block without anything set on each recycled card.
    for (QLabel *label : {m_gst, m_day, m_monthYear})
        label->setForegroundRole(filled ? QPalette::HighlightedText : QPalette::WindowText);
    // The fill is drawn in paintEvent, so the new state needs a repaint; the labels follow through
    // their roles.
    update();
}

void InvoiceDateBlock::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // The frame paints first and the block is drawn over it: a solid rounded rectangle in
    // Highlight when filled, else a 1-pixel outline in Mid.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_filled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        return;
    }
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    // The half-pixel inset puts the 1-pixel pen on pixel centres, so the outline is not clipped at
    // the widget's edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// ---- InvoiceHead

InvoiceHead::InvoiceHead(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("invoiceHead"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);
    m_date = new InvoiceDateBlock(this);
    row->addWidget(m_date, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = fitLabel(this, 16, true, QStringLiteral("memberName"));
    texts->addWidget(m_title);
    m_contact = linkButton(this, QStringLiteral("contact"), callSymbol);
    // Reports the stored contact, the same text show() puts on the button.
    connect(m_contact, &QToolButton::clicked, this, [this] { emit callRequested(m_values.contact); });
    texts->addWidget(m_contact, 0, Qt::AlignLeft);
    m_inlineAmount = plainLabel(this, QStringLiteral("inlineAmount"), true);
    texts->addWidget(m_inlineAmount);

    auto *info = new QHBoxLayout;
    info->setSpacing(8);
    m_invoiceLink = linkButton(this, QStringLiteral("invoiceLink"), receiptSymbol);
    connect(m_invoiceLink, &QToolButton::clicked, this, [this] {
        // A head shown without an id reports nothing when its number is pressed.
        if (!m_values.id.isEmpty())
            emit numberActivated(m_values.id);
    });
    info->addWidget(m_invoiceLink);
    m_quantityIcon = new SymbolMark(cartSymbol, this);
    m_quantityIcon->setObjectName(QStringLiteral("quantityIcon"));
    info->addWidget(m_quantityIcon);
    m_quantity = plainLabel(this, QStringLiteral("quantity"));
    info->addWidget(m_quantity);
    m_caption = plainLabel(this, QStringLiteral("caption"));
    info->addWidget(m_caption);
    info->addStretch(1);
    texts->addLayout(info);
    m_extra = new QVBoxLayout;
    m_extra->setSpacing(0);
    texts->addLayout(m_extra);
    row->addLayout(texts, 1);

    m_amountButton = new QPushButton(this);
    m_amountButton->setObjectName(QStringLiteral("amountButton"));
    // A filled button that shows the amount; pressing it does nothing.
    m_amountButton->setProperty("materialRole", QStringLiteral("filledButton"));
    // NoFocus keeps the display-only button out of the tab chain.
    m_amountButton->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_amountButton, 0, Qt::AlignVCenter);
}

void InvoiceHead::show(const InvoiceHeadValues &values)
{
    // Stored first: the click handlers and placeAmount read m_values.
    m_values = values;
    m_date->show(values.date);
    m_title->setText(values.title);
    m_contact->setText(values.contact);
    m_inlineAmount->setText(values.amount);
    m_amountButton->setText(values.amount);
    m_invoiceLink->setText(values.number);
    // The number, quantity and caption are hidden when empty, so a recycled head shows none of the
    // previous record's parts.
    m_invoiceLink->setVisible(!values.number.isEmpty());
    m_quantity->setText(values.quantity);
    m_quantity->setVisible(!values.quantity.isEmpty());
    m_caption->setText(values.caption);
    m_caption->setVisible(!values.caption.isEmpty());
    applyWidth();
}

void InvoiceHead::applyWidth()
{
    // sameAtEveryWidth keeps the desktop placement at any window width.
    placeAmount(m_values.sameAtEveryWidth || AppResponsiveWidget::isDesktop(this));
}

void InvoiceHead::placeAmount(bool desktop)
{
    // Exactly one of the two amounts shows: the inline label at narrow widths, the filled button
    // at desktop widths. The cart icon appears only with the button and only when there is a
    // quantity beside it.
    m_inlineAmount->setVisible(!desktop);
    m_amountButton->setVisible(desktop);
    m_quantityIcon->setVisible(desktop && !m_values.quantity.isEmpty());
}

void InvoiceHead::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The window's width class may have changed with it.
    const bool desktop = m_values.sameAtEveryWidth || AppResponsiveWidget::isDesktop(this);
    // isVisibleTo is relative to this head, so the check holds while the card itself is hidden;
    // the amount is placed again only when its place would change.
    if (m_amountButton->isVisibleTo(this) != desktop)
        placeAmount(desktop);
}

// ---- UnitInfoBar

UnitInfoBar::UnitInfoBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("unitInfoBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sku = new QToolButton(this);
    m_sku->setObjectName(QStringLiteral("sku"));
    m_sku->setAutoRaise(true);
    m_sku->setCursor(Qt::PointingHandCursor);
    // Emits the stored SKU, not the button's text, which has the separator appended.
    connect(m_sku, &QToolButton::clicked, this, [this] { emit skuCopyRequested(m_values.sku); });
    row->addWidget(m_sku);
    m_description = plainLabel(this, QStringLiteral("description"));
    row->addWidget(m_description, 1);
}

void UnitInfoBar::show(const UnitInfoValues &values)
{
    m_values = values;
    // The SKU goes through toolkit::isolated before " | " is appended; m_values keeps it unchanged
    // for the copy.
    m_sku->setText(toolkit::isolated(values.sku) + QStringLiteral(" | "));
    m_description->setText(values.description);
}

// ---- InvoiceLine

InvoiceLine::InvoiceLine(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("invoiceLine"));
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title = fitLabel(this, 15, true, QStringLiteral("lineTitle"));
    m_sku = fitLabel(this, 13, false, QStringLiteral("sku"));
    m_subText = fitLabel(this, 13, false, QStringLiteral("subText"));
    // Hidden until show() gets a non-empty status.
    m_status = new StockCurrentStatus(QString(), this);
    m_status->setObjectName(QStringLiteral("lineStatus"));
    m_status->hide();
    m_price = fitLabel(this, 13, false, QStringLiteral("priceSplit"));
    texts->addWidget(m_title);
    // The SKU as wide as its text: a line that copies from its SKU alone takes taps there only.
    auto *skuRow = new QHBoxLayout;
    skuRow->setContentsMargins(0, 0, 0, 0);
    skuRow->addWidget(m_sku);
    skuRow->addStretch(1);
    texts->addLayout(skuRow);
    auto *subRow = new QHBoxLayout;
    subRow->setContentsMargins(0, 0, 0, 0);
    subRow->setSpacing(0);
    subRow->addWidget(m_subText);
    subRow->addWidget(m_status);
    subRow->addStretch(1);
    texts->addLayout(subRow);
    texts->addWidget(m_price);
    // The picture goes in front, made by show().
    row->addLayout(texts, 1);
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("deleteLine"));
    m_delete->setIconSize({32, 32});
    m_delete->setAutoRaise(true);
    // The delete in the theme's primary colour, in either theme.
    const auto paintDelete = [this] {
        m_delete->setIcon(IconFont::icon(IconFont::Family::MaterialIcons, kDeleteSymbol,
                                         MaterialTheme::active().colorScheme.primary));
    };
    paintDelete();
    // m_delete is the context, so the connection ends with the button; each theme switch recolours
    // the icon with the new primary.
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, m_delete, paintDelete);
    connect(m_delete, &QToolButton::clicked, this, &InvoiceLine::askDelete);
    row->addWidget(m_delete);
}

void InvoiceLine::show(const InvoiceLineValues &values)
{
    // A question about the line shown before must not act on this one: it goes unanswered.
    if (QMessageBox *box = m_confirmation) {
        // Cleared before the box goes, so askDelete can open a question for the new line straight
        // away.
        m_confirmation = nullptr;
        box->hide();
        box->deleteLater();
    }
    // Reused only when both the picture URL and the title match, because the initials avatar is
    // drawn from the title. The same record shown again keeps its picture; a new title with no
    // picture rebuilds the avatar.
    const bool samePicture = m_picture && m_values.picture == values.picture && m_values.title == values.title;
    m_values = values;

    auto *row = static_cast<QHBoxLayout *>(layout());
    if (!samePicture) {
        delete m_picture;
        // No picture URL gives an initials avatar of the title; a URL gives a network image loaded
        // from it. Both are pictureSize square.
        if (!values.picture) {
            m_picture = new MyTextAvatar(values.title, toolkit::InitialsAvatar::Shape::Rectangle, pictureSize, this);
            m_picture->setObjectName(QStringLiteral("initialsAvatar"));
        } else {
            auto *image = new toolkit::NetworkImageView(this);
            image->setObjectName(QStringLiteral("modelPicture"));
            image->setFixedSize(pictureSize, pictureSize);
            image->setUrl(*values.picture);
            m_picture = image;
        }
        // Index 0 puts the picture in front of the texts column made in the constructor.
        row->insertWidget(0, m_picture, 0, Qt::AlignVCenter);
    }

    m_title->setText(values.title);
    m_sku->setText(values.sku);
    m_subText->setText(values.subText);
    m_status->setStatus(values.status);
    m_status->setVisible(!values.status.isEmpty());
    // With copyFromSkuOnly the hand cursor moves from the whole line to the SKU alone, matching
    // where mouseReleaseEvent takes taps; the SKU always shows it.
    setCursor(values.copyFromSkuOnly ? Qt::ArrowCursor : Qt::PointingHandCursor);
    m_sku->setCursor(Qt::PointingHandCursor);
    m_price->setText(values.priceText);
    m_delete->setToolTip(values.deleteLabel);
    // An empty delete label hides the button, and askDelete refuses to ask for such a line.
    m_delete->setVisible(!values.deleteLabel.isEmpty());
}

// Accepting the left press makes this line receive the matching release; other buttons pass on to
// the parent.
void InvoiceLine::mousePressEvent(QMouseEvent *event)
{
    // A line's tap copies its SKU and nothing else: the card around it does not take the click as its own.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void InvoiceLine::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    const QPoint at = event->position().toPoint();
    // The SKU label's geometry is in this widget's coordinates, the same space as the event
    // position. The label is only as wide as its text because of the stretch in its row, so a tap
    // beside the SKU does not count.
    const bool onTarget = m_values.copyFromSkuOnly ? m_sku->geometry().contains(at) : rect().contains(at);
    if (onTarget)
        emit skuCopyRequested(m_values.sku);
}

void InvoiceLine::askDelete()
{
    // One question at a time: while a box is open, more presses do nothing.
    if (m_confirmation || m_values.deleteLabel.isEmpty())
        return;
    // The line asked about is fixed now; show() closes the question if the line is redrawn for another.
    m_confirmation = toolkit::confirmation::confirm(this, common_widgets::deleteQuestion(m_values.deleteLabel), this,
                                                    [this, id = m_values.id] { emit deleteConfirmed(id); });
}

// ---- InvoiceBody

InvoiceBody::InvoiceBody(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("invoiceBody"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 6);
    column->setSpacing(2);
    m_totals = plainLabel(this, QStringLiteral("totals"), true);
    column->addWidget(m_totals);
    m_lineColumn = new QVBoxLayout;
    m_lineColumn->setSpacing(2);
    column->addLayout(m_lineColumn);
    auto *buttons = new QHBoxLayout;
    // The stretch comes first, so the buttons added later sit at the row's right end.
    buttons->addStretch(1);
    column->addLayout(buttons);
    m_buttonRow = buttons;
}

void InvoiceBody::show(const InvoiceBodyValues &values)
{
    // Stored before the lines and buttons are refilled: their handlers read m_values when clicked.
    m_values = values;
    m_totals->setText(values.totals);

    // The line pool only grows: a body shown with three lines after five keeps five widgets and
    // hides the last two.
    while (m_lines.size() < values.lines.size()) {
        auto *line = new InvoiceLine(this);
        connect(line, &InvoiceLine::skuCopyRequested, this, &InvoiceBody::skuCopyRequested);
        // The body's id is read when the answer comes: a redrawn body has closed its lines' questions by then.
        connect(line, &InvoiceLine::deleteConfirmed, this,
                [this](const QString &lineId) { emit lineDeleteConfirmed(m_values.id, lineId); });
        m_lineColumn->addWidget(line);
        m_lines.append(line);
    }
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        InvoiceLine *line = m_lines[i];
        const bool used = i < values.lines.size();
        // Unused lines are given empty values too, which closes any question still open on them
        // and hides their delete.
        line->show(used ? values.lines[i] : InvoiceLineValues());
        line->setVisible(used);
    }

    auto *row = static_cast<QHBoxLayout *>(m_buttonRow);
    while (m_buttons.size() < values.buttons.size()) {
        auto *button = new QPushButton(this);
        // The button's place is captured, not its action, so a recycled button reports whatever
        // action the current values put at that place.
        const qsizetype place = m_buttons.size();
        connect(button, &QPushButton::clicked, this, [this, place] {
            // A pooled button beyond the current list reports nothing.
            if (place < m_values.buttons.size())
                emit actionTriggered(m_values.buttons[place].action, m_values.id);
        });
        row->addWidget(button);
        m_buttons.append(button);
    }
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        QPushButton *button = m_buttons[i];
        const bool used = i < values.buttons.size();
        button->setText(used ? values.buttons[i].label : QString());
        // The object name follows the role put at this place and is cleared on a hidden button.
        button->setObjectName(used ? values.buttons[i].name : QString());
        button->setVisible(used);
    }
}

QPushButton *InvoiceBody::button(int action) const
{
    // Matched by place in the values shown, so the first button with that action is returned.
    // Index i always lies within m_buttons, because the pool is at least as long as the list
    // shown.
    for (qsizetype i = 0; i < m_values.buttons.size(); ++i) {
        if (m_values.buttons[i].action == action)
            return m_buttons[i];
    }
    return nullptr;
}
