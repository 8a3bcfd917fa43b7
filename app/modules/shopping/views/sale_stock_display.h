#pragma once

#include <optional>

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "dataModels/stock_product.h"

class QToolButton;

namespace toolkit {
class AutoFitLabel;
}

// One line of a stock sale's cart as its row shows it.
struct SaleStockLine {
    StockProduct stockProduct;
    qint64 gstPercent = 0;
    double basicPrice = 0;
    double gstAmount = 0;
    double discount = 0;
    double finalPrice = 0; // price less discount
    bool hideSku = false;
};

// The stock sale's cart, as its rows reach it: the line now at a position, and removing one.
class SaleStockCartSource {
public:
    virtual ~SaleStockCartSource() = default;
    // The line at `index`; nothing when there is none (the cart changed under the row).
    virtual std::optional<SaleStockLine> saleStockLine(int index) const = 0;
    virtual void removeSaleStockLine(int index) = 0;
    // Puts `sku` on the clipboard and, shortly after, says "SKU Copied".
    virtual void copySku(const QString &sku) = 0;
};

namespace sale_stock_display {
// A double as plain decimal text: the shortest text that reads back as the same number, whole numbers with ".0"
// (1000 is "1000.0"), no grouping, no exponent.
QString plainDecimal(double value);
// The price split line: basic + " + " + GST amount + "[" + GST percent + "%] - " + discount + " = " + final price.
QString priceSplit(const SaleStockLine &line);
QString priceSplit(double basic, double gstAmount, qint64 gstPercent, double discount, double finalPrice);
// The picture of a product model in a row: its stored picture (size 40) from the profile pictures, or the initials
// of the model's name in a square when it has none ("" or "null").
QWidget *modelPicture(const QString &modelName, const QString &profileImage, QWidget *parent);
// The SKU, between "***" when it is hidden on the bill.
QString shownSku(const SaleStockLine &line);
} // namespace sale_stock_display

// The cart row of one stock unit: picture, model name, SKU, brand and colour, and the price split. A click copies
// the real SKU; the delete button asks first and removes the line at the row's position. The row keeps no line of
// its own: it rereads its position each time it is drawn.
class SaleStockDisplay : public QWidget {
    Q_OBJECT
public:
    SaleStockDisplay(int index, SaleStockCartSource *cart, QObject *cartObject, QWidget *parent = nullptr);

    int index() const { return m_index; }
    toolkit::AutoFitLabel *skuLabel() const { return m_sku; }
    toolkit::AutoFitLabel *priceLabel() const { return m_price; }
    QToolButton *deleteButton() const { return m_delete; }
    // The open delete confirmation, if any.
    QMessageBox *confirmation() const { return m_confirmation; }
    // Rereads the line at the row's position.
    void refresh();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    SaleStockCartSource *cart() const { return m_cartObject ? m_cart : nullptr; }
    void askDelete();

    int m_index;
    SaleStockCartSource *m_cart;
    QPointer<QObject> m_cartObject;
    QWidget *m_picture = nullptr;
    toolkit::AutoFitLabel *m_title = nullptr;
    toolkit::AutoFitLabel *m_sku = nullptr;
    toolkit::AutoFitLabel *m_makeColour = nullptr;
    toolkit::AutoFitLabel *m_price = nullptr;
    QToolButton *m_delete = nullptr;
    QPointer<QMessageBox> m_confirmation;
};
