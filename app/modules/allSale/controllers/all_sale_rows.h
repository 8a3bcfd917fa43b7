#pragma once

#include <QFrame>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "dataModels/sale_invoice.h"

class AllSaleController;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace toolkit {
class AutoFitLabel;
}

// The rows of the Sale screen's two lists. Each card holds its position and the controller and rereads the invoice
// there whenever it is drawn, so a card widget can be recycled for another invoice (see ModuleController::RowBuilder).
// Whatever a card shows beyond its invoice (expanded or not) is kept by the controller.
namespace all_sale_controller {

// Row builders of the list areas: `recycled` is a row this builder made earlier for the same tab, or null; it is
// refilled for `index` and returned.
QWidget *tab1Row(AllSaleController *controller, int index, QWidget *recycled);
QWidget *tab2Row(AllSaleController *controller, int index, QWidget *recycled);

// The date block of a card: "GST" on top for a GST bill (Sale Records only), the day, then "MMM - y".
class DateBlock : public QFrame {
    Q_OBJECT
public:
    explicit DateBlock(QWidget *parent = nullptr);
    void show(const SaleInvoice &invoice, bool gstMark);

    QLabel *gstMark() const { return m_gst; }
    QLabel *day() const { return m_day; }
    QLabel *monthYear() const { return m_monthYear; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_gst;
    QLabel *m_day;
    QLabel *m_monthYear;
};

// The head both cards share: date block, customer, contact (a call), the amount (under the name below 960 pixels of
// window width, on a right-hand button from 960 on), the invoice number (opens the print page), the quantity and the
// finance company.
class InvoiceHead : public QWidget {
    Q_OBJECT
public:
    InvoiceHead(AllSaleController *controller, bool gstMark, QWidget *parent = nullptr);
    void show(const SaleInvoice &invoice);
    // Places the amount for the window's width.
    void applyWidth();

    DateBlock *dateBlock() const { return m_date; }
    toolkit::AutoFitLabel *title() const { return m_title; }
    QToolButton *contact() const { return m_contact; }
    QLabel *inlineAmount() const { return m_inlineAmount; }
    QToolButton *invoiceLink() const { return m_invoiceLink; }
    QLabel *quantity() const { return m_quantity; }
    QLabel *finance() const { return m_finance; }
    QPushButton *amountButton() const { return m_amountButton; }
    // The slot under the head's texts where a card puts more lines.
    QVBoxLayout *extraLines() const { return m_extra; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<AllSaleController> m_controller;
    bool m_gstMark;
    // The invoice shown, as the print page gets it.
    SaleInvoice m_invoice;
    QString m_contactText;
    DateBlock *m_date;
    toolkit::AutoFitLabel *m_title;
    QToolButton *m_contact;
    QLabel *m_inlineAmount;
    QToolButton *m_invoiceLink;
    QWidget *m_quantityIcon;
    QLabel *m_quantity;
    QLabel *m_finance;
    QPushButton *m_amountButton;
    QVBoxLayout *m_extra;
};

// One sold unit in an expanded Sale Records card: picture, model, SKU (always plainly), brand and colour, price
// split, and a delete that removes the unit ("Delete Item") or, on an invoice of one unit, cancels the invoice
// ("Cancel Invoice"). A click copies the SKU.
class ExpandedTileChildSale : public QWidget {
    Q_OBJECT
public:
    ExpandedTileChildSale(const sale_invoice::Stock &unit, const QString &invoiceId, int lineCount,
                          AllSaleController *controller, QWidget *parent = nullptr);

    // "Delete Item" for a line of an invoice of two or more units, "Cancel Invoice" for the only one.
    static QString deleteLabel(int lineCount);

