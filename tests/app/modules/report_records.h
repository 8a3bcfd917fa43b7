#pragma once

// Records and replies for the report tests: units, invoices and exchange entries made as values and written with
// the records' own writers, so each reply reads in the strict parsers.
#include "dataModels/barter_info.h"
#include "dataModels/product_model.h"
#include "dataModels/sale_invoice.h"
#include "dataModels/single_type.h"
#include "dataModels/stock_product.h"
#include "testlib/frame_support.h"

#include <nlohmann/json.hpp>

#include <string>

namespace report_records {

using json = nlohmann::ordered_json;

inline records::DateTimeValue at(int year, int month, int day)
{
    return *records::DateTimeValue::fromUtcFields(year, month, day, 10);
}

inline SingleValue brand(const QString &id, const QString &name)
{
    SingleValue entry;
    entry.id = id;
    entry.valueType = QStringLiteral("brand");
    entry.valueName = name;
    entry.status = 1;
    return entry;
}

inline ProductModel model(const QString &id, const QString &name, const SingleValue &brandOf)
{
    ProductModel entry;
    entry.id = id;
    entry.modelName = name;
    entry.brand.id = brandOf.id;
    entry.brand.valueName = brandOf.valueName;
    entry.status = 1;
    return entry;
}

// A sold unit of `modelOf` at `price`, bought at `trueValue`.
inline StockProduct soldUnit(const QString &id, const ProductModel &modelOf, double price, double trueValue = 0)
{
    StockProduct unit;
    unit.id = id;
    unit.sku = QStringLiteral("35") + id;
    unit.status = 1;
    unit.currentStatus = QStringLiteral("soldOut");
    unit.product.id = modelOf.id;
    unit.product.modelName = modelOf.modelName;
    unit.product.brand.id = modelOf.brand.id;
    unit.product.brand.valueName = modelOf.brand.valueName;
    unit.product.productType.typeName = QStringLiteral("Mobile");
    unit.product.productType.gstPercent = 18;
    unit.pcolor.valueName = QStringLiteral("Black");
    unit.sellingPrice = price;
    unit.trueValue = trueValue;
    unit.saleDate = at(2026, 12, 14);
    return unit;
}

template <class Record>
json docsOf(const QList<Record> &list)
{
    json docs = json::array();
    for (const Record &record : list)
        docs.push_back(record.toJson());
    return docs;
}

// A page envelope of records.
template <class Record>
std::string page(const QList<Record> &list, bool hasNext = false, int nextPage = 0)
{
    json data = json::object();
    data["docs"] = docsOf(list);
    data["hasNextPage"] = hasNext;
    data["nextPage"] = hasNext ? json(nextPage) : json();
    return json{{"message", "OK"}, {"data", std::move(data)}}.dump();
}

// The common loopback fixture of the report screens: a global controller with two brands and a signed-in staff
// member whose rights a test chooses.
class ReportTest : public ScreenTest {
protected:
    SingleValue alpha = brand(QStringLiteral("brand-a"), QStringLiteral("Alpha"));
    SingleValue beta = brand(QStringLiteral("brand-b"), QStringLiteral("Beta"));

    void SetUp() override
    {
        ScreenTest::SetUp();
        global->isRecordsLoading.set(false);
        ProductType mobile;
        mobile.id = QStringLiteral("type-m");
        mobile.typeName = QStringLiteral("Mobile");
        mobile.gstPercent = 18;
        global->productTypes = {mobile};
        global->brandValues = {alpha, beta};
    }
};

} // namespace report_records
