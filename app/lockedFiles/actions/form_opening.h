#pragma once

#include "lockedFiles/values/module_kinds.h"

#include <QString>

class GlobalController;
class ModuleController;

// Opening a record's add or edit form: the right every screen checks before a form opens, and the steps of a form
// whose record keeps a picture in the first slot (a member, a ledger entry, a document) that such a screen sets
// before it fills in its own values.
namespace form_opening {

// The one check of a right before a form opens: the edit right for an edit form, the add right otherwise. A refused
// right has shown "Limited Access!"; without a global controller nothing is shown and nothing opens.
bool rightGranted(GlobalController *global, FormMode mode);

// The first step: the picture slot emptied, then the right of `mode` checked (a refused one has shown "Limited
// Access!"). False, with no global controller or without the right: nothing opens.
bool mayOpen(ModuleController *controller, GlobalController *global, FormMode mode);
// The form edits the record `editReference`; its stored picture (`picture`: "" or "null" is none) fills the slot.
void editRecord(ModuleController *controller, const QString &editReference, const QString &picture);
// The form adds a record: the reference "0".
void addRecord(ModuleController *controller);

} // namespace form_opening
