#pragma once

#include "lockedFiles/requests/stock_list.h"

#include <QVariantMap>

struct AppDeps;

// The stock of one audit's brand (the argument "useBrand"), by model, narrowed by colour and a part of the SKU.
// The page only shows the stock: what auditing a single unit would record is not settled yet.
class StockAuditDetailsController : public StockListController {
    Q_OBJECT
public:
    explicit StockAuditDetailsController(const AppDeps &deps, QObject *parent = nullptr);
    // The page's arguments; without them (tests) the current route's are read when the controller starts.
    void setArguments(const QVariantMap &arguments);
    const QVariantMap &args() const { return m_args; }

signals:
    // Opened without arguments: the page closes again.
    void closeRequested();

protected:
    void onInit() override;
    void onReady() override;

private:
    QVariantMap m_args;
    bool m_hasArgs = false;
};
