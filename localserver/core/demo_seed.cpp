/*
 * Fills a new store with a complete demo shop: business details, access levels and logins, product
 * masters and models, members, vendor bills with their stock units, sales, accessory sales,
 * barters, a hold, a pre-owned unit and a stock audit. seed creates the tenant, and Seeder::run
 * then calls each step in a fixed order. Later steps use the ids and flags that earlier steps keep
 * in Seeder's vectors (types, brands, colours, models, customers, vendors, units), so that order
 * matters. Times come from at(), counted back from the seeding moment. A fixed generator and
 * counter-based ids make the choices and ids repeat for the same nowMillis. Amounts are worked in
 * paise so each basic amount and its GST add up to the price.
 */
#include "core/demo_seed.h"

#include "core/auth.h"
#include "core/date_time.h"
#include "core/money.h"
#include "core/page_access.h"
#include "core/repository.h"
#include "core/unit_parties.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace localserver::demo {
namespace {

constexpr std::int64_t dayMillis = 24LL * 60 * 60 * 1000;

// A small generator of our own, so the demo data is the same on every platform and library.
class Sequence {
public:
    // One 64-bit linear congruential step; the value returned is the state's top 31 bits (a shift
    // by 33).
    std::uint32_t next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(m_state >> 33);
    }
    // bound must be positive; below(3) returns 0, 1 or 2.
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint32_t>(bound)); }

private:
    std::uint64_t m_state = 0x5eed5eed5eedULL;
};

double round2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// A price split into its basic amount and the GST it includes, in paise, so that the two add up to the price.
struct Split {
    money::Paise basic;
    money::Paise gst;
};

// Basic is taken as the remainder after the included GST, so basic + gst equals the price in paise
// exactly, whatever rounding includedGst applies.
Split splitOf(double price, int gstPercent)
{
    const money::Paise total = money::toPaise(price);
    const money::Paise gst = money::includedGst(total, gstPercent);
    return {total - gst, gst};
}

// Trims trailing zeros and then a trailing dot. 0.30 becomes "+0.3", -0.25 stays "-0.25", and 0
// goes "0.00" to "0." to "0". A tiny negative such as -0.001 prints "-0.00", which ends as "-0"
// and is mapped to "0". Only differences above 0.004 get a "+".
std::string roundOffText(double difference)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", round2(difference));
    std::string text = buffer;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    if (text == "-0")
        text = "0";
    return difference > 0.004 ? "+" + text : text;
}

class Seeder {
public:
    // m_today is the shop day of nowMillis, and m_todayNoon that day's noon, the anchor from which
    // at() counts days back.
    Seeder(Store &store, std::int64_t nowMillis)
        : m_repo(store, tenantName, nowMillis)
        , m_today(date_time::localDayKey(nowMillis))
        , m_todayNoon(date_time::localMidnight(m_today) + dayMillis / 2)
    {}

