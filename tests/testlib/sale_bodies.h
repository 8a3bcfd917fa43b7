#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

// Request bodies of the local server's sale endpoints, shared by its tests and its benchmark. Header-only, so the
// benchmark needs no test library.
namespace sale_bodies {

// A "Sale Bill" of `units` (stored PurchaseStock records), each at 1000 with 18 % SGST, for the customer with
// `contact` and `name`, dated 2026-12-14.
inline nlohmann::ordered_json unitsSale(const std::vector<nlohmann::ordered_json> &units, const std::string &contact,
                                        const std::string &name)
{
    using Json = nlohmann::ordered_json;
    Json cart = Json::array();
    for (const Json &unit : units)
        cart.push_back(Json{{"productId", unit["_id"]},
                            {"saleBasicPrice", 847.46},
                            {"saleGstAmount", 152.54},
                            {"saleDiscount", 0},
                            {"sellingPrice", 1000},
                            {"currentStatus", "soldOut"},
                            {"hideSku", false}});
    // The totals are summed in paise, as the counter sums them.
    const auto count = static_cast<std::int64_t>(units.size());
    return Json{{"finalCart", cart},
                {"finalQty", count},
                {"finalBasicPrice", double(count * 84746) / 100},
                {"finalGstAmount", double(count * 15254) / 100},
                {"finalSubTotal", count * 1000},
                {"invDiscount", 0},
                {"finalNetAmount", count * 1000},
                {"finalRoundOff", "0.0"},
                {"gstType", "SGST"},
                {"billType", "soldOut"},
                {"memberType", "Customer"},
                {"invDate", "2026-12-14"},
                {"memberContact", contact},
                {"memberName", name}};
}

// The same bill of one unit.
inline nlohmann::ordered_json oneUnitSale(const nlohmann::ordered_json &unit, const std::string &contact,
                                          const std::string &name)
{
    return unitsSale({unit}, contact, name);
}

} // namespace sale_bodies
