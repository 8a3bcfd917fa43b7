#pragma once

#include "dataModels/core/record_codec.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/requests/reply_gate.h"
#include "lockedFiles/values/module_kinds.h"
#include "toolkit/controller.h"
#include "toolkit/rx.h"

#include <QByteArrayView>
#include <QList>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <variant>

struct AppContext;
struct AppDeps;

namespace common_utils {
struct MediaSource;
}

namespace api_utils {

// The parser of a tab's documents: the JSON text of an array → records (a list parser of the records, such as
// sale_invoice::saleInvoiceFromJson). Throws on a text that does not match.
template <class Record>
using ListParser = std::function<QList<Record>(QByteArrayView json)>;

// The compact JSON text of the value at a JSON pointer ("/data/docs") of a reply body, numbers written as the
// server wrote them. Throws records::ParseError when the body is not JSON or has no such value.
QByteArray jsonTextAt(QByteArrayView body, std::string_view pointer);

} // namespace api_utils

// A module screen's controller as the shared machinery sees it: the list areas and tab bar, the paging helpers
// (common_utils::resetThenFetchNewData and friends), the form page and the dashboard's refresh reach a module only
// through these members.
//
// Tabs are numbered 1 to 3 in member names; the helpers take a zero-based index. The members that do not depend on
// the kind of record (titles, paging flags, request bodies, search texts) live here; the typed record lists and their
// parsers live in TabbedModuleController<Record1, Record2, Record3>, reached from here through clearTabData() and
// parseTabPage(). A controller holds no row widget nor anything that makes one: it gives each row's values (a
// RecordRowValues, a card's values), and the list area of the view builds the row widget from them
// (ListArea::RowBuilder).
//
// The screen-frame and form keys (myScaffoldKey, builderFormKey) and the cart members belong to the screens and the
// cart page that use them, and are declared there.
//
// Lives on the UI thread. A reset asked for while its tab is loading is remembered, the last one winning, and run
// as soon as that load ends, so a search typed or a save finished during a load is never lost.
class ModuleController : public toolkit::Controller {
    Q_OBJECT
public:
    static constexpr int maxTabs = 3;

    explicit ModuleController(QObject *parent = nullptr);
    // Requests go to deps.api, and context() is deps.context.
    explicit ModuleController(const AppDeps &deps, QObject *parent = nullptr);
    ~ModuleController() override;

    // Tab 1.
    toolkit::Rx<QString> tab1Title;
    toolkit::Rx<int> tab1UsePage{1};
    toolkit::Rx<bool> tab1MoreData{true};
    toolkit::Rx<bool> isLoadingTab1{false};
    nlohmann::ordered_json fetchTab1 = nlohmann::ordered_json::object();
    QString tab1SearchText;
    // Tab 2.
    toolkit::Rx<QString> tab2Title;
    toolkit::Rx<int> tab2UsePage{1};
    toolkit::Rx<bool> tab2MoreData{true};
    toolkit::Rx<bool> isLoadingTab2{false};
    nlohmann::ordered_json fetchTab2 = nlohmann::ordered_json::object();
    QString tab2SearchText;
    // Tab 3.
    toolkit::Rx<QString> tab3Title;
    toolkit::Rx<int> tab3UsePage{1};
    toolkit::Rx<bool> tab3MoreData{true};
    toolkit::Rx<bool> isLoadingTab3{false};
    nlohmann::ordered_json fetchTab3 = nlohmann::ordered_json::object();
    QString tab3SearchText;

    // The screen.
    int totalTabs = 1;
    toolkit::Rx<int> selectedTab{0};
    // The record the open form edits; "0" for a new one.
    toolkit::Rx<QString> formEditReference{QStringLiteral("0")};
    toolkit::Rx<bool> isFileUploading{false};
    toolkit::Rx<bool> isFileSelected{false};
    QString firstImageName;
    QString secondImageName;

