/*
 * Looks up the member behind a billing panel from what the user types. start resets the state and
 * creates two debouncers on the setup's clock. contactEdited and nameEdited keep the text, drop
 * any reply still in flight through the LatestReplyGate, cancel both waits and restart their own.
 * When a wait ends, lookUp or lookUpName calls ask, which takes a gate ticket and posts the
 * request. A reply counts only while its ticket is current and nothing has been found; it then
 * sets m_found and emits memberFound. Once m_found holds a value, edits and look-ups do nothing
 * until start runs again or the contact is cut below rearmBelow.
 */
#include "lockedFiles/requests/member_lookup.h"

#include "lockedFiles/api_service.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/requests/reply_record.h"
#include "toolkit/debouncer.h"

#include <exception>

MemberLookup::MemberLookup(QObject *parent)
    : QObject(parent)
{}

MemberLookup::~MemberLookup() = default;

void MemberLookup::start(const Setup &setup)
{
    m_setup = setup;
    m_found.reset();
    // Starting found with an empty MemberInfo blocks every look-up, as the panel of a record being
    // edited needs.
    if (setup.startsFound)
        m_found = MemberInfo();
    m_contact.clear();
    m_name.clear();
    // A look-up of an earlier panel fills nothing in this one.
    m_gate.dropAll();
    m_contactTyping = std::make_unique<toolkit::Debouncer>(setup.clock, lookupDelayMs, this, [this] {
        // The contact's wait asks only at exactly contactLength characters. With 10, neither a
        // 9-character nor an 11-character contact is looked up.
        if (m_contact.size() == contactLength)
            lookUp(m_contact);
    });
    // A complete contact that named nobody is a new member's: a typed name that happens to be a member's must not
    // replace it with that member's contact.
    m_nameTyping = std::make_unique<toolkit::Debouncer>(setup.clock, lookupDelayMs, this, [this] {
        if (m_contact.size() != contactLength)
            lookUpName(m_name);
    });
}

void MemberLookup::typed(QString &kept, const QString &text, toolkit::Debouncer *wait)
{
    // Once a member is found the text is not even kept, so m_contact and m_name keep what was
    // typed before the member was found.
    if (m_found)
        return;
    kept = text;
    // A look-up still on its way was asked for an earlier text: what it finds belongs to someone else.
    m_gate.dropAll();
    cancelWaits();
    if (wait)
        wait->poke();
}

void MemberLookup::cancelWaits()
{
    if (m_contactTyping)
        m_contactTyping->cancel();
    if (m_nameTyping)
        m_nameTyping->cancel();
}

void MemberLookup::contactEdited(const QString &contact)
{
    // The re-arm happens before typed checks m_found, so the cut contact itself is kept and waited
    // on. With rearmBelow at 0, no size is below it, so the look-up never re-arms here.
    if (m_found && contact.size() < m_setup.rearmBelow)
        m_found.reset();
    typed(m_contact, contact, m_contactTyping.get());
}

void MemberLookup::nameEdited(const QString &name)
{
    typed(m_name, name, m_nameTyping.get());
}

void MemberLookup::lookUp(const QString &text)
{
    // Trimming first means a text of spaces alone asks nothing.
    const QString typed = text.trimmed();
    if (typed.isEmpty() || m_found)
        return;
    ask(QStringLiteral("common/getOne"), member_lookup::lookupBody(typed, m_setup.memberType),
        [](const ApiReply &reply) { return reply_record::recordInData<MemberInfo>(reply); });
}

void MemberLookup::lookUpName(const QString &name)
{
    const QString typed = name.trimmed();
    if (typed.isEmpty() || m_found)
        return;
    ask(QStringLiteral("common/getAll"), member_lookup::nameLookupBody(typed, m_setup.memberType),
        [](const ApiReply &reply) -> std::optional<MemberInfo> {
            QList<MemberInfo> members;
            try {
                // A reply whose "/data/docs" cannot be parsed counts as no member rather than an
                // error.
                members = records::parseListAt<MemberInfo>(reply.body(), "/data/docs");
            } catch (const std::exception &) {
                return std::nullopt;
            }
            // nameLookupBody asks for two members at most, so 2 means several share the name and 0
            // means none; neither fills the panel.
            if (members.size() != 1)
                return std::nullopt;
            return members.front();
        });
}

void MemberLookup::ask(const QString &path, nlohmann::ordered_json body,
                       std::function<std::optional<MemberInfo>(const ApiReply &)> memberOf)
{
    // Asked for now: a wait for the typing to pause has nothing left to ask.
    cancelWaits();
    // Taking a new ticket makes the reply of every earlier look-up stale.
    const LatestReplyGate::Ticket ticket = m_gate.next();
    BasicApiProvider(m_setup.environment)
        .jsonApi(path, HttpMethod::Post, std::move(body), true, this,
                 [this, ticket, memberOf = std::move(memberOf)](const ApiReply &reply) {
                     // The m_found check also drops a reply that arrives after another reply
                     // already found a member.
                     if (!m_gate.isCurrent(ticket) || m_found)
                         return;
                     std::optional<MemberInfo> member = memberOf(reply);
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
    // escapeRegex makes the text match literally, and ^ and $ make it cover the whole value. For
    // example, "ab" matches "AB" but not "abc".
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
    // Indexing the absent "useWhere" creates it as an object, so "$and" goes inside it. The three
    // conditions are name-or-contact, member type and live status.
    body["useWhere"]["$and"] =
        nlohmann::ordered_json::array({either, {{"memberType", memberType.toStdString()}}, {{"status", 1}}});
    return body;
}

nlohmann::ordered_json nameLookupBody(const QString &name, const QString &memberType)
{
    nlohmann::ordered_json body = lookupBody(name, memberType);
    // The name look-up reuses lookupBody's filter and adds a page of at most two members.
    body["useLimit"] = 2;
    body["usePage"] = 1;
    return body;
}

} // namespace member_lookup
