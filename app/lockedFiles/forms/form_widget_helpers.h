#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <functional>

#include "dataModels/single_type.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/values/searchable_drop_down.h"
#include "toolkit/rx.h"
#include "toolkit/widgets/searchable_drop_down.h"
#include "toolkit/widgets/type_ahead_field.h"

class ApiEnvironment;
class GlobalController;
class ModuleController;
class QWidget;

// The form helpers that work on widgets (the form pages' validation, the drop-down and type-ahead fields) or on
// pictures (re-encoding them needs Qt Gui): the views call them. The helpers controllers call are in
// common_utils_forms.h, which draws nothing.
namespace common_utils {

// The Save of the shared form page: takes the keyboard focus away (so the focused field commits its text),
// validates the form bound to GlobalController::sharedFormKey (the first invalid field gets the focus and is
// scrolled to) and, when it is valid, sets isProcessing and calls saveFormData1 (selectedTab 0) or saveFormData2.
// Returns whether the save was started; an invalid form sends nothing and leaves isProcessing alone.
bool innerPageValidation(GlobalController *global, ModuleController *controller);

// The same for a page with a form of its own (sign-in, password pages): validates `form` and calls the controller's
// saveFormData when it is valid.
bool outerPageValidation(QWidget *form, ModuleController *controller);

// The values of the shared form by field name (see toolkit::formValues); empty when no form is bound to the key.
QVariantMap sharedFormValues(const GlobalController *global);

toolkit::DropDownEntry toDropDownEntry(const SearchableDropDown &entry);
QList<toolkit::DropDownEntry> toDropDownEntries(const QList<SearchableDropDown> &entries);
// The entries of a master list's drop-down (a brand, a colour), after "All" when `withAll`.
QList<toolkit::DropDownEntry> valueEntries(const QList<SingleValue> &values, bool withAll);
// A drop-down over entries, searched with searchFilter and searchCompare.
void useEntryCallbacks(toolkit::SearchableDropDownField *field, const QList<SearchableDropDown> &entries);
// A drop-down over plain texts (the list of states), searched with searchFilterBasic and searchCompareBasic; each
// text is its own id.
void useBasicCallbacks(toolkit::SearchableDropDownField *field, const QStringList &values);

// A SKU or code field: the spaces a scanner or a paste leaves around the text are dropped once the field is left,
// so two codes that look alike are alike. trimmedEntry() does it at once (an Enter the form takes itself) and returns
// the text; the field's rules and edits see the trimmed text only.
void trimWhenLeft(toolkit::FormField *field);
QString trimmedEntry(toolkit::FormField *field);

// A field whose choices are still loading (a model list asked of the server): a progress indicator stands in its
// place, over the whole field, until `loading` is false again; the field keeps its room in the form.
void showLoadingInPlace(QWidget *field, bool loading);

} // namespace common_utils

namespace api_utils {

// The suggestion source of a type-ahead field fed by searchTypeaHead: `where` builds the filter of the typed text in
// lower case (with common_utils::regexFilter), the one form every field asks for its suggestions in. A failed
// request answers with no suggestions. Requests are dropped with `receiver` (as a rule the field or its
// controller).
toolkit::TypeAheadField::Source typeAheadSource(ApiEnvironment *environment, const QString &textId,
                                                const QString &useModel,
                                                std::function<nlohmann::ordered_json(const QString &typed)> where,
                                                QObject *receiver);

} // namespace api_utils

namespace dynamic_utils {

// Proof documents of a purchase: lets the user pick several pictures ("No Media Selected" when none) and, in the
// order picked, re-encodes each as JPEG off the UI thread (quality 50 above 1,500,000 bytes, else 80), refuses one
// of 3,000,000 bytes or more with "File Size Not Allowed" and stops there, else uploads it to "documents" and
// appends the stored name to `proofMedia`. A failed upload or a picture that cannot be decoded ends the run; names
// already appended stay. `proofMedia` belongs to the controller; `done` (may be empty) runs at the end while the
// controller lives.
void uploadMultipleFile(GlobalController *global, ModuleController *controller, toolkit::RxList<QString> *proofMedia,
                        std::function<void()> done = {});

} // namespace dynamic_utils
