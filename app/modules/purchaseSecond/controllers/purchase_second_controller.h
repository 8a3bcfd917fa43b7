#pragma once

#include "dataModels/second_stock.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/list_query.h"
#include "lockedFiles/requests/member_lookup.h"
#include "lockedFiles/requests/save_guard.h"
#include "lockedFiles/values/member_values.h"
#include "lockedFiles/values/pre_owned_card_values.h"
#include "lockedFiles/values/save_refusal.h"
#include "toolkit/rx.h"
#include "toolkit/xlsx_writer.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include <optional>

class GlobalController;

// What the purchase form of a pre-owned unit shows and sends.
struct PurchaseSecondValues {
    QDate purchaseDate;
    QString productType; // _id
    QString brand;       // _id
    QString modelName;
    QString sku;
    QString costPrice; // as typed; sent as a number
    bool validWarranty = false;
    QDate warrantyDate; // sent also when the warranty is not ticked
    QString purchaseRemarks;
    MemberValues member;
    friend bool operator==(const PurchaseSecondValues &, const PurchaseSecondValues &) = default;
};

namespace purchase_second_controller {

inline constexpr int pageSize = 1000;

// The fields the search boxes of both tabs look in.
const QStringList &searchFields();
// "Used Purchase": bought between the two "y-MM-dd" dates (both given; each bound a condition of its own), matching
// the search, live.
list_query::Where usedPurchaseWhere(const QString &search, const QString &fromDate, const QString &toDate);
// "Current Stock": matching the search, of the chosen type and brand ("" for all), in stock, live.
list_query::Where currentStockWhere(const QString &search, const QString &productType, const QString &brand);

// The "preOwnedCurrentStock" sheet of the units loaded: title, header, one row per unit (prices as numbers), an
// empty row and the total of the purchase prices, summed in paise.
QList<toolkit::XlsxRow> stockSheet(const QString &title, const QList<SecondStock> &units, const QDateTime &now);

// The first thing missing from a form that passed its field rules, as the error toast says it, and the field at
// fault; refuses nothing when nothing is missing. The contact must be complete (10 digits) like every other member
// contact of the shop.
SaveRefusal saveRefusal(const PurchaseSecondValues &values);

// The body of custom/saveSecondPurchase (no `stockId`) or custom/updateSecondPurchase (with it). The price goes as
// a number; the e-mail only when given; `transaction` (an edit's ledger entry) as the whole record under "transId".
nlohmann::ordered_json saveBody(const QString &profileImage, const QStringList &proofMedia,
                                const PurchaseSecondValues &values, const QString &stockId,
                                const std::optional<Transaction> &transaction);

// The form's values of a stored unit.
PurchaseSecondValues formValues(const SecondStock &unit);

// The cards. "Used Purchase": the purchase date, the seller, a call to the seller's contact, the price, the sticker
// number with the status badge and "<SKU> | <brand> | <model>" (a tap on the SKU copies it).
PreOwnedCardValues usedPurchaseCard(const SecondStock &unit);
// "Current Stock": the warranty left over the purchase date, the model, the SKU, the price, the sticker number with
// the brand, and a call to the seller's contact followed by the seller's name.
PreOwnedCardValues currentStockCard(const SecondStock &unit, const QDateTime &now);

} // namespace purchase_second_controller

// "Purchase Used": pre-owned units bought from customers ("Used Purchase", by purchase date) and those still in
// stock ("Current Stock", by type and brand, exportable). Tab 1 opens the purchase form.
class PurchaseSecondController : public TabbedModuleController<SecondStock, SecondStock> {
    Q_OBJECT
public:
    explicit PurchaseSecondController(const AppDeps &deps, QObject *parent = nullptr);
    ~PurchaseSecondController() override;

    GlobalController *global() const;

    // Filters: the purchase-date range of tab 1 ("y-MM-dd", today at first), the type and brand of tab 2.
    toolkit::Rx<QString> filterFromDate;
    toolkit::Rx<QString> filterToDate;
    toolkit::Rx<QString> filterProductType;
    toolkit::Rx<QString> filterBrand;
    // The sheet of the units of tab 2 loaded so far, rebuilt after each page of it.
    QList<toolkit::XlsxRow> excelRows;

    // The open form: the stored names of the proof pictures ("documents") and the unit edited.
    toolkit::RxList<QString> proofMedia;
    std::optional<SecondStock> selectedStock;
    MemberLookup &memberLookup() { return m_member; }
    bool memberFound() const { return m_member.isFound(); }

    void fetchDataTab1(const QString &reason) override;
    void fetchDataTab2(const QString &reason) override;
    void filterHelper();
    void chooseRange(const QString &from, const QString &to);
    void setProductTypeFilter(const QString &typeId);
    void setBrandFilter(const QString &brandId);
    void prepareExcel();
    void downloadExcel();

    void myFormTab1(FormMode formMode, const QString &editReference = {}) override;
    // What the open form starts with.
    PurchaseSecondValues formValues() const;
    // "Delete Data" is offered for an edited unit still in stock.
    bool offersDelete() const;
    using ModuleController::saveFormData1;
    void saveFormData1(const PurchaseSecondValues &values);
    // Takes a proof picture out of the form's list (the stored file stays). The view picks and uploads them into
    // proofMedia (dynamic_utils::uploadMultipleFile): their re-encoding paints.
    void removeProof(const QString &fileName);

    PreOwnedCardValues tab1Card(int index) const;
    PreOwnedCardValues tab2Card(int index) const;
    // A tap on a card's contact and on its SKU.
    void callContact(const QString &contact);
    void copySku(const QString &sku);
    QDateTime now() const;

protected:
    void onInit() override;
    void onReady() override;

private:
    QPointer<GlobalController> m_global;
    MemberLookup m_member;
    SaveGuard m_guard;
};
