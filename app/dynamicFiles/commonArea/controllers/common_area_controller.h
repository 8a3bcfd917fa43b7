#pragma once

#include <functional>

#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/requests/write_keys.h"
#include "toolkit/controller.h"
#include "toolkit/navigation/route_stack.h"
#include "toolkit/rx.h"

class QWidget;
struct AppContext;
struct AppDeps;

// The controller of the shared form page ("/common-area"), on which every add and edit form is filled in. A module
// pushes the page with its arguments (see arguments()); each opening gets a fresh controller, disposed when the page
// closes. The page knows nothing of records: validation and sending are the module's actions.
//
// Opened without arguments the page closes itself at once. Opening renews GlobalController::sharedFormKey (the form
// of this page is the one the save helpers validate) and, once the page is on screen, clears a busy flag (and the
// shared save-button state) left over from an earlier page, so Save always starts usable.
//
// Delete runs at most once at a time: from the confirmation until the action has ended, further deletes are
// ignored (isDeleting). An action that closes the page closes only this page (closePage()), never the one below.
class CommonAreaController : public toolkit::Controller {
    Q_OBJECT
public:
    // Run by the Save button.
    using FormAction = std::function<void()>;
    // A delete that reports its end: it calls `done` once when it has finished, whatever the outcome.
    using TrackedAction = std::function<void(std::function<void()> done)>;
    // Builds the form's cells (OnePart, TwoPart, ThreePart holding the fields), in order; the page takes them. Each
    // field's objectName is the key of its value in the form's values.
    using FieldsBuilder = std::function<QList<QWidget *>()>;

    explicit CommonAreaController(const AppDeps &deps, QObject *parent = nullptr);

    // The route arguments of an opening. The delete may be a FormAction (its end is taken from
    // GlobalController::isProcessing going back to false, as the shared delete helper sets and clears it) or a
    // TrackedAction.
    static QVariantMap arguments(const QString &formTitle, const QString &formMode, FieldsBuilder formFields,
                                 FormAction saveButtonTrigger, FormAction deleteButtonTrigger, bool showDelete);
    static QVariantMap arguments(const QString &formTitle, const QString &formMode, FieldsBuilder formFields,
                                 FormAction saveButtonTrigger, TrackedAction deleteButtonTrigger, bool showDelete);

    QVariantMap routeArguments;
    QString formTitle;
    QString formMode = QStringLiteral("NEW");
    FieldsBuilder formFields;
    FormAction saveButtonTrigger;
    TrackedAction triggerConfirmBox;
    bool showDelete = true;
    // The page only shows values ("readOnly" argument): it offers Close instead of Save.
    bool readOnly = false;
    // "Edit " or "New " followed by the form title.
    toolkit::Rx<QString> pageTitle;
    // A delete runs.
    toolkit::Rx<bool> isDeleting{false};

    bool hasArguments() const { return !routeArguments.isEmpty(); }
    // "Delete Data" is offered: editing, and the caller allows it.
    bool offersDelete() const { return formMode == u"EDIT" && showDelete; }
    GlobalController *global() const { return m_global; }

    // Save: emits saveStarting (the page takes the keyboard focus away from the focused field, so it commits its
    // text), then runs saveButtonTrigger. Nothing while a save or delete runs (GlobalController::isProcessing).
    void commonButtonClick();
    // Runs the confirmed delete unless one runs already or the page is busy saving.
    void runDelete();
    // Closes this page when it is in front; a page pushed over it, or the page below, is never closed instead.
    void closePage();
    // What became of this page's saves: one on its way, or one ended without a readable answer (it may have been
    // saved). The page's saves are one write (WriteAction) until an answer comes, edited or not.
    WriteKeys::State saveState() const;
    const WriteAction &writeAction() const { return m_writeAction; }
    // The add form goes on as the edit of the record an earlier Save of it stored: "Edit " and the title.
    void turnToEdit();

signals:
    // A save passed its guards and runs next, synchronously after this signal.
    void saveStarting();

protected:
    void onInit() override;
    void onReady() override;

private:
    void deleteEnded();

    QPointer<GlobalController> m_global;
    AppContext *m_context = nullptr;
    QPointer<toolkit::RouteStack> m_routes;
    toolkit::RouteStack::RouteId m_route = 0;
    QMetaObject::Connection m_busyWatch;
    quint64 m_deleteRun = 0;
    // What this opening of the form writes: its Save pressed again is the same write until a readable answer.
    WriteAction m_writeAction;
};

Q_DECLARE_METATYPE(CommonAreaController::FormAction)
Q_DECLARE_METATYPE(CommonAreaController::TrackedAction)
Q_DECLARE_METATYPE(CommonAreaController::FieldsBuilder)
