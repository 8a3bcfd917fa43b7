#pragma once

// The keys and JSON kinds that the app's strict record readers require of each model, kept here apart from the
// server's schema, so a reply that would fail in the app fails a test.
#include "core/json.h"

#include <string>
#include <vector>

namespace localserver::testing::shapes {

// t text, w whole number, n number, f flag, d date-time, r record, R record or null, l list of records,
// s list of texts, W list of whole numbers, o object, a any value (may be absent), A list of any values.
struct Key;
using Shape = std::vector<Key>;
struct Key {
    const char *name;
    char kind;
    const Shape *shape = nullptr;
};

extern const Shape singleValue;
extern const Shape productTypeNested;
extern const Shape productType;
extern const Shape productModel;
extern const Shape saleProductModel;
extern const Shape paymentMethod;
extern const Shape stockUnit;
extern const Shape saleLine;
extern const Shape member;
extern const Shape transaction;
extern const Shape memberTransaction;
extern const Shape memberMedia;
extern const Shape accessLevel;
extern const Shape staff;
extern const Shape business;
extern const Shape saleInvoice;
extern const Shape purchaseInvoice;
extern const Shape otherSaleLine;
extern const Shape otherSale;
extern const Shape barter;
extern const Shape onHold;
extern const Shape secondStock;
extern const Shape stockAudit;

// Faults of a value against a shape ("path.key: what"); empty when it reads. A top-level document may carry
// nothing beyond its shape and serverExtras; nested records may carry more than their reader takes.
void check(const Json &value, const Shape &shape, const std::string &path, bool topLevel,
           const std::vector<std::string> &serverExtras, std::vector<std::string> &errors);

} // namespace localserver::testing::shapes
