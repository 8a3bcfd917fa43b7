#include "lockedFiles/requests/member_lookup.h"

#include "lockedFiles/api_service.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/requests/reply_record.h"
#include "toolkit/debouncer.h"

MemberLookup::MemberLookup(QObject *parent)
    : QObject(parent)
{}

MemberLookup::~MemberLookup() = default;

void MemberLookup::start(const Setup &setup)
{
    m_setup = setup;
    m_found.reset();
    m_contact.clear();
    // A look-up of an earlier panel fills nothing in this one.
    m_gate.dropAll();
    m_typing = std::make_unique<toolkit::Debouncer>(setup.clock, lookupDelayMs, this, [this] {
        if (m_contact.size() == contactLength)
            lookUp(m_contact);
    });
}

void MemberLookup::contactEdited(const QString &contact)
{
    m_contact = contact;
    // A look-up still on its way was asked for an earlier text: what it finds belongs to someone else.
    m_gate.dropAll();
    if (m_found && contact != m_found->memberContact) {
        m_found.reset();
        emit memberForgotten();
    }
    if (m_typing)
        m_typing->poke();
}

void MemberLookup::lookUp(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty() || m_found)
        return;
    const LatestReplyGate::Ticket ticket = m_gate.next();
    BasicApiProvider(m_setup.environment)
        .jsonApi(QStringLiteral("common/getOne"), HttpMethod::Post,
                 member_lookup::lookupBody(typed, m_setup.memberType), true, this,
                 [this, ticket](const ApiReply &reply) {
                     if (!m_gate.isCurrent(ticket) || m_found)
                         return;
                     std::optional<MemberInfo> member = reply_record::recordInData<MemberInfo>(reply);
                     if (!member)
                         return;
                     m_found = std::move(member);
                     emit memberFound(*m_found);
                 });
}

namespace member_lookup {

nlohmann::ordered_json exactMatch(const char *field, const QString &text)
{
    nlohmann::ordered_json match = nlohmann::ordered_json::object();
    match["$regex"] =
        QString(QStringLiteral("^") + common_utils::escapeRegex(text) + QStringLiteral("$")).toStdString();
    match["$options"] = "i";
    nlohmann::ordered_json filter = nlohmann::ordered_json::object();
    filter[field] = std::move(match);
    return filter;
}

nlohmann::ordered_json lookupBody(const QString &text, const QString &memberType)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = "MemberInfo";
    body["useMessage"] = "Member Profile";
    nlohmann::ordered_json either = nlohmann::ordered_json::object();
    either["$or"] = nlohmann::ordered_json::array({exactMatch("memberName", text), exactMatch("memberContact", text)});
    body["useWhere"]["$and"] =
        nlohmann::ordered_json::array({either, {{"memberType", memberType.toStdString()}}, {{"status", 1}}});
    return body;
}

} // namespace member_lookup