    void run();

private:
    // Ids as the server makes them, their first 4 bytes the second the record was made in, the rest a counter, so
    // the demo is the same every time and each entry's time reads from its id.
    std::string id(const std::string &createdAt = {})
    {
        // An empty or unparsable createdAt falls back to the repository's now. The seconds keep
        // their low 32 bits as 8 hex digits, then 16 hex digits of a pre-incremented counter, 24
        // characters in all. The first id's counter is 1, and two records made in the same second
        // still differ.
        const auto millis = date_time::parseMillis(createdAt);
        const std::int64_t seconds = (millis ? *millis : m_repo.nowMillis()) / 1000;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%08llx%016llx", static_cast<unsigned long long>(seconds & 0xffffffff),
                      static_cast<unsigned long long>(++m_counter));
        return buffer;
    }
    // A moment of a day counted back from today, in local time. Today's moments all lie before the moment of
    // seeding, in the order of their hours: what the shop did today is done, and a bill the clerk makes now lists
    // after it. Those still ahead at seeding are drawn, in order, into the time just before it (the two hours
    // before, or since midnight when the day is younger); earlier ones keep their time.
    std::string at(int daysBack, int hour, int minute = 0) const
    {
        // Counting back whole 24-hour steps from noon rather than midnight keeps a 23- or 25-hour
        // daylight-saving day from landing on the wrong date.
        const int day = date_time::localDayKey(m_todayNoon - daysBack * dayMillis);
        const std::int64_t midnight = date_time::localMidnight(day);
        std::int64_t moment = midnight + (hour * 60LL + minute) * 60 * 1000;
        const std::int64_t now = m_repo.nowMillis();
        const std::int64_t squeezeFrom = std::max<std::int64_t>(midnight, now - 2 * 60 * 60 * 1000LL);
        const std::int64_t dayEnd = midnight + dayMillis;
        // Moments of today from squeezeFrom to the end of the day are mapped linearly onto
        // [squeezeFrom, now). With now at 15:00 the window starts at 13:00 and spans 11 hours to
        // midnight. A 17:00 moment is 4 of those 11 hours in, so it lands 4/11 of the 2 hours
        // after 13:00, about 13:43. Moments before 13:00, and every day other than today, keep
        // their time. Integer division truncates toward squeezeFrom.
        if (day == m_today && moment >= squeezeFrom && dayEnd > squeezeFrom)
            moment = squeezeFrom + (moment - squeezeFrom) * (now - squeezeFrom) / (dayEnd - squeezeFrom);
        return date_time::formatUtc(moment);
    }
    // The day of such a moment, as a date field holds it: the app sends every date field as a bare day, so the
    // demo's records carry their days the same way (their stamps keep the time), and a new bill of today sorts
    // after the demo's bills of today as it would after the clerk's own.
    static std::string dayOf(const std::string &moment)
    {
        // The stamp is read as UTC and mapped to its shop day, stored as that day's midnight text;
        // a moment that fails to parse is stored as it was.
        const auto day = date_time::shopDayOf(moment);
        return day ? date_time::shopDayStart(*day) : moment;
    }
    // Every record gets an id derived from its createdAt, status 1, and updatedAt equal to
    // createdAt.
    Json common(const std::string &createdAt)
    {
        return Json{{"_id", id(createdAt)}, {"status", 1}, {"createdAt", createdAt}, {"updatedAt", createdAt}};
    }
    std::string put(const std::string &model, Json doc)
    {
        // The id is taken from the document before it is stored, and returned so callers can link
        // records to it.
        const std::string docId = doc["_id"];
        m_repo.put(model, doc);
        return docId;
    }

    void business();
    void staff();
    void masters();
    void models();
    void members();
    void purchases();
    void sales();
    void otherSales();
    void extras();
    // Gives the first unsold unit from `from` on out in exchange to a barter party on `when`.
    void barterOut(std::size_t from, const std::string &party, const std::string &when);

    std::string transaction(const std::string &memberId, const std::string &when, double amount,
                            const std::string &description, const std::string &type, const std::string &source,
                            const Json &paymentMethod);
    std::string member(const std::string &type, const std::string &name, const std::string &contact,
                       const std::string &city, const std::string &state, const std::string &createdAt);

    Repository m_repo;
    int m_today;
    std::int64_t m_todayNoon;
    std::uint64_t m_counter = 0;
    Sequence m_random;

    struct Type {
        std::string id;
        int gst;
    };
    struct Model {
        std::string id;
        int gst;
        std::vector<std::string> colours;
        double dealerPrice;
        double sellingPrice;
    };
    struct Unit {
        std::string id;
        std::size_t model;
        bool sold = false;
    };
    std::vector<Type> m_types;
    std::vector<std::string> m_brands;
    std::vector<std::string> m_colours;
    std::vector<std::string> m_finance;
    std::vector<std::string> m_methods;
    std::vector<Model> m_models;
    std::vector<std::string> m_customers;
    // The customer of the first sale saved without its payment: the pre-owned unit is bought from them, so the
    // payment form of that sale offers a trade-in.
    std::string m_pendingCustomer;
    std::vector<std::string> m_customerStates;
    std::vector<std::string> m_vendors;
    std::vector<std::string> m_barterParties;
    std::vector<Unit> m_units;
    std::int64_t m_skuCounter = 0;
};

void Seeder::business()
{
    // The business record is dated 90 days back at 10:00, with the other masters following minutes
    // or days later.
    const std::string created = at(90, 10);
    Json doc = common(created);
    doc.update(Json{{"businessName", "Demo Mobile Store"},
                    {"countryCode", countryCode},
                    {"businessTagline", "Phones, tablets and more"},
                    {"businessContact", masterContact},
                    {"businessAdditionalContact", "9876500000"},
                    {"businessWebsite", "https://demo.invalid"},
                    {"businessEmail", "store@demo.invalid"},
                    {"ownerName", "Asha Kulkarni"},
                    {"address", "12 Station Road"},
                    {"city", "Pune"},
                    {"state", "Maharashtra"},
                    {"country", "India"},
                    {"pinCode", "411001"},
                    {"mapLocation", ""},
                    {"twitterBusiness", ""},
                    {"facebookBusiness", ""},
                    {"instagramBusiness", ""},
                    {"whatsappBusiness", ""},
                    {"profileImage", ""},
                    {"businessGst", "27AAAAA0000A1Z5"},
                    {"invoiceWishes", "Thank you for shopping with us!"},
                    {"termsConditions", "Goods once sold will not be taken back.<br/>Warranty as per the maker's "
                                        "terms.<br/>Subject to Pune jurisdiction."},
                    {"stockAge", 90},
                    {"regPrefix", "DM/"},
                    {"bankName", "Demo Bank"},
                    {"bankBranchName", "Camp"},
                    {"bankType", "Current"},
                    {"bankHolder", "Demo Mobile Store"},
                    {"bankNumber", "000111222333"},
                    {"bankIfsc", "DEMO0000001"},
                    {"printLogo", false},
                    {"printBankDetails", true},
                    {"showPrintHeader", true},
                    {"whatsAppOnSale", false},
                    {"autoSkuOnAddToCart", false},
                    {"emailOnRegister", false},
                    {"emailOnLogin", false},
                    {"mailUser", ""},
                    {"mailPass", ""},
                    {"appId", ""},
                    {"appAuthId", ""},
                    {"smsLimit", 100},
                    {"walletAmount", 0},
                    {"softVersion", "1.3.4"}});
    put("BusinessInfo", doc);
}

