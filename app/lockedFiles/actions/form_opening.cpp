/*
 * Gates and prepares a record form on a ModuleController. mayOpen empties the first picture slot
 * before checking the right, so the slot is cleared even when the right is refused. editRecord or
 * addRecord then sets the form's edit reference.
 */
#include "lockedFiles/actions/form_opening.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_forms.h"

namespace form_opening {

bool rightGranted(GlobalController *global, FormMode mode)
{
    if (!global)
        return false;
    return mode == FormMode::Edit ? global->isEditAllowed() : global->isAddAllowed();
}

bool mayOpen(ModuleController *controller, GlobalController *global, FormMode mode)
{
    if (!controller || !global)
        return false;
    common_utils::removeImage(controller, QString::fromUtf16(common_utils::firstImageSlot));
    return rightGranted(global, mode);
}

void editRecord(ModuleController *controller, const QString &editReference, const QString &picture)
{
    controller->formEditReference.set(editReference);
    // Both the empty string and the text "null" mean no stored picture, so the slot stays as
    // mayOpen left it.
    if (!picture.isEmpty() && picture != u"null") {
        controller->firstImageName = picture;
        controller->isFileSelected.set(true);
    }
}

void addRecord(ModuleController *controller)
{
    controller->formEditReference.set(QStringLiteral("0"));
}

} // namespace form_opening
