#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include "lockedFiles/requests/write_keys.h"

class ApiEnvironment;
class ApiReply;
struct ApiFailure;
class GlobalController;
class ShoppingController;

// The save of a bill composed on the cart page, the same for every cart host (the stock sale, the sale of other
// goods, the purchase): one save at a time; the page's shared save button shows "loading" while it runs, "success"
// once saved, and "Save" again when it is refused or fails. A reply that comes once the cart page that sent the save
// has closed leaves the button alone, as it belongs to whatever cart page is open now; with the host gone, nobody
// else sets it back, so the reply does.
//
// The saves of one host are one write (WriteAction) until a readable answer comes: a bill saved again after an
// unknown outcome, edited or not, is known to the server as the same bill. The server then keeps the first send that
// reached it, the one sent first: the lines of that send are the bill saved, whatever the cart held at the last one
// (Saved's `savedLines`). A save without a readable answer may have changed the host's list: `listMayHaveChanged`
// reloads it.
//
// Belongs to its host (a member of it): the host's part of a reply runs only while the host lives.
class CartSave {
public:
    // One line of a bill as sent: what tells it from the others (a unit's id, an SKU) and how the clerk knows it.
    struct SentLine {
        QString key;
        QString label; // "SKU 3511…"
        friend bool operator==(const SentLine &, const SentLine &) = default;
    };

    // `host` owns this piece; `global` and `openPage` (the host's cart page while it is open) are asked at each use.
    CartSave(QObject *host, std::function<GlobalController *()> global, std::function<ShoppingController *()> openPage,
             std::function<void()> listMayHaveChanged = {});

    bool isRunning() const { return m_running; }
    // A save sent through `environment` got no readable answer since the last one that did: it may have been saved.
    bool mayBeSaved(ApiEnvironment *environment) const;
    // Starts a save: the button shows "loading". False, with nothing done, while a save runs or without a global
    // controller.
    bool begin();
    // Ends a started save before anything is sent: `message`, when there is one, as an error, and the button back
    // to "Save"; the open cart page's billing panel puts the focus on the field of key `field` (GlobalController::
    // refuseSave), or back where it was when `field` is empty.
    void refuse(const QString &message = {}, const QString &field = {}) const;
    // What the host does with a saved bill; `ownPage` is the cart page that sent the save while it is still the open
    // one, else null; `savedLines` the lines of the bill the server saved: those sent now, or, when it says an earlier
    // send was saved (ApiReply::savedEarlier), those of that send.
    using Saved =
        std::function<void(const ApiReply &reply, ShoppingController *ownPage, const QList<SentLine> &savedLines)>;
    // What the host does after a failed save (the REST client has shown it); runs only while the host lives.
    using Failed = std::function<void(const ApiFailure &failure)>;
    // Sends the started save: `body`, the bill of `lines`, POSTed to `path` with the sign-in token.
    void post(ApiEnvironment *environment, const QString &path, const nlohmann::ordered_json &body,
              QList<SentLine> lines, Saved saved, Failed failed = {});

private:
    QPointer<QObject> m_host;
    std::function<GlobalController *()> m_global;
    std::function<ShoppingController *()> m_openPage;
    std::function<void()> m_listMayHaveChanged;
    bool m_running = false;
    WriteAction m_action;
    // The lines of the first send since the last readable answer, while none has come.
    std::optional<QList<SentLine>> m_firstUnanswered;
};

namespace cart_save {

// What the toast adds after a bill saved by an earlier send without the changes made since: the lines added since,
// which stay in the cart unsold, and the lines removed since, which the saved bill holds all the same. `cartNow` is
// the cart as it was when the answer came. Empty when the two hold the same lines.
QString changesSince(const QList<CartSave::SentLine> &savedLines, const QList<CartSave::SentLine> &cartNow);

} // namespace cart_save
