/*
 * Fills the shared parts of a bill's save body in place. putSaleTotals copies the computed totals,
 * and putPanelMember copies the billing panel's date, finance and member fields. Both append to an
 * ordered_json, so the keys reach the server in the order these lines write them. Every QString
 * value goes through bodyText and is sent as UTF-8 text.
 */
#include "lockedFiles/requests/bill_body.h"

namespace bill_body {

namespace {

std::string bodyText(const QString &text)
{
    return text.toStdString();
}

} // namespace

void putSaleTotals(nlohmann::ordered_json &body, const line_price::BillTotals &totals)
{
    body["finalQty"] = totals.finalQty;
    body["finalBasicPrice"] = totals.finalBasicPrice;
    body["finalGstAmount"] = totals.finalGstAmount;
    body["finalSubTotal"] = totals.finalSubTotal;
    body["invDiscount"] = totals.invDiscount;
    body["finalNetAmount"] = totals.finalNetAmount;
    // finalRoundOff is held as a QString in BillTotals and goes out as JSON text, unlike the
    // numeric totals above it.
    body["finalRoundOff"] = bodyText(totals.finalRoundOff);
}

void putPanelMember(nlohmann::ordered_json &body, const PanelMember &member)
{
    body["invDate"] = bodyText(member.invDate);
    // Optional values are left out when empty: the key is absent from the body rather than sent as
    // "".
    if (!member.financeCompany.isEmpty())
        body["financeCompany"] = bodyText(member.financeCompany);
    body["isGstBilling"] = member.isGstBilling;
    body["memberContactHelp"] = bodyText(member.contactHelp);
    body["memberNameHelp"] = bodyText(member.nameHelp);
    if (!member.email.isEmpty())
        body["memberEmail"] = bodyText(member.email);
    if (!member.gst.isEmpty())
        body["memberGst"] = bodyText(member.gst);
    body["memberAddress"] = bodyText(member.address);
    body["memberCityHelp"] = bodyText(member.cityHelp);
    body["memberState"] = bodyText(member.state);
    body["memberContact"] = bodyText(member.contact);
    body["memberName"] = bodyText(member.name);
    body["memberCity"] = bodyText(member.city);
    // The same invoice date is written under all three date keys, so the server finds it whichever
    // key the bill's kind reads.
    body["transDate"] = bodyText(member.invDate);
    body["barterDate"] = bodyText(member.invDate);
    body["holdDate"] = bodyText(member.invDate);
}

} // namespace bill_body
