#pragma once

#include "dataModels/second_stock.h"
#include "lockedFiles/values/invoice_card_values.h"

#include <QDateTime>
#include <QList>
#include <QString>

// One piece of a line of a pre-owned unit's card.
struct PreOwnedPart {
    enum class Kind {
        Text,
        Bold,
        // The SKU: a tap asks for a copy of it.
        Sku,
        // A contact behind a telephone symbol: a tap asks for a call to it.
        Phone,
        // The unit's sticker number (invNumberDisplay) behind a small tag symbol.
        Sticker,
        // The unit's status badge; `text` is its currentStatus ("inStock"…), shown in its word and colour.
        Status,
    };
    Kind kind = Kind::Text;
    QString text;
    friend bool operator==(const PreOwnedPart &, const PreOwnedPart &) = default;
};
using PreOwnedLine = QList<PreOwnedPart>;

// What the card of a pre-owned unit shows (buying, stock, search): the date block (with the warranty left on top
// where the list shows it), the title, its lines of parts in order and the price.
struct PreOwnedCardValues {
    // The unit's "_id", carried by tapped.
    QString id;
    DateBlockValues date;
    // Over the date, in the mark's place (the warranty left, "12 Days" or "Expired"); empty: none.
    QString dateNote;
    // Bold, one line.
    QString title;
    QList<PreOwnedLine> lines;
    // The price, already formatted: below desktop widths a line of its own after `narrowPriceAfter` lines, from
    // desktop widths on a button at the right that does nothing. Empty: no price apart from the lines.
    QString price;
    int narrowPriceAfter = 1;
    friend bool operator==(const PreOwnedCardValues &, const PreOwnedCardValues &) = default;
};

// A pre-owned unit's card as every stock list starts it: its id, the purchase date with the warranty left over it,
// and the model as the title; the list adds its own lines and price.
PreOwnedCardValues preOwnedUnitCard(const SecondStock &unit, const QDateTime &now);
