#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

namespace toolkit {

class FormField;

// A form field whose value in the form's value map is not its shown text (a drop-down shows a name and stands for
// an id). Implemented by the fields that need it; plain FormFields give their text.
class FormValueProvider {
public:
    virtual ~FormValueProvider() = default;
    virtual QVariant formValue() const = 0;
};

// Forms reached by a key, so code that does not hold the form widget (a save helper, a module controller) can
// validate and read the form a page has built. A page binds its form widget to the key it builds the form under;
// binding another widget to the same key replaces it, and a destroyed widget is forgotten.
void bindFormKey(quint64 key, QWidget *form);
// The widget bound to `key`; null when none is (or it is gone).
QWidget *formForKey(quint64 key);

// Validates every FormField inside `form`, each showing its outcome. The first invalid field (in the order the
// fields were created) gets the keyboard focus and is scrolled into view. True when every field passes; a null form
// does not validate.
bool validateForm(QWidget *form);

// The widgets inside `container` that Tab stops on (a field's editor, a button), in the order Tab visits them now;
// hidden and disabled ones are listed too, as Tab passes them over only while they are so.
QList<QWidget *> tabStops(QWidget *container);
// Makes Tab visit `stops` in the order given, each after the one before it (null entries are passed over).
void chainTabOrder(const QList<QWidget *> &stops);
// Gives the focus to the first shown and enabled tab stop of `container` (tabStops()): a page or panel just opened
// starts at its first field. False when it has none.
bool focusFirstStop(QWidget *container, Qt::FocusReason reason = Qt::OtherFocusReason);
// Gives the focus to `field` (a form field's editor, or the widget itself) and scrolls it into view: after a refused
// save, the field at fault. False when it cannot take the focus (null, hidden or disabled).
bool focusField(QWidget *field, Qt::FocusReason reason = Qt::OtherFocusReason);

// The values of the fields inside `form` by field name (the field's objectName; fields without one are left out):
// a FormValueProvider's value, else the field's text.
QVariantMap formValues(QWidget *form);

// Whether the user has changed a form: what its fields hold now (texts, chosen values, ticks, the value of any other
// widget that gives the form one) against what they held
// when the user first pressed a key or a mouse button in it. Values that code puts in before that (a record loaded
// for editing, defaults filled in by a reply) are the starting point, not changes; a field changed and changed back
// is no change. Fields added to the form later count from the same first touch. Watches the form from the moment it
// is made; does nothing once the form is gone.
class FormChanges : public QObject {
public:
    explicit FormChanges(QWidget *form);

    bool hasChanges() const;
    // What the fields hold now becomes the starting point again (after the form was saved or reset).
    void markUnchanged();
    // The text `field` holds now was refused by its form (a scanned code that names no unit to take): while the field
    // still holds it, it is no work of the user's and counts as unchanged. Any other text it takes counts again.
    static void markRefused(FormField *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVariantMap snapshot() const;

    QPointer<QWidget> m_form;
    QVariantMap m_start;
    bool m_touched = false;
};

} // namespace toolkit
