/*
 * Implements the form fields and the RecordForm container that lays them out and reads them back
 * by key. A subclass calls put(), which files a field under its key and object name and wraps it
 * in a grid cell, placed in the open card if beginCard() started one, else straight in the grid.
 * The typed accessors find a field by key and cast it, so a missing key or a field of another kind
 * yields an empty value or a no-op rather than a crash. requestSave() takes the focus away,
 * validates every field and emits saveRequested() only on success. Helpers in the anonymous
 * namespace serve the field makers: capitaliseWords for the word fields, ChipDelegate for drawing
 * ChipSelector, and SelectAllOnFocus for decimalField.
 */
#include "lockedFiles/forms/record_form.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/common_widgets_images.h"
#include "lockedFiles/forms/date_pick_field.h"
#include "lockedFiles/forms/form_validators.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/column_grid_layout.h"
#include "toolkit/widgets/icon_font.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Capitalises the first letter of every word, leaving the rest as typed.
QString capitaliseWords(const QString &text)
{
    // Works on a copy. Whitespace starts a word, and any other character ends the start, so only a
    // lowercase letter right at a word's start changes: "galaxy  s21" becomes "Galaxy  S21", while
    // "5g phone" becomes "5g Phone" because the digit used up the word's start.
    QString out = text;
    bool wordStart = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        if (wordStart && c.isLower())
            c = c.toUpper();
        wordStart = false;
    }
    return out;
}

// How a choice of a ChipSelector is drawn: a rounded chip with a round avatar of the name's initials at its start
// and the name at size 16. A chosen chip is filled and shows a check mark in place of the initials; one not chosen
// is outlined only. The chip keeps its width either way, so choosing one moves no other.
class ChipDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Pixel sizes shared by sizeHint and paint. ChipSelector::sizeHint also reads chipHeight to
    // turn a count of rows into a height.
    static constexpr int chipHeight = 32;
    static constexpr int avatarSize = 24;
    static constexpr int inset = 4;
    static constexpr int gap = 8;
    static constexpr int endPadding = 12;

    static QFont labelFont(const QFont &base)
    {
        QFont font = base;
        font.setPixelSize(16);
        return font;
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Measured in the same 16-pixel font that paint uses for the label, so the text fits. A
        // 60-pixel name gives 4 + 24 + 8 + 60 + 12 = 108 by 32.
        const int text = QFontMetrics(labelFont(option.font)).horizontalAdvance(index.data(Qt::DisplayRole).toString());
        return {inset + avatarSize + gap + text + endPadding, chipHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ColorScheme &scheme = MaterialTheme::active().colorScheme;
        const bool chosen = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // The half-pixel inset puts the 1-pixel antialiased outline on whole pixels inside the
        // item's rectangle, so no edge of it is clipped.
        const QRectF chip = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A chosen chip's outline has its fill colour and blends into it; a chip not chosen gets
        // the outline colour and no fill.
        painter->setPen(QPen(chosen ? scheme.secondaryContainer : scheme.outline, 1));
        painter->setBrush(chosen ? QBrush(scheme.secondaryContainer) : QBrush(Qt::NoBrush));
        painter->drawRoundedRect(chip, 8, 8);
        // The focus ring is drawn one pixel inside the outline, with radius 7, so it follows the
        // outer corner's curve.
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(scheme.primary, 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(chip.adjusted(1, 1, -1, -1), 7, 7);
        }

        // A 24-pixel circle, centred vertically: its top is the chip's centre minus 12.
        const QRectF avatar(chip.left() + inset, chip.center().y() - avatarSize / 2.0, avatarSize, avatarSize);
        painter->setPen(Qt::NoPen);
        painter->setBrush(scheme.primary);
        painter->drawEllipse(avatar);
        if (chosen) {
            const QPixmap mark =
                toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE5CA, scheme.onPrimary)
                    .pixmap(18, 18);
            // The 18-pixel mark is offset 9 pixels up and left from the avatar's centre, which
            // centres it in the 24-pixel circle.
            painter->drawPixmap(QRectF(avatar.center() - QPointF(9, 9), QSizeF(18, 18)), mark, QRectF(mark.rect()));
        } else {
            QFont letters = option.font;
            // Initials at half the avatar's size, 12 pixels, in bold.
            letters.setPixelSize(avatarSize / 2);
            letters.setBold(true);
            painter->setFont(letters);
            painter->setPen(scheme.onPrimary);
            painter->drawText(avatar, Qt::AlignCenter, MyTextAvatar::lettersOf(index.data(Qt::DisplayRole).toString()));
        }

        painter->setFont(labelFont(option.font));
        painter->setPen(chosen ? scheme.onSecondaryContainer : scheme.onSurface);
        // The label starts 8 pixels after the avatar and runs to the chip's right edge, which
        // leaves the end padding reserved in sizeHint after the text.
        const QRectF label(avatar.right() + gap, chip.top(), chip.right() - avatar.right() - gap, chip.height());
        painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        // Undoes the pen, brush, font and render hint set here, so the next item the view paints
        // starts from its own state.
        painter->restore();
    }
};

