#pragma once

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/requests/save_guard.h"
#include "lockedFiles/values/module_kinds.h"

#include "lockedFiles/values/record_row_values.h"
#include "toolkit/rx.h"

#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// What the master screens (models and brands, product types and colours, finance companies and payment methods)
// share: the rights and picture slot of an opening form, the insert-or-update save, and the rule that keeps the
// master lists of every other screen current.
//
// Every drop-down of the application reads the master lists from GlobalController. A master screen reloads them
// (GlobalController::fetchRecords) the first time one of its rows is built after the screen was created, after an
// edit form was opened and after each save, so a saved or deleted record shows in every drop-down at once.
class MasterRecords {
public:
    // Neither is owned; `controller` owns this object.
    MasterRecords(ModuleController *controller, GlobalController *global);

    // 0: the lists are reloaded when the next row is built; 1: done.
    int globalListsReloaded() const { return m_globalListsReloaded; }
    // Called by every row as it is built.
    void rowBuilt();
    // The row values of the record at `index` of `list`, built by `toRow`, after the reload rule has run; empty
    // values for an index outside the list.
    template <class Record, class ToRow>
    RecordRowValues row(const toolkit::RxList<Record> &list, int index, ToRow toRow)
    {
        rowBuilt();
        return index >= 0 && index < list.size() ? toRow(list.at(index)) : RecordRowValues{};
    }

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

struct SingleValue;
class QUrl;
namespace common_utils {
struct MediaSource;
}

namespace master_records {

// Loads one page of a tab through api_utils::fetchBodyData.
void fetchPage(ModuleController *controller, int tab, nlohmann::ordered_json body);

// The record of `list` whose "_id" is `id`.
template <class Record>
std::optional<Record> findById(const toolkit::RxList<Record> &list, const QString &id)
{
    for (const Record &record : list.items()) {
        if (record.id == id)
            return record;
    }
    return std::nullopt;
}

// A name and its remarks: the form of a brand, a colour, a finance company and a payment method.
struct NameRemarks {
    QString name;
    QString remarks;
    friend bool operator==(const NameRemarks &, const NameRemarks &) = default;
};

// The media URL of a master's stored picture in "profilePicture" of `media`; none for "" or "null".
QUrl pictureUrl(const common_utils::MediaSource &media, const QString &profileImage);
// A product model's stored picture as an invoice or cart line draws it: nothing for "" or "null" (the line shows
// initials), else its media address in "profilePicture" of `media` (empty when none can be formed).
std::optional<QUrl> modelPicture(const common_utils::MediaSource &media, const QString &profileImage);

// "useData" of a value entry (brand, colour, finance company): "profileImage", "valueType", "valueName",
// "remarks", in this order.
nlohmann::ordered_json valueEntryData(const QString &profileImage, const QString &valueType, const NameRemarks &values);

// The row of a value entry: its picture or initials, the name, the remarks, "Edit Data".
RecordRowValues valueEntryRow(const common_utils::MediaSource &media, const SingleValue &entry);

} // namespace master_records

// The base of the master screens' controllers: two tabs of one master each, 1000 records a page, rows drawn from
// RecordRowValues, forms opened and saved through MasterRecords. A screen supplies its tabs' set-up, requests, rows,
// form values and saves.
template <class Record1, class Record2>
class MasterController : public TabbedModuleController<Record1, Record2> {
public:
    static constexpr int pageSize = 1000;

    GlobalController *global() const { return m_global; }
    int globalListsReloaded() const { return m_masters.globalListsReloaded(); }

    // The rows of the two tabs, as they are built (the reload rule of the master lists runs here).
    RecordRowValues tab1Row(int index)
    {
        return m_masters.row(this->tab1Data, index, [this](const Record1 &record) { return rowOfTab1(record); });
    }
    RecordRowValues tab2Row(int index)
    {
        return m_masters.row(this->tab2Data, index, [this](const Record2 &record) { return rowOfTab2(record); });
    }

protected:
    explicit MasterController(const AppDeps &deps, QObject *parent = nullptr)
        : TabbedModuleController<Record1, Record2>(deps, parent)
        , m_global(deps.global)
        , m_masters(this, m_global)
    {
        this->totalTabs = 2;
    }

    virtual RecordRowValues rowOfTab1(const Record1 &record) const = 0;
    virtual RecordRowValues rowOfTab2(const Record2 &record) const = 0;

    // The first request body of a tab (`tab` 0 or 1), before any page: the model, its sort and the form's title.
    void setUpTab(int tab, const QString &model, const char *sortField, const QString &message)
    {
        *this->tab(tab).fetchBody = list_query::initialRequest(model, sortField, pageSize, message);
    }

    // The next page of a tab under `where`; nothing once the last page has come.
    void fetchPage(int tab, const list_query::Where &where)
    {
        const ModuleController::TabMembers members = this->tab(tab);
        if (!members.moreData->value())
            return;
        master_records::fetchPage(
            this, tab, list_query::pageRequest(*members.fetchBody, where, pageSize, members.usePage->value()));
    }

    // Opens the add or edit form of a tab after the right's check; `pictureSlot` "" for a form without a picture.
    void openForm(int tab, FormMode mode, const QString &editReference, const QString &pictureSlot)
    {
        QString picture;
        if (mode == FormMode::Edit) {
            if (tab == 0)
                picture = pictureOf(master_records::findById(this->tab1Data, editReference));
            else
                picture = pictureOf(master_records::findById(this->tab2Data, editReference));
        }
        if (m_masters.openForm(mode, editReference, pictureSlot, picture))
            emit this->formRequested(tab, mode);
    }

    // The record the open form edits, if it is in the tab's list.
    std::optional<Record1> editedTab1() const
    {
        return master_records::findById(this->tab1Data, this->formEditReference());
    }
    std::optional<Record2> editedTab2() const
    {
        return master_records::findById(this->tab2Data, this->formEditReference());
    }

    QPointer<GlobalController> m_global;
    MasterRecords m_masters;

private:
    template <class Record>
    static QString pictureOf(const std::optional<Record> &record)
    {
        if constexpr (requires { record->profileImage; })
            return record ? record->profileImage : QString();
        else
            return {};
    }
};
