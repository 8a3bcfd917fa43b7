/*
 * Audits one tenant's stored books without writing anything, and collects one text line per broken
 * rule. `check` builds a `Checker` and calls `run`, which makes a fixed sequence of passes: stock
 * units, sale, other-sale and purchase invoices, exchanges, pre-owned units, unclaimed ledger
 * entries, unit parties and member contacts. The passes share state. `expectEntry` records each
 * ledger entry it finds in `m_claimed`, and `purchaseInvoices` fills `m_unitInvoice` and
 * `m_barterInvoices`. So `exchanges` must run after `purchaseInvoices`, and `unclaimedEntries`
 * after every pass that claims. Every amount is compared in integer paise, not as a double.
 */
#include "core/books_check.h"

#include "core/member_contacts.h"
#include "core/money.h"
#include "core/unit_parties.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace localserver::books {
namespace {

using money::Paise;

// A missing or non-numeric field reads as 0 paise, so an absent amount matches a zero total
// instead of faulting on its own.
Paise paiseAt(const Json &doc, const char *key)
{
    const auto found = doc.find(key);
    return found != doc.end() && found->is_number() ? money::toPaise(found->get<double>()) : 0;
}

// Shows paise in the stored JSON amount form, for fault messages.
std::string amountText(Paise paise)
{
    return dumpJson(money::jsonAmount(paise));
}

// Strips spaces, tabs, CR and LF from both ends, so "  AB12 \n" gives "AB12". Text that is empty
// or only whitespace gives an empty string.
std::string trimmedText(const Json &doc, const char *key)
{
    const std::string text = storedText(doc, key);
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // The length runs from the first to the last non-blank character inclusive. For " ab " that is
    // first 1, last 2, so length 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A unit that is still the shop's: not sold, not exchanged out, not deleted.
bool isOnHand(const Json &unit)
{
    const std::string status = storedText(unit, "currentStatus");
    return isLive(unit) && status != "soldOut" && status != "exchangedOut";
}

// One audit over one repository. Its maps fill up as the passes run, so a `Checker` is built fresh
// for each check.
class Checker {
public:
    explicit Checker(Repository &repo)
        : m_repo(repo)
    {}

    // The order is load-bearing. Each pass that claims entries runs before `unclaimedEntries`, and
    // `exchanges` reads the bills and unit links left by `purchaseInvoices`.
    std::vector<std::string> run()
    {
        units();
        saleInvoices();
        otherSales();
        purchaseInvoices();
        exchanges();
        preOwned();
        unclaimedEntries();
        parties();
        contacts();
        return std::move(m_faults);
    }

private:
    // Each fault reads as model, the record's `_id`, then the text, for example "SaleInvoice <id>:
    // finalQty …".
    void fault(const std::string &model, const Json &doc, const std::string &what)
    {
        m_faults.push_back(model + " " + storedText(doc, "_id") + ": " + what);
    }

    // An empty id returns null without a lookup. A stored but not live record also gives null, so
    // callers treat deleted and unknown records alike.
    const Json *live(const std::string &model, const std::string &id)
    {
        const Json *doc = id.empty() ? nullptr : m_repo.storedById(model, id);
        return doc && isLive(*doc) ? doc : nullptr;
    }

    // The live ledger entry `id`, claimed by `owner`, which must be of this type, source, member and amount.
    void expectEntry(const std::string &model, const Json &owner, const std::string &id, const char *type,
                     const std::set<std::string> &sources, const std::string &memberId, Paise amount)
    {
        // A missing or deleted entry gets one fault and nothing more. It is not claimed, so it
        // cannot hide another entry.
        const Json *entry = live("MemberTransaction", id);
        if (!entry) {
            fault(model, owner, "has no live ledger entry (" + std::string(type) + " " + amountText(amount) + ")");
            return;
        }
        // The claim comes before the content checks. An entry of the wrong type or amount is still
        // owned, so `unclaimedEntries` does not report it a second time.
        claim(model, owner, id);
        if (storedText(*entry, "transType") != type)
            fault(model, owner,
                  "its ledger entry " + id + " is a " + storedText(*entry, "transType") + ", not a " + type);
        // The entry's source must be one of the allowed names. Every caller passes exactly one.
        if (!sources.count(storedText(*entry, "transSource")))
            fault(model, owner,
                  "its ledger entry " + id + " has the source \"" + storedText(*entry, "transSource") + "\"");
        if (storedText(*entry, "memberId") != memberId)
            fault(model, owner,
                  "its ledger entry " + id + " is on member " + storedText(*entry, "memberId") + ", not " + memberId);
        if (paiseAt(*entry, "transAmount") != amount)
            fault(model, owner,
                  "its ledger entry " + id + " is of " + amountText(paiseAt(*entry, "transAmount")) + ", not " +
                      amountText(amount));
    }

    // The first owner of an entry wins. A different record claiming the same entry later gets a
    // fault naming the first owner, while the same owner claiming again passes quietly.
    void claim(const std::string &model, const Json &owner, const std::string &entryId)
    {
        const auto [at, fresh] = m_claimed.emplace(entryId, model + " " + storedText(owner, "_id"));
        if (!fresh && at->second != model + " " + storedText(owner, "_id"))
            fault(model, owner, "shares its ledger entry " + entryId + " with " + at->second);
    }

    void units()
    {
        // Maps a trimmed SKU to the first on-hand unit that carries it. Two on-hand units with
        // blank SKUs also collide on the empty key.
        std::map<std::string, std::string> skus;
        std::int64_t inStock = 0;
        std::int64_t counted = 0;
        for (const Json &unit : m_repo.stored("PurchaseStock")) {
            if (!isLive(unit))
                continue;
            // The check is exact in paise. Basic 1000.00 plus GST 180.00 gives 100000 + 18000 =
            // 118000, which must be the cost.
            if (paiseAt(unit, "basicPrice") + paiseAt(unit, "gstAmount") != paiseAt(unit, "costPrice"))
                fault("PurchaseStock", unit,
                      "basic " + amountText(paiseAt(unit, "basicPrice")) + " + GST " +
                          amountText(paiseAt(unit, "gstAmount")) + " is not its cost " +
                          amountText(paiseAt(unit, "costPrice")));
            // The upload report marks a sale; a unit without one (never sold, or its sale undone) carries no mark.
            if (unit.value("isUploaded", Json(false)) == true && storedText(unit, "currentStatus") != "soldOut")
                fault("PurchaseStock", unit,
                      "is marked uploaded but is " + storedText(unit, "currentStatus") + ", not sold");
            // The checks after this point cover only units still on hand. Sold or exchanged-out
            // units may name since-deleted models or colours without a fault.
            if (!isOnHand(unit))
                continue;
            const std::string sku = trimmedText(unit, "sku");
            // A second on-hand unit with the same SKU is reported against the first unit's id.
            const auto [at, fresh] = skus.emplace(sku, storedText(unit, "_id"));
            if (!fresh)
                fault("PurchaseStock", unit, "SKU " + sku + " is also on live unit " + at->second);
            // The model chain yields at most one fault per unit. The brand is checked only when
            // the model is live, and the type only when the brand is live too.
            const Json *model = live("ProductModel", storedText(unit, "product"));
            if (!model)
                fault("PurchaseStock", unit, "names a deleted or unknown model " + storedText(unit, "product"));
            else if (!live("SingleValue", storedText(*model, "brand")))
                fault("PurchaseStock", unit, "its model's brand " + storedText(*model, "brand") + " is deleted");
            else if (!live("ProductType", storedText(*model, "productType")))
                fault("PurchaseStock", unit, "its model's type " + storedText(*model, "productType") + " is deleted");
            // The colour is checked independently of the model chain.
            if (!live("SingleValue", storedText(unit, "pcolor")))
                fault("PurchaseStock", unit, "names a deleted or unknown colour " + storedText(unit, "pcolor"));
            // Current Stock lists a brand's live models and their units in stock.
            if (storedText(unit, "currentStatus") == "inStock") {
                // `counted` follows the Current Stock listing, which counts a unit only when its
                // model and that model's brand are live. If 10 units are in stock and 2 have a
                // deleted brand, this reports "counts 8 units, the stock holds 10".
                ++inStock;
                if (model && live("SingleValue", storedText(*model, "brand")))
                    ++counted;
            }
        }
        // This fault names no record, because it concerns the stock as a whole.
        if (inStock != counted)
            m_faults.push_back("Current Stock counts " + std::to_string(counted) + " units, the stock holds " +
                               std::to_string(inStock));
    }

    // The live units of an invoice's `stock` ids; a fault for each that is not live or not in `status`.
    std::vector<const Json *> invoiceUnits(const std::string &model, const Json &invoice, const std::string &status)
    {
        std::vector<const Json *> units;
        std::set<std::string> seen;
        // A non-string id reads as empty, which `live` rejects, so it is reported as a deleted or
        // unknown unit.
        for (const Json &id : invoice.value("stock", Json::array())) {
            const std::string unitId = id.is_string() ? id.get<std::string>() : std::string();
            // A repeated id is reported but not skipped. A live repeat is added again and counted
            // twice in the totals.
            if (!seen.insert(unitId).second)
                fault(model, invoice, "names unit " + unitId + " twice");
            const Json *unit = live("PurchaseStock", unitId);
            if (!unit) {
                fault(model, invoice, "names a deleted or unknown unit " + unitId);
                continue;
            }
            // A unit in the wrong status stays in the list, so the totals still include it.
            if (storedText(*unit, "currentStatus") != status)
                fault(model, invoice, "unit " + storedText(*unit, "sku") + " is " + storedText(*unit, "currentStatus"));
            units.push_back(unit);
        }
        return units;
    }

    // The stored total, missing read as 0, must equal the sum of the lines to the paisa.
    void expectTotal(const std::string &model, const Json &invoice, const char *key, Paise expected)
    {
        if (paiseAt(invoice, key) != expected)
            fault(model, invoice,
                  std::string(key) + " " + amountText(paiseAt(invoice, key)) + " is not " + amountText(expected) +
                      " of its lines");
    }

    // `finalQty` must be exactly the JSON integer line count. A missing `finalQty` is null and
    // always faults.
    void expectQuantity(const std::string &model, const Json &invoice, std::size_t lines)
    {
        if (invoice.value("finalQty", Json()) != Json(static_cast<std::int64_t>(lines)))
            fault(model, invoice,
                  "finalQty " + dumpJson(invoice.value("finalQty", Json())) + " for " + std::to_string(lines) +
                      " lines");
    }

    // Divides by 100 with `money::divideRounded` and scales back up, so the expected net is always
    // a multiple of 100 paise.
    static Paise wholeRupees(Paise paise) { return money::divideRounded(paise, 100) * 100; }

    void saleInvoices()
    {
        for (const Json &invoice : m_repo.stored("SaleInvoice")) {
            if (!isLive(invoice))
                continue;
            // Sold units are the only valid lines of a sale invoice, so every other status faults.
            const std::vector<const Json *> units = invoiceUnits("SaleInvoice", invoice, "soldOut");
            Paise basic = 0, gst = 0, discount = 0, selling = 0;
            for (const Json *unit : units) {
                basic += paiseAt(*unit, "saleBasicPrice");
                gst += paiseAt(*unit, "saleGstAmount");
                discount += paiseAt(*unit, "saleDiscount");
                selling += paiseAt(*unit, "sellingPrice");
            }
            expectQuantity("SaleInvoice", invoice, units.size());
            expectTotal("SaleInvoice", invoice, "finalBasicPrice", basic);
            expectTotal("SaleInvoice", invoice, "finalGstAmount", gst);
            // A discount given on the whole invoice (at payment) lowers the subtotal below the lines.
            const Paise invoiceDiscount = paiseAt(invoice, "invDiscount") - discount;
            if (invoiceDiscount < 0)
                fault("SaleInvoice", invoice, "invDiscount is less than its lines' discounts");
            expectTotal("SaleInvoice", invoice, "finalSubTotal", selling - invoiceDiscount);
            expectTotal("SaleInvoice", invoice, "finalNetAmount", wholeRupees(selling - invoiceDiscount));
            const std::string memberId = storedText(invoice, "memberId");
            // The expected amount is the stored `finalNetAmount`, not a recomputed one. A wrong
            // net is reported once by `expectTotal`, not again here.
            expectEntry("SaleInvoice", invoice, storedText(invoice, "transaction"), "Debit", {"sale"}, memberId,
                        paiseAt(invoice, "finalNetAmount"));
        }
    }

    void otherSales()
    {
        // An other-sale invoice's entry is the customer's "otherSale" debit named after the invoice.
        std::map<std::string, std::vector<const Json *>> entries;
        // Other-sale entries are found by member and description, not by id. The newline keeps the
        // member id and the text from running together.
        for (const Json &entry : m_repo.stored("MemberTransaction")) {
            if (isLive(entry) && storedText(entry, "transSource") == "otherSale")
                entries[storedText(entry, "memberId") + "\n" + storedText(entry, "transDescription")].push_back(&entry);
        }
        std::set<std::string> numbers;
        for (const Json &invoice : m_repo.stored("OtherSale")) {
            if (!isLive(invoice))
                continue;
            const std::string number = storedText(invoice, "invNumberDisplay");
            // Display numbers must be unique among live other-sale invoices.
            if (!numbers.insert(number).second)
                fault("OtherSale", invoice, "number " + number + " is on another live other-sale invoice");
            // The lines here are embedded objects carrying their own prices, not unit ids.
            const Json lines = invoice.value("stock", Json::array());
            Paise basic = 0, gst = 0, discount = 0, selling = 0;
            for (const Json &line : lines) {
                basic += paiseAt(line, "saleBasicPrice");
                gst += paiseAt(line, "saleGstAmount");
                discount += paiseAt(line, "saleDiscount");
                selling += paiseAt(line, "sellingPrice");
            }
            expectQuantity("OtherSale", invoice, lines.size());
            expectTotal("OtherSale", invoice, "finalBasicPrice", basic);
            expectTotal("OtherSale", invoice, "finalGstAmount", gst);
            // Unlike a sale invoice, an other sale has no invoice-level discount, so `invDiscount`
            // must equal the line discounts.
            expectTotal("OtherSale", invoice, "invDiscount", discount);
            expectTotal("OtherSale", invoice, "finalSubTotal", selling);
            expectTotal("OtherSale", invoice, "finalNetAmount", wholeRupees(selling));
            const std::string memberId = storedText(invoice, "memberId");
            // The description must match exactly. Invoice number 42 with 3 lines looks for
            // "Invoice # 42 | 3 PC" on the invoice's member.
            const auto found =
                entries.find(memberId + "\nInvoice # " + number + " | " + std::to_string(lines.size()) + " PC");
            // Zero matches, or several, give one fault and skip the entry check. Exactly one match
            // is verified and claimed.
            if (found == entries.end() || found->second.size() != 1) {
                fault("OtherSale", invoice,
                      "has " + std::to_string(found == entries.end() ? 0 : found->second.size()) +
                          " live ledger entries, not one");
                continue;
            }
            expectEntry("OtherSale", invoice, storedText(*found->second.front(), "_id"), "Debit", {"otherSale"},
                        memberId, paiseAt(invoice, "finalNetAmount"));
        }
    }

    void purchaseInvoices()
    {
        for (const Json &invoice : m_repo.stored("PurchaseInvoice")) {
            if (!isLive(invoice))
                continue;
            std::vector<const Json *> units;
            // A missing or non-live unit is reported with its raw JSON id and left out of the
            // totals.
            for (const Json &id : invoice.value("stock", Json::array())) {
                const Json *unit = live("PurchaseStock", id.is_string() ? id.get<std::string>() : std::string());
                if (unit)
                    units.push_back(unit);
                else
                    fault("PurchaseInvoice", invoice, "names a deleted or unknown unit " + dumpJson(id));
            }
            Paise basic = 0, gst = 0, cost = 0;
            bool barter = false;
            for (const Json *unit : units) {
                basic += paiseAt(*unit, "basicPrice");
                gst += paiseAt(*unit, "gstAmount");
                cost += paiseAt(*unit, "costPrice");
                // One unit bought by barter makes the whole invoice an exchange bill, so its entry
                // must have the "barter" source.
                barter = barter || storedText(*unit, "purchaseSource") == "Barter";
                // The first live invoice to list a unit owns it. A second invoice listing the same
                // unit faults.
                const auto [at, fresh] = m_unitInvoice.emplace(storedText(*unit, "_id"), storedText(invoice, "_id"));
                if (!fresh)
                    fault("PurchaseInvoice", invoice, "unit " + storedText(*unit, "sku") + " is also on " + at->second);
            }
            expectQuantity("PurchaseInvoice", invoice, units.size());
            expectTotal("PurchaseInvoice", invoice, "finalBasicPrice", basic);
            expectTotal("PurchaseInvoice", invoice, "finalGstAmount", gst);
            expectTotal("PurchaseInvoice", invoice, "finalSubTotal", cost);
            expectTotal("PurchaseInvoice", invoice, "finalNetAmount",
                        wholeRupees(cost + paiseAt(invoice, "invAddCharges") - paiseAt(invoice, "invDiscount")));
            const std::string entryId = storedText(invoice, "transaction");
            expectEntry("PurchaseInvoice", invoice, entryId, "Credit", {barter ? "barter" : "purchase"},
                        storedText(invoice, "memberId"), paiseAt(invoice, "finalNetAmount"));
            if (barter)
                m_barterInvoices.emplace(entryId, &invoice);
        }
    }

    void exchanges()
    {
        // Each live unit of an exchange-in bill has one live "IN" entry on the bill's ledger entry.
        std::map<std::string, int> inEntries;
        for (const Json &barter : m_repo.stored("Barter")) {
            if (!isLive(barter))
                continue;
            const std::string unitId = storedText(barter, "stock");
            const Json *unit = live("PurchaseStock", unitId);
            const std::string entryId = storedText(barter, "transaction");
            // An "IN" record has no ledger entry of its own. It shares the bill's entry, which
            // `purchaseInvoices` already claimed.
            if (storedText(barter, "barterType") == "IN") {
                const auto bill = m_barterInvoices.find(entryId);
                if (bill == m_barterInvoices.end()) {
                    fault("Barter", barter, "exchange in belongs to no live exchange bill");
                    continue;
                }
                const auto onBill = m_unitInvoice.find(unitId);
                // The unit must be live and must belong, through `m_unitInvoice`, to this same
                // bill.
                if (!unit || onBill == m_unitInvoice.end() || onBill->second != storedText(*bill->second, "_id"))
                    fault("Barter", barter, "its unit " + unitId + " is not live on its bill");
                // The count grows even when the unit check above failed, so the later tally still
                // sees the record.
                ++inEntries[unitId];
                continue;
            }
            // Any record not marked "IN" is taken as an exchange out. It must point at a live unit
            // that is exchanged out, and it debits the member that unit's selling price.
            if (!unit || storedText(*unit, "currentStatus") != "exchangedOut") {
                fault("Barter", barter, "its unit " + unitId + " is not exchanged out");
                continue;
            }
            expectEntry("Barter", barter, entryId, "Debit", {"barter"}, storedText(barter, "memberId"),
                        paiseAt(*unit, "sellingPrice"));
        }
        // Each live unit on each exchange bill needs exactly one "IN" record. `operator[]` gives 0
        // for units with none, which reports "has 0".
        for (const auto &[entryId, invoice] : m_barterInvoices) {
            for (const Json &id : invoice->value("stock", Json::array())) {
                const std::string unitId = id.is_string() ? id.get<std::string>() : std::string();
                if (live("PurchaseStock", unitId) && inEntries[unitId] != 1)
                    fault("PurchaseInvoice", *invoice,
                          "unit " + unitId + " has " + std::to_string(inEntries[unitId]) + " live exchange-in entries");
            }
        }
    }

    void preOwned()
    {
        std::map<std::string, std::vector<const Json *>> saleEntries;
        for (const Json &entry : m_repo.stored("MemberTransaction")) {
            if (isLive(entry) && storedText(entry, "transSource") == "secondSale")
                saleEntries[storedText(entry, "memberId") + "\n" + storedText(entry, "transDescription")].push_back(
                    &entry);
        }
        std::map<std::string, std::string> tradeIns;
        for (const Json &unit : m_repo.stored("SecondStock")) {
            if (!isLive(unit))
                continue;
            // Every live pre-owned unit needs a "preOwned" credit to its seller, for its cost.
            expectEntry("SecondStock", unit, storedText(unit, "purchaseTransaction"), "Credit", {"preOwned"},
                        storedText(unit, "purchaseMember"), paiseAt(unit, "costPrice"));
            const std::string status = storedText(unit, "currentStatus");
            // The sale entry is found by description, in the form buyer + "\nPre-Owned Sale # " +
            // number + " | " + SKU.
            const std::string key = storedText(unit, "saleMember") + "\nPre-Owned Sale # " +
                                    storedText(unit, "invNumberDisplay") + " | " + storedText(unit, "sku");
            const auto found = saleEntries.find(key);
            const std::size_t count = found == saleEntries.end() ? 0 : found->second.size();
            // A sold unit needs exactly one sale entry, which is then verified. A sold unit with 0
            // or several entries, or an unsold unit with any entry, faults. An unsold unit with
            // none passes.
            if (status == "soldOut" && count == 1)
                expectEntry("SecondStock", unit, storedText(*found->second.front(), "_id"), "Debit", {"secondSale"},
                            storedText(unit, "saleMember"), paiseAt(unit, "sellingPrice"));
            else if (status == "soldOut" || count != 0)
                fault("SecondStock", unit, "is " + status + " with " + std::to_string(count) + " live sale entries");
            // A unit in stock must carry no trace of a sale.
            if (status == "inStock" && (!storedText(unit, "saleMember").empty() || paiseAt(unit, "sellingPrice") != 0 ||
                                        !storedText(unit, "saleRemarks").empty()))
                fault("SecondStock", unit, "is in stock with a buyer, price or remarks of a sale");
            // Brand and type must exist only while the unit is in stock or on hold.
            if (status == "inStock" || status == "onHold") {
                if (!live("SingleValue", storedText(unit, "brand")))
                    fault("SecondStock", unit, "names a deleted or unknown brand " + storedText(unit, "brand"));
                if (!live("ProductType", storedText(unit, "productType")))
                    fault("SecondStock", unit, "names a deleted or unknown type " + storedText(unit, "productType"));
            }
            const std::string invoiceId = storedText(unit, "tradeInInvoice");
            if (invoiceId.empty())
                continue;
            // The lookup ignores liveness, so only an absent invoice faults here.
            const Json *invoice = m_repo.storedById("SaleInvoice", invoiceId);
            if (!invoice) {
                fault("SecondStock", unit, "settles an unknown invoice " + invoiceId);
                continue;
            }
            // Only one trade-in may settle each invoice. The first one is kept and later ones
            // fault.
            if (!tradeIns.emplace(invoiceId, storedText(unit, "_id")).second)
                fault("SecondStock", unit, "settles invoice " + invoiceId + " with another trade-in");
            if (storedText(*invoice, "memberId") != storedText(unit, "purchaseMember"))
                fault("SecondStock", unit, "settles an invoice of another member than its seller");
            // −1 means no "second" payment part was found. If several parts exist, the last one
            // wins.
            Paise settled = -1;
            for (const Json &part : invoice->value("paymentLogs", Json::array())) {
                if (part.is_object() && part.contains("second"))
                    settled = paiseAt(part, "second");
            }
            if (settled != paiseAt(unit, "costPrice"))
                fault("SecondStock", unit,
                      "settles " + amountText(settled) + " of its invoice, not its cost " +
                          amountText(paiseAt(unit, "costPrice")));
        }
    }

    // Every live entry an invoice made is claimed by a live record; payments received stand on their own.
    void unclaimedEntries()
    {
        // Only "Goods" entries must have an owner. A credit with source "sale" is a payment
        // received and needs no owner.
        for (const Json &entry : m_repo.stored("MemberTransaction")) {
            if (!isLive(entry) || storedText(entry, "entryType") != "Goods")
                continue;
            const bool payment =
                storedText(entry, "transType") == "Credit" && storedText(entry, "transSource") == "sale";
            if (!payment && !m_claimed.count(storedText(entry, "_id")))
                fault("MemberTransaction", entry,
                      storedText(entry, "transType") + " " + amountText(paiseAt(entry, "transAmount")) + " \"" +
                          storedText(entry, "transDescription") + "\" belongs to no live record");
        }
    }

    // "purchaseContact" and "purchaseName" (or the sale pair) of a unit as its member has them now; none for no member.
    void expectParty(const std::string &model, const Json &unit, const char *contactKey, const char *nameKey,
                     const std::string &memberId)
    {
        // The member is looked up without a liveness check. An empty id or a missing member means
        // both fields must be empty.
        const Json *member = memberId.empty() ? nullptr : m_repo.storedById("MemberInfo", memberId);
        const std::string contact = member ? storedText(*member, "memberContact") : std::string();
        const std::string name = member ? storedText(*member, "memberName") : std::string();
        if (storedText(unit, contactKey) != contact || storedText(unit, nameKey) != name)
            fault(model, unit,
                  std::string(contactKey) + " \"" + storedText(unit, contactKey) + "\" and " + nameKey + " \"" +
                      storedText(unit, nameKey) + "\" are not its member's \"" + contact + "\" and \"" + name + "\"");
    }

    // The searches of the lists find units by whom they were bought from and sold to: each live unit carries the
    // contact and name its members have now.
    void parties()
    {
        // Maps each unit id to the ids of the members it was bought from and sold to, as derived
        // by `unit_parties`.
        const std::map<std::string, unit_parties::UnitMembers> members = unit_parties::unitMembers(m_repo);
        for (const Json &unit : m_repo.stored("PurchaseStock")) {
            if (!isLive(unit))
                continue;
            const auto found = members.find(storedText(unit, "_id"));
            const unit_parties::UnitMembers linked =
                found == members.end() ? unit_parties::UnitMembers{} : found->second;
            // A unit no live record names (a temporary unit, or one written around the invoices) has no member to
            // follow; a unit in stock has no buyer.
            if (!linked.bought.empty())
                expectParty("PurchaseStock", unit, "purchaseContact", "purchaseName", linked.bought);
            const bool inStock = storedText(unit, "currentStatus") == "inStock";
            // A unit in stock must have an empty buyer's pair. Any other unit is checked only when
            // a buyer is known.
            if (inStock || !linked.sold.empty())
                expectParty("PurchaseStock", unit, "saleContact", "saleName", inStock ? std::string() : linked.sold);
        }
        for (const Json &unit : m_repo.stored("SecondStock")) {
            if (!isLive(unit))
                continue;
            // Pre-owned units name their members directly, so both pairs are always checked.
            expectParty("SecondStock", unit, "purchaseContact", "purchaseName", storedText(unit, "purchaseMember"));
            const bool inStock = storedText(unit, "currentStatus") == "inStock";
            expectParty("SecondStock", unit, "saleContact", "saleName",
                        inStock ? std::string() : storedText(unit, "saleMember"));
        }
    }

    // One person is one member of each type: two live members of a type whose contacts read as the same digits
    // (one with an invisible character or digits of another script, as older writes let in) split its bills and
    // ledger.
    void contacts()
    {
        // The key joins the member type and the normalised contact, so the same contact under two
        // different types is allowed.
        std::map<std::string, std::string> seen; // type and normalised contact → the first member's id
        for (const Json &member : m_repo.stored("MemberInfo")) {
            // A member whose normalised contact is empty is skipped, so members without a contact
            // never collide.
            const std::string contact = member_contacts::normalised(storedText(member, "memberContact"));
            if (!isLive(member) || contact.empty())
                continue;
            const auto [at, fresh] =
                seen.emplace(storedText(member, "memberType") + "\n" + contact, storedText(member, "_id"));
            if (!fresh)
                fault("MemberInfo", member,
                      "contact \"" + storedText(member, "memberContact") + "\" is the contact of live " +
                          storedText(member, "memberType") + " " + at->second);
        }
    }

    Repository &m_repo;
    // Collects faults in pass order. `run` hands the list out when it finishes.
    std::vector<std::string> m_faults;
    std::map<std::string, std::string> m_claimed;         // entry id → its owner
    std::map<std::string, std::string> m_unitInvoice;     // unit id → its purchase invoice
    std::map<std::string, const Json *> m_barterInvoices; // ledger entry id → exchange-in bill
};

} // namespace

// A fresh `Checker` per call, so nothing carries over between checks.
std::vector<std::string> check(Repository &repo)
{
    return Checker(repo).run();
}

} // namespace localserver::books
