#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "dataModels/member_info.h"
#include "lockedFiles/requests/reply_gate.h"

class ApiEnvironment;
class ApiReply;

namespace toolkit {
class Clock;
class Debouncer;
} // namespace toolkit

// The member (customer, vendor or barter party) behind a billing panel: what the panel's contact and chosen
// suggestions find, held as a value. The panel's widgets (MemberPanel) show what this finds and tell it what the
// user typed; this part knows no widget.
//
// Once a member has filled the panel nothing more is looked up until the panel starts afresh: the clerk may then
// correct any field, the contact too, without losing what the member filled in or what was edited since. Before
// that, only the reply to the latest look-up counts; a contact or name changed since drops it.
class MemberLookup : public QObject {
    Q_OBJECT
public:
    // The contact and the name are looked up this long after their last change.
    static constexpr int lookupDelayMs = 200;
    // A contact is complete at this length; the typed contact is looked up only when complete, so a partial one
    // never fills the panel with whichever member it happens to match.
    static constexpr int contactLength = 10;

    struct Setup {
        // "Customer", "Vendor" or "Barter": the members asked for.
        QString memberType;
        // Null: the current one.
        ApiEnvironment *environment = nullptr;
        // Runs the wait after the typing; null: a typed contact is never looked up, chosen suggestions still are.
        toolkit::Clock *clock = nullptr;
        // The panel opens on a known member (a record being edited): nothing is looked up until it is re-armed.
        bool startsFound = false;
        // A contact cut below this many characters re-arms the look-up (the fields keep what they hold); 0: only a
        // new panel does.
        int rearmBelow = 0;
    };

    explicit MemberLookup(QObject *parent = nullptr);
    ~MemberLookup() override;

    // A fresh panel: nothing found, and no look-up pending or in flight counts any more.
    void start(const Setup &setup);
    const QString &memberType() const { return m_setup.memberType; }

    bool isFound() const { return m_found.has_value(); }
    const std::optional<MemberInfo> &found() const { return m_found; }

    // The contact as the user left it (typed, or a chosen suggestion): looked up once the typing pauses, when
    // complete. Nothing once a member is found, unless the contact is cut below `Setup::rearmBelow`.
    void contactEdited(const QString &contact);
    // The name as the user left it: looked up once the typing pauses (`lookUpName`), unless the contact is complete
    // (it named nobody: a new member's name may be an old member's too). Nothing once a member is found.
    void nameEdited(const QString &name);
    // Looks the member whose name or contact is exactly `text` (ignoring case) up now; nothing while a member is
    // found or for an empty text.
    void lookUp(const QString &text);
    // As `lookUp`, but fills the panel only when exactly one member answers: two members may share a name, and a
    // name alone must not pick one of them.
    void lookUpName(const QString &name);

signals:
    // A member was found; the panel shows it.
    void memberFound(const MemberInfo &member);

private:
    void typed(QString &kept, const QString &text, toolkit::Debouncer *wait);
    void cancelWaits();
    // Sends one look-up; `memberOf` reads the member out of its answer (none: the panel stays as it is). Only the
    // latest look-up's answer counts.
    void ask(const QString &path, nlohmann::ordered_json body,
             std::function<std::optional<MemberInfo>(const ApiReply &)> memberOf);

    Setup m_setup;
    std::optional<MemberInfo> m_found;
    QString m_contact;
    QString m_name;
    LatestReplyGate m_gate;
    std::unique_ptr<toolkit::Debouncer> m_contactTyping;
    std::unique_ptr<toolkit::Debouncer> m_nameTyping;
};

namespace member_lookup {

// {field: {"$regex": "^text$", "$options": "i"}}: the whole value equals the text, ignoring case, whatever the text
// holds.
nlohmann::ordered_json exactMatch(const char *field, const QString &text);
// The body of the look-up ("common/getOne"): the live member of `memberType` whose name or contact is exactly
// `text`, ignoring case.
nlohmann::ordered_json lookupBody(const QString &text, const QString &memberType);
// The body of the name's look-up ("common/getAll"): the same filter, two members at most, enough to tell one from
// several.
nlohmann::ordered_json nameLookupBody(const QString &name, const QString &memberType);

} // namespace member_lookup
