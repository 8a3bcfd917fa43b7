#pragma once

#include <optional>

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "dataModels/stock_product.h"
#include "modules/shopping/controllers/cart_host.h"
#include "modules/shopping/controllers/sale_stock_line.h"

class QToolButton;

namespace toolkit {
class AutoFitLabel;
}

namespace sale_stock_display {
// The picture of a product model in a row: its stored picture (size 40) at its media address, or the initials of the
// model's name in a square when it has none.
QWidget *modelPicture(const QString &modelName, const std::optional<QUrl> &picture, QWidget *parent);
} // namespace sale_stock_display

// The cart row of one line of a host's cart: picture, title, code, details and the price split. A click copies the
// line's copy text; the delete button asks first and removes the line at the row's position. The row keeps no line
// of its own: it rereads its position each time it is drawn.
class CartLineRow : public QWidget {
    Q_OBJECT
public:
    CartLineRow(int index, CartHostRef host, QWidget *parent = nullptr);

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
    void askDelete();

    int m_index;
    CartHostRef m_host;
    QWidget *m_pictureSlot = nullptr;
    QWidget *m_picture = nullptr;
    toolkit::AutoFitLabel *m_title = nullptr;
    toolkit::AutoFitLabel *m_sku = nullptr;
    toolkit::AutoFitLabel *m_makeColour = nullptr;
    toolkit::AutoFitLabel *m_price = nullptr;
    QToolButton *m_delete = nullptr;
    QPointer<QMessageBox> m_confirmation;
};
