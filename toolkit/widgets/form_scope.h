#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

namespace toolkit {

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

// The values of the fields inside `form` by field name (the field's objectName; fields without one are left out):
// a FormValueProvider's value, else the field's text.
QVariantMap formValues(QWidget *form);

// Whether the user has changed a form: what its fields hold now (texts, chosen values, ticks) against what they held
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVariantMap snapshot() const;

    QPointer<QWidget> m_form;
    QVariantMap m_start;
    bool m_touched = false;
};

} // namespace toolkit