    QToolButton *deleteButton() const { return m_delete; }
    toolkit::AutoFitLabel *skuLabel() const { return m_sku; }
    toolkit::AutoFitLabel *makeColourLabel() const { return m_makeColour; }
    toolkit::AutoFitLabel *priceLabel() const { return m_price; }
    QMessageBox *confirmation() const { return m_confirmation; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void askDelete();

    QPointer<AllSaleController> m_controller;
    // What the delete acts on, fixed when the line was drawn.
    QString m_invoiceId;
    QString m_stockId;
    QString m_skuText;
    int m_lineCount;
    toolkit::AutoFitLabel *m_sku = nullptr;
    toolkit::AutoFitLabel *m_makeColour = nullptr;
    toolkit::AutoFitLabel *m_price = nullptr;
    QToolButton *m_delete = nullptr;
    QPointer<QMessageBox> m_confirmation;
};

// The body of an expanded Sale Records card: the totals line, one line per unit, then "Payment Info" (paid
// invoices only), "Add New" and "Edit".
class ExpandedTileSale : public QWidget {
    Q_OBJECT
public:
    ExpandedTileSale(const SaleInvoice &invoice, AllSaleController *controller, QWidget *parent = nullptr);

    // finalBasicPrice + " + " + finalGstAmount + " - " + invDiscount + " = " + finalSubTotal, as plain decimals.
    static QString totalsText(const SaleInvoice &invoice);

    QLabel *totals() const { return m_totals; }
    QList<ExpandedTileChildSale *> lines() const { return m_lines; }
    // Null on an invoice whose payment was not received.
    QPushButton *paymentInfoButton() const { return m_paymentInfo; }
    QPushButton *addNewButton() const { return m_addNew; }
    QPushButton *editButton() const { return m_edit; }

private:
    QLabel *m_totals;
    QList<ExpandedTileChildSale *> m_lines;
    QPushButton *m_paymentInfo = nullptr;
    QPushButton *m_addNew;
    QPushButton *m_edit;
};

// A card of Sale Records: the head, and the expanded body while the controller has the invoice expanded.
class Tab1Display : public QFrame {
    Q_OBJECT
public:
    Tab1Display(int index, AllSaleController *controller, QWidget *parent = nullptr);

    int index() const { return m_index; }
    // Shows the invoice now at `index` of tab1Data.
    void setIndex(int index);
    void refresh();

    InvoiceHead *head() const { return m_head; }
    QToolButton *expandButton() const { return m_expand; }
    // Null while collapsed.
    ExpandedTileSale *expanded() const { return m_expanded; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void toggle();

    int m_index;
    QPointer<AllSaleController> m_controller;
    InvoiceHead *m_head;
    QToolButton *m_expand;
    ExpandedTileSale *m_expanded = nullptr;
    QVBoxLayout *m_column;
};

// One unit in a Sale Details card: the SKU followed by " | " (a click copies it), then brand, model, colour and
// GST percent.
class ProductInfoBar : public QWidget {
    Q_OBJECT
public:
    ProductInfoBar(const sale_invoice::Stock &unit, AllSaleController *controller, QWidget *parent = nullptr);

    // brand + " | " + model + " | " + colour + " | " + GST percent + "%".
    static QString describe(const sale_invoice::Stock &unit);

    QToolButton *skuButton() const { return m_sku; }
    QLabel *description() const { return m_description; }

private:
    QToolButton *m_sku;
    QLabel *m_description;
};

// A card of Sale Details: the head and one ProductInfoBar per unit; not expandable.
class Tab2Display : public QFrame {
    Q_OBJECT
public:
    Tab2Display(int index, AllSaleController *controller, QWidget *parent = nullptr);

    int index() const { return m_index; }
    void setIndex(int index);
    void refresh();

    InvoiceHead *head() const { return m_head; }
    QList<ProductInfoBar *> units() const { return m_units; }

private:
    int m_index;
    QPointer<AllSaleController> m_controller;
    InvoiceHead *m_head;
    QList<ProductInfoBar *> m_units;
};

} // namespace all_sale_controller
