/*
 * Edits and deletes a unit on the temporary-stock tab. The temp_stock functions turn a
 * StockProduct into card values and into an EditStart snapshot, and they build the body for
 * common/updateOne. TempStockEdit opens the form by finding the unit in tab2Data, keeping the
 * snapshot in m_start, and asking for a page by signal. It then replays the unit's type and model
 * choice through PurchaseEntry's drop-down loading, and its typeChanges and modelChanges counters
 * let only the first automatic choices restore the unit's own model and colour. A save sends the
 * picked model for a unit in stock and the stored values otherwise, under a SaveGuard, then
 * refetches the temporary tab.
 */
#include "modules/allPurchase/controllers/temp_stock_edit.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/form_opening.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "toolkit/text_direction.h"

namespace temp_stock {

CardValues cardValues(const StockProduct &unit)
{
    CardValues values;
    values.id = unit.id;
    values.date = DateBlockValues::fromDateText(unit.purchaseDate.toIsoString());
    values.title = unit.product.modelName;
    values.details = toolkit::isolated(unit.product.brand.valueName) + QStringLiteral(" | ") +
                     toolkit::isolated(unit.pcolor.valueName) + QStringLiteral(" | ");
    values.currentStatus = unit.currentStatus;
    values.unit = {unit.sku, common_utils::indianPriceFormat(unit.trueValue)};
    return values;
}

bool isInStock(const StockProduct &unit)
{
    return unit.currentStatus == u"inStock";
}

EditStart editStart(const StockProduct &unit, const QList<SearchableDropDown> &activeTypes)
{
    EditStart start;
    start.unitId = unit.id;
    // The type is kept only when the unit has a type id and that type is among the active ones.
    // Otherwise typeEntry stays empty.
    for (const SearchableDropDown &type : activeTypes) {
        if (!unit.product.productType.id.isEmpty() && type.id == unit.product.productType.id) {
            start.typeEntry = type;
            break;
        }
    }
    start.modelEntry = purchase_entry::modelEntry(unit.product);
    start.colorId = unit.pcolor.id;
    start.productId = unit.product.id;
    start.sku = unit.sku;
    start.inStock = isInStock(unit);
    return start;
}

nlohmann::ordered_json updateBody(const nlohmann::ordered_json &listRequest, const QString &unitId,
                                  const QString &productId, const FormValues &values)
{
    // The body starts as a copy of the list's own request when that is an object, then gains
    // useData and useUpdateWhere. Either key already in the request is overwritten.
    nlohmann::ordered_json body = listRequest.is_object() ? listRequest : nlohmann::ordered_json::object();
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["product"] = productId.toStdString();
    data["pcolor"] = values.pcolor.toStdString();
    data["sku"] = values.sku.toStdString();
    body["useData"] = std::move(data);
    body["useUpdateWhere"] = unitId.toStdString();
    return body;
}

} // namespace temp_stock

TempStockEdit::TempStockEdit(AllPurchaseController *list, PurchaseEntry *items)
    : QObject(list)
    , m_list(list)
    , m_items(items)
    , m_guard(list ? list->global() : nullptr)
{
    setObjectName(QStringLiteral("TempStockEdit"));
}

TempStockEdit::~TempStockEdit() = default;

GlobalController *TempStockEdit::global() const
{
    return m_list ? m_list->global() : nullptr;
}

void TempStockEdit::myFormTab2(const QString &unitId)
{
    GlobalController *g = global();
    // The form opens only when the rights check for an edit passes and both the list and the entry
    // exist.
    if (!m_list || !m_items || !form_opening::rightGranted(g, FormMode::Edit))
        return;
    const StockProduct *unit = nullptr;
    for (const StockProduct &one : m_list->tab2Data.items()) {
        if (one.id == unitId) {
            unit = &one;
            break;
        }
    }
    if (!unit)
        return;
    m_list->formEditReference.set(unitId);
    m_start = temp_stock::editStart(*unit, g->productTypeOptions.items());
    // The counters are reset, so the first type and model choices after opening count as the
    // unit's own.
    typeChanges = 0;
    modelChanges = 0;
    colourToShow.clear();
    selectedTypeId.set(QString());
    // The lists of the last form opened (the purchase entry's, or another unit's) are not this unit's.
    m_items->fetchDropData(QString());
    // m_page is cleared before the request. If it is still not open afterwards, no page opened,
    // and no type is chosen.
    m_page = {};
    m_pageRequest.ask([this] { emit editWanted(*m_start); });
    if (!m_page.isOpen())
        return;
    // A type no longer active cannot lead to the unit's model: the form opens with nothing chosen.
    if (m_start->typeEntry)
        chooseType(m_start->typeEntry->id);
}

