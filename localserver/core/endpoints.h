#pragma once

#include "core/api.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace localserver {

// Generic reads and writes by model name: common/getAll, getOne, getMultipleAll, insertOne, updateOne, typeData,
// getSoftwareVersion. (Uploads to common/media/<folder> are served by LocalServer, being multipart.)
void registerCommonEndpoints(EndpointTable &table);

// entry/signIn, entry/changePassword, entry/logOut.
void registerEntryEndpoints(EndpointTable &table);

// share/getPdf and share/sendSms.
void registerShareEndpoints(EndpointTable &table);

// custom/dashboardData and custom/releaseNote; the sales, holds and payments, purchase, stock and member screens add
// theirs here.
void registerCustomEndpoints(EndpointTable &table);

// custom/saveSale (sale bill, hold, exchange out) and the later changes of a sale invoice: custom/deleteSaleSingle,
// custom/cancelInvoice, custom/addSaleLater.
void registerSalesEndpoints(EndpointTable &table);

// custom/saveNewMember: a member registered from the member form.
void registerMemberEndpoints(EndpointTable &table);
// custom/returnOnHold (a held unit back to stock) and custom/savePayment (the payment of a pending sale invoice).
void registerHoldPaymentEndpoints(EndpointTable &table);
// custom/savePurchase (vendor or exchange-in bill), custom/saveTempPurchase, custom/cancelPurchaseInvoice and
// custom/modifyPurchase (the later changes of a purchase invoice: deleteSingle, editInvoice, addSingle).
void registerPurchaseEndpoints(EndpointTable &table);
// One unit still in stock taken off its live purchase invoice, as "deleteSingle" does: the unit and its exchange-in
// entry retired and the invoice recomputed, or the whole invoice cancelled when it was its last unit.
void takeUnitOffPurchase(Repository &repo, const Json &invoice, const std::string &unitId);

// The unit as it looks in stock again after its sale or hold ended: no sale amounts, offered at its model's price,
// its purchase date as sale date, "hideSku" false.
void returnToStock(Repository &repo, const std::string &unitId);
// custom/saveSecondSale (a pre-owned unit sold or held, or its sale edited) and custom/deleteSecondSale (a sale
// undone: the unit back in stock).
void registerSecondSaleEndpoints(EndpointTable &table);

// The sale reports and the exchange register: custom/getProfitLoss, custom/getUploadSale, custom/cancelExchange.
void registerReportEndpoints(EndpointTable &table);
// custom/getCurrentStock: the in-stock units of one brand ("useBrandFilter") grouped by model.
void registerStockEndpoints(EndpointTable &table);
// custom/saveOtherSale: an invoice of goods typed in by hand, its customer found or created, and its ledger entry.
void registerOtherSaleEndpoints(EndpointTable &table);
// custom/saveSecondPurchase and custom/updateSecondPurchase: buying a pre-owned unit from a customer.
void registerPreOwnedEndpoints(EndpointTable &table);
// The soft delete of a pre-owned unit takes its purchase's ledger entry with it.
void voidPreOwnedPurchaseEntry(Repository &repo, const Json &unit);

// One page of the documents of a query {useModel, useWhere, useSort, useLimit, usePage}:
// {"docs": […], "hasNextPage": bool, "nextPage": n or null}. Throws ApiError (400) for a bad query.
Json listPage(Repository &repo, const Json &query);
// Told the size of a reply's text as it is built and the memory it holds (a string's capacity), after each record; may
// throw to stop it (see chargeReply).
using ReplyGrowth = std::function<void(std::size_t bytes, std::size_t held)>;

// The same page as its JSON text (byte for byte dumpJson(listPage(…))), written without building the page, told to
// `grown` as it grows; `shown`, when given, changes each record (in reply form) before it is written (hidden values
// blanked).
std::string listPageText(Repository &repo, const Json &query, const ReplyGrowth &grown = {},
                         const std::function<void(Json &)> &shown = {});

// The documents of a query in reply form, filtered and sorted, not paged; the first `limit` of them when given; the
// size of their JSON text told to `grown` after each one.
std::vector<Json> findDocuments(Repository &repo, const Json &query, std::optional<std::int64_t> limit = {},
                                const ReplyGrowth &grown = {});

// Text of a body key that must be a text when present; the fallback when it is absent or null.
std::string textParam(const Json &body, const char *key, const std::string &fallback = {});

} // namespace localserver
