#include "core/api_error.h"
#include "core/endpoints.h"
#include "core/invoice_pdf.h"
#include "core/plain_text.h"
#include "core/rights.h"

#include <re2/re2.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace localserver {
namespace {

struct PrintTarget {
    Json business;
    Json invoice;
    InvoiceKind kind = InvoiceKind::Sale;
};

bool flag(const Json &body, const char *key, bool fallback)
{
    const auto found = body.find(key);
    if (found == body.end() || found->is_null())
        return fallback;
    if (!found->is_boolean())
        throw badRequest(std::string(key) + " must be true or false");
    return found->get<bool>();
}

// The live business profile as stored.
Json liveProfile(Repository &repo)
{
    for (const Json &candidate : repo.stored("BusinessInfo")) {
        if (candidate.value("status", 0) == 1)
            return candidate;
    }
    throw ApiError(404, "Business Info Not Found");
}

Json liveBusiness(Repository &repo)
{
    for (const Json &profile : repo.stored("BusinessInfo")) {
        if (profile.value("status", 0) == 1)
            return repo.expand("BusinessInfo", profile);
    }
    throw ApiError(404, "Business Info Not Found");
}

PrintTarget printTarget(RequestContext &ctx)
{
    const std::string type = textParam(ctx.body, "selectedType");
    const std::string id = textParam(ctx.body, "selectedId");
    PrintTarget target;
    std::string model;
    if (type == "sale_invoice") {
        model = "SaleInvoice";
        target.kind = InvoiceKind::Sale;
    } else if (type == "other_sale") {
        model = "OtherSale";
        target.kind = InvoiceKind::OtherSale;
    } else {
        throw badRequest("selectedType must be \"sale_invoice\" or \"other_sale\"");
    }
    const Json *stored = id.empty() ? nullptr : ctx.repo->storedById(model, id);
    if (!stored || stored->value("status", 0) == 0)
        throw ApiError(404, "Invoice Not Found");
    target.invoice = ctx.repo->expand(model, *stored);
    target.business = liveBusiness(*ctx.repo);
    return target;
}

std::string render(const PrintTarget &target, bool original, bool showHeader)
{
    // One rendering at a time, as before it left the write lock: Qt's text layout shares font caches between
    // threads, and nothing gains from two renderings at once on a shop's machine.
    static std::mutex rendering;
    std::lock_guard lock(rendering);
    try {
        return renderInvoicePdf(target.business, target.invoice, target.kind, {original, showHeader});
    } catch (const std::runtime_error &) {
        throw ApiError(500, "PDF could not be created");
    }
}

// A stored value as it goes into a mail's subject or a message's one line: a line break or control character kept
// in the records from before they were refused becomes a space (a CR LF would start a header of its own), and a
// value that turns the direction of text is isolated so the words around it keep their order.
std::string shareValue(const Json &doc, const char *key)
{
    const auto found = doc.find(key);
    if (found == doc.end() || !found->is_string())
        return {};
    return plain_text::isolated(plain_text::oneLine(found->get_ref<const std::string &>()));
}

Json bufferOf(const std::string &pdf)
{
    Json bytes = Json::array();
    for (const char byte : pdf)
        bytes.push_back(static_cast<int>(static_cast<unsigned char>(byte)));
    return Json{{"pdfServerBuffer", Json{{"type", "Buffer"}, {"data", std::move(bytes)}}}};
}

// The e-mail is not sent from a local stand-in: it is kept in the outbox, where tests and developers read it.
Reply getPdf(RequestContext &ctx)
{
    const PrintTarget target = printTarget(ctx);
    const bool original = flag(ctx.body, "originalInvoice", true);
    const bool showHeader = flag(ctx.body, "showPrintHeader", target.business.value("showPrintHeader", true));
    const std::string pdf = render(target, original, showHeader);
    if (flag(ctx.body, "sendEmail", false)) {
        const std::string address = textParam(ctx.body, "useThisEmail");
        static const RE2 emailPattern(R"([^@\s]+@[^@\s]+\.[^@\s]+)");
        if (address.size() > 254 || !RE2::FullMatch(address, emailPattern) ||
            plain_text::refusedCharacter(address, false))
            throw badRequest("useThisEmail must be an e-mail address");
        OutboxEntry mail;
        mail.tenant = ctx.tenant;
        mail.channel = "email";
        mail.recipient = address;
        mail.subject = "Invoice " + shareValue(target.invoice, "invNumberDisplay") + " from " +
                       shareValue(target.business, "businessName");
        mail.text = "Please find your invoice attached.";
        mail.attachment.assign(pdf.begin(), pdf.end());
        // Rendered from the snapshot read so far, away from the write lock; only the outbox entry is written.
        ctx.then = [mail = std::make_shared<OutboxEntry>(std::move(mail)),
                    reply = std::make_shared<Json>(bufferOf(pdf))](RequestContext &writing) {
            writing.store.addOutbox(*mail);
            return Reply{"Email Sent", std::move(*reply)};
        };
        return {};
    }
    return {"PDF Created", bufferOf(pdf)};
}

Reply sendSms(RequestContext &ctx)
{
    // A message spends the shop's WhatsApp balance, a change of the business profile.
    rights::require(*ctx.repo, ctx.staffId, rights::Right::Edit);
    const PrintTarget target = printTarget(ctx);
    std::string contact = textParam(ctx.body, "customerContact");
    if (contact.empty() || contact == "null") {
        const Json &customer = target.invoice.contains("memberId") ? target.invoice["memberId"] : Json();
        contact = target.business.value("countryCode", std::string()) +
                  (customer.is_object() ? customer.value("memberContact", std::string()) : std::string());
    }
    static const RE2 phonePattern(R"(\d{6,15})");
    if (!RE2::FullMatch(contact, phonePattern))
        throw badRequest("customerContact must be a phone number with its country code");

    if (liveProfile(*ctx.repo).value("smsLimit", std::int64_t{0}) < 1)
        throw badRequest("Insufficient WhatsApp Balance");

    const bool original = flag(ctx.body, "originalInvoice", true);
    // Rendered from the snapshot read so far, away from the write lock; the balance is checked again and lowered in
    // the write.
    const std::string pdf = render(target, original, target.business.value("showPrintHeader", true));
    auto message = std::make_shared<OutboxEntry>();
    message->tenant = ctx.tenant;
    message->channel = "whatsapp";
    message->recipient = contact;
    message->subject = "Invoice " + shareValue(target.invoice, "invNumberDisplay");
    message->text = "Thank you for shopping with " + shareValue(target.business, "businessName") + ". Your invoice " +
                    shareValue(target.invoice, "invNumberDisplay") + " is attached.";
    message->attachment.assign(pdf.begin(), pdf.end());
    ctx.then = [message](RequestContext &writing) {
        Json profile = liveProfile(*writing.repo);
        const std::int64_t balance = profile.value("smsLimit", std::int64_t{0});
        if (balance < 1)
            throw badRequest("Insufficient WhatsApp Balance");
        writing.store.addOutbox(*message);
        profile["smsLimit"] = balance - 1;
        profile["updatedAt"] = writing.repo->nowText();
        writing.repo->put("BusinessInfo", profile);
        return Reply{"WhatsApp Message Sent", Json{{"smsLimit", balance - 1}}};
    };
    return {};
}

} // namespace

void registerShareEndpoints(EndpointTable &table)
{
    table.add("share/getPdf", "POST", Access::Token, getPdf, Mode::ReadThenWrite);
    table.add("share/sendSms", "POST", Access::Token, sendSms, Mode::ReadThenWrite);
}

} // namespace localserver
