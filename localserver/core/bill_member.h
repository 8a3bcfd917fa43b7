#pragma once

// What the bills and purchase forms share about the member they name: the panel's texts, the dates of the bill, the
// member found by contact or made, and the ledger entry of the goods.
#include "core/json.h"
#include "core/repository.h"

#include <string>

namespace localserver {

// A text the panel sends under its field's key or its type-ahead key ("memberName" or "memberNameHelp"); "null",
// what an untouched field holds, counts as empty.
std::string panelText(const Json &body, const char *key, const char *helpKey);

// The date the body holds under `key`, or `fallback` when it holds none; 400 when there is neither or it is not a
// date.
std::string requiredDate(const Json &body, const char *key, const std::string &fallback = {});

struct PanelMemberRules {
    // A bill of the counter may leave the city empty; purchases and the other bills need one.
    bool cityRequired = true;
    // The pre-owned purchase form has no GST number field, so none is taken from its body.
    bool takesGst = true;
};

// The rules of the sale bills of the counter, the stock's and the pre-owned units'.
inline constexpr PanelMemberRules counterBillMember{.cityRequired = false};

// The live member of the panel's contact and `memberType`, brought up to date with what the panel shows, or a new
// one; its id. 400 when the contact is shorter than 10 characters or not a contact as members keep them
// (member_contacts::checked), or the name or a required city is missing.
std::string panelMember(Repository &repo, const Json &body, const std::string &memberType,
                        const PanelMemberRules &rules = {});

// A ledger entry of goods of `transType` ("Debit" or "Credit") with no payment method; its id.
std::string addGoodsEntry(Repository &repo, const std::string &memberId, const std::string &date, const Json &amount,
                          const std::string &description, const std::string &transType, const std::string &source);

} // namespace localserver