// Selects an amount's whole text whenever its field takes the focus, so what is typed next replaces a prefilled
// amount ("9449.0") instead of joining it ("9449.010000"). Tab, Enter and a jump by code select at once; a click
// selects once the button is released (the press itself places the cursor), unless the click dragged over a part
// of the text, which stays the selection.
class SelectAllOnFocus : public QObject {
public:
    explicit SelectAllOnFocus(QLineEdit *edit)
        : QObject(edit)
        , m_edit(edit)
    {
        // As a child of the edit, the filter is deleted together with it, so decimalField need not
        // keep a pointer to it.
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the edit's own events are handled here. Anything else passes through untouched.
        if (watched != m_edit)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            // For a mouse focus, the selection waits for the release; selecting now would be
            // undone when the press places the cursor.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) {
                m_selectOnRelease = true;
            } else {
                // After the edit's own handling of the focus, which may place the cursor.
                QMetaObject::invokeMethod(
                    m_edit,
                    [edit = m_edit] {
                        // The queued call runs later, and the focus may already have moved on.
                        // Selecting then would act on a field the user has left.
                        if (edit->hasFocus())
                            edit->selectAll();
                    },
                    Qt::QueuedConnection);
            }
            break;
        case QEvent::MouseButtonRelease:
            // A press that dragged over part of the text leaves a selection, so hasSelectedText
            // keeps it. The flag is cleared in every case, so a later click in a field that
            // already has the focus just places the cursor.
            if (m_selectOnRelease && !m_edit->hasSelectedText())
                m_edit->selectAll();
            m_selectOnRelease = false;
            break;
        case QEvent::FocusOut:
            // Without this, a button released after the focus had already left would select the
            // whole text on the next release in the field.
            m_selectOnRelease = false;
            break;
        default:
            break;
        }
        // Always false, so every event still reaches the edit's own handling.
        return false;
    }

private:
    QLineEdit *m_edit;
    bool m_selectOnRelease = false;
};

} // namespace

// ---- PickListField

PickListField::PickListField(QStringList values, QWidget *parent)
    : toolkit::FormField(Kind::ReadOnly, parent)
    , m_values(std::move(values))
{
    // A click on the field and a click on the trailing arrow both open the same menu of values.
    setTrailingAction(toolkit::IconFont::icon(toolkit::IconFont::Family::FontAwesome, 0xf0d7), QString());
    connect(this, &FormField::clicked, this, [this] { openChoice(); });
    connect(this, &FormField::trailingActionTriggered, this, [this] { openChoice(); });
}

void PickListField::choose(const QString &value)
{
    // A value not in the list leaves the text and the field's state as they were.
    if (!m_values.contains(value))
        return;
    setText(value);
    // The field's rules run on the new value at once, not only at the form's next check.
    validate();
}

void PickListField::openChoice()
{
    // A new menu is built on each open from the current values. WA_DeleteOnClose frees it once it
    // closes, so repeated opens leave no menus behind.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pickListMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Each action captures its own copy of the value. choose() is then called with the exact
    // string that was listed.
    for (const QString &value : std::as_const(m_values))
        menu->addAction(value, this, [this, value] { choose(value); });
    // Opens just below the field's bottom-left corner.
    menu->popup(mapToGlobal(QPoint(0, height())));
}

