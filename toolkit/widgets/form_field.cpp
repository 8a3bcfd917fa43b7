/*
 * Implements an outlined text field that paints its own border and label around a QLineEdit or
 * QPlainTextEdit chosen by Kind. Editor text changes reach onTextChanged, which runs the rules
 * once checks are shown, records the result through showOutcome and calls refreshState to
 * recompute the placeholder, the supporting line and its colour. The label rests inside the box
 * until the editor has focus or text, then floats onto the top of the outline, and updateMargins
 * keeps half a label height free above the box for it. Every field reads one static
 * FieldDecoration, and event filters on the editor follow focus and turn a ReadOnly field into
 * something clickable.
 */
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/text_label.h"

#include <cmath>
#include <utility>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRegion>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace toolkit {

namespace {

// The height a message line takes for one line of text, measured as it lays one out, so a message that shows
// takes exactly the room kept for it.
int oneLineHeight(const QLabel *line)
{
    // A separate probe with the same font, wrapping and margins; at a width of 1000, "Xg" fits on
    // one line and includes both a tall and a descending letter.
    QLabel probe;
    probe.setFont(line->font());
    probe.setWordWrap(true);
    probe.setContentsMargins(line->contentsMargins());
    probe.setText(QStringLiteral("Xg"));
    return probe.heightForWidth(1000);
}

constexpr int kHorizontalPadding = 12;
// Used on the right in place of kHorizontalPadding while the trailing button shows.
constexpr int kTrailingPadding = 4;
constexpr int kIconSize = 20;
// The floating label and supporting text are three quarters of the field's font size.
constexpr qreal kFloatingScale = 0.75;

FieldDecoration &sharedDecoration()
{
    // A function-local static created on first use and shared by every field.
    static FieldDecoration decoration;
    return decoration;
}

// Drawn here rather than taken from an icon font so the field works before any font is loaded.
QIcon eyeIcon(bool crossed, const QColor &color)
{
    // Drawn on a 48 × 48 pixmap; QIcon scales it to kIconSize when asked.
    constexpr int side = 48;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath lid;
    lid.moveTo(4, 24);
    // Two quadratic curves between (4, 24) and (44, 24), over and under, make the eye outline; the
    // filled circle of radius 7 is the pupil.
    lid.quadTo(24, 2, 44, 24);
    lid.quadTo(24, 46, 4, 24);
    p.drawPath(lid);
    p.setBrush(color);
    p.drawEllipse(QPointF(24, 24), 7, 7);
    if (crossed) {
        p.setPen(QPen(color, 5, Qt::SolidLine, Qt::RoundCap));
        // The slash runs from bottom left to top right across the eye.
        p.drawLine(QPointF(8, 42), QPointF(40, 6));
    }
    return QIcon(pixmap);
}

QPixmap iconPixmap(const QIcon &icon, const QWidget *widget)
{
    // The widget's device pixel ratio keeps the 20-pixel icon sharp on high-density screens.
    return icon.pixmap(QSize(kIconSize, kIconSize), widget->devicePixelRatioF());
}

} // namespace

FormField::FormField(QWidget *parent)
    : FormField(Kind::SingleLine, parent)
{}

