/*
 * Runs the shared steps of the pre-sign-in flows. EntryStepController either sends a request, asks
 * the phone verification service for a code and opens the code page, or posts to a final endpoint
 * and returns to sign-in. CodeCheckController confirms the typed code and opens the next route
 * with the proof. Each asynchronous answer carries a Ticket made of a gate number and the route
 * current when the request went out. An answer whose ticket is no longer current goes to dropped()
 * and leaves the page alone. Each answer path ends in one of failed, dropped or succeeded, and
 * each of these reports to the guard.
 */
#include "lockedFiles/entry/entry_step.h"

#include <QJsonValue>

#include "dynamicFiles/shared_state.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/kit/app_context.h"
#include "routes/route_names.h"
#include "toolkit/phone_verification.h"

EntryStepController::EntryStepController(const AppDeps &deps, const QString &name, QObject *parent)
    : toolkit::Controller(parent)
    , m_context(deps.context)
    , m_api(deps.api)
    , m_guard(deps.global)
{
    setObjectName(name);
}

toolkit::RouteStack *EntryStepController::routes() const
{
    return m_context ? m_context->routes.data() : nullptr;
}

nlohmann::ordered_json EntryStepController::argumentsJson(const QVariantMap &arguments)
{
    // Every value is stored as its toString text, so the number 5 goes out as "5". QVariantMap
    // iterates in key order, and ordered_json keeps that order.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it)
        json[it.key().toStdString()] = it.value().toString().toStdString();
    return json;
}

void EntryStepController::addArguments(nlohmann::ordered_json &body, const QVariantMap &arguments)
{
    const nlohmann::ordered_json pageArguments = argumentsJson(arguments);
    // A page argument overwrites a body key of the same name.
    for (const auto &[key, value] : pageArguments.items())
        body[key] = value;
}

void EntryStepController::openSignIn()
{
    if (toolkit::RouteStack *stack = routes())
        stack->clearAndPush(AppRouteNames::login());
}

void EntryStepController::onInit()
{
    // Whatever the page before left in the shared button (its "loading" while it opened this one), this page
    // starts usable.
    common_utils::prepareButtonState(m_context, QStringLiteral("idle"));
    toolkit::RouteStack *stack = routes();
    if (!stack)
        return;
    // The arguments and route are read at init, while this page is on top. m_route is compared
    // later with the current route to spot stale answers.
    args = stack->currentArguments();
    m_route = stack->currentRoute();
    // A page that needs arguments but was opened without any goes back from its own route at once.
    if (requiresArguments() && args.isEmpty())
        stack->backFrom(m_route);
}

void EntryStepController::onClose()
{
    m_gate.dropAll();
    // The button is reset on close, so the next page does not start with this page's loading
    // state.
    common_utils::prepareButtonState(m_context, QStringLiteral("idle"));
}

bool EntryStepController::begin()
{
    // When the guard refuses, nothing is sent and the button state is left as it is.
    if (!m_guard.begin())
        return false;
    common_utils::prepareButtonState(m_context, QStringLiteral("loading"));
    return true;
}

EntryStepController::Ticket EntryStepController::ticket()
{
    return {m_gate.next(), m_route};
}

bool EntryStepController::isCurrent(const Ticket &ticket) const
{
    const toolkit::RouteStack *stack = routes();
    // Both conditions must hold: the gate still counts the number, and the user is still on the
    // route that made the ticket. With no route stack, every ticket counts as stale.
    return m_gate.isCurrent(ticket.reply) && stack && stack->currentRoute() == ticket.route;
}

void EntryStepController::failed(const QString &toast)
{
    if (!toast.isEmpty())
        showToast(toast, true);
    m_guard.failed();
}

void EntryStepController::dropped()
{
    // A stale answer goes through the guard's success path, so it raises no error toast.
    m_guard.succeeded();
}

void EntryStepController::succeeded()
{
    m_guard.succeeded();
}

void EntryStepController::openPage(const QString &route, const QVariantMap &arguments)
{
    if (toolkit::RouteStack *stack = routes())
        stack->push(route, arguments);
}

toolkit::PhoneVerification *EntryStepController::verification() const
{
    return m_context ? m_context->phoneVerification.data() : nullptr;
}

void EntryStepController::showToast(const QString &message, bool error) const
{
    // Empty text, no context or no toast callback means nothing is shown.
    if (message.isEmpty() || !m_context || !m_context->showToast)
        return;
    m_context->showToast(message, error ? toolkit::MessageKind::Error : toolkit::MessageKind::Success);
}

