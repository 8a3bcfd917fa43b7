#pragma once

#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/module_screen.h"
#include "lockedFiles/requests/master_records.h"

// The name-and-remarks form of the master screens: an optional picture, the name (required, words capitalised)
// and the remarks (words capitalised only where the screen asks: a brand's, not a colour's, a finance company's or a
// payment method's), each across the whole width.
class NameRemarksForm : public RecordForm {
    Q_OBJECT
public:
    struct Labels {
        QString name;    // "Brand Name"
        QString nameKey; // "valueName" or "methodName"
        QString hint;    // "Samsung/Apple"
        // Whether the remarks start each word with a capital as they are typed; otherwise they stay as typed.
        bool remarksInWords = false;
    };
    // `picture` (may be null) is put first and taken over.
    NameRemarksForm(const Labels &labels, QWidget *picture, QWidget *parent = nullptr);

    void load(const master_records::NameRemarks &values);
    master_records::NameRemarks values() const;

private:
    QString m_nameKey;
};

namespace master_forms {

// The form factory of a two-tab master screen: `first` builds tab 1's form content, `second` tab 2's, each given
// the controller while it lives.
template <class Controller, class First, class Second>
ModuleScreen::FormFactory perTab(Controller *controller, First first, Second second)
{
    QPointer<Controller> guard(controller);
    return [guard, first, second](int tab, FormMode) -> ModuleScreen::FormContent {
        if (!guard)
            return {};
        return tab == 0 ? first(guard.data()) : second(guard.data());
    };
}

// The form factory of a one-tab screen with a form (a MasterListController's): `make` builds the form content, given
// the controller while it lives.
template <class Controller, class Make>
ModuleScreen::FormFactory oneTab(Controller *controller, Make make)
{
    QPointer<Controller> guard(controller);
    return [guard, make](int, FormMode) -> ModuleScreen::FormContent {
        if (!guard)
            return {};
        return make(guard.data());
    };
}

// The content of a name-and-remarks form page: the picture of `pictureSlot` ("" for a form without one), the fields
// loaded with `values`, and `save` with the typed values while the controller lives.
template <class Controller>
ModuleScreen::FormContent nameRemarks(Controller *controller, const NameRemarksForm::Labels &labels,
                                      const QString &pictureSlot, const master_records::NameRemarks &values,
                                      void (Controller::*save)(const master_records::NameRemarks &))
{
    QWidget *picture = nullptr;
    if (!pictureSlot.isEmpty())
        picture = new PictureUploader(controller, controller->global(), pictureSlot,
                                      QString::fromUtf16(common_utils::profilePictureFolder));
    return ModuleScreen::loadedForm(new NameRemarksForm(labels, picture), controller, values, save);
}

} // namespace master_forms
