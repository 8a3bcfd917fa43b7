#pragma once

#include <QFrame>
#include <QString>

class InvoiceDateBlock;
struct DateBlockValues;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class TapLabel;

// The frame of a report card (a sold unit, an exchange, an invoice to upload): a panel on the base colour with the
// day at its top left and a column of text beside it that takes the rest of the width. A card adds its lines to
// textColumn() and anything at its end to row().
class ReportCard : public QFrame {
    Q_OBJECT
protected:
    // `name` names the card.
    explicit ReportCard(const QString &name, QWidget *parent = nullptr);

    void showDay(const QString &day, const QString &monthYear);
    // The whole date block, with a note on top in the mark's place when it is not empty.
    void showDate(const DateBlockValues &values, const QString &note);
    InvoiceDateBlock *dateBlock() const { return m_date; }
    QHBoxLayout *row() const { return m_row; }
    QVBoxLayout *textColumn() const { return m_text; }
    // A line of the card named `name`, in bold when asked.
    QLabel *textLabel(const QString &name, bool bold = false);

private:
    InvoiceDateBlock *m_date;
    QHBoxLayout *m_row;
    QVBoxLayout *m_text;
};

// A sold unit with what it cost and what it sold for: the model in bold, the SKU (a tap tells skuTapped), a line of
// details (after a symbol when the card has one), the purchase and sale prices each after its symbol, and the
// difference at the end on a grey plate, green for a gain and red for a loss.
class ProfitLossCard : public ReportCard {
    Q_OBJECT
public:
    struct Values {
        QString day;
        QString monthYear;
        QString title;
        QString sku;
        QString details;
        // Said after the details symbol (a sticker number), when the card has a symbol there.
        QString detailsLead;
        QString purchase; // price format
        QString sale;
        QString difference;
        bool gain = true;
    };
    enum class DetailsPlace { AboveSku, BelowSku };

    QLabel *differenceLabel() const { return m_difference; }
    QLabel *purchaseLabel() const { return m_purchase; }
    QLabel *saleLabel() const { return m_sale; }
    QLabel *detailsLabel() const { return m_details; }

signals:
    void skuTapped(const QString &sku);

protected:
    // `detailsName` names the details line; `detailsSymbol` (a Material Icons code point, 0 for none) stands before
    // the line's lead, `detailsLead` of the values.
    ProfitLossCard(const QString &name, const QString &detailsName, DetailsPlace place, char32_t detailsSymbol = 0,
                   QWidget *parent = nullptr);
    void showValues(const Values &values);

private:
    QLabel *m_title;
    TapLabel *m_sku;
    QLabel *m_lead = nullptr;
    QLabel *m_details;
    QLabel *m_purchase;
    QLabel *m_sale;
    QLabel *m_difference;
};