void Seeder::staff()
{
    const std::string created = at(90, 10, 5);
    Json admin = common(created);
    admin.update(Json{{"accessName", "Administrator"},
                      {"pageControls", Json::object()},
                      {"activityControls", Json{{"add_data", true}, {"edit_data", true}, {"delete_data", true}}}});
    // The administrator level is the only record here with status 2, and it gets an empty
    // pageControls object.
    admin["status"] = 2;
    const std::string adminLevel = put("AccessLevel", admin);

    // A restricted level as the access-level forms write it: every page key of the menu, and the three activities.
    // The desk sells, collects pending payments and looks stock up; it does not buy, see the accounts, the sale
    // value reports, the pre-owned pages or the masters, and it only adds.
    Json pages = Json::object();
    // Every menu page starts visible; the seven keys below are then switched off, and this level
    // may only add data.
    for (const page_access::MenuPage &page : page_access::menuPages())
        pages[std::string(page.key)] = true;
    for (const char *hidden : {"registerEnquiry", "purchaseStock", "allSaleValue", "allSaleUploaded", "secondHand",
                               "searchPreOwned", "master"})
        pages[hidden] = false;
    Json custom = common(created);
    custom.update(Json{{"accessName", "Sales Desk"},
                       {"pageControls", std::move(pages)},
                       {"activityControls", Json{{"add_data", true}, {"edit_data", false}, {"delete_data", false}}}});
    const std::string deskLevel = put("AccessLevel", custom);

    // Each login is stored with a hashed password and an empty token list; two logins share the
    // administrator level and one gets the desk level.
    const auto login = [&](const std::string &name, const std::string &contact, const std::string &password,
                           const std::string &level) {
        Json doc = common(created);
        doc.update(Json{{"staffName", name},
                        {"staffContact", contact},
                        {"staffPassword", auth::hashPassword(password)},
                        {"profileImage", ""},
                        {"accessLevel", level},
                        {"otp", nullptr},
                        {"loginToken", Json::array()}});
        put("AdminStaff", doc);
    };
    login("Asha Kulkarni", adminUser, adminPassword, adminLevel);
    login("Demo User", demoUser, demoPassword, adminLevel);
    login("Ravi Desai", salesDeskUser, salesDeskPassword, deskLevel);
}

void Seeder::masters()
{
    const std::string created = at(90, 11);
    struct TypeSeed {
        const char *name;
        const char *hsn;
        int gst;
        bool preOwned;
    };
    // The order matters: models() uses types 0, 2 and 3 for its series and 4 for the earbuds.
    const TypeSeed types[] = {{"Mobile Phone", "85171300", 18, true},
                              {"Feature Phone", "85171300", 12, false},
                              {"Tablet", "84713010", 18, true},
                              {"Smart Watch", "85176290", 18, false},
                              {"Earbuds", "85183000", 28, false}};
    for (const TypeSeed &type : types) {
        Json doc = common(created);
        doc.update(Json{{"typeName", type.name},
                        {"hsn", type.hsn},
                        {"gstPercent", type.gst},
                        {"profileImage", ""},
                        {"useInPreOwned", type.preOwned}});
        m_types.push_back({put("ProductType", doc), type.gst});
    }
    // Ids are appended in the order of the names, so m_brands gets 6 ids, m_colours 8 and
    // m_finance 3, at the indexes later steps use.
    const auto values = [&](const std::string &valueType, const std::vector<const char *> &names,
                            std::vector<std::string> &ids) {
        for (const char *name : names) {
            Json doc = common(created);
            doc.update(Json{{"valueType", valueType}, {"valueName", name}, {"remarks", ""}, {"profileImage", ""}});
            ids.push_back(put("SingleValue", doc));
        }
    };
    values("brand", {"Nova", "Orbit", "Zenith", "Kestrel", "Lumio", "Tarka"}, m_brands);
    values("color", {"Black", "White", "Blue", "Green", "Silver", "Gold", "Red", "Purple"}, m_colours);
    values("finance", {"EasyCredit Finance", "Bharat Consumer Finance", "QuickEMI Services"}, m_finance);
    // Four payment methods; sales() picks one by invoice number modulo this count.
    for (const char *name : {"Cash", "UPI", "Card", "Bank Transfer"}) {
        Json doc = common(created);
        doc.update(Json{{"methodName", name}, {"remarks", ""}});
        m_methods.push_back(put("PaymentMethod", doc));
    }
}

