#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The values the invoice cards of lockedFiles/cards/invoice_cards.h show, apart from the widgets: the screens'
// controllers fill them from their records, and the cards draw them. Ids carried here come back in the cards' signals.

struct DateBlockValues {
    // The small "GST" mark on top (a GST bill, on the lists that mark them).
    bool gstMark = false;
    // "dd".
    QString day;
    // "MMM - y".
    QString monthYear;

    // The block of a record's date-time text, read as the date helpers read it (date_time_handler's
    // myNowOnlyDateForUser and its twins). An unreadable text leaves the day empty and the month and year out
    // (" - ").
    static DateBlockValues fromDateText(const QString &dateTime, bool gstMark = false);
    friend bool operator==(const DateBlockValues &, const DateBlockValues &) = default;
};

struct InvoiceHeadValues {
    // The record's "_id", carried by numberActivated.
    QString id;
    DateBlockValues date;
    // The customer's or vendor's name, bold, on one line.
    QString title;
    // The phone button's text; pressing it asks for a call to it.
    QString contact;
    // The amount as shown (already formatted): under the title below desktop widths, on the right-hand button from
    // desktop widths on.
    QString amount;
    // The invoice number link; empty hides it (a card of a record without one).
    QString number;
    // The quantity text ("2 PC"), after a cart symbol on desktop widths; empty hides both.
    QString quantity;
    // A caption after the quantity (the finance company); empty hides it.
    QString caption;
    // The amount on the right-hand button and the quantity after its symbol at every width (a purchase bill's card),
    // not only from desktop widths on.
    bool sameAtEveryWidth = false;
    friend bool operator==(const InvoiceHeadValues &, const InvoiceHeadValues &) = default;
};

struct UnitInfoValues {
    QString sku;
    // Shown after the SKU and " | " (brand, model, colour, GST percent as the list gives them).
    QString description;
    friend bool operator==(const UnitInfoValues &, const UnitInfoValues &) = default;
};

struct InvoiceLineValues {
    // The line's "_id", carried by deleteConfirmed.
    QString id;
    // Bold (the model or product).
    QString title;
    // Shown plainly; a click on the line asks for a copy of it.
    QString sku;
    // The line under the SKU (brand and colour, a description).
    QString subText;
    // The price split, already written.
    QString priceText;
    // The product model's stored picture at its media address (in the profile pictures; empty when none can be
    // formed); nothing shows the initials of `title` instead.
    std::optional<QUrl> picture;
    // The delete button's tooltip and the confirmation's button; empty shows no delete.
    QString deleteLabel;
    // The unit's stock status ("currentStatus"), drawn after the sub-text as its coloured status; empty: none.
    QString status;
    // Only a tap on the SKU copies it, and a tap elsewhere on the line does nothing; otherwise a tap anywhere copies.
    bool copyFromSkuOnly = false;
    friend bool operator==(const InvoiceLineValues &, const InvoiceLineValues &) = default;
};

// A right-aligned button under an expanded card's lines.
struct InvoiceCardButton {
    // What the button does, in the screen's own terms; carried by actionTriggered.
    int action = 0;
    QString label;
    // The button's object name.
    QString name;
    friend bool operator==(const InvoiceCardButton &, const InvoiceCardButton &) = default;
};

struct InvoiceBodyValues {
    // The record's "_id", carried by the body's signals.
    QString id;
    // The bold totals line, already written.
    QString totals;
    QList<InvoiceLineValues> lines;
    // Right-aligned, in this order.
    QList<InvoiceCardButton> buttons;
    friend bool operator==(const InvoiceBodyValues &, const InvoiceBodyValues &) = default;
};

// What a folding invoice card shows: the head always, the body only while the card is unfolded.
struct InvoiceFoldValues {
    InvoiceHeadValues head;
    bool expanded = false;
    InvoiceBodyValues body;
    friend bool operator==(const InvoiceFoldValues &, const InvoiceFoldValues &) = default;
};
