#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include "dataModels/stock_product.h"
#include "lockedFiles/actions/page_request.h"
#include "lockedFiles/kit/form_page.h"
#include "lockedFiles/requests/save_guard.h"
#include "lockedFiles/values/invoice_card_values.h"
#include "lockedFiles/values/searchable_drop_down.h"
#include "modules/allPurchase/controllers/purchase_entry.h"
#include "toolkit/rx.h"

class AllPurchaseController;
class GlobalController;

namespace temp_stock {

// What the card of a temporary unit shows.
struct CardValues {
    QString id;
    // From the purchase date.
    DateBlockValues date;
    // The model name.
    QString title;
    // "brand | colour | ", followed on the card by the status badge.
    QString details;
    // The unit's currentStatus, shown as its badge.
    QString currentStatus;
    // The SKU (a tap copies it) and the landed cost as an Indian price.
    UnitInfoValues unit;
    friend bool operator==(const CardValues &, const CardValues &) = default;
};
CardValues cardValues(const StockProduct &unit);

// Only a unit still in stock may change what it is: the model, colour and SKU of one that was sold, held or
// exchanged are printed on those invoices.
bool isInStock(const StockProduct &unit);

// What the edit form of a unit opens with.
struct EditStart {
    QString unitId;
    // The entry of the unit's product type among the active types; none when the type is no longer active (the
    // form then opens without preselecting anything).
    std::optional<SearchableDropDown> typeEntry;
    // The "Brand & Model" entry of the unit's model.
    purchase_entry::ModelEntry modelEntry;
    // The unit's colour, model and SKU as stored.
    QString colorId;
    QString productId;
    QString sku;
    // False: type, model, colour and SKU are shown locked and the unit cannot be deleted here.
    bool inStock = true;
};
EditStart editStart(const StockProduct &unit, const QList<SearchableDropDown> &activeTypes);

// What the edit form hands to the save.
struct FormValues {
    QString pcolor; // _id of the chosen colour
    QString sku;
    friend bool operator==(const FormValues &, const FormValues &) = default;
};

// The update of a unit: the tab's last list request with "useData" {"product", "pcolor", "sku"} (nothing else of the
// unit changes: prices and source stay) and "useUpdateWhere" the unit's _id.
nlohmann::ordered_json updateBody(const nlohmann::ordered_json &listRequest, const QString &unitId,
                                  const QString &productId, const FormValues &values);

} // namespace temp_stock

// The edit of a temporary unit from the "Temp Purchase" tab: the form page with the unit's product type, model,
// colour and SKU, its save ("common/updateOne") and its delete (the shared soft delete of tab 2).
//
// The type, model and colour lists are the purchase entry's (PurchaseEntry: typeModels, pickedModel,
// colourEntries), which the entry's item form uses too; the last form opened decides their content. The unit's own
// type, model and colour are chosen in turn as each list arrives, as long as the user has not changed the type or
// the model by hand in between (typeChanges, modelChanges).
//
// Owned by the Purchase screen's controller; lives on the UI thread.
class TempStockEdit : public QObject {
    Q_OBJECT
public:
    TempStockEdit(AllPurchaseController *list, PurchaseEntry *items);
    ~TempStockEdit() override;

    GlobalController *global() const;
    AllPurchaseController *list() const { return m_list; }
    PurchaseEntry *items() const { return m_items; }

    // Opens the edit form of the unit `unitId` of tab 2 (edit right needed; "Limited Access!" otherwise).
    void myFormTab2(const QString &unitId);
    // What the open form started from; none before the first opening.
    const std::optional<temp_stock::EditStart> &editing() const { return m_start; }
    // The form page of the last opening.
    const form_page::Handle &page() const { return m_page; }
    // A view's claim on the page asked for by editWanted(), before it opens it (see PageRequest), and its answer:
    // the page it opened.
    bool takePageRequest() { return m_pageRequest.claim(); }
    void editOpened(const form_page::Handle &page) { m_page = page; }

    // Changes of the form's type and model since it opened, the form's own preselection included.
    int typeChanges = 0;
    int modelChanges = 0;
    // The product type the form shows ("" for none).
    toolkit::Rx<QString> selectedTypeId;
    // The colour the form is to show once the picked model's colours are listed ("" for none).
    QString colourToShow;

    // The form's type was chosen (by hand or by the preselection): its models load, and the unit's model is chosen
    // among them while the type has changed at most once.
    void chooseType(const QString &typeId);
    // The form's model was chosen: its colours are listed, the unit's colour chosen while the model has changed at
    // most once.
    void chooseModel(const QString &modelId);

    // Save: edit right needed; without a chosen model "No Product Selected" and nothing is sent. A unit out of stock
    // keeps its model, colour and SKU whatever the form holds. On success the form page closes, the server's message
    // shows and tab 2 loads again; a failure keeps the form open.
    void saveFormData2(const temp_stock::FormValues &values);
    // "Delete Data" (offered for a unit in stock only): the shared soft delete of tab 2; `done` runs once at its end.
    void deleteUnit(std::function<void()> done);

signals:
    // The edit form of a unit is to be opened, started from `start`; the view answers with editOpened().
    void editWanted(const temp_stock::EditStart &start);

private:
    void modelsLoaded();

    QPointer<AllPurchaseController> m_list;
    QPointer<PurchaseEntry> m_items;
    std::optional<temp_stock::EditStart> m_start;
    form_page::Handle m_page;
    SaveGuard m_guard;
    PageRequest m_pageRequest;
};
