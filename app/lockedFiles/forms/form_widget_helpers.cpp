/*
 * Form helpers that work on widgets. They validate a form page and start its save through the
 * ModuleController, convert between SearchableDropDown values and toolkit drop-down entries,
 * install the search callbacks, trim code fields and cover a loading field with a busy bar. They
 * also build type-ahead sources over the API and upload several picked pictures one after another.
 * Objects that may be destroyed during an asynchronous step are held by QPointer and checked
 * before use. The multi-upload keeps its remaining files in one shared run that each callback
 * passes on.
 */
#include "lockedFiles/forms/form_widget_helpers.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_tabs_handler.h"
#include "toolkit/file_picker.h"
#include "toolkit/image_encoding.h"
#include "toolkit/when_finished.h"
#include "toolkit/widgets/form_scope.h"

namespace {

// Takes the keyboard focus away from the focused field, so an editor that commits on focus loss has done so.
void dropFocus()
{
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
}

// Copies the fields in the same order as toDropDownEntry, so a round trip keeps the id, search
// value, main value and sub text.
SearchableDropDown fromDropDownEntry(const toolkit::DropDownEntry &entry)
{
    return {entry.id, entry.searchValue, entry.mainValue, entry.subText};
}

// An absent entry stays absent, so searchCompare sees the same empty side the drop-down gave it.
std::optional<SearchableDropDown> fromDropDownEntry(const std::optional<toolkit::DropDownEntry> &entry)
{
    if (!entry)
        return std::nullopt;
    return fromDropDownEntry(*entry);
}

} // namespace

