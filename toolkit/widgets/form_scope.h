#pragma once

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

} // namespace toolkit