    // Builds the tab's request body from its filters and loads one page (through api_utils::fetchBodyData); does
    // nothing while no more pages exist. The defaults do nothing: a module overrides the tabs it pages.
    virtual void fetchDataTab1(const QString &reason);
    virtual void fetchDataTab2(const QString &reason);
    virtual void fetchDataTab3(const QString &reason);
    // Opens the add ("NEW") or edit ("EDIT") form of the tab. The defaults do nothing.
    virtual void myFormTab1(FormMode formMode, const QString &editReference = {});
    virtual void myFormTab2(FormMode formMode, const QString &editReference = {});
    virtual void myFormTab3(FormMode formMode, const QString &editReference = {});
    // Save the open form: the shared form page calls saveFormData1 for tab 0, else saveFormData2; pages with a form
    // of their own call saveFormData. The defaults do nothing.
    virtual void saveFormData1();
    virtual void saveFormData2();
    virtual void saveFormData();

    // The members of the tab at a zero-based index (0 to 2), for the shared helpers.
    struct TabMembers {
        toolkit::Rx<QString> *title;
        toolkit::Rx<int> *usePage;
        toolkit::Rx<bool> *moreData;
        toolkit::Rx<bool> *isLoading;
        nlohmann::ordered_json *fetchBody;
        QString *searchText;
    };
    // Throws std::out_of_range for an index outside 0 to 2.
    TabMembers tab(int index);
    static bool isTabIndex(int index) { return index >= 0 && index < maxTabs; }

    void fetchDataTab(int index, const QString &reason);
    void myFormTab(int index, FormMode formMode, const QString &editReference = {});

    // Typed record lists, reached by index. Without records (a controller that only uses the other members) the
    // tab holds none: clearing does nothing and parsing a page fails.
    virtual void clearTabData(int index);
    virtual qsizetype tabDataSize(int index) const;
    // The change signals of the tab's record list, for views that follow it row by row; null for a tab without one.
    virtual const toolkit::RxListNotifier *tabDataNotifier(int index) const;
    // Parses the documents of a page reply and returns the step that appends them to the tab's list; nothing is
    // changed before that step runs. Throws (records::ParseError or std::exception) when the page cannot be read.
    virtual std::function<void()> parseTabPage(int index, const ApiReply &reply);

    // How the tab's latest load ended when it failed (no reply, a refusal, a reply that is not the expected page):
    // the list area says so and offers a retry, so a failure never reads as an empty list. None again as soon as
    // the tab loads anew.
    enum class LoadFailure { None, FirstPage, NextPage };
    const toolkit::Rx<LoadFailure> &tabLoadFailure(int index) const;
    // Told by whatever loads the tab (the paging helpers, a module loading by itself) that its current load failed,
    // after the REST client has reported it. A first page that failed leaves the tab empty, as its reset left it:
    // rows of the filter before are never shown, nor exported, under the new one; the list area says the load
    // failed and offers "Retry". A later page keeps the rows and is asked for again only by a retry.
    void tabLoadFailed(int index);
    // The list area's "Retry": a failed first page starts the tab over, a failed later page is asked for again.
    void retryTab(int index);

    // Paging bookkeeping of the helpers. Each tab keeps a LatestReplyGate: the pages of one generation share its
    // newest ticket, and a reset makes them all stale, so a reply to a request of an earlier generation is dropped.
    quint64 tabGeneration(int index) const;
    void advanceTabGeneration(int index);
    // A reset to run when the tab's current load ends (the last one asked for wins).
    void rememberReset(int index, const QString &reason);
    std::optional<QString> pendingReset(int index) const;
    void forgetPendingReset(int index);

    // The open add form of tab `tab` goes on as the edit of the record `savedId`, which an earlier Save of it stored
    // (its answer was lost and the clerk changed the form since): a screen that saves an edit by formEditReference
    // alone sets it and returns true, so the form's next Save changes that record. The default keeps the form a new
    // one and returns false.
    virtual bool editSavedRecord(int tab, const QString &savedId);
    // A save of the screen ended without a readable answer, so what the tab lists may no longer be what the server
    // holds: the tab starts over ("Server"). A screen with figures that follow its records refreshes them too.
    virtual void reloadAfterUnknownSave(int tab);

