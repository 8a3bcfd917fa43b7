#pragma once

#include "dataModels/stock_product.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/reply_gate.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class GlobalController;

namespace search_sku_controller {

// The invoice that holds a unit, looked up by "More Info".
enum class InvoiceKind { Purchase, Sale };

// What a unit's card shows, from the unit alone.
struct SkuCard {
    QString id;
    bool isDemo = false;
    QString day;       // "05"
    QString monthYear; // "Mar - 2024"
    QString title;     // the model
    QString line1;     // "brand | colour"
    QString line2;     // "Vendor | DEMO | ₹ 12,000.00"
    QString sku;
    QString currentStatus;
    // "Sale : 05-Mar-2024 | ₹ 15,000.00" for a sold unit, else empty.
    QString saleLine;
    // A sold unit whose sale is not uploaded yet.
    bool notUploaded = false;
    // The entries of "More Info", in order; empty: no menu.
    QList<InvoiceKind> menu;
    friend bool operator==(const SkuCard &, const SkuCard &) = default;
};
SkuCard skuCard(const StockProduct &unit);

// The search: a case-insensitive literal match of the typed text on the SKU, the purchase and sale contacts and
// names, live units only, 200 a page.
nlohmann::ordered_json searchRequest(const nlohmann::ordered_json &previous, const QString &typed, int page);
// The newest live invoice of the kind that holds the unit.
nlohmann::ordered_json invoiceRequest(InvoiceKind kind, const QString &unitId);

// The invoice a lookup found, as its dialog shows it.
struct InvoiceInfo {
    InvoiceKind kind = InvoiceKind::Purchase;
    QString id;
    QString memberName;
    QString memberContact;
    QString memberEmail;
    QString number;
    qint64 quantity = 0;
    QString date; // "05-Mar-2024"
    friend bool operator==(const InvoiceInfo &, const InvoiceInfo &) = default;
};

} // namespace search_sku_controller

// "Search SKU": any unit, in stock or not, by a part of its SKU or of the contact or name of its purchase or sale;
// a unit's purchase and sale invoices on request. Reads only.
class SearchSkuController : public TabbedModuleController<StockProduct> {
    Q_OBJECT
public:
    static constexpr int pageSize = 200;

    explicit SearchSkuController(const AppDeps &deps, QObject *parent = nullptr);
    GlobalController *global() const { return m_global; }

    void fetchDataTab1(const QString &reason) override;
    // "Purchase Info" / "Sale Info" of the unit at `index`. Only the newest lookup counts.
    void moreInfo(int index, search_sku_controller::InvoiceKind kind);
    // The print page of a sale invoice found by a lookup.
    void openPrint(const search_sku_controller::InvoiceInfo &info);
    QVariantMap printArguments(const search_sku_controller::InvoiceInfo &info) const;
    void copySku(const QString &sku);

signals:
    // A lookup found its invoice: the view shows it.
    void invoiceFound(const search_sku_controller::InvoiceInfo &info);

protected:
    void onInit() override;
    void onReady() override;

private:
    QPointer<GlobalController> m_global;
    LatestReplyGate m_lookups;
};
