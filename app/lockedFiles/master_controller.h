#pragma once

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/requests/master_records.h"
#include "lockedFiles/values/app_deps.h"
#include "lockedFiles/values/module_kinds.h"
#include "lockedFiles/values/record_row_values.h"
#include "toolkit/rx.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>
#include <variant>

// The base of the list screens over records the shop keeps (the masters): one tab per record kind, one or two tabs
// (a Record2 of std::monostate: one), 1000 records a page, rows drawn from RecordRowValues, forms opened and saved
// through MasterRecords. Its kinds are MasterController (two tabs with forms), MasterListController (one tab with a
// form) and ReadOnlyListController (one tab, no form); a screen derives from one of them.
template <class Record1, class Record2 = std::monostate>
class MasterListBase : public TabbedModuleController<Record1, Record2> {
public:
    static constexpr int pageSize = 1000;
    static constexpr int tabCount = std::is_same_v<Record2, std::monostate> ? 1 : 2;

    GlobalController *global() const { return m_global; }
    int globalListsReloaded() const { return m_masters.globalListsReloaded(); }

    // A master's edit goes by formEditReference alone (MasterRecords::save): an add form whose record an earlier Save
    // stored goes on as its edit.
    bool editSavedRecord(int, const QString &savedId) override
    {
        this->formEditReference.set(savedId);
        return true;
    }

protected:
    explicit MasterListBase(const AppDeps &deps, QObject *parent = nullptr)
        : TabbedModuleController<Record1, Record2>(deps, parent)
        , m_global(deps.global)
        , m_masters(this, m_global)
    {
        this->totalTabs = tabCount;
    }

    // The first request body of a tab (`tab` 0 or 1), before any page: the model, its sort and the form's title.
    void setUpTab(int tab, const QString &model, const char *sortField, const QString &message,
                  list_query::SortOrder order = list_query::SortOrder::Ascending)
    {
        *this->tab(tab).fetchBody =
            list_query::initialRequest(model, list_query::sortBy(sortField, order), pageSize, message);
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

    // The row of the record at `index` of `list`, built by `toRow`, after the reload rule of the master lists has run
    // (MasterRecords); empty values for an index outside the list.
    template <class Record, class ToRow>
    RecordRowValues row(const toolkit::RxList<Record> &list, int index, ToRow toRow)
    {
        m_masters.rowBuilt();
        return index >= 0 && index < list.size() ? toRow(list.at(index)) : RecordRowValues{};
    }

    // Opens the add or edit form of a tab after the right's check; `pictureSlot` "" for a form without a picture.
    void openForm(int tab, FormMode mode, const QString &editReference, const QString &pictureSlot)
    {
        QString picture;
        if (mode == FormMode::Edit) {
            if (tab == 0)
                picture = pictureOf(tab_data::findById(this->tab1Data, editReference));
            else if constexpr (tabCount == 2)
                picture = pictureOf(tab_data::findById(this->tab2Data, editReference));
        }
        if (m_masters.openForm(mode, editReference, pictureSlot, picture))
            emit this->formRequested(tab, mode);
    }

    // The record the open form edits, if it is in the tab's list.
    std::optional<Record1> editedTab1() const { return tab_data::findById(this->tab1Data, this->formEditReference()); }
    std::optional<Record2> editedTab2() const requires(tabCount == 2)
    {
        return tab_data::findById(this->tab2Data, this->formEditReference());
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

// Two tabs of one record kind each, both with forms: the screen supplies its tabs' set-up (onInit, setUpTab), their
// requests (fetchDataTab1/2 through fetchPage), rows, form values and saves.
template <class Record1, class Record2>
class MasterController : public MasterListBase<Record1, Record2> {
public:
    // The rows of the two tabs, as they are built (the reload rule of the master lists runs here).
    RecordRowValues tab1Row(int index)
    {
        return this->row(this->tab1Data, index, [this](const Record1 &record) { return rowOfTab1(record); });
    }
    RecordRowValues tab2Row(int index)
    {
        return this->row(this->tab2Data, index, [this](const Record2 &record) { return rowOfTab2(record); });
    }

protected:
    using MasterListBase<Record1, Record2>::MasterListBase;

    virtual RecordRowValues rowOfTab1(const Record1 &record) const = 0;
    virtual RecordRowValues rowOfTab2(const Record2 &record) const = 0;
};

// One tab of one record kind: the screen names what it lists (`Listing`) and how a record shows (rowOfTab1); the
// base sets the tab up, loads the first page when the screen is ready and each next page while more come, searching
// the listing's fields among the live records. A screen with filters of its own overrides fetchDataTab1 (with
// fetchPage); one with a form overrides myFormTab1 (with openForm) and gives its save.
template <class Record>
class MasterListController : public MasterListBase<Record> {
public:
    struct Listing {
        // The tab's label ("Warranty Terms").
        QString title;
        // "useModel" and "useSort".
        QString model;
        const char *sortField = "";
        // The fields the search box matches, each case-insensitively; none: the list has no search. Only fields
        // stored on the record itself can match (a brand's name is not a field of its models).
        QStringList searchFields = {};
        // Ascending by default; Descending lists the newest first by a date field.
        list_query::SortOrder sortOrder = list_query::SortOrder::Ascending;
        // One record's name ("Warranty Term"): the form's title ("New Warranty Term") and the subject of the
        // server's answers ("Warranty Term Added Successfully"), sent as "useMessage"; the title when empty.
        QString singular = {};
    };

    RecordRowValues tab1Row(int index)
    {
        return this->row(this->tab1Data, index, [this](const Record &record) { return rowOfTab1(record); });
    }

    void fetchDataTab1(const QString &) override
    {
        list_query::Where where;
        where.search(m_listing.searchFields, this->tab1SearchText).live();
        this->fetchPage(0, where);
    }

    const Listing &listing() const { return m_listing; }

protected:
    MasterListController(const AppDeps &deps, Listing listing, QObject *parent = nullptr)
        : MasterListBase<Record>(deps, parent)
        , m_listing(std::move(listing))
    {}

    void onInit() override
    {
        this->tab1Title.set(m_listing.title);
        this->setUpTab(0, m_listing.model, m_listing.sortField,
                       m_listing.singular.isEmpty() ? m_listing.title : m_listing.singular, m_listing.sortOrder);
    }
    void onReady() override { fetchDataTab1(QStringLiteral("init")); }

    virtual RecordRowValues rowOfTab1(const Record &record) const = 0;

private:
    Listing m_listing;
};

// One tab of one record kind that only reads: a MasterListController whose rows have no "Edit Data" and open no form
// when tapped, and which opens no form. Its view says so with ModuleScreen::Options::readOnly (no add button). As it
// saves nothing, its rows leave the master lists of the other screens as they are.
template <class Record>
class ReadOnlyListController : public MasterListController<Record> {
public:
    RecordRowValues tab1Row(int index)
    {
        return index >= 0 && index < this->tab1Data.size()
                   ? record_rows::readOnly(this->rowOfTab1(this->tab1Data.at(index)))
                   : RecordRowValues{};
    }

    // Nothing to add or edit.
    void myFormTab1(FormMode, const QString &) final {}

protected:
    using MasterListController<Record>::MasterListController;
};
