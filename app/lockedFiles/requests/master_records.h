#pragma once

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/save_guard.h"
#include "lockedFiles/values/module_kinds.h"

#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

// The requests and saves the master screens (models and brands, product types and colours, finance companies and
// payment methods) share: the rights and picture slot of an opening form, the insert-or-update save, and the rule
// that keeps the master lists of every other screen current. Their controllers' base is MasterController
// (lockedFiles/master_controller.h); their rows' values are in lockedFiles/values/record_row_values.h.
//
// Every drop-down of the application reads the master lists from GlobalController. A screen listing a kind those
// lists hold (global_lists::holdRecordsOf: values, product types, payment methods) reloads them
// (GlobalController::fetchRecords) the first time one of its rows is built after the screen was created, after an
// edit form was opened and after each save, so a saved or deleted record shows in every drop-down at once. A screen
// whose tabs list other kinds only (a record kind of its own) feeds none of them and never reloads them.
class MasterRecords {
public:
    // Neither is owned; `controller` owns this object.
    MasterRecords(ModuleController *controller, GlobalController *global);

    // 0: the lists are reloaded when the next row is built (never, for a screen that feeds none); 1: done.
    int globalListsReloaded() const { return m_globalListsReloaded; }
    // Whether a tab of the screen lists a kind the master lists hold (its list request's "useModel").
    bool feedsGlobalLists() const;
    // Called by every row as it is built.
    void rowBuilt();

    // The checks and state of an opening form: the add or edit right (a refused one has shown "Limited Access!"
    // and nothing opens), the picture slot emptied, and for an edit the record's reference, its stored picture
    // (`picture`: "" or "null" is none) and a reload of the lists after the edit. Returns whether the form opens.
    bool openForm(FormMode mode, const QString &editReference, const QString &pictureSlot, const QString &picture);

    // Saves a record of the tab: POST "common/insertOne" for a new one, PUT "common/updateOne" with
    // "useUpdateWhere" for an edit, the body a copy of the tab's last list request with `useData`. On success the
    // form closes, the server's message shows, the lists reload at the next row and the tab in front starts over
    // ("Server"). A failure keeps the form open as typed. One save at a time.
    void save(int tab, nlohmann::ordered_json useData);
    // A save that a check of the screen refused before sending (the error has been shown): the button shows the
    // failure.
    void refuse();
    bool isSaving() const { return m_guard.isRunning(); }

private:
    QPointer<ModuleController> m_controller;
    QPointer<GlobalController> m_global;
    SaveGuard m_guard;
    int m_globalListsReloaded = 0;
};

namespace master_records {

// Loads one page of a tab through api_utils::fetchBodyData.
void fetchPage(ModuleController *controller, int tab, nlohmann::ordered_json body);

// A name and its remarks: the form of a brand, a colour, a finance company and a payment method.
struct NameRemarks {
    QString name;
    QString remarks;
    friend bool operator==(const NameRemarks &, const NameRemarks &) = default;
};

// "useData" of a value entry (brand, colour, finance company): "profileImage", "valueType", "valueName",
// "remarks", in this order.
nlohmann::ordered_json valueEntryData(const QString &profileImage, const QString &valueType, const NameRemarks &values);

} // namespace master_records