void EntryStepController::requestCode(const QString &path, const nlohmann::ordered_json &body,
                                      const QString &e164Number, const QString &codeRoute, const QVariantMap &handOn,
                                      std::function<bool(const ApiReply &)> accepted)
{
    // A second ticket is taken before the code request, so an answer to the server call and an
    // answer to the code request are each checked against the state at their own send time.
    const Ticket sent = ticket();
    BasicApiProvider(m_api).jsonApi(
        path, HttpMethod::Post, body, /*withToken=*/false, this,
        [this, sent, e164Number, codeRoute, handOn, accepted](const ApiReply &reply) {
            if (!isCurrent(sent)) {
                dropped();
                return;
            }
            // The caller's predicate can reject a reply the server delivered; with no predicate,
            // every reply is accepted. A rejection fails with no toast.
            if (accepted && !accepted(reply)) {
                failed();
                return;
            }
            toolkit::PhoneVerification *service = verification();
            if (!service) {
                failed(QString::fromUtf16(toolkit::HttpPhoneVerification::notAvailable));
                return;
            }
            const Ticket asked = ticket();
            service->sendCode(e164Number, this, [this, asked, codeRoute, handOn](toolkit::VerificationOutcome outcome) {
                if (!isCurrent(asked)) {
                    dropped();
                    return;
                }
                if (!outcome.ok()) {
                    failed(outcome.error);
                    return;
                }
                QVariantMap arguments = handOn;
                // The verification id is added to the caller's hand-on arguments for the code page
                // to confirm against. succeeded() runs before the page is opened.
                arguments.insert(QString::fromUtf16(verificationIdKey), outcome.value);
                succeeded();
                openPage(codeRoute, arguments);
            });
        },
        [this, sent](const ApiFailure &) { answerFailed(sent); });
}

void EntryStepController::answerFailed(const Ticket &sent)
{
    if (isCurrent(sent))
        failed();
    else
        dropped();
}

void EntryStepController::finishAt(const QString &path, const nlohmann::ordered_json &body)
{
    const Ticket sent = ticket();
    BasicApiProvider(m_api).jsonApi(
        path, HttpMethod::Post, body, /*withToken=*/false, this,
        [this, sent](const ApiReply &reply) {
            if (!isCurrent(sent)) {
                dropped();
                return;
            }
            succeeded();
            // After the guard is told, the shared button is set to "success", the server's message
            // is shown as a success toast, and sign-in opens.
            common_utils::prepareButtonState(m_context, QStringLiteral("success"));
            showToast(reply.message(), false);
            openSignIn();
        },
        [this, sent](const ApiFailure &) { answerFailed(sent); });
}

CodeCheckController::CodeCheckController(const AppDeps &deps, const QString &name, QString nextRoute, QObject *parent)
    : EntryStepController(deps, name, parent)
    , m_nextRoute(std::move(nextRoute))
{}

QVariantMap CodeCheckController::nextArguments(const QVariantMap &arguments, const QString &proof)
{
    // The verification id is replaced by the proof from confirmCode; all other arguments pass on
    // unchanged.
    QVariantMap next = arguments;
    next.remove(QString::fromUtf16(verificationIdKey));
    next.insert(QString::fromUtf16(verificationProofKey), proof);
    return next;
}

void CodeCheckController::saveFormData()
{
    const QString code = otpCode();
    // Only a code of exactly codeLength ASCII digits is sent. Example: "12a456" returns at 'a'
    // before begin(), so neither the guard nor the button state changes.
    if (code.size() != codeLength)
        return;
    for (const QChar c : code) {
        if (c < u'0' || c > u'9')
            return;
    }
    if (!begin())
        return;
    toolkit::PhoneVerification *service = verification();
    if (!service) {
        failed(QString::fromUtf16(toolkit::HttpPhoneVerification::notAvailable));
        return;
    }
    const Ticket asked = ticket();
    // The id comes from the arguments the page was opened with; if it is missing, it becomes an
    // empty text.
    service->confirmCode(args.value(QString::fromUtf16(verificationIdKey)).toString(), code, this,
                         [this, asked](toolkit::VerificationOutcome confirmed) {
                             if (!isCurrent(asked)) {
                                 dropped();
                                 return;
                             }
                             if (!confirmed.ok()) {
                                 failed(confirmed.error);
                                 return;
                             }
                             succeeded();
                             // args is read when the answer arrives; it is the map stored at init.
                             openPage(m_nextRoute, nextArguments(args, confirmed.value));
                         });
}