FormField::FormField(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    auto *outer = new QVBoxLayout(this);
    // 4 pixels between the outlined row and the supporting line.
    outer->setSpacing(4);

    m_box = new QHBoxLayout;
    m_box->setSpacing(8);
    outer->addLayout(m_box);

    m_prefix = new toolkit::TextLabel(this);
    m_prefix->setObjectName(QStringLiteral("formFieldPrefix"));
    m_prefix->hide();
    m_box->addWidget(m_prefix);

    buildEditor();
    m_box->addWidget(editor(), 1);

    m_suffix = new toolkit::TextLabel(this);
    m_suffix->setObjectName(QStringLiteral("formFieldSuffix"));
    m_suffix->hide();
    m_box->addWidget(m_suffix);

    m_trailing = new QToolButton(this);
    m_trailing->setObjectName(QStringLiteral("formFieldTrailingAction"));
    m_trailing->setAutoRaise(true);
    m_trailing->setFocusPolicy(Qt::NoFocus); // pressing it keeps the focus (and the floating label) in the field
    m_trailing->setCursor(Qt::ArrowCursor);
    m_trailing->setIconSize(QSize(m_trailingIconSize, m_trailingIconSize));
    m_trailing->hide();
    m_box->addWidget(m_trailing);
    connect(m_trailing, &QToolButton::clicked, this, [this] {
        // Password fields switch visibility before the signal, so handlers already see the new
        // state.
        if (m_kind == Kind::Password)
            setPasswordVisible(!m_passwordVisible);
        emit trailingActionTriggered();
    });

    m_supporting = new toolkit::TextLabel(this);
    m_supporting->setObjectName(QStringLiteral("formFieldSupportingText"));
    m_supporting->setWordWrap(true);
    // Indented like the text inside the box, so the message lines up with it.
    m_supporting->setContentsMargins(kHorizontalPadding, 0, kHorizontalPadding, 0);
    m_supporting->hide();
    outer->addWidget(m_supporting);

    // A password field shows its eye button from the start.
    if (m_kind == Kind::Password) {
        m_trailing->setToolTip(tr("Show or hide the password"));
        m_trailing->show();
        updatePasswordIcon();
    }

    // setFocus on the field passes the focus to the editor.
    setFocusProxy(editor());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Runs after all child widgets exist, since both calls read m_trailing and m_supporting.
    updateMargins();
    refreshState();
}

FormField::~FormField() = default;