namespace common_utils {

bool innerPageValidation(GlobalController *global, ModuleController *controller)
{
    if (!global || !controller)
        return false;
    dropFocus();
    // Validation comes after the focus is dropped, so the last edited field is checked with its
    // committed text.
    if (!toolkit::validateForm(toolkit::formForKey(global->sharedFormKey)))
        return false;
    // isProcessing is already true while saveFormData1 or saveFormData2 runs.
    global->isProcessing.set(true);
    // Tab 0 saves with saveFormData1, and any other tab index uses saveFormData2.
    if (controller->selectedTab.value() == 0)
        controller->saveFormData1();
    else
        controller->saveFormData2();
    return true;
}

bool outerPageValidation(QWidget *form, ModuleController *controller)
{
    if (!controller)
        return false;
    dropFocus();
    if (!toolkit::validateForm(form))
        return false;
    controller->saveFormData();
    return true;
}

QVariantMap sharedFormValues(const GlobalController *global)
{
    return global ? toolkit::formValues(toolkit::formForKey(global->sharedFormKey)) : QVariantMap();
}

toolkit::DropDownEntry toDropDownEntry(const SearchableDropDown &entry)
{
    return {entry.id, entry.searchValue, entry.mainValue, entry.subText};
}

QList<toolkit::DropDownEntry> toDropDownEntries(const QList<SearchableDropDown> &entries)
{
    QList<toolkit::DropDownEntry> converted;
    converted.reserve(entries.size());
    for (const SearchableDropDown &entry : entries)
        converted.append(toDropDownEntry(entry));
    return converted;
}

// For example, withAll with two values gives three entries: the all option first, then the values
// in the order singleValueOptions returns them.
QList<toolkit::DropDownEntry> valueEntries(const QList<SingleValue> &values, bool withAll)
{
    QList<SearchableDropDown> options;
    if (withAll)
        options << allOption();
    options << singleValueOptions(values);
    return toDropDownEntries(options);
}

void useEntryCallbacks(toolkit::SearchableDropDownField *field, const QList<SearchableDropDown> &entries)
{
    if (!field)
        return;
    // searchFilter and searchCompare work on SearchableDropDown values, so each toolkit entry is
    // converted back before the call.
    field->setFilter([](const toolkit::DropDownEntry &entry, const QString &query) {
        return searchFilter(fromDropDownEntry(entry), query);
    });
    field->setCompare(
        [](const std::optional<toolkit::DropDownEntry> &a, const std::optional<toolkit::DropDownEntry> &b) {
            return searchCompare(fromDropDownEntry(a), fromDropDownEntry(b));
        });
    field->setEntries(toDropDownEntries(entries));
}

void useBasicCallbacks(toolkit::SearchableDropDownField *field, const QStringList &values)
{
    if (!field)
        return;
    field->setFilter([](const toolkit::DropDownEntry &entry, const QString &query) {
        return searchFilterBasic(entry.mainValue, query);
    });
    field->setCompare(
        [](const std::optional<toolkit::DropDownEntry> &a, const std::optional<toolkit::DropDownEntry> &b) {
            // When either side is absent, the two compare equal only if both are absent.
            if (!a || !b)
                return !a && !b;
            return searchCompareBasic(a->mainValue, b->mainValue);
        });
    QList<toolkit::DropDownEntry> entries;
    entries.reserve(values.size());
    // Each text is both id and main value, and its lower-cased copy is the search value: "Goa"
    // becomes {"Goa", "goa", "Goa", no sub text}.
    for (const QString &value : values)
        entries.append({value, value.toLower(), value, {}});
    field->setEntries(std::move(entries));
}

namespace {

// The cover of a loading field: the page's background with a busy bar in the middle, kept over the field as it is
// laid out again.
class LoadingCover : public QWidget {
public:
    // The cover is a child of the field, so it is drawn over the field and deleted with it. It
    // follows the field's resizes through an event filter.
    explicit LoadingCover(QWidget *field)
        : QWidget(field)
    {
        setObjectName(QStringLiteral("loadingIndicator"));
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Window);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        auto *busy = new QProgressBar(this);
        // A range of 0 to 0 makes the bar show a running busy animation instead of a percentage.
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setFixedSize(120, 6);
        row->addWidget(busy, 0, Qt::AlignCenter);
        field->installEventFilter(this);
        setGeometry(field->rect());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only resizes of the field itself are followed. Returning false lets every event still
        // reach the field.
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
};

} // namespace

void showLoadingInPlace(QWidget *field, bool loading)
{
    if (!field)
        return;
    // The cover is found by its object name among direct children, so repeated calls reuse one
    // cover instead of stacking new ones.
    auto *cover = field->findChild<QWidget *>(QStringLiteral("loadingIndicator"), Qt::FindDirectChildrenOnly);
    if (!loading) {
        if (cover)
            cover->hide();
        return;
    }
    if (!cover)
        cover = new LoadingCover(field);
    // Geometry and stacking are set again on each show, since other children may have been raised
    // above the cover in the meantime.
    cover->setGeometry(field->rect());
    cover->raise();
    cover->show();
}

void trimWhenLeft(toolkit::FormField *field)
{
    QLineEdit *edit = field ? field->lineEdit() : nullptr;
    if (!edit)
        return;
    // On the editor alone: it is left (and says so) also while the form around it is being taken down.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
        const QString text = edit->text();
        // Text is set only when trimming changes it, so an untouched field gets no extra change.
        if (text.trimmed() != text)
            edit->setText(text.trimmed());
    });
}

QString trimmedEntry(toolkit::FormField *field)
{
    if (!field)
        return {};
    const QString text = field->text();
    const QString trimmed = text.trimmed();
    // The text is written back only when it changed, and the trimmed text is returned either way.
    // A null field gives an empty string.
    if (trimmed != text)
        field->setText(trimmed);
    return trimmed;
}

} // namespace common_utils

