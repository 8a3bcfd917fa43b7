/*
 * Gives each write the REST client sends an Idempotency-Key and remembers unanswered keys until an
 * answer spends them. WriteAction ids name the clerk's forms, and Scope makes one of them the
 * current action for the sends it wraps. WriteKeys::keyFor picks the key for each send, answered
 * and givenUp record how the send ended, and earlierAlike, adopt and decline let the clerk join a
 * new action to a write given up earlier. keyFor, answered and keepIn write the pending list and
 * the installation's secret to the container given to keepIn, so given-up writes come back after a
 * restart.
 */
#include "lockedFiles/requests/write_keys.h"

#include "toolkit/key_value_store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace {

// The forms of one write remembered for a match after a restart: the first and the latest few edits.
constexpr qsizetype maxIdentities = 8;

const QString secretName = QStringLiteral("secret");
const QString pendingName = QStringLiteral("pending");

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // Every byte is drawn from the system-wide generator, which takes its values from the
    // operating system's random source rather than from a seeded sequence.
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

} // namespace

// 16 random bytes become 32 hex digits, so each construction gets a fresh id while copies share it
// and count as the same action.
WriteAction::WriteAction()
    : m_id(randomBytes(16).toHex())
{}

namespace {

QByteArray &currentAction()
{
    // One function-local static serves every Scope and is created on first use; it has no locking,
    // which is why Scopes are for the UI thread only.
    static QByteArray action;
    return action;
}

} // namespace

WriteAction::Scope::Scope(const WriteAction &action)
    : m_previous(currentAction())
{
    // The previous action is saved first, so nested Scopes unwind in reverse order: leaving an
    // inner Scope restores the outer one's action, and leaving the outermost restores the empty
    // action.
    currentAction() = action.id();
}

WriteAction::Scope::~Scope()
{
    currentAction() = m_previous;
}

QByteArray WriteAction::current()
{
    return currentAction();
}

WriteKeys::WriteKeys()
    : m_secret(randomBytes(32))
    , m_now([] { return QDateTime::currentMSecsSinceEpoch(); })
{}

void WriteKeys::keepIn(toolkit::KeyValueContainer *box)
{
    m_box = box;
    if (!box)
        return;
    // A stored secret is taken only when it decodes to exactly 32 bytes; otherwise the random one
    // from the constructor stays, and save() below stores it, which is how a first start gets its
    // secret.
    const QByteArray secret = QByteArray::fromHex(box->read(secretName).toString().toLatin1());
    if (secret.size() == 32) {
        m_secret = secret;
        m_pending.clear();
        for (const QJsonValue &value : box->read(pendingName).toArray()) {
            const QJsonObject kept = value.toObject();
            Pending write;
            write.key = kept.value(u"key").toString().toLatin1();
            write.path = kept.value(u"path").toString();
            write.sentAtMs = static_cast<qint64>(kept.value(u"sentAt").toDouble());
            // Writes read back are marked given up, with no send in flight and no action. keyFor
            // can then find them only by their identities, and earlierAlike may offer them to any
            // action.
            write.givenUp = true;
            for (const QJsonValue &identity : kept.value(u"identities").toArray())
                write.identities << QByteArray::fromHex(identity.toString().toLatin1());
            // An entry whose key is not 32 characters long, or that has no identity, is dropped.
            if (write.key.size() == 32 && !write.identities.isEmpty())
                m_pending.push_back(std::move(write));
        }
        // Only the newest `capacity` (64) entries survive the load, and the oldest go first.
        while (m_pending.size() > static_cast<std::size_t>(capacity))
            m_pending.pop_front();
    }
    forgetExpired();
    save();
}

void WriteKeys::forgetExpired()
{
    // Anything first sent more than keepMs (86,400,000 ms) before now is dropped. sentAtMs is set
    // only when a write is created, so resending a write does not extend its life.
    const qint64 oldest = m_now() - keepMs;
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [oldest](const Pending &write) { return write.sentAtMs < oldest; }),
                    m_pending.end());
}

void WriteKeys::save()
{
    if (!m_box)
        return;
    QJsonArray pending;
    for (const Pending &write : m_pending) {
        QJsonArray identities;
        for (const QByteArray &identity : write.identities)
            identities.append(QString::fromLatin1(identity.toHex()));
        pending.append(QJsonObject{{QStringLiteral("key"), QString::fromLatin1(write.key)},
                                   {QStringLiteral("path"), write.path},
                                   {QStringLiteral("sentAt"), static_cast<double>(write.sentAtMs)},
                                   {QStringLiteral("identities"), identities}});
    }
    m_box->write(secretName, QString::fromLatin1(m_secret.toHex()));
    m_box->write(pendingName, pending);
}

QByteArray WriteKeys::identityOf(const QByteArray &method, const QString &path, const QString &token,
                                 const QByteArray &body) const
{
    // The HMAC-SHA256 is keyed with the installation's secret, so a stored identity matches only
    // sends made here and holds neither the body nor the token.
    QMessageAuthenticationCode digest(QCryptographicHash::Sha256, m_secret);
    // Each part with its length first, so that no two different writes read as the same bytes.
    for (const QByteArray &part : {method, path.toUtf8(), token.toUtf8(), body}) {
        // For example, "POST" is fed as "4:POST", and the parts "ab","c" give "2:ab1:c" while
        // "a","bc" give "1:a2:bc".
        digest.addData(QByteArray::number(part.size()) + ':');
        digest.addData(part);
    }
    return digest.result();
}