void TempStockEdit::chooseType(const QString &typeId)
{
    if (!m_items)
        return;
    // Counted before loading, so modelsLoaded can tell the opening choice (1) from any later one
    // (2 and up).
    ++typeChanges;
    selectedTypeId.set(typeId);
    colourToShow.clear();
    QPointer<TempStockEdit> self(this);
    // The QPointer makes a load that finishes after this object is gone do nothing.
    m_items->fetchDropData(typeId, [self] {
        if (self)
            self->modelsLoaded();
    });
}

void TempStockEdit::modelsLoaded()
{
    // Only the unit's own type, chosen once, leads back to its model; a model deleted since is not offered.
    if (!m_items || !m_start || !m_page.isOpen() || typeChanges > 1)
        return;
    // Opening the form picks the type, so typeChanges is 1. The unit's model is then found and
    // chosen, making modelChanges 1, and the unit's colour is shown. If the user picks another
    // type, typeChanges becomes 2 and no model is chosen automatically.
    for (const ProductModel &model : m_items->typeModels.items()) {
        if (model.id == m_start->modelEntry.id) {
            chooseModel(model.id);
            return;
        }
    }
}

void TempStockEdit::chooseModel(const QString &modelId)
{
    if (!m_items)
        return;
    ++modelChanges;
    // The unit's colour is restored only for the first model choice, and only when the unit has
    // one. Any later model shows no preset colour.
    const bool unitsColour = m_start && !m_start->colorId.isEmpty() && modelChanges <= 1;
    colourToShow = unitsColour ? m_start->colorId : QString();
    m_items->pickModel(modelId);
}

void TempStockEdit::saveFormData2(const temp_stock::FormValues &values)
{
    GlobalController *g = global();
    if (!g || !m_list || !m_items || !m_start)
        return;
    if (!g->isEditAllowed())
        return;
    QString productId;
    temp_stock::FormValues sent = values;
    // Only a unit still in stock may take the newly picked model, colour and SKU. A model must be
    // picked for it.
    if (m_start->inStock) {
        if (!m_items->pickedModel) {
            g->showToast(QStringLiteral("No Product Selected"), toolkit::MessageKind::Error);
            return;
        }
        productId = m_items->pickedModel->id;
    } else {
        // Its sale, hold or exchange names this model, colour and SKU: they stay as they are.
        productId = m_start->productId;
        sent = {m_start->colorId, m_start->sku};
    }
    // The guard begins only after every check has passed, so the early returns above need no
    // failed().
    if (!m_guard.begin())
        return;
    const nlohmann::ordered_json body = temp_stock::updateBody(m_list->fetchTab2, m_start->unitId, productId, sent);
    // The handle is copied, so the reply closes the page that was open when the save was made.
    const form_page::Handle page = m_page;
    QPointer<TempStockEdit> self(this);
    // A PUT to common/updateOne. Both handlers first check that this object still exists. On
    // success the guard ends, the page closes, the message shows and the temporary tab starts
    // over.
    BasicApiProvider(m_list->apiEnvironment())
        .jsonApi(
            QStringLiteral("common/updateOne"), HttpMethod::Put, body, true, this,
            [self, page](const ApiReply &reply) {
                if (!self)
                    return;
                self->m_guard.succeeded();
                page.close();
                if (GlobalController *shown = self->global())
                    shown->showToast(reply.message(), toolkit::MessageKind::Success);
                if (self->m_list)
                    common_utils::resetThenFetchNewData(self->m_list, all_purchase_controller::tempTab,
                                                        QStringLiteral("Server"));
            },
            [self](const ApiFailure &) {
                if (self)
                    self->m_guard.failed();
            });
}

void TempStockEdit::deleteUnit(std::function<void()> done)
{
    GlobalController *g = global();
    // done runs even when nothing is deleted: no right, no list, no form, or a unit no longer in
    // stock.
    if (!g || !m_list || !m_start || !m_start->inStock) {
        done();
        return;
    }
    // The delete's boolean result is ignored, and done runs whatever it reports.
    api_utils::commonDeleteFormData(g, m_list, all_purchase_controller::tempTab, [done](bool) { done(); });
}