namespace api_utils {

toolkit::TypeAheadField::Source typeAheadSource(ApiEnvironment *environment, const QString &textId,
                                                const QString &useModel,
                                                std::function<nlohmann::ordered_json(const QString &typed)> where,
                                                QObject *receiver)
{
    QPointer<ApiEnvironment> guardedEnvironment(environment);
    QPointer<QObject> guardedReceiver(receiver);
    return [guardedEnvironment, textId, useModel, where = std::move(where),
            guardedReceiver](const QString &typed, toolkit::TypeAheadField::Reply reply) {
        ApiEnvironment *environment = guardedEnvironment.data();
        // When the environment or receiver is gone, or `where` is empty, the query returns without
        // ever calling reply.
        if (!guardedReceiver || !where || !environment)
            return;
        // The typed text is lower-cased before `where` builds the filter. A failed request answers
        // reply with an empty suggestion list.
        searchTypeaHead(environment, textId, useModel, where(typed.toLower()), guardedReceiver, reply,
                        [reply](const QString &) { reply({}); });
    };
}

} // namespace api_utils

namespace dynamic_utils {

namespace {

// One picked file after another; the run holds the files still to go.
struct MultiUploadRun {
    QPointer<GlobalController> global;
    ModuleController *controller;
    toolkit::RxList<QString> *proofMedia;
    QList<toolkit::PickedFile> files;
    std::function<void()> done;
};

// Takes the first remaining file, re-encodes it, checks its size and uploads it. On success it
// appends the stored name and recurses on the same run. Every other outcome calls done and stops,
// so done runs at most once per run.
void uploadNext(std::shared_ptr<MultiUploadRun> run)
{
    ModuleController *controller = run->controller;
    // An empty list is the normal end: after the last upload succeeds, uploadNext is called once
    // more and lands here.
    if (run->files.isEmpty() || !run->global) {
        if (run->done)
            run->done();
        return;
    }
    QByteArray original = run->files.takeFirst().bytes;
    // Re-encoding a large picture takes long enough to freeze the screen; it runs off the UI thread.
    toolkit::whenFinished(toolkit::reencodeJpegAsync(std::move(original)), controller,
                          [run](std::optional<toolkit::ImageResult> encoded) {
                              // A lost global, a failed encoding or a size that
                              // isFileSizeAcceptable refuses ends the run with done. The files
                              // left in the list are not tried.
                              if (!run->global || !encoded || !encoded->ok ||
                                  !common_utils::isFileSizeAcceptable(run->global, encoded->bytes.size())) {
                                  if (run->done)
                                      run->done();
                                  return;
                              }
                              api_utils::serverImageUpload(
                                  run->global, run->controller->apiEnvironment(),
                                  QString::fromUtf16(common_utils::documentsFolder), encoded->bytes, run->controller,
                                  [run](const QString &fileName) {
                                      // The name is appended before the next file starts, so
                                      // earlier names stay when a later upload fails.
                                      run->proofMedia->append(fileName);
                                      uploadNext(run);
                                  },
                                  [run](const QString &) {
                                      if (run->done)
                                          run->done();
                                  });
                          });
}

} // namespace

void uploadMultipleFile(GlobalController *global, ModuleController *controller, toolkit::RxList<QString> *proofMedia,
                        std::function<void()> done)
{
    toolkit::FilePicker *picker = global ? global->services().filePicker : nullptr;
    // A missing global, controller, list or picker calls done right away, without opening a
    // picker.
    if (!global || !controller || !proofMedia || !picker) {
        if (done)
            done();
        return;
    }
    toolkit::PickRequest request;
    request.title = QStringLiteral("Select Images");
    request.nameFilter = toolkit::FilePicker::imageNameFilter();
    request.multiple = true;
    QPointer<GlobalController> guardedGlobal(global);
    picker->pick(request, controller, [guardedGlobal, controller, proofMedia, done](QList<toolkit::PickedFile> files) {
        if (files.isEmpty()) {
            if (guardedGlobal)
                guardedGlobal->showToast(QStringLiteral("No Media Selected"), toolkit::MessageKind::Warning);
            if (done)
                done();
            return;
        }
        // The run is shared so each asynchronous callback keeps it alive and carries on with the
        // remaining files.
        uploadNext(std::make_shared<MultiUploadRun>(
            MultiUploadRun{guardedGlobal, controller, proofMedia, std::move(files), done}));
    });
}

} // namespace dynamic_utils