void Seeder::models()
{
    const std::string created = at(89, 10);
    struct Series {
        const char *name;
        std::size_t type;
        double price;
    };
    const Series series[] = {{"A12", 0, 8999},     {"A22", 0, 12999},    {"A32 5G", 0, 17999}, {"M14", 0, 11499},
                             {"X1 Pro", 0, 39999}, {"Pad 10", 2, 21999}, {"Watch S", 3, 4999}};
    // Must list the brands in the same order as m_brands in masters(), since each model's name
    // uses brandNames[b] while its brand id is m_brands[b].
    const char *brandNames[] = {"Nova", "Orbit", "Zenith", "Kestrel", "Lumio", "Tarka"};
    for (std::size_t b = 0; b < m_brands.size(); ++b) {
        for (std::size_t s = 0; s < std::size(series); ++s) {
            // Each brand index adds 500 to the series price, and the dealer price is 90% of the
            // selling price rounded to a rupee. Brand 2 "A22" sells at 12999 + 1000 = 13999, and
            // its dealer price is round(12599.1) = 12599.
            const double selling = series[s].price + static_cast<double>(b) * 500;
            const double dealer = std::round(selling * 0.9);
            // Three of the eight colours at offsets 0, 3 and 5 from b + s: brand 1 with series 2
            // gets colours 3, 6 and 0.
            std::vector<std::string> colours = {m_colours[(b + s) % 8], m_colours[(b + s + 3) % 8],
                                                m_colours[(b + s + 5) % 8]};
            Json doc = common(created);
            doc.update(Json{{"productType", m_types[series[s].type].id},
                            {"brand", m_brands[b]},
                            {"pcolors", colours},
                            {"modelName", std::string(brandNames[b]) + " " + series[s].name},
                            {"modelNumber", std::string(brandNames[b]).substr(0, 2) + "-" + std::to_string(100 + s)},
                            {"dealerPrice", dealer},
                            {"sellingPrice", selling},
                            {"minQty", 5},
                            {"profileImage", ""}});
            // Models are appended brand by brand, so model b*7 + s is brand b in series s, 42 in
            // all before the earbuds.
            m_models.push_back({put("ProductModel", doc), m_types[series[s].type].gst, colours, dealer, selling});
        }
    }
    // Earbuds, sold as stock units as well.
    Json doc = common(created);
    doc.update(Json{{"productType", m_types[4].id},
                    {"brand", m_brands[0]},
                    {"pcolors", Json::array({m_colours[0], m_colours[1]})},
                    {"modelName", "Nova Buds"},
                    {"modelNumber", "NO-200"},
                    {"dealerPrice", 1799.0},
                    {"sellingPrice", 2499.0},
                    {"minQty", 5},
                    {"profileImage", ""}});
    // The earbuds are model 42, with only two colours, which purchases() handles by taking the
    // colour pick modulo the colour count.
    m_models.push_back({put("ProductModel", doc), m_types[4].gst, {m_colours[0], m_colours[1]}, 1799, 2499});
}

std::string Seeder::member(const std::string &type, const std::string &name, const std::string &contact,
                           const std::string &city, const std::string &state, const std::string &createdAt)
{
    // common() has already advanced m_counter, so the address and dates below vary from member to
    // member.
    Json doc = common(createdAt);
    // The anniversary falls 400 to 699 days back and the birth date 9000 to 11999 days back, both
    // at midnight. Only vendors get a GST number.
    doc.update(Json{
        {"memberContact", contact},
        {"memberType", type},
        {"isNotInterested", false},
        {"memberAdditionalContact", ""},
        {"memberAddress", "Shop lane " + std::to_string(m_counter % 50 + 1)},
        {"memberAnniversary", at(400 + static_cast<int>(m_counter % 300), 0)},
        {"memberBloodGp", "NOT KNOWN"},
        {"memberCity", city},
        {"memberCountry", "India"},
        {"memberDob", at(9000 + static_cast<int>(m_counter % 3000), 0)},
        {"memberEmail", ""},
        {"memberGst", type == "Vendor" ? "27BBBBB" + std::to_string(1000 + m_counter % 9000) + "B1Z5" : std::string()},
        {"memberMarital", "NOT KNOWN"},
        {"memberName", name},
        {"memberOccupation", ""},
        {"memberPassword", ""},
        {"memberQuery", ""},
        {"memberState", state},
        {"profileImage", ""}});
    return put("MemberInfo", doc);
}

void Seeder::members()
{
    const char *first[] = {"Rahul", "Priya", "Amit", "Sneha", "Vikram", "Anjali", "Rohan", "Kavya", "Suresh", "Meera"};
    const char *last[] = {"Patil", "Sharma", "Deshmukh"};
    // 30 customers: first names cycle every 10 and the surname changes every 10, and positions 7
    // and 9 of each ten live outside Maharashtra. Customer i is made 80 - i days back at noon. Its
    // contact is "98" plus 22001000 + 37i, so i = 1 gives "9822001037".
    for (int i = 0; i < 30; ++i) {
        const std::string name = std::string(first[i % 10]) + " " + last[i / 10];
        std::string state = "Maharashtra";
        std::string city = "Pune";
        if (i % 10 == 7) {
            state = "Gujarat";
            city = "Surat";
        } else if (i % 10 == 9) {
            state = "Chandigarh";
            city = "Chandigarh";
        }
        char contact[16];
        std::snprintf(contact, sizeof contact, "98%08d", 22001000 + i * 37);
        const std::string created = at(80 - i, 12);
        const std::string memberId = member("Customer", name, contact, city, state, created);
        m_customers.push_back(memberId);
        // Kept parallel to m_customers, so a customer's index gives its state when sales() picks
        // the GST type.
        m_customerStates.push_back(state);
    }
    // A customer with an e-mail address, for trying the e-mail of invoices.
    {
        // The first customer is read back from the store and stored again with an e-mail address.
        Json doc = *m_repo.storedById("MemberInfo", m_customers[0]);
        doc["memberEmail"] = "rahul.patil@demo.invalid";
        m_repo.put("MemberInfo", doc);
    }
    const char *vendors[] = {"Shree Distributors", "Metro Mobile Traders", "Sai Telecom Wholesale",
                             "Western Gadgets Supply", "Prime Handsets"};
    for (int i = 0; i < 5; ++i) {
        char contact[16];
        std::snprintf(contact, sizeof contact, "97%08d", 33002000 + i * 53);
        m_vendors.push_back(member("Vendor", vendors[i], contact, "Mumbai", "Maharashtra", at(85, 11)));
    }
    const char *barter[] = {"Deepak Exchange Point", "City Phone Exchange", "Ganesh Mobiles", "Nikhil Traders"};
    for (int i = 0; i < 4; ++i) {
        char contact[16];
        std::snprintf(contact, sizeof contact, "96%08d", 44003000 + i * 71);
        m_barterParties.push_back(member("Barter", barter[i], contact, "Pune", "Maharashtra", at(84, 11)));
    }
}