QByteArray WriteKeys::keyFor(const QByteArray &method, const QString &path, const QString &token,
                             const QByteArray &body, const QByteArray &action, bool *repeat)
{
    forgetExpired();
    const QByteArray identity = identityOf(method, path, token, body);
    auto same = m_pending.end();
    if (!action.isEmpty()) {
        // Only the action's own write: another form's, or one from before a restart, is taken on the clerk's word
        // alone (adopt), never for having the same values.
        same = std::find_if(m_pending.begin(), m_pending.end(), [&action, &path](const Pending &write) {
            // Only a given-up write of this action is rejoined. One still in flight is left alone,
            // so a second write of the action while the first is on its way gets its own key.
            return write.action == action && write.path == path && write.givenUp;
        });
    } else {
        // Without an action, a write is recognised by any earlier form of it, whether given up or
        // still in flight, which covers the network layer's own resend.
        same = std::find_if(m_pending.begin(), m_pending.end(),
                            [&identity](const Pending &write) { return write.identities.contains(identity); });
    }
    if (repeat)
        *repeat = same != m_pending.end() && same->givenUp;
    if (same != m_pending.end()) {
        // Each send counts in inFlight, so a write sent twice needs two givenUp calls before it
        // stops reading as on its way.
        ++same->inFlight;
        if (!same->identities.contains(identity)) {
            same->identities << identity;
            if (same->identities.size() > maxIdentities)
                same->identities.removeAt(1);
        }
        save();
        return same->key;
    }
    QByteArray key = randomBytes(16).toHex();
    Pending write;
    write.identities = {identity};
    write.key = key;
    write.path = path;
    write.action = action;
    write.sentAtMs = m_now();
    write.inFlight = 1;
    m_pending.push_back(std::move(write));
    // A 65th entry pushes out the oldest, which gets a new key if it is sent again.
    if (m_pending.size() > static_cast<std::size_t>(capacity))
        m_pending.pop_front();
    save();
    return key;
}

void WriteKeys::answered(const QByteArray &key)
{
    const auto size = m_pending.size();
    // Every entry with the key is removed, and the store is rewritten only if one was, so an
    // answer to an unknown or already spent key changes nothing.
    m_pending.erase(
        std::remove_if(m_pending.begin(), m_pending.end(), [&key](const Pending &write) { return write.key == key; }),
        m_pending.end());
    if (m_pending.size() != size)
        save();
}

void WriteKeys::givenUp(const QByteArray &key)
{
    for (Pending &write : m_pending) {
        if (write.key == key) {
            write.givenUp = true;
            // The count is clamped at 0, so more givenUp calls than sends leave it at zero.
            write.inFlight = std::max(0, write.inFlight - 1);
        }
    }
}

std::optional<WriteKeys::Earlier> WriteKeys::earlierAlike(const QByteArray &method, const QString &path,
                                                          const QString &token, const QByteArray &body,
                                                          const QByteArray &action)
{
    forgetExpired();
    if (action.isEmpty())
        return std::nullopt;
    // The action's own write not answered yet: this is its Save pressed again, the same write by definition.
    if (std::any_of(m_pending.begin(), m_pending.end(),
                    [&action, &path](const Pending &write) { return write.action == action && write.path == path; }))
        return std::nullopt;
    const QByteArray identity = identityOf(method, path, token, body);
    // The list runs oldest first, so the oldest matching write is the one offered to the clerk.
    for (const Pending &write : m_pending) {
        // A write still counting a send in flight is not offered, nor is one this action has
        // already declined or one of this action itself.
        if (write.givenUp && write.inFlight == 0 && write.action != action && !write.declinedBy.contains(action) &&
            write.identities.contains(identity))
            return Earlier{write.key, write.sentAtMs};
    }
    return std::nullopt;
}

void WriteKeys::adopt(const QByteArray &key, const QByteArray &action)
{
    for (Pending &write : m_pending) {
        // Taking the action lets keyFor's action branch find this write next time, provided the
        // path matches and the write is still given up.
        if (write.key == key)
            write.action = action;
    }
}

void WriteKeys::decline(const QByteArray &key, const QByteArray &action)
{
    for (Pending &write : m_pending) {
        if (write.key == key && !write.declinedBy.contains(action)) {
            write.declinedBy << action;
            // Only the latest few: an action asked again about an earlier write is no harm.
            if (write.declinedBy.size() > maxIdentities)
                write.declinedBy.removeFirst();
        }
    }
}

WriteKeys::State WriteKeys::state(const QByteArray &action) const
{
    if (action.isEmpty())
        return State::None;
    State state = State::None;
    for (const Pending &write : m_pending) {
        if (write.action != action)
            continue;
        // Any write of the action still in flight decides at once. Otherwise any remaining write
        // means NoAnswer, since answered writes have already been removed.
        if (write.inFlight > 0)
            return State::OnItsWay;
        state = State::NoAnswer;
    }
    return state;
}

int WriteKeys::onItsWay() const
{
    return static_cast<int>(
        std::count_if(m_pending.begin(), m_pending.end(), [](const Pending &write) { return write.inFlight > 0; }));
}

namespace write_keys {

bool isRead(const QString &path)
{
    // Paths are compared whole and case-sensitively against these nine entries; any other path,
    // including every other custom path, is treated as a write and gets a key.
    static const std::array<const char16_t *, 9> reads = {
        u"common/getAll",
        u"common/getOne",
        u"common/getMultipleAll",
        u"common/typeData",
        u"common/getSoftwareVersion",
        u"custom/dashboardData",
        u"custom/getProfitLoss",
        u"custom/getUploadSale",
        u"custom/getCurrentStock",
    };
    return std::any_of(reads.begin(), reads.end(), [&path](const char16_t *read) { return path == read; });
}

bool takesNoKey(const QString &path)
{
    return isRead(path) || path == u"entry/logOut";
}

} // namespace write_keys
