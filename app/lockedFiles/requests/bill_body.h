#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include "lockedFiles/rules/line_price.h"

// The pieces of a bill's save body that every bill composed on the cart page sends alike.
namespace bill_body {

// The billing panel's date, finance and member as a sale's body carries them. The "Help" texts are what the
// type-ahead fields held; a bill whose panel has no type-ahead sends the typed texts there too.
struct PanelMember {
    QString invDate;
    QString financeCompany; // the finance company's _id; left out when empty
    bool isGstBilling = false;
    QString contactHelp;
    QString nameHelp;
    QString email; // left out when empty
    QString gst;   // left out when empty
    QString address;
    QString cityHelp;
    QString state;
    QString contact;
    QString name;
    QString city;
};

// Appends a sale's totals to `body`: "finalQty", "finalBasicPrice", "finalGstAmount", "finalSubTotal", "invDiscount",
// "finalNetAmount" and "finalRoundOff" (as text), in this order.
void putSaleTotals(nlohmann::ordered_json &body, const line_price::BillTotals &totals);

// Appends the panel's block to `body` in the form's order, empty optional values left out, then the dates the
// server files the bill under ("transDate", "barterDate", "holdDate": it reads the one of the bill's kind; all are
// the invoice's date).
void putPanelMember(nlohmann::ordered_json &body, const PanelMember &member);

} // namespace bill_body
