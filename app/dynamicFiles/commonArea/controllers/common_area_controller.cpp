/*
 * Carries a module's form onto the shared form page. arguments() packs the title, mode, field
 * builder and save and delete actions into route arguments, and onInit() unpacks them from the
 * route in front while the page is built. Either kind of delete is held as a TrackedAction, so
 * runDelete() can keep isDeleting set until that delete reports its end. Saves and deletes are
 * refused while GlobalController::isProcessing is set. The route id taken in onInit() is what lets
 * closePage() pop only this page.
 */
#include "dynamicFiles/commonArea/controllers/common_area_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/kit/app_context.h"

namespace {

// The keys both arguments() overloads share. onInit() reads them back by these exact names, so
// renaming a key here means renaming it there too.
QVariantMap baseArguments(const QString &formTitle, const QString &formMode,
                          CommonAreaController::FieldsBuilder formFields,
                          CommonAreaController::FormAction saveButtonTrigger, bool showDelete)
{
    return {
        {QStringLiteral("formTitle"), formTitle},
        {QStringLiteral("formMode"), formMode},
        {QStringLiteral("formFields"), QVariant::fromValue(std::move(formFields))},
        {QStringLiteral("saveButtonTrigger"), QVariant::fromValue(std::move(saveButtonTrigger))},
        {QStringLiteral("showDelete"), showDelete},
    };
}

} // namespace

CommonAreaController::CommonAreaController(const AppDeps &deps, QObject *parent)
    : toolkit::Controller(parent)
    , m_global(deps.global)
    , m_context(deps.context)
{
    setObjectName(QStringLiteral("CommonAreaController"));
}

QVariantMap CommonAreaController::arguments(const QString &formTitle, const QString &formMode, FieldsBuilder formFields,
                                            FormAction saveButtonTrigger, FormAction deleteButtonTrigger,
                                            bool showDelete)
{
    QVariantMap map =
        baseArguments(formTitle, formMode, std::move(formFields), std::move(saveButtonTrigger), showDelete);
    // Stored under its own metatype, which onInit() checks to tell a FormAction delete from a
    // TrackedAction.
    map.insert(QStringLiteral("deleteButtonTrigger"), QVariant::fromValue(std::move(deleteButtonTrigger)));
    return map;
}

QVariantMap CommonAreaController::arguments(const QString &formTitle, const QString &formMode, FieldsBuilder formFields,
                                            FormAction saveButtonTrigger, TrackedAction deleteButtonTrigger,
                                            bool showDelete)
{
    QVariantMap map =
        baseArguments(formTitle, formMode, std::move(formFields), std::move(saveButtonTrigger), showDelete);
    map.insert(QStringLiteral("deleteButtonTrigger"), QVariant::fromValue(std::move(deleteButtonTrigger)));
    return map;
}

