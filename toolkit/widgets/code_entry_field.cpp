/*
 * Draws a QLineEdit as a row of digit boxes and keeps its text to ASCII digits that are only ever
 * added at the end. The constructor limits length and characters through setMaxLength and a
 * validator, and emits completed whenever textChanged reports a full-length text. keyPressEvent
 * sends the paste shortcut to pasteText, which keeps only the digits and appends them; every other
 * key goes to QLineEdit after the cursor is moved to the end. paintEvent lays the boxes out
 * through boxRect, which shrinks them to fit the width the field is given.
 */
#include "toolkit/widgets/code_entry_field.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>

namespace toolkit {

namespace {

// Box height always, and the widest a box gets when there is spare width.
constexpr int kBoxSize = 48;
constexpr int kGap = 10;
constexpr qreal kRadius = 5;

} // namespace

// Clamped to at least one, so boxRect never divides by zero; a length of 0 or less gives one box.
CodeEntryField::CodeEntryField(int length, QWidget *parent)
    : QLineEdit(parent)
    , m_length(std::max(1, length))
{
    setMaxLength(m_length);
    // Accepts from zero to m_length ASCII digits, so a partly typed code is valid and any other
    // character is refused.
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(m_length)), this));
    setInputMethodHints(Qt::ImhDigitsOnly);
    setFrame(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Fires each time the text becomes m_length long, whether by typing or by the setText in
    // pasteText.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.size() == m_length)
            emit completed(text);
    });
}

QSize CodeEntryField::sizeHint() const
{
    // For length 6: 6 × 48 + 5 × 10 + 2 = 340 wide and 50 tall; the extra 2 is a pixel of outline
    // on each side.
    return {m_length * kBoxSize + (m_length - 1) * kGap + 2, kBoxSize + 2};
}

QSize CodeEntryField::minimumSizeHint() const
{
    // The narrowest usable layout, 30-pixel boxes with 4-pixel gaps: 6 × 30 + 5 × 4 + 2 = 202 for
    // six boxes.
    return {m_length * 30 + (m_length - 1) * 4 + 2, kBoxSize + 2};
}

QRect CodeEntryField::boxRect(int index) const
{
    // The boxes share the width the field is given, centred, never larger than kBoxSize.
    const int gap = width() >= sizeHint().width() ? kGap : 4;
    // Example, width 250 and length 6: gap 4, box = min(48, (250 − 2 − 20) / 6) = 38, total = 248,
    // left = 1.
    const int box = std::min(kBoxSize, (width() - 2 - (m_length - 1) * gap) / m_length);
    const int total = m_length * box + (m_length - 1) * gap;
    const int left = (width() - total) / 2;
    return {left + index * (box + gap), (height() - kBoxSize) / 2, box, kBoxSize};
}

void CodeEntryField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QString digits = text();
    QFont digitFont = font();
    digitFont.setPixelSize(22);
    digitFont.setBold(true);
    painter.setFont(digitFont);
    for (int i = 0; i < m_length; ++i) {
        // The half-pixel inset puts a 1-pixel pen on pixel centres so the outline is sharp.
        const QRectF box = QRectF(boxRect(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        // The box for the next digit, held on the last box once the code is full: "12" marks box
        // 2, "123456" marks box 5.
        const bool current = hasFocus() && i == std::min(int(digits.size()), m_length - 1);
        QPainterPath path;
        path.addRoundedRect(box, kRadius, kRadius);
        painter.fillPath(path, pal.color(QPalette::Base));
        QPen pen(current ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid), current ? 2 : 1);
        painter.setPen(pen);
        painter.drawPath(path);
        if (i < digits.size()) {
            painter.setPen(pal.color(isEnabled() ? QPalette::Text : QPalette::PlaceholderText));
            painter.drawText(box, Qt::AlignCenter, digits.mid(i, 1));
        }
    }
}

void CodeEntryField::pasteText(const QString &pasted)
{
    QString digits;
    for (const QChar c : pasted) {
        // isDigit also accepts digits of other scripts; the ASCII check keeps only those the
        // validator allows.
        if (c.isDigit() && c.unicode() < 128)
            digits.append(c);
    }
    if (digits.isEmpty())
        return;
    // What is pasted follows the digits already there, as far as the boxes go.
    const QString combined = QString(text() + digits).left(m_length);
    setText(combined);
    // setText does not emit textEdited, so it is emitted here to report the paste as a user edit.
    emit textEdited(combined);
}

void CodeEntryField::keyPressEvent(QKeyEvent *event)
{
    // The paste shortcut is handled here, so separators in the clipboard are dropped rather than
    // the validator judging the whole pasted text.
    if (event->matches(QKeySequence::Paste)) {
        if (const QClipboard *clipboard = QGuiApplication::clipboard())
            pasteText(clipboard->text());
        // Accepted even with no clipboard, so the shortcut does not travel to the parent.
        event->accept();
        return;
    }
    // Digits go at the end only: the boxes fill left to right.
    end(false);
    QLineEdit::keyPressEvent(event);
}

} // namespace toolkit
