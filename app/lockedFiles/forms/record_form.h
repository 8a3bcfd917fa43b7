#pragma once

#include "lockedFiles/rules/form_numbers.h"
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/searchable_drop_down.h"

#include <QHash>
#include <QIcon>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class DatePickField;
class GlobalController;
class ModuleController;
class MyCard;
class QCheckBox;
class QDateTime;

namespace toolkit {
class ColumnGridLayout;
}

// The fields of the add and edit forms, and the form widget that owns them.
//
// A screen's form is a RecordForm subclass: it lays its fields out with put(), loads a typed value struct into them
// and reads one back, so nobody outside the form touches its fields. The form page's Save calls requestSave(): the
// fields are checked (the first failing one gets the focus) and saveRequested() is emitted only when all pass.

// A drop-down over a few fixed values. The chosen value is the field's text, so the field's rules check it like any
// typed text.
class PickListField : public toolkit::FormField {
    Q_OBJECT
public:
    explicit PickListField(QStringList values, QWidget *parent = nullptr);
    const QStringList &values() const { return m_values; }
    // Takes `value` as the user's choice (and checks it from then on); a value not offered is ignored.
    void choose(const QString &value);

private:
    void openChoice();
    QStringList m_values;
};

// A set of choices shown as chips that each toggle on and off by a click or Space (the colours a model comes in): an
// outlined chip with the name's initials, a filled one with a check mark once chosen. In a form its value is the
// list of chosen ids, in the order of the choices.
class ChipSelector : public QListWidget, public toolkit::FormValueProvider {
    Q_OBJECT
public:
    explicit ChipSelector(QWidget *parent = nullptr);
    void setChoices(const QList<toolkit::DropDownEntry> &choices);
    void setSelectedIds(const QStringList &ids);
    QStringList selectedIds() const;
    // Toggles the choice with this id, as a click does.
    void toggle(const QString &id);
    QVariant formValue() const override { return selectedIds(); }
    QSize sizeHint() const override;

signals:
    void selectionChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // How many rows the chips take at `width`.
    int rowsAt(int width) const;
};

// What the picture tile does instead of the shared upload helpers, each where set (tests): picking and uploading a
// picture, emptying the slot and the media address of a stored file.
struct PictureActions {
    std::function<void()> pick;
    std::function<void()> remove;
    std::function<QString(const QString &folder, const QString &fileName)> mediaUrl;
};

// The picture of a form: the upload progress while uploading, the uploaded picture with its remove action once a
// file is in the slot, else the pick tile. Follows the uploader flags of `uploader` (isFileUploading,
// isFileSelected) and the file name of its slot ("firstImage" or "secondImage").
class PictureUploader : public QWidget {
    Q_OBJECT
public:
    enum class Tile { Pick, Uploading, Uploaded };
    // `uploader` holds the slot and `global` the upload's progress; both must outlive the tile.
    PictureUploader(ModuleController *uploader, GlobalController *global, const QString &slot, const QString &folder,
                    PictureActions actions = {}, QWidget *parent = nullptr);
    Tile tile() const { return m_tile; }
    void remove();

private:
    void redraw();
    QString fileName() const;
    QPointer<ModuleController> m_uploader;
    QPointer<GlobalController> m_global;
    QString m_slot;
    QString m_folder;
    PictureActions m_actions;
    QWidget *m_current = nullptr;
    Tile m_tile = Tile::Pick;
};

