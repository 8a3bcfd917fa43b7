#pragma once

#include "core/repository.h"

#include <string>
#include <vector>

// The books of one tenant read as a whole, and every rule they break: what the writes keep true between the stock,
// the invoices and the members' ledgers. A healthy shop gives an empty list. Meant for tests and for looking into a
// data folder; it reads everything and writes nothing.
namespace localserver::books {

// One line per broken rule, naming the record ("SaleInvoice 65f…: …"). The rules:
// - a SKU is on at most one live stock unit (any status but sold, exchanged out or deleted);
// - each live stock unit's basic + GST is its cost, in paise, and only a sold one is marked uploaded;
// - each live invoice (sale, other sale, purchase) has the quantity and totals of its live lines;
// - each live invoice, exchange and pre-owned unit has exactly the ledger entries of the convention (a sale, other
//   sale, exchange out or pre-owned sale debits its member the net; a purchase, exchange in or pre-owned purchase
//   credits the supplier what the shop owes), and every live "Goods" entry belongs to one of them, payments
//   received on a sale excepted (entries made on the ledger page are not "Goods" and stand on their own);
// - a trade-in unit settles one invoice of its seller at its cost;
// - no unit in stock or on hold names a deleted model, brand, product type or colour, so Current Stock counts
//   every unit in stock;
// - each live unit carries the contact and name its supplier and its buyer (or holder, or exchange party) have now,
//   and a unit in stock no buyer's;
// - no two live members of one type have contacts that read as the same digits.
std::vector<std::string> check(Repository &repo);

} // namespace localserver::books
