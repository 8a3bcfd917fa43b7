/*
 * Wraps the shared form page. open() turns a FormPage into CommonAreaController arguments, pushes
 * "/common-area" on the context's route stack and returns a Handle to the controller the registry
 * holds. The Handle keeps a QPointer, so each of its calls does nothing once that page is gone.
 */
#include "lockedFiles/kit/form_page.h"

#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "lockedFiles/kit/app_context.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/navigation/route_stack.h"

namespace form_page {

Handle::Handle(CommonAreaController *page)
    : m_page(page)
{}

bool Handle::isOpen() const
{
    return !m_page.isNull();
}

void Handle::close() const
{
    if (m_page)
        m_page->closePage();
}

void Handle::turnToEdit() const
{
    if (m_page)
        m_page->turnToEdit();
}

QByteArray Handle::writeAction() const
{
    return m_page ? m_page->writeAction().id() : QByteArray();
}

Handle open(const AppContext *context, FormPage page)
{
    if (!context || !context->routes)
        return {};
    // Without onDelete the page still gets a delete action, one that only calls done. offersDelete
    // false tells the page that no delete is offered.
    const bool offersDelete = bool(page.onDelete);
    CommonAreaController::TrackedAction remove =
        offersDelete ? CommonAreaController::TrackedAction(std::move(page.onDelete))
                     : CommonAreaController::TrackedAction([](std::function<void()> done) { done(); });
    QVariantMap arguments = CommonAreaController::arguments(page.title, formModeName(page.mode), std::move(page.cells),
                                                            std::move(page.onSave), std::move(remove), offersDelete);
    if (page.readOnly)
        arguments.insert(QStringLiteral("readOnly"), true);
    context->routes->push(QStringLiteral("/common-area"), arguments);
    // Without a registry the returned handle is closed even though the page was pushed.
    return Handle(context->registry ? context->registry->existing<CommonAreaController>() : nullptr);
}

} // namespace form_page