// ---- ChipSelector

ChipSelector::ChipSelector(QWidget *parent)
    : QListWidget(parent)
{
    // Chips flow left to right and wrap; Adjust lays them out again on every resize, which rowsAt
    // and sizeHint then follow.
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setSpacing(4);
    // The chosen state is each item's check state, not the view's selection, so the selection is
    // turned off.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    // No scroll bars: sizeHint grows to hold every row instead.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new ChipDelegate(this));
    // Any change to an item, including a check state flipped by a click, Space or toggle(), is
    // reported as selectionChanged.
    connect(this, &QListWidget::itemChanged, this, [this] { emit selectionChanged(); });
    // The chips are not user-checkable items: the view would toggle only on the check mark. A click anywhere on a
    // chip toggles it, as Space does on the chip with the focus, and the chip's fill and mark show the state.
    connect(this, &QListWidget::itemClicked, this, [](QListWidgetItem *item) {
        // Flips the chip that was clicked, wherever on it the click landed.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

void ChipSelector::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Space on the current chip toggles it. Other keys, including Space with a
    // modifier, keep the list's own navigation.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && currentItem()) {
        QListWidgetItem *chip = currentItem();
        chip->setCheckState(chip->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void ChipSelector::setChoices(const QList<toolkit::DropDownEntry> &choices)
{
    // The ids chosen before the rebuild are kept. A choice that is still offered stays checked:
    // chosen {"red", "blue"} rebuilt with red and green leaves only red checked. The blocker means
    // the rebuild emits no selectionChanged, even when a chosen id drops out.
    const QStringList chosen = selectedIds();
    QSignalBlocker quiet(this);
    clear();
    for (const toolkit::DropDownEntry &choice : choices) {
        auto *item = new QListWidgetItem(choice.mainValue, this);
        item->setData(Qt::UserRole, choice.id);
        // Enabled only: the items are neither selectable nor checkable by the view, which leaves
        // the toggling to the handlers above.
        item->setFlags(Qt::ItemIsEnabled);
        item->setCheckState(chosen.contains(choice.id) ? Qt::Checked : Qt::Unchecked);
    }
    // The new chips may wrap onto another number of rows, so the layout is asked for a new height.
    updateGeometry();
}

void ChipSelector::setSelectedIds(const QStringList &ids)
{
    {
        // Blocking stops an itemChanged for each chip. A single selectionChanged follows, and it
        // is emitted even when no chip changed.
        QSignalBlocker quiet(this);
        for (int row = 0; row < count(); ++row) {
            QListWidgetItem *chip = item(row);
            chip->setCheckState(ids.contains(chip->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
        }
    }
    emit selectionChanged();
}

QStringList ChipSelector::selectedIds() const
{
    QStringList ids;
    // Ids come back in the order of the choices, not the order in which they were chosen.
    for (int row = 0; row < count(); ++row) {
        const QListWidgetItem *chip = item(row);
        if (chip->checkState() == Qt::Checked)
            ids << chip->data(Qt::UserRole).toString();
    }
    return ids;
}

void ChipSelector::toggle(const QString &id)
{
    // Every chip with this id flips. Signals are not blocked, so each flip emits selectionChanged.
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem *chip = item(row);
        if (chip->data(Qt::UserRole).toString() == id)
            chip->setCheckState(chip->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

int ChipSelector::rowsAt(int width) const
{
    // The chips wrapped as the view wraps them: each takes its own width and the spacing around it.
    const int step = spacing();
    // With width 300 and spacing 4, chips of 108 take 116 each. The first takes 116, the second
    // brings it to 232, and the third would reach 348, so it starts row 2: the result is 2.
    int rows = 1;
    int used = 0;
    for (int row = 0; row < count(); ++row) {
        const int chip = sizeHintForIndex(model()->index(row, 0)).width() + 2 * step;
        // A chip goes to a new row only when the current row already holds one. A chip wider than
        // the whole width still fits on a row of its own, with no empty row before it.
        if (used > 0 && used + chip > width) {
            ++rows;
            used = 0;
        }
        used += chip;
    }
    return rows;
}

QSize ChipSelector::sizeHint() const
{
    // Tall enough for every chip at the current width, so the form scrolls instead of the chips.
    const int rows = rowsAt(std::max(viewport()->width(), 1));
    // The width is clamped to at least 1 so the count is defined before the view is laid out. Two
    // rows with spacing 4 give 2 × (32 + 8) = 80, plus twice the frame width, which is 0 here
    // because the frame shape is NoFrame.
    return {QListWidget::sizeHint().width(), rows * (ChipDelegate::chipHeight + 2 * spacing()) + 2 * frameWidth()};
}

void ChipSelector::resizeEvent(QResizeEvent *event)
{
    // Only a change of width can change the wrapping. A change of height alone asks for nothing.
    QListWidget::resizeEvent(event);
    // A width that wraps the chips onto another number of rows needs another height.
    if (event->oldSize().width() != event->size().width())
        updateGeometry();
}

// ---- PictureUploader

PictureUploader::PictureUploader(ModuleController *uploader, GlobalController *global, const QString &slot,
                                 const QString &folder, PictureActions actions, QWidget *parent)
    : QWidget(parent)
    , m_uploader(uploader)
    , m_global(global)
    , m_slot(slot)
    , m_folder(folder)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("pictureUploader"));
    // No margins, so the tile is as wide as the cell it sits in.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Both flags trigger a full rebuild of the tile. Without an uploader nothing is subscribed,
    // and redraw returns before drawing any tile.
    if (m_uploader) {
        m_uploader->isFileUploading.subscribe(this, [this] { redraw(); });
        m_uploader->isFileSelected.subscribe(this, [this] { redraw(); });
    }
    redraw();
}

QString PictureUploader::fileName() const
{
    if (!m_uploader)
        return {};
    // Only the second-image slot reads the second name; any other slot name reads the first.
    return m_slot == QString::fromUtf16(common_utils::secondImageSlot) ? m_uploader->secondImageName
                                                                       : m_uploader->firstImageName;
}

void PictureUploader::remove()
{
    // A remove action that was set replaces the shared helper entirely.
    if (m_actions.remove) {
        m_actions.remove();
        return;
    }
    common_utils::removeImage(m_uploader, m_slot);
}

void PictureUploader::redraw()
{
    // Without both controllers no tile is built, and tile() stays at its last value, Pick at
    // first.
    if (!m_uploader || !m_global)
        return;
    QWidget *tile = nullptr;
    // Uploading is checked first, so while a file uploads the progress shows even if the selected
    // flag is also set.
    if (m_uploader->isFileUploading.value()) {
        m_tile = Tile::Uploading;
        tile = new UploadingImageArea(m_global->uploadProgress);
    } else if (m_uploader->isFileSelected.value()) {
        m_tile = Tile::Uploaded;
        // The media address comes from the injected mediaUrl when set, else from the shared
        // helper, for this folder and the slot's file name.
        const QUrl url(m_actions.mediaUrl
                           ? m_actions.mediaUrl(m_folder, fileName())
                           : common_utils::prepareMediaPath(m_uploader->mediaSource(), m_folder, fileName()));
        tile = new UploadedImageArea([this] { remove(); }, url);
    } else {
        m_tile = Tile::Pick;
        tile = new UploadImageArea([this] {
            if (m_actions.pick)
                m_actions.pick();
            else if (m_global && m_uploader)
                common_utils::prepareUploader(m_global, m_uploader, m_slot, m_folder);
        });
    }
    // deleteLater keeps the old tile alive until control returns to the event loop, in case this
    // redraw was reached from that tile's own callback.
    if (m_current) {
        layout()->removeWidget(m_current);
        m_current->deleteLater();
    }
    m_current = tile;
    static_cast<QHBoxLayout *>(layout())->addWidget(tile, 0, Qt::AlignHCenter);
}

// ---- field makers

namespace record_form {

QWidget *inCell(Cell cell, QWidget *child)
{
    // Third falls out of the switch to the return below, which also gives every path a widget to
    // return.
    switch (cell) {
    case Cell::Full:
        return new OnePart(child);
    case Cell::Half:
        return new TwoPart(child);
    case Cell::Third:
        break;
    }
    return new ThreePart(child);
}

toolkit::FormField *shownField(const QString &label, const QString &hint)
{
    auto *field = new toolkit::FormField(toolkit::FormField::Kind::ReadOnly);
    field->setLabel(label);
    field->setHint(hint);
    // The wrapper and its line edit both refuse the focus, so Tab skips the field. The arrow
    // cursor keeps it from looking editable.
    field->setFocusPolicy(Qt::NoFocus);
    field->lineEdit()->setFocusPolicy(Qt::NoFocus);
    field->lineEdit()->setCursor(Qt::ArrowCursor);
    return field;
}

toolkit::FormField *textField(const QString &label, QList<toolkit::ValidationRule> rules, const QString &hint)
{
    auto *field = new toolkit::FormField;
    field->setLabel(label);
    field->setHint(hint);
    field->setRules(std::move(rules));
    return field;
}

toolkit::FormField *wordsField(const QString &label, QList<toolkit::ValidationRule> rules, const QString &hint)
{
    toolkit::FormField *field = textField(label, std::move(rules), hint);
    QLineEdit *edit = field->lineEdit();
    QObject::connect(field, &toolkit::FormField::textEdited, edit, [edit](const QString &text) {
        // The equality check ends the loop if setText emits textEdited again. Restoring the
        // position keeps the caret in place, since QLineEdit::setText moves it to the end.
        const QString capitalised = capitaliseWords(text);
        if (capitalised == text)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(capitalised);
        edit->setCursorPosition(cursor);
    });
    return field;
}

toolkit::FormField *wordsArea(const QString &label, int lines)
{
    auto *field = new toolkit::FormField(toolkit::FormField::Kind::MultiLine);
    field->setLabel(label);
    field->setLineCount(lines);
    QPlainTextEdit *edit = field->textEdit();
    QObject::connect(field, &toolkit::FormField::textEdited, edit, [edit](const QString &text) {
        const QString capitalised = capitaliseWords(text);
        if (capitalised == text)
            return;
        // Letter by letter in place, so the caret and the undo steps stay where the typing left them.
        QTextCursor cursor(edit->document());
        cursor.beginEditBlock();
        // Case mapping keeps one character per character, so an index means the same in both
        // strings. "new york" rewrites only positions 0 and 4.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == capitalised.at(i))
                continue;
            cursor.setPosition(int(i));
            cursor.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
            cursor.insertText(QString(capitalised.at(i)));
        }
        cursor.endEditBlock();
    });
    return field;
}

toolkit::FormField *digitsField(const QString &label, QList<toolkit::ValidationRule> rules)
{
    toolkit::FormField *field = textField(label, std::move(rules));
    // Accepts only digits, and the empty text, so an empty field is left for a required() rule to
    // report. The validator belongs to the line edit.
    field->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field->lineEdit()));
    return field;
}

toolkit::FormField *wholeNumberField(const QString &label, int min, int max, QList<toolkit::ValidationRule> rules)
{
    // The caller's rules run first, so required() reports an empty field before any number check
    // does. With 0 and 60, "75" fails the between rule.
    rules << form_validators::wholeNumber() << form_validators::between(min, max);
    toolkit::FormField *field = digitsField(label, std::move(rules));
    field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

toolkit::FormField *decimalField(const QString &label, QList<toolkit::ValidationRule> rules)
{
    toolkit::FormField *field = textField(label, std::move(rules));
    field->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*([.][0-9]*)?")), field->lineEdit()));
    field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    new SelectAllOnFocus(field->lineEdit());
    return field;
}

toolkit::SearchableDropDownField *dropDownField(const QString &label, QList<toolkit::DropDownEntry> entries)
{
    auto *field = new toolkit::SearchableDropDownField;
    field->setLabel(label);
    field->setEntries(std::move(entries));
    return field;
}

void showChoice(toolkit::SearchableDropDownField *field, const QString &id)
{
    if (!field)
        return;
    // The first entry with a matching id is shown. No match clears the choice.
    for (const toolkit::DropDownEntry &entry : field->entries()) {
        if (entry.id == id) {
            field->setSelectedEntry(entry);
            return;
        }
    }
    field->setSelectedEntry(std::nullopt);
}

toolkit::ValidationRule required()
{
    return form_validators::required();
}

} // namespace record_form

// ---- RecordForm

RecordForm::RecordForm(QWidget *parent)
    : QWidget(parent)
    , m_grid(new toolkit::ColumnGridLayout(this))
{
    // No margins of its own, so a form placed inside another with putSection lines its fields up
    // with the outer grid.
    m_grid->setContentsMargins(0, 0, 0, 0);
}

void RecordForm::place(record_form::Cell cell, const QString &key, QWidget *field)
{
    // The key becomes the object name as well. A key used twice maps to the later field, while
    // keys() lists it twice.
    field->setObjectName(key);
    m_fields.insert(key, field);
    m_keys << key;
    putWidget(cell, field);
}

void RecordForm::putWidget(record_form::Cell cell, QWidget *widget)
{
    // Once beginCard has run, every later field goes into the latest card; nothing here goes back
    // to the bare grid.
    if (m_card)
        m_card->addChild(record_form::inCell(cell, widget));
    else
        m_grid->addWidget(record_form::inCell(cell, widget));
}

void RecordForm::putSection(QWidget *section)
{
    // A section always goes straight into the grid, without a cell around it, even while a card is
    // open.
    m_grid->addWidget(section);
}

void RecordForm::beginCard(const QString &title, const QIcon &symbol)
{
    // A new card replaces the one being filled. The earlier card stays in the grid with the fields
    // it already has.
    m_card = new MyCard(!title.isEmpty(), title, symbol, {});
    // In a whole-line cell, whose padding keeps the cards apart.
    m_grid->addWidget(new OnePart(m_card));
}

QString RecordForm::text(const QString &key) const
{
    // qobject_cast yields null for a missing key or a field of another kind, so the text is "" and
    // setText does nothing.
    if (auto *field = qobject_cast<toolkit::FormField *>(m_fields.value(key)))
        return field->text();
    return {};
}

void RecordForm::setText(const QString &key, const QString &text)
{
    if (auto *field = qobject_cast<toolkit::FormField *>(m_fields.value(key)))
        field->setText(text);
}

toolkit::FormField *RecordForm::formFieldAt(const QString &key) const
{
    return qobject_cast<toolkit::FormField *>(m_fields.value(key));
}

toolkit::SearchableDropDownField *RecordForm::dropDownAt(const QString &key) const
{
    return qobject_cast<toolkit::SearchableDropDownField *>(m_fields.value(key));
}

DatePickField *RecordForm::datePickAt(const QString &key) const
{
    return qobject_cast<DatePickField *>(m_fields.value(key));
}

QCheckBox *RecordForm::checkBoxAt(const QString &key) const
{
    return qobject_cast<QCheckBox *>(m_fields.value(key));
}

QDateTime RecordForm::dateTimeAt(const QString &key) const
{
    const DatePickField *date = datePickAt(key);
    return date ? date->dateTime() : QDateTime();
}

QString RecordForm::chosenId(const QString &key) const
{
    // "" when no drop-down is filed under the key, or when nothing is chosen.
    if (auto *field = dropDownAt(key))
        return field->selectedEntry() ? field->selectedEntry()->id : QString();
    return {};
}

void RecordForm::choose(const QString &key, const QString &id)
{
    record_form::showChoice(dropDownAt(key), id);
}

bool RecordForm::isChecked(const QString &key) const
{
    auto *box = checkBoxAt(key);
    // False when no check box is filed under the key.
    return box && box->isChecked();
}

void RecordForm::setChecked(const QString &key, bool checked)
{
    if (auto *box = checkBoxAt(key))
        box->setChecked(checked);
}

bool RecordForm::validate()
{
    return toolkit::validateForm(this);
}

bool RecordForm::requestSave()
{
    // Taking the focus from the field being edited first delivers its focus-out, so whatever that
    // field does on leaving runs before the check.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    if (!validate())
        return false;
    // Reached only when every field passed, so handlers of saveRequested receive a form that has
    // been validated.
    emit saveRequested();
    return true;
}
