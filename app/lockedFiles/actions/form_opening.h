#pragma once

#include "lockedFiles/values/module_kinds.h"

#include <QString>

class GlobalController;
class ModuleController;

// The steps of opening the form of a record that keeps a picture in the first slot (a member, a ledger entry, a
// document): what every such screen checks and sets before it fills in its own values.
namespace form_opening {

// The first step: the picture slot emptied, then the right of `mode` checked (a refused one has shown "Limited
// Access!"). False, with no global controller or without the right: nothing opens.
bool mayOpen(ModuleController *controller, GlobalController *global, FormMode mode);
// The form edits the record `editReference`; its stored picture (`picture`: "" or "null" is none) fills the slot.
void editRecord(ModuleController *controller, const QString &editReference, const QString &picture);
// The form adds a record: the reference "0".
void addRecord(ModuleController *controller);

} // namespace form_opening
