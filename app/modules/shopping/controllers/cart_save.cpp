#include "modules/shopping/controllers/cart_save.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_utils_forms.h"
#include "modules/shopping/controllers/shopping_controller.h"

CartSave::CartSave(QObject *host, std::function<GlobalController *()> global,
                   std::function<ShoppingController *()> openPage)
    : m_host(host)
    , m_global(std::move(global))
    , m_openPage(std::move(openPage))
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

void CartSave::post(ApiEnvironment *environment, const QString &path, const nlohmann::ordered_json &body, Saved saved,
                    Failed failed)
{
    QPointer<GlobalController> global(m_global ? m_global() : nullptr);
    if (!global)
        return;
    m_running = true;
    QPointer<QObject> host = m_host;
    QPointer<ShoppingController> page(m_openPage ? m_openPage() : nullptr);
    // This piece lives as long as its host: `self` is used only while the host does.
    CartSave *self = this;
    // Whether the cart page that sent the save is still the open one. Once it has closed, the shared button, the
    // panel and the page belong to whatever cart page is open now, which the reply must leave alone.
    auto ownPageOpen = [host, self, page] { return host && page && self->m_openPage && page == self->m_openPage(); };
    // The global controller receives the reply: it lives for the whole run, so the button never stays "loading".
    BasicApiProvider(environment, m_action)
        .jsonApi(
            path, HttpMethod::Post, body, true, global,
            [host, self, global, page, ownPageOpen, saved = std::move(saved)](const ApiReply &reply) {
                const bool ownPage = ownPageOpen();
                if (ownPage || !host)
                    common_utils::prepareButtonState(global, QStringLiteral("success"));
                if (!host)
                    return;
                self->m_running = false;
                if (saved)
                    saved(reply, ownPage ? page.data() : nullptr);
            },
            [host, self, global, ownPageOpen, failed = std::move(failed)](const ApiFailure &failure) {
                if (host)
                    self->m_running = false;
                if (ownPageOpen() || !host)
                    common_utils::apiFailButtonWork(global, QStringLiteral("Save"));
                if (host && failed)
                    failed(failure);
            });
}