// transDate holds the shop day of `when` while the stamps keep the time. paymentMethod is null for
// bills and a method id for money received.
std::string Seeder::transaction(const std::string &memberId, const std::string &when, double amount,
                                const std::string &description, const std::string &type, const std::string &source,
                                const Json &paymentMethod)
{
    Json doc = common(when);
    doc.update(Json{{"memberId", memberId},
                    {"transDate", dayOf(when)},
                    {"transAmount", amount},
                    {"transDescription", description},
                    {"transType", type},
                    {"transSource", source},
                    {"transPaymentMethod", paymentMethod},
                    {"entryType", "Goods"},
                    {"profileImage", ""}});
    return put("MemberTransaction", doc);
}

void Seeder::purchases()
{
    // A unit's cost is its model's dealer price. Its SKU is "35" plus 13 digits of 4100000000000 +
    // 7919 × counter, so the first unit gets "354100000007919". Every 40th unit is marked demo.
    // The sale fields start at zero, with saleDate set to the purchase day.
    const auto unit = [&](std::size_t modelIndex, const std::string &source, const std::string &when) {
        const Model &model = m_models[modelIndex];
        const double cost = model.dealerPrice;
        const Split split = splitOf(cost, model.gst);
        char sku[24];
        std::snprintf(sku, sizeof sku, "35%013lld", static_cast<long long>(4100000000000LL + 7919 * ++m_skuCounter));
        Json doc = common(when);
        doc.update(Json{{"isUploaded", false},
                        {"purchaseSource", source},
                        {"basicPrice", money::jsonAmount(split.basic)},
                        {"costPrice", cost},
                        {"currentStatus", "inStock"},
                        {"gstAmount", money::jsonAmount(split.gst)},
                        {"gstPercent", model.gst},
                        {"isDemo", m_skuCounter % 40 == 0},
                        {"pcolor", model.colours[static_cast<std::size_t>(m_random.below(3)) % model.colours.size()]},
                        {"product", model.id},
                        {"purchaseDate", dayOf(when)},
                        {"saleBasicPrice", 0},
                        {"saleDate", dayOf(when)},
                        {"saleDiscount", 0},
                        {"saleGstAmount", 0},
                        {"sellingPrice", model.sellingPrice},
                        {"sku", sku},
                        {"trueValue", cost},
                        {"hideSku", false}});
        const std::string unitId = put("PurchaseStock", doc);
        m_units.push_back({unitId, modelIndex});
        return unitId;
    };

    // 12 bills, 60, 55, … down to 5 days back at 11:30, cycling through the 5 vendors. Each bill
    // has 25 units of random models, 300 units in all, which is the vendor stock sales() walks
    // through.
    for (int bill = 0; bill < 12; ++bill) {
        const int daysBack = 60 - bill * 5;
        const std::string when = at(daysBack, 11, 30);
        const std::string vendor = m_vendors[static_cast<std::size_t>(bill) % m_vendors.size()];
        Json ids = Json::array();
        money::Paise basic = 0;
        money::Paise gst = 0;
        money::Paise cost = 0;
        for (int i = 0; i < 25; ++i) {
            const std::size_t modelIndex = static_cast<std::size_t>(m_random.below(static_cast<int>(m_models.size())));
            const std::string unitId = unit(modelIndex, "Vendor", when);
            // Totals are summed from the amounts as stored, so the bill matches its units to the
            // paisa.
            const Json &stored = *m_repo.storedById("PurchaseStock", unitId);
            basic += money::toPaise(stored["basicPrice"].get<double>());
            gst += money::toPaise(stored["gstAmount"].get<double>());
            cost += money::toPaise(stored["costPrice"].get<double>());
            ids.push_back(unitId);
        }
        const double subTotal = money::rupees(cost);
        // The bill is rounded to whole rupees, and the round-off text records net minus subtotal;
        // the same net is the vendor's credit.
        const double net = std::round(subTotal);
        const std::string billNumber = "VB-" + std::to_string(2401 + bill);
        // The shop owes the vendor the bill: a credit of the vendor.
        const std::string trans =
            transaction(vendor, when, net, "Purchase # " + billNumber + " | 25 PC", "Credit", "purchase", nullptr);
        Json doc = common(when);
        doc.update(Json{{"memberId", vendor},
                        {"finalQty", 25},
                        {"finalBasicPrice", money::jsonAmount(basic)},
                        {"finalGstAmount", money::jsonAmount(gst)},
                        {"finalSubTotal", subTotal},
                        {"finalNetAmount", net},
                        {"finalRoundOff", roundOffText(net - subTotal)},
                        {"invDate", dayOf(when)},
                        {"invNumber", billNumber},
                        {"invDiscount", 0},
                        {"invAddCharges", 0},
                        {"transaction", trans},
                        {"gstType", "SGST"},
                        {"stock", ids},
                        {"invModified", false}});
        put("PurchaseInvoice", doc);
    }
    // Units bought without a bill yet: the temporary stock.
    for (int i = 0; i < 8; ++i)
        unit(static_cast<std::size_t>(i * 5) % m_models.size(), "Temp", at(3 + i % 3, 16));
}