void CommonAreaController::onInit()
{
    AppContext *context = m_context;
    // Without a route stack the arguments stay empty, so the page takes the close path below, and
    // closePage() then has nothing to pop.
    m_routes = context ? context->routes.data() : nullptr;
    if (m_routes) {
        // While the page is being built its route is the one in front.
        m_route = m_routes->currentRoute();
        routeArguments = m_routes->currentArguments();
    }
    if (!hasArguments()) {
        closePage();
        return;
    }
    if (m_global)
        m_global->renewSharedFormKey();

    formTitle = routeArguments.value(QStringLiteral("formTitle")).toString();
    formMode = routeArguments.value(QStringLiteral("formMode")).toString();
    // value<T>() gives an empty function when the key is missing or holds another type;
    // commonButtonClick() checks for that before calling.
    formFields = routeArguments.value(QStringLiteral("formFields")).value<FieldsBuilder>();
    saveButtonTrigger = routeArguments.value(QStringLiteral("saveButtonTrigger")).value<FormAction>();
    readOnly = routeArguments.value(QStringLiteral("readOnly")).toBool();
    const QVariant remove = routeArguments.value(QStringLiteral("deleteButtonTrigger"));
    // Any other kind of delete argument, or none at all, leaves triggerConfirmBox empty, and
    // runDelete() then does nothing.
    if (remove.metaType() == QMetaType::fromType<TrackedAction>()) {
        triggerConfirmBox = remove.value<TrackedAction>();
    } else if (remove.metaType() == QMetaType::fromType<FormAction>()) {
        // The shared delete helper sets the busy flag while its request runs: the delete has ended when the flag
        // is clear again after the action returned.
        triggerConfirmBox = [this, action = remove.value<FormAction>()](std::function<void()> done) {
            if (action)
                action();
            if (!m_global || !m_global->isProcessing.value()) {
                done();
                return;
            }
            // A new run drops the watch of an earlier one, so only the latest done is waited for.
            QObject::disconnect(m_busyWatch);
            // Worked case: the action sets isProcessing to true and returns. Each change of the
            // flag runs this check, and done runs only once the flag reads false. The watch then
            // disconnects itself, so done runs once.
            m_busyWatch = m_global->isProcessing.subscribe(this, [this, done] {
                if (m_global && m_global->isProcessing.value())
                    return;
                QObject::disconnect(m_busyWatch);
                done();
            });
        };
    }
    // showDelete is true when the argument is absent.
    showDelete = routeArguments.value(QStringLiteral("showDelete"), true).toBool();
    // For example, formTitle "Brand" in mode "EDIT" gives "Edit Brand"; any other mode gives "New
    // Brand".
    pageTitle.set((formMode == u"EDIT" ? QStringLiteral("Edit ") : QStringLiteral("New ")) + formTitle);
}

void CommonAreaController::onReady()
{
    if (!m_global)
        return;
    // This runs after onInit(), so a flag left set by an earlier page cannot keep this page's Save
    // busy.
    m_global->isProcessing.set(false);
    m_global->buttonState.set(ButtonState::Idle);
}

void CommonAreaController::commonButtonClick()
{
    // A save or delete runs: the press is refused, as on the button.
    if (m_global && m_global->isProcessing.value())
        return;
    emit saveStarting();
    // What the screen's save sends right away is this page's write.
    const WriteAction::Scope scope(m_writeAction);
    if (saveButtonTrigger)
        saveButtonTrigger();
}

WriteKeys::State CommonAreaController::saveState() const
{
    ApiEnvironment *environment = m_global ? m_global->apiEnvironment() : nullptr;
    // Returns None when no API environment can be reached, for example once the global controller
    // is gone.
    return environment ? environment->writeKeys().state(m_writeAction.id()) : WriteKeys::State::None;
}

void CommonAreaController::turnToEdit()
{
    formMode = QStringLiteral("EDIT");
    pageTitle.set(QStringLiteral("Edit ") + formTitle);
}

void CommonAreaController::runDelete()
{
    // Both guards return before isDeleting is set, so a refused press leaves no busy state behind.
    if (isDeleting.value() || !triggerConfirmBox)
        return;
    if (m_global && m_global->isProcessing.value())
        return;
    isDeleting.set(true);
    // Each run has its own number, so a late `done` of an earlier run cannot end a later one.
    const quint64 run = ++m_deleteRun;
    // A done that arrives after this controller has been disposed finds the pointer null and does
    // nothing.
    QPointer<CommonAreaController> self(this);
    triggerConfirmBox([self, run] {
        if (self && self->m_deleteRun == run)
            self->deleteEnded();
    });
}

void CommonAreaController::deleteEnded()
{
    // Raising the counter here makes any further done of the same run do nothing.
    ++m_deleteRun;
    isDeleting.set(false);
}

void CommonAreaController::closePage()
{
    // A route id of 0 means onInit() took none, so nothing is popped.
    if (m_routes && m_route != 0 && m_routes->currentRoute() == m_route)
        m_routes->back();
}
