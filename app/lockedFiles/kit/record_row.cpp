/*
 * Draws one master-list record as a card row: a leading picture or initials, a bold shrinking
 * title, text lines, a row of tagged prices, an optional phone button and a trailing edit icon.
 * The constructor builds the fixed parts once. setValues replaces the leading widget, grows or
 * trims the line labels and rebuilds the prices, so a recycled row shows only the new record. A
 * left release inside the row either asks for the edit form or reports a tap, as the stored values
 * say.
 */
#include "lockedFiles/kit/record_row.h"

#include "lockedFiles/common_widgets.h"
#include "lockedFiles/common_widgets_images.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The price-tag symbol in front of each price of a row.
QPixmap priceSymbol(const QColor &colour)
{
    return toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE54E, colour).pixmap(16, 16);
}

} // namespace

RecordRow::RecordRow(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("recordRow"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto *outer = new QVBoxLayout(this);
    // The card's margin of 2 around the row.
    outer->setContentsMargins(2, 2, 2, 2);
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(12, 8, 8, 8);
    m_row->setSpacing(12);
    outer->addLayout(m_row);

    m_text = new QVBoxLayout;
    m_title = new toolkit::AutoFitLabel(this);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    m_title->setPixelSizes(16, 8);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_text->addWidget(m_title);
    m_priceRow = new QWidget(this);
    new QHBoxLayout(m_priceRow);
    m_priceRow->layout()->setContentsMargins(0, 0, 0, 0);
    m_text->addWidget(m_priceRow);
    m_phone = new QToolButton(this);
    m_phone->setObjectName(QStringLiteral("rowPhone"));
    m_phone->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_phone->setAutoRaise(true);
    m_phone->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE0B0));
    m_phone->setIconSize({14, 14});
    m_phone->setCursor(Qt::PointingHandCursor);
    // The number is read from m_values at the press, so a recycled row calls the record it shows
    // now.
    connect(m_phone, &QToolButton::clicked, this, [this] { emit callRequested(m_values.phone); });
    m_phone->hide();
    m_text->addWidget(m_phone, 0, Qt::AlignLeft);
    m_row->addLayout(m_text, 1);

    m_edit = new ListTrailingIcon([this] { emit editRequested(); }, this);
    m_edit->setObjectName(QStringLiteral("editData"));
    m_row->addWidget(m_edit, 0, Qt::AlignVCenter);
}

void RecordRow::setValues(const RecordRowValues &values)
{
    m_values = values;

    // The leading widget is rebuilt on every call, as a picture and initials are different widget
    // types. It goes back in at index 0, before the text column.
    if (m_leading) {
        m_row->removeWidget(m_leading);
        delete m_leading;
    }
    if (values.picture.isEmpty())
        m_leading = new MyTextAvatar(values.title, toolkit::InitialsAvatar::Shape::Rectangle, pictureSize, this);
    else
        m_leading = new MyThumbnail(values.picture, pictureSize, this);
    m_leading->setObjectName(QStringLiteral("rowLeading"));
    m_row->insertWidget(0, m_leading, 0, Qt::AlignVCenter);

    m_title->setText(values.title);
    // A title that must not shrink gets 16 as both sizes, so it stays at 16 pixels.
    m_title->setPixelSizes(16, values.titleShrinks ? 8 : 16);
    const QStringList &texts = values.lines;
    // Line labels are reused by position: extra ones are deleted and missing ones made. For
    // example, 3 lines after a row of 5 deletes two labels and reuses three.
    while (m_lines.size() > texts.size())
        delete m_lines.takeLast();
    while (m_lines.size() < texts.size()) {
        auto *line = new toolkit::TextLabel(this);
        line->setObjectName(QStringLiteral("rowLine"));
        line->setTextFormat(Qt::PlainText);
        line->setForegroundRole(QPalette::Text);
        // The lines stand between the title and the price row.
        m_text->insertWidget(m_text->indexOf(m_priceRow), line);
        m_lines << line;
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        m_lines[i]->setText(texts[i]);
        // An empty line (a record without remarks) takes no room, so the title stays beside the picture.
        m_lines[i]->setVisible(!texts[i].isEmpty());
    }

    // Each price after its symbol; the row is rebuilt whole, as a recycled row may show other prices.
    auto *prices = static_cast<QHBoxLayout *>(m_priceRow->layout());
    // takeAt(0) also hands back the spacer and stretch items, which have no widget; deleting the
    // null widget of those does nothing.
    while (QLayoutItem *item = prices->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_prices.clear();
    const QColor textColour = palette().color(QPalette::Text);
    // The symbol's pixmap is drawn again only when the text colour differs from the one it was
    // drawn in.
    if (m_priceSymbol.isNull() || m_priceSymbolColour != textColour) {
        m_priceSymbol = priceSymbol(textColour);
        m_priceSymbolColour = textColour;
    }
    for (const QString &price : values.prices) {
        auto *tag = new toolkit::TextLabel(m_priceRow);
        tag->setPixmap(m_priceSymbol);
        prices->addWidget(tag);
        auto *text = new toolkit::TextLabel(price, m_priceRow);
        text->setObjectName(QStringLiteral("rowPrice"));
        text->setTextFormat(Qt::PlainText);
        prices->addWidget(text);
        prices->addSpacing(12);
        m_prices << text;
    }
    prices->addStretch(1);
    // With no prices the row is hidden, as only the stretch would be left in it.
    m_priceRow->setVisible(!values.prices.isEmpty());
    m_phone->setText(values.phone);
    m_phone->setVisible(!values.phone.isEmpty());
    m_text->setSpacing(values.dense ? 0 : 4);
    m_edit->setVisible(values.showEdit);
    setCursor(values.tapEdits ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void RecordRow::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // The base handler runs first. A release with another button, or one outside the row (a press
    // dragged off it), ends here.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (m_values.tapEdits)
        emit editRequested();
    else
        emit tapped();
}
