#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Request bodies of the local server's sale endpoints, shared by its tests and its benchmark. Header-only, so the
// benchmark needs no test library.
namespace sale_bodies {

// A "Sale Bill" of one unit (`unit` a stored PurchaseStock record) at 1000 with 18 % SGST, for the customer with
// `contact` and `name`.
inline nlohmann::ordered_json oneUnitSale(const nlohmann::ordered_json &unit, const std::string &contact,
                                          const std::string &name)
{
    using Json = nlohmann::ordered_json;
    return Json{{"finalCart", Json::array({{{"productId", unit["_id"]},
                                            {"saleBasicPrice", 847.46},
                                            {"saleGstAmount", 152.54},
                                            {"saleDiscount", 0},
                                            {"sellingPrice", 1000},
                                            {"currentStatus", "soldOut"},
                                            {"hideSku", false}}})},
                {"finalQty", 1},
                {"finalBasicPrice", 847.46},
                {"finalGstAmount", 152.54},
                {"finalSubTotal", 1000},
                {"invDiscount", 0},
                {"finalNetAmount", 1000},
                {"finalRoundOff", "0.0"},
                {"gstType", "SGST"},
                {"billType", "soldOut"},
                {"memberType", "Customer"},
                {"invDate", "2026-12-14"},
                {"memberContact", contact},
                {"memberName", name}};
}

} // namespace sale_bodies