void FormField::buildEditor()
{
    QWidget *widget = nullptr;
    if (m_kind == Kind::MultiLine) {
        m_textEdit = new QPlainTextEdit(this);
        m_textEdit->setFrameShape(QFrame::NoFrame);
        // Tab moves to the next widget instead of inserting a tab.
        m_textEdit->setTabChangesFocus(true);
        connect(m_textEdit, &QPlainTextEdit::textChanged, this, &FormField::onTextChanged);
        widget = m_textEdit;
    } else {
        m_lineEdit = new QLineEdit(this);
        m_lineEdit->setFrame(false);
        if (m_kind == Kind::Password)
            m_lineEdit->setEchoMode(QLineEdit::Password);
        if (m_kind == Kind::ReadOnly) {
            m_lineEdit->setReadOnly(true);
            // A read-only field acts as a button; its clicks and keys are turned into clicked() in
            // eventFilter.
            m_lineEdit->setCursor(Qt::PointingHandCursor);
        }
        connect(m_lineEdit, &QLineEdit::textChanged, this, &FormField::onTextChanged);
        widget = m_lineEdit;
    }
    widget->setObjectName(QStringLiteral("formFieldEditor"));
    // The field draws its own outline and resting label; the editor stays see-through so both show and the field
    // sits on any surface. A style sheet rather than the palette, so no palette a theme hands down makes the editor
    // paint its base colour.
    widget->setStyleSheet(m_textEdit ? QStringLiteral("QPlainTextEdit { background: transparent; border: none; }")
                                     : QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    // Focus changes and, for ReadOnly, presses and keys of the editor reach eventFilter.
    widget->installEventFilter(this);
    if (m_textEdit)
        m_textEdit->viewport()->installEventFilter(this);
    // Only a multi-line editor gets a fixed height.
    updateEditorHeight();
}

QWidget *FormField::editor() const
{
    // Exactly one of the two editors exists, set by buildEditor.
    return m_textEdit ? static_cast<QWidget *>(m_textEdit) : m_lineEdit;
}

void FormField::setLabel(const QString &label)
{
    m_label = label;
    editor()->setAccessibleName(label); // the label is painted, so screen readers learn it here
    updateMargins();
    refreshState();
}

void FormField::setHint(const QString &hint)
{
    m_hint = hint;
    refreshState();
}

void FormField::setHelperText(const QString &text)
{
    m_helperText = text;
    // Helper text needs room kept for the supporting line.
    reserveSupportingLine();
    refreshState();
}

QString FormField::text() const
{
    return m_textEdit ? m_textEdit->toPlainText() : m_lineEdit->text();
}

void FormField::setText(const QString &text)
{
    // An unchanged text leaves the editor alone, so no textChanged follows; textSet is still
    // emitted on each call.
    if (text != this->text()) {
        // Marks the change as programmatic, so onTextChanged neither emits textEdited nor starts
        // showing checks.
        m_settingText = true;
        if (m_textEdit)
            m_textEdit->setPlainText(text);
        else
            m_lineEdit->setText(text);
        m_settingText = false;
    }
    emit textSet(text);
}

void FormField::reset()
{
    setText(QString());
    // After reset, errors stay hidden until the next user edit or validate().
    m_checksShown = false;
    showOutcome(std::nullopt);
}

void FormField::setRules(QList<ValidationRule> rules)
{
    m_rules = std::move(rules);
    reserveSupportingLine();
    // While checks are shown, new rules are applied at once.
    if (m_checksShown)
        showOutcome(check());
}

void FormField::addRule(ValidationRule rule)
{
    m_rules.append(std::move(rule));
    reserveSupportingLine();
    if (m_checksShown)
        showOutcome(check());
}

void FormField::reserveSupportingLine()
{
    // A field that can show a message keeps the line for it while none shows: a message appearing as the user
    // types must not push the fields below away from under the pointer.
    QSizePolicy policy = m_supporting->sizePolicy();
    const bool reserve = !m_rules.isEmpty() || !m_helperText.isEmpty();
    // No change, so no geometry update.
    if (policy.retainSizeWhenHidden() == reserve)
        return;
    policy.setRetainSizeWhenHidden(reserve);
    m_supporting->setSizePolicy(policy);
    // One line of room while reserved; 0 releases it.
    m_supporting->setMinimumHeight(reserve ? oneLineHeight(m_supporting) : 0);
    updateGeometry();
}

std::optional<QString> FormField::check() const
{
    const QString current = text();
    for (const ValidationRule &rule : m_rules) {
        // A rule that tests false (empty) is skipped.
        if (!rule)
            continue;
        // The first failing rule's message wins and the later rules are not run, so rule order
        // sets which message shows.
        if (std::optional<QString> error = rule(current))
            return error;
    }
    return std::nullopt;
}

bool FormField::validate()
{
    // From now on every text change rechecks, until reset().
    m_checksShown = true;
    const std::optional<QString> error = check();
    showOutcome(error);
    return !error.has_value();
}

void FormField::showOutcome(const std::optional<QString> &error)
{
    const bool failed = error.has_value();
    const QString shown = error.value_or(QString());
    // An unchanged outcome skips refreshState.
    if (failed == m_hasError && shown == m_errorText)
        return;
    m_hasError = failed;
    m_errorText = shown;
    refreshState();
}

void FormField::onTextChanged()
{
    const QString current = text();
    // Only user edits count; setText clears this path with m_settingText.
    if (!m_settingText) {
        // The first user edit turns the checks on.
        m_checksShown = true;
        emit textEdited(current);
    }
    if (m_checksShown)
        showOutcome(check());
    // Refreshed even when the outcome is unchanged, since the floating label and placeholder
    // depend on the text.
    refreshState();
    emit textChanged(current);
}

bool FormField::isLabelFloating() const
{
    return editorHasFocus() || !text().isEmpty();
}

bool FormField::editorHasFocus() const
{
    return editor()->hasFocus();
}

void FormField::setPrefixIcon(const QIcon &icon)
{
    m_prefix->setPixmap(iconPixmap(icon, this));
    // A null icon hides the prefix.
    m_prefix->setVisible(!icon.isNull());
}

void FormField::setSuffixIcon(const QIcon &icon)
{
    m_suffix->setPixmap(iconPixmap(icon, this));
    m_suffix->setVisible(!icon.isNull());
}

void FormField::setTrailingAction(const QIcon &icon, const QString &toolTip)
{
    m_trailing->setIcon(icon);
    m_trailing->setToolTip(toolTip);
    m_trailing->setVisible(!icon.isNull());
    // The right padding depends on whether the trailing button shows.
    updateMargins();
}

void FormField::setTrailingIconSize(int pixels)
{
    m_trailingIconSize = pixels;
    m_trailing->setIconSize(QSize(pixels, pixels));
}

void FormField::setPasswordVisible(bool visible)
{
    // Non-password fields, or no change, do nothing and emit nothing.
    if (m_kind != Kind::Password || visible == m_passwordVisible)
        return;
    m_passwordVisible = visible;
    m_lineEdit->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
    updatePasswordIcon();
    emit passwordVisibleChanged(visible);
}

void FormField::updatePasswordIcon()
{
    if (m_kind != Kind::Password)
        return;
    // An open eye while the text is hidden (press to see it), a crossed eye while it is shown.
    m_trailing->setIcon(eyeIcon(m_passwordVisible, palette().color(QPalette::PlaceholderText)));
}

void FormField::setLineCount(int lines)
{
    // At least one line.
    m_lineCount = qMax(1, lines);
    updateEditorHeight();
}

void FormField::updateEditorHeight()
{
    if (!m_textEdit)
        return;
    const QFontMetrics metrics(m_textEdit->font());
    const int margin = qCeil(m_textEdit->document()->documentMargin());
    // Example: line spacing 18, 3 lines, document margin 4, frame 0 gives 54 + 8 = 62 pixels.
    m_textEdit->setFixedHeight(metrics.lineSpacing() * m_lineCount + 2 * margin + 2 * m_textEdit->frameWidth());
}

FieldDecoration FormField::decoration()
{
    // A copy of the shared decoration.
    return sharedDecoration();
}

void FormField::setDecoration(const FieldDecoration &decoration)
{
    // Changes every field; each reads it at its next paint, while margins follow only at its next
    // updateMargins.
    sharedDecoration() = decoration;
}

QFont FormField::floatingFont() const
{
    QFont small = font();
    // Pixel-sized fonts scale in pixels (16 → 12, never below 1); point-sized fonts scale in
    // points.
    if (small.pixelSize() > 0)
        small.setPixelSize(qMax(1, qRound(small.pixelSize() * kFloatingScale)));
    else
        small.setPointSizeF(small.pointSizeF() * kFloatingScale);
    return small;
}

void FormField::updateMargins()
{
    const FieldDecoration deco = decoration();
    // The outline runs through the middle of the floating label, so half of the label sits above it.
    const int labelHalf = (QFontMetrics(floatingFont()).height() + 1) / 2;
    layout()->setContentsMargins(0, labelHalf, 0, 0);
    // A dense decoration uses 8 pixels above and below the text instead of 14.
    const int vertical = deco.dense ? 8 : 14;
    const int right = m_trailing->isVisibleTo(this) ? kTrailingPadding : kHorizontalPadding;
    m_box->setContentsMargins(kHorizontalPadding, vertical, right, vertical);
    QFont supportingFont = floatingFont();
    m_supporting->setFont(supportingFont);
    if (m_supporting->sizePolicy().retainSizeWhenHidden())
        m_supporting->setMinimumHeight(oneLineHeight(m_supporting));
}

QColor FormField::labelColor() const
{
    // Disabled outranks error, error outranks focus, and focus outranks the resting colour.
    if (!isEnabled())
        return palette().color(QPalette::Disabled, QPalette::PlaceholderText);
    if (hasError())
        return decoration().errorColor;
    if (editorHasFocus())
        return palette().color(QPalette::Highlight);
    return palette().color(QPalette::PlaceholderText);
}

void FormField::refreshState()
{
    const bool floating = isLabelFloating();
    // The hint shows only while the label floats or there is no label, so it never overlaps the
    // resting label.
    const QString placeholder = floating || m_label.isEmpty() ? m_hint : QString();
    if (m_lineEdit && m_lineEdit->placeholderText() != placeholder)
        m_lineEdit->setPlaceholderText(placeholder);
    if (m_textEdit && m_textEdit->placeholderText() != placeholder)
        m_textEdit->setPlaceholderText(placeholder);

    const bool error = hasError();
    // An error message takes the place of the helper text.
    const QString supporting = error ? m_errorText : m_helperText;
    m_supporting->setText(supporting);
    QPalette supportingPalette = m_supporting->palette();
    QColor supportingColor = palette().color(QPalette::PlaceholderText);
    if (!isEnabled())
        supportingColor = palette().color(QPalette::Disabled, QPalette::PlaceholderText);
    else if (error)
        supportingColor = decoration().errorColor;
    supportingPalette.setColor(QPalette::WindowText, supportingColor);
    m_supporting->setPalette(supportingPalette);
    // Hidden when empty; its room stays if reserveSupportingLine kept it.
    m_supporting->setVisible(!supporting.isEmpty());
    update();
}

void FormField::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
        // A new palette or enabled state recolours the eye icon and the label.
        updatePasswordIcon();
        refreshState();
        break;
    case QEvent::FontChange:
        // A new font changes the label's half height, the margins and the multi-line height.
        updateMargins();
        updateEditorHeight();
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

bool FormField::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Focus on the editor floats or rests the label and changes the outline colour.
        if (watched == editor())
            refreshState();
        break;
    case QEvent::MouseButtonPress:
        // The press still goes on to the line edit.
        if (m_kind == Kind::ReadOnly && watched == m_lineEdit && isEnabled())
            emit clicked();
        break;
    case QEvent::KeyPress:
        if (m_kind == Kind::ReadOnly && watched == m_lineEdit && isEnabled()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                emit clicked();
                // Consumed, so the line edit does not also handle the key.
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FormField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const FieldDecoration deco = decoration();
    // The outlined row, below the top margin left for the floating label.
    const QRect box = m_box->geometry();
    const bool focused = editorHasFocus();
    // Nothing floats without a label.
    const bool floating = isLabelFloating() && !m_label.isEmpty();

    QColor outline = deco.outlineColor.isValid() ? deco.outlineColor : palette().color(QPalette::Dark);
    qreal width = 1;
    if (!isEnabled()) {
        outline = palette().color(QPalette::Disabled, QPalette::WindowText);
    } else if (hasError()) {
        outline = deco.errorColor;
        // An error outline thickens on focus, like the normal one.
        width = focused ? 2 : 1;
    } else if (focused) {
        outline = palette().color(QPalette::Highlight);
        width = 2;
    }

    const QFont smallFont = floatingFont();
    const QFontMetrics smallMetrics(smallFont);
    const int labelRoom = qMax(0, box.width() - 2 * kHorizontalPadding);
    const QString floatingText = smallMetrics.elidedText(m_label, Qt::ElideRight, labelRoom);

    p.save();
    if (floating) {
        const int gapWidth = smallMetrics.horizontalAdvance(floatingText) + 2 * deco.labelGap;
        // A 5-pixel band across the top edge (top − 2 to top + 2), reaching labelGap past each end
        // of the label, so the outline breaks behind it.
        const QRect gap(box.left() + kHorizontalPadding - deco.labelGap, box.top() - 2, gapWidth, 5);
        // Clipping is the whole widget minus that band.
        p.setClipRegion(QRegion(rect()).subtracted(QRegion(gap)));
    }
    p.setPen(QPen(outline, width));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen width, so the stroke stays inside the box.
    const qreal inset = width / 2;
    p.drawRoundedRect(QRectF(box).adjusted(inset, inset, -inset, -inset), deco.cornerRadius, deco.cornerRadius);
    // Restoring drops the clip before the label is drawn.
    p.restore();

    if (m_label.isEmpty())
        return;
    p.setPen(labelColor());
    if (floating) {
        p.setFont(smallFont);
        // Vertically centred on the box's top edge, which is why updateMargins leaves half a label
        // height above it.
        const QRect at(box.left() + kHorizontalPadding, box.top() - smallMetrics.height() / 2, labelRoom,
                       smallMetrics.height());
        p.drawText(at, Qt::AlignLeft | Qt::AlignVCenter, floatingText);
        return;
    }
    // Resting label: where the first character of the text will appear.
    const QRect area = editor()->geometry();
    const QFontMetrics metrics(font());
    if (m_textEdit) {
        // The document margin plus the frame is where a plain text edit starts its first line.
        const int margin = qCeil(m_textEdit->document()->documentMargin()) + m_textEdit->frameWidth();
        const QRect at = area.adjusted(margin, margin, -margin, 0);
        p.drawText(at, Qt::AlignLeft | Qt::AlignTop, metrics.elidedText(m_label, Qt::ElideRight, at.width()));
    } else {
        const QRect at = area.adjusted(2, 0, -2, 0); // QLineEdit's own text margin
        p.drawText(at, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(m_label, Qt::ElideRight, at.width()));
    }
}

} // namespace toolkit
