#pragma once

#include "dataModels/core/record_io.h"

// One unit of a current-stock summary.
struct NowStock {
    QString id;       // the stock unit's _id
    QString pcolorId; // the colour entry's _id
    QString pcolor;   // the colour's name
    QString sku;
    double trueValue = 0;
    bool isDemo = false;
    records::DateTimeValue purchaseDate;

    static constexpr auto fields()
    {
        using R = NowStock;
        using records::field;
        return records::fieldTable(field("_id", &R::id), field("pcolorId", &R::pcolorId), field("pcolor", &R::pcolor),
                                   field("sku", &R::sku), field("trueValue", &R::trueValue),
                                   field("isDemo", &R::isDemo), field("purchaseDate", &R::purchaseDate));
    }
    VARNELL_RECORD(NowStock)
};

// One product model with its units in stock, as the server computes it (not a stored document).
struct CurrentStock {
    QString productType; // the type's name
    QString brand;       // the brand's name
    QString modelName;
    QString modelNumber;
    qint64 minQty = 0;
    QList<NowStock> nowStock;

    static constexpr auto fields()
    {
        using R = CurrentStock;
        using records::field;
        return records::fieldTable(field("productType", &R::productType), field("brand", &R::brand),
                                   field("modelName", &R::modelName), field("modelNumber", &R::modelNumber),
                                   field("minQty", &R::minQty), field("nowStock", &R::nowStock));
    }
    VARNELL_RECORD(CurrentStock)
};

namespace current_stock {

// JSON array of current-stock summaries (the reply's data) → records; throws records::ParseError.
QList<CurrentStock> currentStockFromJson(QByteArrayView json);

} // namespace current_stock