void Seeder::sales()
{
    int invoiceNumber = 1000;
    // Units are sold in a fixed scattered order through the vendor stock (7 and 300 share no factor).
    const std::size_t vendorUnits = 300;
    std::size_t step = 0;
    // 9 days back through today, 3 to 5 invoices a day at 10:00 plus n hours and 0, 15, 30 or 45
    // minutes.
    for (int daysBack = 9; daysBack >= 0; --daysBack) {
        const int count = 3 + m_random.below(3);
        for (int n = 0; n < count; ++n) {
            const std::string when = at(daysBack, 10 + n, 15 * (n % 4));
            const std::size_t customerIndex =
                static_cast<std::size_t>(m_random.below(static_cast<int>(m_customers.size())));
            const std::string &customer = m_customers[customerIndex];
            const std::string &state = m_customerStates[customerIndex];
            // Maharashtra gets SGST, Chandigarh UGST and every other state IGST.
            const std::string gstType = state == "Maharashtra" ? "SGST" : state == "Chandigarh" ? "UGST" : "IGST";
            // One invoice in four, on average, has two units.
            const int lines = 1 + (m_random.below(4) == 0 ? 1 : 0);
            Json ids = Json::array();
            money::Paise basic = 0;
            money::Paise gst = 0;
            for (int l = 0; l < lines; ++l) {
                // Steps 0 to 299 times 7 modulo 300 hit each vendor unit once: 0, 7, 14, …. At
                // most 100 units are sold here (10 days, 5 invoices, 2 lines), so no unit is sold
                // twice, and the temporary units past 300 are never reached.
                Unit &unit = m_units[(step++ * 7) % vendorUnits];
                unit.sold = true;
                const Model &model = m_models[unit.model];
                Json doc = *m_repo.storedById("PurchaseStock", unit.id);
                const double price = model.sellingPrice;
                const Split split = splitOf(price, model.gst);
                doc["saleBasicPrice"] = money::jsonAmount(split.basic);
                doc["saleGstAmount"] = money::jsonAmount(split.gst);
                doc["saleDiscount"] = 0;
                doc["sellingPrice"] = price;
                doc["saleDate"] = dayOf(when);
                doc["currentStatus"] = "soldOut";
                doc.update(unit_parties::saleParty(m_repo, customer));
                // Set from the number before this invoice's increment.
                doc["hideSku"] = invoiceNumber % 7 == 0;
                doc["updatedAt"] = when;
                m_repo.put("PurchaseStock", doc);
                basic += split.basic;
                gst += split.gst;
                ids.push_back(unit.id);
            }
            // Incremented first, so the first invoice is 1001. Its number then decides the rest: a
            // 150 discount when divisible by 5, unpaid when divisible by 6, the method by number
            // modulo 4, GST billing when divisible by 4 and a finance company when divisible by 9.
            ++invoiceNumber;
            const double discount = invoiceNumber % 5 == 0 ? 150.0 : 0.0;
            // One unit at 8999 on invoice 1005 gives 899900 − 15000 paise, a subtotal of 8849.00,
            // a net of 8849 and a round-off of "0".
            const double subTotal = money::rupees(basic + gst - money::toPaise(discount));
            const double net = std::round(subTotal);
            const bool received = invoiceNumber % 6 != 0;
            const std::string &method = m_methods[static_cast<std::size_t>(invoiceNumber) % m_methods.size()];
            const std::string display = "DM/" + std::to_string(invoiceNumber);
            Json logs = Json::array();
            // The sale debits the customer its net; the money received credits it back.
            const std::string trans =
                transaction(customer, when, net, "Invoice # " + display + " | " + std::to_string(lines) + " PC",
                            "Debit", "sale", nullptr);
            // A paid invoice gets a payment log under its method id and a matching credit. An
            // unpaid one logs "credit", and its customer becomes m_pendingCustomer if none is set
            // yet.
            if (received) {
                logs.push_back(Json{{method, net}});
                transaction(customer, when, net, "Invoice #  " + display, "Credit", "sale", Json(method));
            } else {
                logs.push_back(Json{{"credit", net}});
                if (m_pendingCustomer.empty())
                    m_pendingCustomer = customer;
            }
            Json doc = common(when);
            doc.update(Json{{"memberId", customer},
                            {"finalQty", lines},
                            {"finalBasicPrice", money::jsonAmount(basic)},
                            {"finalGstAmount", money::jsonAmount(gst)},
                            {"finalSubTotal", subTotal},
                            {"finalNetAmount", net},
                            {"finalRoundOff", roundOffText(net - subTotal)},
                            {"invDate", dayOf(when)},
                            {"invNumber", invoiceNumber},
                            {"invNumberDisplay", display},
                            {"invDiscount", discount},
                            {"gstType", gstType},
                            {"stock", ids},
                            {"invModified", false},
                            {"isGstBilling", invoiceNumber % 4 == 0},
                            {"billingSession", ""},
                            {"isPaymentReceived", received},
                            {"paymentLogs", logs},
                            {"financeCompany", invoiceNumber % 9 == 0 ? Json(m_finance[0]) : Json()},
                            {"transaction", trans}});
            put("SaleInvoice", doc);
        }
    }
}

