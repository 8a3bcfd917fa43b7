#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "dataModels/member_info.h"
#include "lockedFiles/requests/reply_gate.h"

class ApiEnvironment;

namespace toolkit {
class Clock;
class Debouncer;
} // namespace toolkit

// The member (customer, vendor or barter party) behind a billing panel: what the panel's contact and chosen
// suggestions find, held as a value. The panel's widgets (MemberPanel) show what this finds and tell it what the
// user typed; this part knows no widget.
//
// A found member is forgotten, with what it filled in, as soon as the contact changes: otherwise a save would send
// the new contact with the earlier member's name and address, and the server would write them into the record the
// new contact belongs to. Only the reply to the latest look-up counts; a contact changed since drops it too.
class MemberLookup : public QObject {
    Q_OBJECT
public:
    // The contact is looked up this long after the last change.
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
    };

    explicit MemberLookup(QObject *parent = nullptr);
    ~MemberLookup() override;

    // A fresh panel: nothing found, and no look-up pending or in flight counts any more.
    void start(const Setup &setup);
    const QString &memberType() const { return m_setup.memberType; }

    bool isFound() const { return m_found.has_value(); }
    const std::optional<MemberInfo> &found() const { return m_found; }

    // The contact as the user left it (typed, or a chosen suggestion): the member found for another contact is
    // forgotten at once, and the contact is looked up once the typing pauses, when complete.
    void contactEdited(const QString &contact);
    // Looks the member whose name or contact is exactly `text` (ignoring case) up now; nothing while a member is
    // found or for an empty text.
    void lookUp(const QString &text);

signals:
    // A member was found; the panel shows it.
    void memberFound(const MemberInfo &member);
    // The member found was forgotten; the panel takes back what it filled in (the contact stays).
    void memberForgotten();

private:
    Setup m_setup;
    std::optional<MemberInfo> m_found;
    QString m_contact;
    LatestReplyGate m_gate;
    std::unique_ptr<toolkit::Debouncer> m_typing;
};

namespace member_lookup {

// {field: {"$regex": "^text$", "$options": "i"}}: the whole value equals the text, ignoring case, whatever the text
// holds.
nlohmann::ordered_json exactMatch(const char *field, const QString &text);
// The body of the look-up ("common/getOne"): the live member of `memberType` whose name or contact is exactly
// `text`, ignoring case.
nlohmann::ordered_json lookupBody(const QString &text, const QString &memberType);

} // namespace member_lookup