namespace record_form {

// The width of a field's cell in the form's 12-column grid (full width on narrow windows).
enum class Cell { Full, Half, Third };

// `child` in a cell of that width (OnePart, TwoPart or ThreePart), for a form laid out in cards of its own.
QWidget *inCell(Cell cell, QWidget *child);

// A field that only shows a value the form looked up (a unit's brand, a stored amount): read only, and no stop of
// Tab, which goes from one field the user fills to the next.
toolkit::FormField *shownField(const QString &label, const QString &hint = {});
// A one-line text field.
toolkit::FormField *textField(const QString &label, QList<toolkit::ValidationRule> rules = {},
                              const QString &hint = {});
// As textField, each word starting with a capital as it is typed ("galaxy s21" → "Galaxy S21").
toolkit::FormField *wordsField(const QString &label, QList<toolkit::ValidationRule> rules = {},
                               const QString &hint = {});
// Several lines of text (`lines` shown), each word starting with a capital as it is typed.
toolkit::FormField *wordsArea(const QString &label, int lines);
// Digits only.
toolkit::FormField *digitsField(const QString &label, QList<toolkit::ValidationRule> rules = {});
// A whole number from `min` to `max` (0 to 60 months), digits only, which must be filled in: `rules` (required()
// for "This field cannot be empty.") and then form_validators::wholeNumber and between(min, max).
toolkit::FormField *wholeNumberField(const QString &label, int min, int max, QList<toolkit::ValidationRule> rules = {});
// A decimal number ("1250.50"): the amount field of every form. Taking the focus (by Tab, a click or code) selects
// its whole text, so a prefilled amount is typed over, not added to.
toolkit::FormField *decimalField(const QString &label, QList<toolkit::ValidationRule> rules = {});

// A searchable drop-down over entries; its value in a form is the chosen entry's id.
toolkit::SearchableDropDownField *dropDownField(const QString &label, QList<toolkit::DropDownEntry> entries);
// Shows the entry of `id` as chosen (nothing for an id the drop-down does not offer), without counting as a choice.
void showChoice(toolkit::SearchableDropDownField *field, const QString &id);

// "This field cannot be empty."
toolkit::ValidationRule required();

} // namespace record_form

class RecordForm : public QWidget {
    Q_OBJECT
public:
    explicit RecordForm(QWidget *parent = nullptr);

    // Lays `field` out in a cell of the grid and files it under `key` (also its objectName). Returns the field.
    template <class Field>
    Field *put(record_form::Cell cell, const QString &key, Field *field)
    {
        place(cell, key, field);
        return field;
    }
    // A widget that is no field (the picture tile), in a cell of its own.
    void putWidget(record_form::Cell cell, QWidget *widget);
    // A form of its own (a MemberPanel), whose fields sit in cells of their own: across the whole width, without a
    // cell's padding around it, so its fields line up with this form's.
    void putSection(QWidget *section);
    // Starts a card of fields (a MyCard) at the end of the form: what put() and putWidget() lay out from then on goes
    // into it, until the next card starts. Without a title the card has no title line.
    void beginCard(const QString &title = {}, const QIcon &symbol = {});

    QWidget *field(const QString &key) const { return m_fields.value(key); }
    QStringList keys() const { return m_keys; }

    // The field filed under `key` as the kind it is; null when there is none of that kind under the key.
    toolkit::FormField *formFieldAt(const QString &key) const;
    toolkit::SearchableDropDownField *dropDownAt(const QString &key) const;
    DatePickField *datePickAt(const QString &key) const;
    QCheckBox *checkBoxAt(const QString &key) const;
    // The day and time a date field shows; invalid when there is no date field under the key.
    QDateTime dateTimeAt(const QString &key) const;

    // Typed access to the fields by key, for the subclasses' load() and values().
    QString text(const QString &key) const;
    void setText(const QString &key, const QString &text);
    // The chosen entry's id of a drop-down ("" when none).
    QString chosenId(const QString &key) const;
    // Shows the entry of that id as chosen; an id the drop-down does not offer leaves it empty.
    void choose(const QString &key, const QString &id);
    bool isChecked(const QString &key) const;
    void setChecked(const QString &key, bool checked);

    // Checks every field; the first failing one gets the focus. True when all pass.
    bool validate();
    // The form page's Save: validate(), then saveRequested() when the form is valid. Returns whether it was.
    bool requestSave();

signals:
    void saveRequested();

private:
    void place(record_form::Cell cell, const QString &key, QWidget *field);
    toolkit::ColumnGridLayout *m_grid;
    // The card being filled, if any.
    MyCard *m_card = nullptr;
    QHash<QString, QWidget *> m_fields;
    QStringList m_keys;
};