void Seeder::otherSales()
{
    struct Item {
        const char *product;
        const char *description;
        const char *hsn;
        int gst;
        double price;
    };
    const Item items[] = {{"Tempered Glass", "Full cover", "70071900", 18, 299},
                          {"Back Cover", "Silicone", "39269099", 18, 249},
                          {"USB-C Cable", "1 m braided", "85444299", 18, 399}};
    // Bill i lists the first i + 1 items, on 2, 1 and 0 days back at 17:00, for customers 0, 3 and
    // 6; the last bill totals 299 + 249 + 399 = 947.
    for (int i = 0; i < 3; ++i) {
        const std::string when = at(2 - i, 17);
        Json lines = Json::array();
        money::Paise basic = 0;
        money::Paise gst = 0;
        for (int l = 0; l <= i; ++l) {
            const Item &item = items[l];
            const Split split = splitOf(item.price, item.gst);
            lines.push_back(Json{{"otherProduct", item.product},
                                 {"otherDescription", item.description},
                                 {"otherHsnCode", item.hsn},
                                 {"otherSku", "ACC-" + std::to_string(500 + i * 10 + l)},
                                 {"gstPercent", item.gst},
                                 {"saleBasicPrice", money::jsonAmount(split.basic)},
                                 {"saleGstAmount", money::jsonAmount(split.gst)},
                                 {"saleDiscount", 0},
                                 {"sellingPrice", item.price},
                                 {"currentStatus", "soldOut"}});
            basic += split.basic;
            gst += split.gst;
        }
        // Whole-rupee prices: the subtotal is already the net.
        const std::int64_t subTotal = (basic + gst) / 100;
        const std::string &customer = m_customers[static_cast<std::size_t>(i) * 3];
        const std::string display = "DM/OS-" + std::to_string(11 + i);
        transaction(customer, when, static_cast<double>(subTotal),
                    "Invoice # " + display + " | " + std::to_string(i + 1) + " PC", "Debit", "otherSale", nullptr);
        Json doc = common(when);
        doc.update(Json{{"memberId", customer},
                        {"finalQty", i + 1},
                        {"finalBasicPrice", money::jsonAmount(basic)},
                        {"finalGstAmount", money::jsonAmount(gst)},
                        {"finalSubTotal", subTotal},
                        {"finalNetAmount", static_cast<double>(subTotal)},
                        {"finalRoundOff", "0"},
                        {"invDate", dayOf(when)},
                        {"invNumberDisplay", display},
                        {"invDiscount", 0},
                        {"gstType", "SGST"},
                        {"stock", lines},
                        {"isGstBilling", false},
                        {"financeCompany", nullptr}});
        put("OtherSale", doc);
    }
}

// Scans forward from `from` for a unit not yet marked sold, marks it and records it as sold at its
// model's selling price with status exchangedOut. The party is debited that price, and an OUT
// barter record is linked to the same transaction.
void Seeder::barterOut(std::size_t from, const std::string &party, const std::string &when)
{
    std::size_t index = from;
    while (m_units[index].sold)
        ++index;
    m_units[index].sold = true;
    const Model &model = m_models[m_units[index].model];
    Json unit = *m_repo.storedById("PurchaseStock", m_units[index].id);
    const Split split = splitOf(model.sellingPrice, model.gst);
    unit["saleBasicPrice"] = money::jsonAmount(split.basic);
    unit["saleGstAmount"] = money::jsonAmount(split.gst);
    unit["saleDiscount"] = 0;
    unit["sellingPrice"] = model.sellingPrice;
    unit["saleDate"] = dayOf(when);
    unit["currentStatus"] = "exchangedOut";
    unit.update(unit_parties::saleParty(m_repo, party));
    unit["updatedAt"] = when;
    m_repo.put("PurchaseStock", unit);
    const std::string trans =
        transaction(party, when, model.sellingPrice, "Exchange Out | SKU " + unit["sku"].get<std::string>(), "Debit",
                    "barter", nullptr);
    Json barter = common(when);
    barter.update(Json{{"memberId", party},
                       {"barterDate", dayOf(when)},
                       {"barterType", "OUT"},
                       {"transaction", trans},
                       {"stock", m_units[index].id}});
    put("Barter", barter);
}