    // The REST environment of this controller's requests; null (they fail as not configured) unless handed in.
    void setApiEnvironment(ApiEnvironment *environment);
    ApiEnvironment *apiEnvironment() const;
    // The running application's context the controller was built with; null without one (tests).
    AppContext *appContext() const { return m_context; }
    // Where the controller's stored files are shown from: the token of its context and its REST environment.
    common_utils::MediaSource mediaSource() const;

signals:
    // The add or edit form of a tab is to be shown. The controller has checked the right and set formEditReference
    // and the picture slot; the screen's view builds the form from the controller's values and opens the form page.
    void formRequested(int tab, FormMode mode);
    // The open form has done its work (saved): the view closes the form page it opened for it.
    void formFinished();
    // The open add form now edits the record an earlier Save of it stored (editSavedRecord): the form page says so.
    void formTurnedToEdit();

private:
    void runPendingReset(int index);

    std::array<LatestReplyGate, maxTabs> m_tabReplies{};
    std::array<std::optional<QString>, maxTabs> m_pendingReset;
    std::array<toolkit::Rx<LoadFailure>, maxTabs> m_loadFailures;
    QPointer<ApiEnvironment> m_environment;
    AppContext *m_context = nullptr;
};

namespace tab_data {

// The record of a tab's `list` whose "_id" is `id`.
template <class Record>
std::optional<Record> findById(const toolkit::RxList<Record> &list, const QString &id)
{
    for (const Record &record : list.items()) {
        if (record.id == id)
            return record;
    }
    return std::nullopt;
}

} // namespace tab_data

// A module controller with typed record lists: tab1Data holds Record1 and is parsed by tab1DataModel, and so on.
// A tab that has no records uses std::monostate. When a tab's data model is left empty, a record type's pages are
// read straight from the reply ("data" → "docs") without copying the documents out first.
template <class Record1, class Record2 = std::monostate, class Record3 = std::monostate>
class TabbedModuleController : public ModuleController {
public:
    using ModuleController::ModuleController;

    toolkit::RxList<Record1> tab1Data;
    api_utils::ListParser<Record1> tab1DataModel;
    toolkit::RxList<Record2> tab2Data;
    api_utils::ListParser<Record2> tab2DataModel;
    toolkit::RxList<Record3> tab3Data;
    api_utils::ListParser<Record3> tab3DataModel;

    void clearTabData(int index) override
    {
        switch (index) {
        case 0:
            tab1Data.clear();
            break;
        case 1:
            tab2Data.clear();
            break;
        case 2:
            tab3Data.clear();
            break;
        default:
            break;
        }
    }

    qsizetype tabDataSize(int index) const override
    {
        switch (index) {
        case 0:
            return tab1Data.size();
        case 1:
            return tab2Data.size();
        case 2:
            return tab3Data.size();
        default:
            return 0;
        }
    }

    const toolkit::RxListNotifier *tabDataNotifier(int index) const override
    {
        switch (index) {
        case 0:
            return tab1Data.notifier();
        case 1:
            return tab2Data.notifier();
        case 2:
            return tab3Data.notifier();
        default:
            return nullptr;
        }
    }

    std::function<void()> parseTabPage(int index, const ApiReply &reply) override
    {
        switch (index) {
        case 0:
            return stage(tab1Data, tab1DataModel, reply);
        case 1:
            return stage(tab2Data, tab2DataModel, reply);
        case 2:
            return stage(tab3Data, tab3DataModel, reply);
        default:
            throw std::out_of_range("tab index");
        }
    }

private:
    template <class Record>
    std::function<void()> stage(toolkit::RxList<Record> &list, const api_utils::ListParser<Record> &parser,
                                const ApiReply &reply)
    {
        QList<Record> page;
        if (parser) {
            const QByteArray docs = api_utils::jsonTextAt(reply.body(), "/data/docs");
            page = parser(docs);
        } else if constexpr (records::Record<Record>) {
            page = records::parseListAt<Record>(reply.body(), "/data/docs");
        } else {
            throw std::logic_error("this tab has no record parser");
        }
        return [&list, page = std::move(page)]() mutable { list.append(std::move(page)); };
    }
};
