/*
 * Draws one cart line. CartLineRow asks its host for the line at its index and fills four labels
 * and a picture slot. A left click inside the row copies the line's copy text, and the delete
 * button removes the line after confirmation. modelPicture gives a 40-pixel network image when the
 * line has a picture URL, and otherwise an initials avatar of the model name.
 */
#include "modules/shopping/views/sale_stock_display.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/rules/bill_labels.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/network_image.h"

namespace sale_stock_display {

QWidget *modelPicture(const QString &modelName, const std::optional<QUrl> &picture, QWidget *parent)
{
    // With no URL, a 40-pixel rectangular avatar built from the model name takes the picture's
    // place.
    if (!picture) {
        auto *avatar = new MyTextAvatar(modelName, toolkit::InitialsAvatar::Shape::Rectangle, 40, parent);
        avatar->setObjectName(QStringLiteral("initialsAvatar"));
        return avatar;
    }
    auto *image = new toolkit::NetworkImageView(parent);
    image->setObjectName(QStringLiteral("modelPicture"));
    image->setFixedSize(40, 40);
    image->setUrl(*picture);
    return image;
}

} // namespace sale_stock_display

namespace {

toolkit::AutoFitLabel *lineLabel(QWidget *parent, int largest, bool bold)
{
    auto *label = new toolkit::AutoFitLabel(QString(), parent);
    // The row builds its title with 16 and bold and its other three labels with 14; every label
    // gets 8 as the second size.
    label->setPixelSizes(largest, 8);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

} // namespace

CartLineRow::CartLineRow(int index, CartHostRef host, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
    , m_host(std::move(host))
{
    setObjectName(QStringLiteral("cartLineRow"));
    setCursor(Qt::PointingHandCursor);
    // From left to right: the picture slot, 8 pixels of space, the texts taking the spare width,
    // then the delete button.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title = lineLabel(this, 16, true);
    m_sku = lineLabel(this, 14, false);
    m_sku->setObjectName(QStringLiteral("sku"));
    m_makeColour = lineLabel(this, 14, false);
    m_price = lineLabel(this, 14, false);
    m_price->setObjectName(QStringLiteral("priceSplit"));
    texts->addWidget(m_title);
    texts->addWidget(m_sku);
    texts->addWidget(m_makeColour);
    texts->addWidget(m_price);
    // The picture's place, 40 square and centred on the row's height, filled by refresh().
    m_pictureSlot = new QWidget(this);
    m_pictureSlot->setObjectName(QStringLiteral("pictureSlot"));
    m_pictureSlot->setFixedSize(40, 40);
    auto *slot = new QVBoxLayout(m_pictureSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_pictureSlot, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addLayout(texts, 1);
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("deleteItem"));
    m_delete->setToolTip(QStringLiteral("Delete Item"));
    m_delete->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE872));
    m_delete->setIconSize({32, 32});
    m_delete->setAutoRaise(true);
    connect(m_delete, &QToolButton::clicked, this, &CartLineRow::askDelete);
    row->addWidget(m_delete);
    // Runs last, after every label and the slot exist, because refresh writes into all of them.
    refresh();
}

void CartLineRow::refresh()
{
    CartHost *host = m_host.get();
    const std::optional<CartLine> line = host ? host->cartLine(m_index) : std::nullopt;
    // If the host is gone or has no line at this index, the row keeps the texts and picture it
    // showed before.
    if (!line)
        return;
    m_title->setText(line->title);
    m_sku->setText(line->code);
    m_makeColour->setText(line->details);
    m_price->setText(line->price);

    // The old picture is deleted before its replacement is added, so the slot's layout holds one
    // picture at a time.
    delete m_picture;
    m_picture = sale_stock_display::modelPicture(line->title, line->picture, m_pictureSlot);
    m_pictureSlot->layout()->addWidget(m_picture);
}

void CartLineRow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Acts only on a left-button release inside the row, so pressing and then dragging off the row
    // copies nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    CartHost *host = m_host.get();
    const std::optional<CartLine> line = host ? host->cartLine(m_index) : std::nullopt;
    // Copies copyText, which for a stock line is the real SKU even when the shown one is masked.
    if (line)
        host->copyCartText(line->copyText);
}

void CartLineRow::askDelete()
{
    // While this row holds a confirmation, further clicks on delete open no second one.
    if (m_confirmation)
        return;
    // The row may have been redrawn for another line meanwhile; it removes the line at its position now.
    m_confirmation = toolkit::confirmation::confirm(this, common_widgets::deleteQuestion(QStringLiteral("Delete Item")),
                                                    this, [this] {
                                                        // The host is fetched again when the deletion is
                                                        // confirmed, because it may have gone while the
                                                        // question was open.
                                                        if (CartHost *host = m_host.get())
                                                            host->removeCartLine(m_index);
                                                    });
}