// One of each of the remaining kinds, so every screen has something to show.
void Seeder::extras()
{
    // A unit taken in exchange from a barter party, and one in stock held for a customer.
    const std::string barterDay = at(4, 15);
    const std::string &party = m_barterParties[0];
    // The first unit not sold by sales() serves as a template.
    std::size_t inStock = 0;
    while (m_units[inStock].sold)
        ++inStock;
    Json unit = *m_repo.storedById("PurchaseStock", m_units[inStock].id);
    // The template is copied, not moved: the copy gets a new id, "86" in place of the SKU's first
    // two characters, and the barter day's dates, while the original unit stays in stock.
    unit["_id"] = id(barterDay);
    unit["purchaseSource"] = "Barter";
    unit["sku"] = "86" + unit["sku"].get<std::string>().substr(2);
    unit["purchaseDate"] = dayOf(barterDay);
    unit["saleDate"] = dayOf(barterDay);
    unit["createdAt"] = barterDay;
    unit["updatedAt"] = barterDay;
    const std::string barterUnit = put("PurchaseStock", unit);
    // An exchange-in bill of one unit: the shop owes the party the unit's cost.
    const double cost = unit["costPrice"].get<double>();
    // The party is credited the copy's cost rounded to a rupee. The EX-1 bill and the IN barter
    // record both link to that one transaction.
    const std::string trans =
        transaction(party, barterDay, std::round(cost), "Purchase # EX-1 | 1 PC", "Credit", "barter", nullptr);
    Json bill = common(barterDay);
    bill.update(Json{{"memberId", party},
                     {"finalQty", 1},
                     {"finalBasicPrice", unit["basicPrice"]},
                     {"finalGstAmount", unit["gstAmount"]},
                     {"finalSubTotal", unit["costPrice"]},
                     {"finalNetAmount", std::round(cost)},
                     {"finalRoundOff", roundOffText(std::round(cost) - cost)},
                     {"invDate", dayOf(barterDay)},
                     {"invNumber", "EX-1"},
                     {"invDiscount", 0},
                     {"invAddCharges", 0},
                     {"transaction", trans},
                     {"gstType", "SGST"},
                     {"stock", Json::array({barterUnit})},
                     {"invModified", false}});
    put("PurchaseInvoice", bill);
    Json barter = common(barterDay);
    barter.update(Json{{"memberId", party},
                       {"barterDate", dayOf(barterDay)},
                       {"barterType", "IN"},
                       {"transaction", trans},
                       {"stock", barterUnit}});
    put("Barter", barter);
    // Each call skips units already sold, so the two barters take the next two unsold units after
    // the template.
    barterOut(inStock + 1, m_barterParties[1], at(2, 12));
    barterOut(inStock + 2, m_barterParties[0], at(0, 11));

    // Starts at inStock + 1; the units barterOut just marked are skipped, so the held unit is the
    // next one still free.
    std::size_t held = inStock + 1;
    while (m_units[held].sold)
        ++held;
    m_units[held].sold = true;
    Json heldUnit = *m_repo.storedById("PurchaseStock", m_units[held].id);
    heldUnit["currentStatus"] = "onHold";
    heldUnit.update(unit_parties::saleParty(m_repo, m_customers[4]));
    m_repo.put("PurchaseStock", heldUnit);
    Json hold = common(at(1, 13));
    hold.update(Json{{"memberId", m_customers[4]}, {"holdDate", dayOf(at(1, 13))}, {"stock", m_units[held].id}});
    put("OnHold", hold);

    // A pre-owned unit bought from a customer who has a sale still to pay.
    const std::string &seller = m_pendingCustomer.empty() ? m_customers[5] : m_pendingCustomer;
    const std::string bought = at(6, 12);
    // Bought from the customer: the shop owes the customer the price, a credit that a trade-in settles.
    const std::string payment = transaction(seller, bought, 7000, "Pre-Owned Purchase # PO-1 | SKU 359876000000011",
                                            "Credit", "preOwned", nullptr);
    Json second = common(bought);
    second.update(Json{{"invNumber", 1},
                       {"invNumberDisplay", "PO-1"},
                       {"sku", "359876000000011"},
                       {"costPrice", 7000},
                       {"validWarranty", false},
                       {"warrantyDate", dayOf(bought)},
                       {"purchaseRemarks", "Minor scratches"},
                       {"currentStatus", "inStock"},
                       {"purchaseDate", dayOf(bought)},
                       {"purchaseMember", seller},
                       {"purchaseTransaction", payment},
                       {"saleDate", dayOf(bought)},
                       {"sellingPrice", 0},
                       {"saleRemarks", ""},
                       {"profileImage", ""},
                       {"proofMedia", Json::array()},
                       {"brand", m_brands[1]},
                       {"modelName", "Orbit A22"},
                       {"productType", m_types[0].id},
                       {"saleMember", nullptr},
                       {"isPaymentReceived", false},
                       {"tradeInInvoice", ""}});
    put("SecondStock", second);

    Json audit = common(at(2, 18));
    audit.update(Json{{"auditDate", dayOf(at(2, 18))},
                      {"auditBrand", m_brands[0]},
                      {"auditRemarks", "Monthly count"},
                      {"isComplete", false}});
    put("StockAudit", audit);
}

// The steps must run in this order: models need the types, brands and colours; purchases need the
// vendors and models; sales need the units and customers; and extras need the sold flags and
// m_pendingCustomer.
void Seeder::run()
{
    business();
    staff();
    masters();
    models();
    members();
    purchases();
    sales();
    otherSales();
    extras();
}

} // namespace

void seed(Store &store, std::int64_t nowMillis)
{
    // The tenant is created before the Seeder, whose repository is opened on that tenant.
    store.createTenant({tenantName, countryCode, masterContact});
    Seeder(store, nowMillis).run();
}

} // namespace localserver::demo
