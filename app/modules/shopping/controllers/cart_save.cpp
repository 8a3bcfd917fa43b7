#include "modules/shopping/controllers/cart_save.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_utils_forms.h"
#include "modules/shopping/controllers/shopping_controller.h"

#include <algorithm>

CartSave::CartSave(QObject *host, std::function<GlobalController *()> global,
                   std::function<ShoppingController *()> openPage, std::function<void()> listMayHaveChanged)
    : m_host(host)
    , m_global(std::move(global))
    , m_openPage(std::move(openPage))
    , m_listMayHaveChanged(std::move(listMayHaveChanged))
{}

bool CartSave::mayBeSaved(ApiEnvironment *environment) const
{
    return environment && environment->writeKeys().unanswered(m_action.id());
}

bool CartSave::begin()
{
    GlobalController *g = m_global ? m_global() : nullptr;
    if (m_running || !g)
        return false;
    common_utils::prepareButtonState(g, QStringLiteral("loading"));
    return true;
}

void CartSave::refuse(const QString &message, const QString &field) const
{
    GlobalController *g = m_global ? m_global() : nullptr;
    if (g && !message.isEmpty())
        g->showToast(message, toolkit::MessageKind::Error);
    common_utils::apiFailButtonWork(g, QStringLiteral("Save"));
    if (ShoppingController *page = m_openPage ? m_openPage() : nullptr; g && page)
        g->refuseSave(page->sideBarFormKey.value(), field);
}

void CartSave::post(ApiEnvironment *environment, const QString &path, const nlohmann::ordered_json &body,
                    QList<SentLine> lines, Saved saved, Failed failed)
{
    QPointer<GlobalController> global(m_global ? m_global() : nullptr);
    if (!global)
        return;
    m_running = true;
    // The first send since a readable answer: if the server keeps one of this bill's sends, it is this one.
    if (!mayBeSaved(environment) || !m_firstUnanswered)
        m_firstUnanswered = lines;
    QPointer<QObject> host = m_host;
    QPointer<ShoppingController> page(m_openPage ? m_openPage() : nullptr);
    // This piece lives as long as its host: `self` is used only while the host does.
    CartSave *self = this;
    // Whether the cart page that sent the save is still the open one. Once it has closed, the shared button, the
    // panel and the page belong to whatever cart page is open now, which the reply must leave alone.
    auto ownPageOpen = [host, self, page] { return host && page && self->m_openPage && page == self->m_openPage(); };
    // The global controller receives the reply: it lives for the whole run, so the button never stays "loading".
    BasicApiProvider(environment, m_action)
        .describedAs({QStringLiteral("A bill with these same lines and details"), QStringLiteral("bill")})
        .jsonApi(
            path, HttpMethod::Post, body, true, global,
            [host, self, global, page, ownPageOpen, lines, saved = std::move(saved)](const ApiReply &reply) {
                const bool ownPage = ownPageOpen();
                if (ownPage || !host)
                    common_utils::prepareButtonState(global, QStringLiteral("success"));
                if (!host)
                    return;
                self->m_running = false;
                const QList<SentLine> savedLines =
                    reply.savedEarlier() && self->m_firstUnanswered ? *self->m_firstUnanswered : lines;
                self->m_firstUnanswered.reset();
                if (saved)
                    saved(reply, ownPage ? page.data() : nullptr, savedLines);
            },
            [host, self, global, ownPageOpen, failed = std::move(failed)](const ApiFailure &failure) {
                if (host) {
                    self->m_running = false;
                    // Refused by the server, or never sent: nothing of this send was saved, and the next one is a
                    // write of its own. Without a readable answer the first send may be the bill saved.
                    if (failure.kind != ApiFailure::Kind::OutcomeUnknown &&
                        failure.kind != ApiFailure::Kind::SessionEnded)
                        self->m_firstUnanswered.reset();
                }
                if (ownPageOpen() || !host)
                    common_utils::apiFailButtonWork(global, QStringLiteral("Save"));
                if (host && failure.kind == ApiFailure::Kind::OutcomeUnknown && self->m_listMayHaveChanged)
                    self->m_listMayHaveChanged();
                if (host && failed)
                    failed(failure);
            });
}

namespace cart_save {

QString changesSince(const QList<CartSave::SentLine> &savedLines, const QList<CartSave::SentLine> &cartNow)
{
    const auto labels = [](const QList<CartSave::SentLine> &lines, const QList<CartSave::SentLine> &without) {
        QStringList found;
        for (const CartSave::SentLine &line : lines) {
            const bool elsewhere =
                std::any_of(without.begin(), without.end(),
                            [&line](const CartSave::SentLine &other) { return other.key == line.key; });
            if (!elsewhere)
                found << line.label;
        }
        return found;
    };
    const QStringList added = labels(cartNow, savedLines);
    const QStringList removed = labels(savedLines, cartNow);
    QStringList parts;
    if (!added.isEmpty())
        parts << added.join(QStringLiteral(", ")) + (added.size() == 1 ? QStringLiteral(" stays in the cart, not sold")
                                                                       : QStringLiteral(" stay in the cart, not sold"));
    if (!removed.isEmpty())
        parts << removed.join(QStringLiteral(", ")) + QStringLiteral(", removed since, ") +
                     (removed.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")) +
                     QStringLiteral(" on the saved bill");
    return parts.join(QStringLiteral("; "));
}

} // namespace cart_save
