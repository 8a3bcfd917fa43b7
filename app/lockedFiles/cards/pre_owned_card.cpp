#include "lockedFiles/cards/pre_owned_card.h"

#include "lockedFiles/common_widgets.h"
#include "lockedFiles/rules/pre_owned.h"
#include "theme/app_responsive_widget.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pre_owned_card_parts {

constexpr char32_t kCallSymbol = 0xE0CD;
// Material Icons "local_offer": the price tag a sticker number is written on.
constexpr char32_t kStickerSymbol = 0xE54E;

QLabel *partLabel(QWidget *parent, const QString &name, const QString &text, bool bold)
{
    auto *label = new toolkit::TextLabel(text, parent);
    label->setObjectName(name);
    // What the shop typed (names, remarks) is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QToolButton *tapButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace pre_owned_card_parts

using namespace pre_owned_card_parts;

PreOwnedCard::PreOwnedCard(const QString &name, QWidget *parent)
    : ReportCard(name, parent)
    , m_title(textLabel(QStringLiteral("title"), true))
    , m_narrowPrice(textLabel(QStringLiteral("narrowPrice"), true))
    , m_priceButton(new QPushButton(this))
{
    m_title->setTextFormat(Qt::PlainText);
    textColumn()->addWidget(m_title);
    textColumn()->addWidget(m_narrowPrice);
    m_priceButton->setObjectName(QStringLiteral("priceButton"));
    // A filled button that shows the price; pressing it does nothing.
    m_priceButton->setProperty("materialRole", QStringLiteral("filledButton"));
    m_priceButton->setFocusPolicy(Qt::NoFocus);
    // Every unit's date stands in the theme's primary colour.
    dateBlock()->setFilled(true);
    row()->addWidget(m_priceButton, 0, Qt::AlignVCenter);
}

void PreOwnedCard::show(const PreOwnedCardValues &values)
{
    m_values = values;
    showDate(values.date, values.dateNote);
    m_title->setText(values.title);
    // Lines differ from unit to unit (a sold unit has two more): they are drawn anew.
    for (QWidget *line : std::as_const(m_lines)) {
        textColumn()->removeWidget(line);
        delete line;
    }
    m_lines.clear();
    textColumn()->removeWidget(m_narrowPrice);
    int position = 1; // after the title
    for (int i = 0; i < values.lines.size(); ++i) {
        if (i == values.narrowPriceAfter)
            textColumn()->insertWidget(position++, m_narrowPrice);
        QWidget *line = lineWidget(values.lines.at(i));
        m_lines.append(line);
        textColumn()->insertWidget(position++, line);
    }
    if (values.narrowPriceAfter >= values.lines.size())
        textColumn()->insertWidget(position, m_narrowPrice);
    m_narrowPrice->setText(values.price);
    m_priceButton->setText(values.price);
    applyWidth();
}

void PreOwnedCard::applyWidth()
{
    const bool desktop = AppResponsiveWidget::isDesktop(this);
    const bool priced = !m_values.price.isEmpty();
    m_narrowPrice->setVisible(priced && !desktop);
    m_priceButton->setVisible(priced && desktop);
}

QWidget *PreOwnedCard::lineWidget(const PreOwnedLine &line)
{
    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("cardLine"));
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const PreOwnedPart &part : line) {
        switch (part.kind) {
        case PreOwnedPart::Kind::Text:
        case PreOwnedPart::Kind::Bold:
            row->addWidget(partLabel(widget, QStringLiteral("text"), part.text, part.kind == PreOwnedPart::Kind::Bold));
            break;
        case PreOwnedPart::Kind::Sku: {
            QToolButton *sku = tapButton(widget, QStringLiteral("sku"), part.text);
            sku->setToolTip(QStringLiteral("Copy SKU"));
            const QString text = part.text;
            connect(sku, &QToolButton::clicked, this, [this, text] { emit skuCopyRequested(text); });
            row->addWidget(sku);
            break;
        }
        case PreOwnedPart::Kind::Phone: {
            QToolButton *phone = tapButton(widget, QStringLiteral("contact"), part.text);
            phone->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            phone->setIcon(
                toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, pre_owned_card_parts::kCallSymbol));
            phone->setIconSize({14, 14});
            const QString text = part.text;
            connect(phone, &QToolButton::clicked, this, [this, text] { emit callRequested(text); });
            row->addWidget(phone);
            break;
        }
        case PreOwnedPart::Kind::Sticker: {
            // A symbol drawn when painted (not a picture made now), so it takes the colours of a theme switched to
            // while the card stands; it takes no click: a tap on it is a tap on the card.
            auto *symbol = new QToolButton(widget);
            symbol->setObjectName(QStringLiteral("stickerSymbol"));
            symbol->setAutoRaise(true);
            symbol->setFocusPolicy(Qt::NoFocus);
            symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
            symbol->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons,
                                                    pre_owned_card_parts::kStickerSymbol));
            symbol->setIconSize({14, 14});
            row->addWidget(symbol);
            row->addSpacing(4);
            row->addWidget(partLabel(widget, QStringLiteral("sticker"), part.text, false));
            // What follows the number (its status badge, the brand) stands a little apart from it.
            row->addSpacing(8);
            break;
        }
        case PreOwnedPart::Kind::Status: {
            auto *status = new StockCurrentStatus(part.text, widget);
            status->setObjectName(QStringLiteral("status"));
            row->addWidget(status);
            break;
        }
        }
    }
    row->addStretch(1);
    return widget;
}

void PreOwnedCard::mouseReleaseEvent(QMouseEvent *event)
{
    ReportCard::mouseReleaseEvent(event);
    // The SKU and phone buttons take their own clicks: a copy or a call never opens anything else.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !m_values.id.isEmpty())
        emit tapped(m_values.id);
}

void PreOwnedCard::resizeEvent(QResizeEvent *event)
{
    ReportCard::resizeEvent(event);
    // The window's width class may have changed with it.
    applyWidth();
}
