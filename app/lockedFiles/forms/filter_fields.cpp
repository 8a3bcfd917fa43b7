/*
 * Builds the drop-downs of the filter drawer. The first overload makes an empty record_form
 * drop-down, names it and passes each picked entry's id to the callback. The second builds on the
 * first, then installs fixed entries with the shared search filter and compare.
 */
#include "lockedFiles/forms/filter_fields.h"

#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/record_form.h"
#include "toolkit/widgets/searchable_drop_down.h"

namespace filter_fields {

toolkit::SearchableDropDownField *dropDown(const QString &label, const QString &name,
                                           std::function<void(const QString &id)> onPick)
{
    toolkit::SearchableDropDownField *field = record_form::dropDownField(label, {});
    field->setObjectName(name);
    QObject::connect(field, &toolkit::SearchableDropDownField::entrySelected, field,
                     [onPick = std::move(onPick)](const toolkit::DropDownEntry &entry) { onPick(entry.id); });
    return field;
}

toolkit::SearchableDropDownField *dropDown(const QString &label, const QString &name,
                                           const QList<SearchableDropDown> &entries,
                                           std::function<void(const QString &id)> onPick)
{
    toolkit::SearchableDropDownField *field = dropDown(label, name, std::move(onPick));
    common_utils::useEntryCallbacks(field, entries);
    return field;
}

} // namespace filter_fields
