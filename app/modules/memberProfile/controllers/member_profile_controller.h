#pragma once

#include "dataModels/member_info.h"
#include "dataModels/member_transaction.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/requests/reply_gate.h"
#include "lockedFiles/rules/money.h"
#include "toolkit/controller.h"
#include "toolkit/rx.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

class GlobalController;
struct AppContext;
struct AppDeps;

namespace member_profile_controller {

// A member's ledger summed up in paise: credits, and everything else as debits (any type but "Credit", also none).
struct LedgerTotals {
    money::Paise credit = 0;
    money::Paise debit = 0;
    // Debit less credit: what the member owes the shop (negative when the shop owes the member).
    money::Paise net() const { return debit - credit; }
    bool isZero() const { return credit == 0 && debit == 0; }
    void add(const MemberTransaction &entry);
    friend bool operator==(const LedgerTotals &, const LedgerTotals &) = default;
};
LedgerTotals ledgerTotals(const QList<MemberTransaction> &entries);

// An amount in paise written with exactly 3 decimals ("1500.000"), as the totals are shown.
QString totalText(money::Paise amount);

// The request of the totals: every live entry of the member, "useMessage" "Ledger Entry"; a page after the first
// (the server pages even an unlimited list) carries "usePage".
nlohmann::ordered_json totalsRequest(const QString &memberId, std::optional<int> page = std::nullopt);

// The member a profile page was opened for, from its navigation arguments ("member").
std::optional<MemberInfo> memberFromArguments(const QVariantMap &arguments);
QVariantMap argumentsFor(const MemberInfo &member);

// The option tiles of the profile.
enum class ProfilePage { Media, Accounts };
struct DetailPageOption {
    QString title;
    // 0xRRGGBB.
    quint32 colour = 0;
    ProfilePage page;
};

} // namespace member_profile_controller

// One member's profile: the member the register opened it for, the ledger totals over every live entry, and the
// tiles to the member's documents and ledger. The ledger and documents pages read the member and the totals here.
class MemberProfileController : public toolkit::Controller {
    Q_OBJECT
public:
    // `member` empty: the one the page was opened with (its navigation arguments).
    explicit MemberProfileController(const AppDeps &deps, std::optional<MemberInfo> member = std::nullopt,
                                     QObject *parent = nullptr);

    // Set once, when the controller starts; empty when the page was opened without a member (it then closes).
    const std::optional<MemberInfo> &useProfileData() const { return m_member; }
    QString memberId() const { return m_member ? m_member->id : QString(); }

    toolkit::Rx<QString> totalCredit{QStringLiteral("0")};
    toolkit::Rx<QString> totalDebit{QStringLiteral("0")};
    toolkit::Rx<double> netBalance{0.0};
    // The totals in paise, as last loaded.
    member_profile_controller::LedgerTotals totals() const { return m_totals; }
    // Whether at least one load of the totals has finished.
    toolkit::Rx<bool> totalsLoaded{false};
    QList<member_profile_controller::DetailPageOption> profileOptions;

    // Reloads the totals, page after page; only the newest load counts, and a failed one keeps the totals shown.
    // `done` (may be empty) runs when that load has ended, however, while the controller lives.
    void fetchInitData(std::function<void()> done = {});
    void chooseOption(int index);

    void setApiEnvironment(ApiEnvironment *environment) { m_environment = environment; }
    ApiEnvironment *apiEnvironment() const;
    // The running application's context the controller was built with; null without one (tests).
    AppContext *context() const { return m_context; }
    GlobalController *global() const { return m_global; }
    // The media address of the member's stored picture; none without a member or a picture.
    QUrl pictureUrl() const;

signals:
    void pageRequested(member_profile_controller::ProfilePage page);
    // The page has no member to show.
    void closeRequested();

protected:
    void onInit() override;

private:
    void fetchPage(LatestReplyGate::Ticket ticket, std::optional<int> page, member_profile_controller::LedgerTotals sum,
                   std::function<void()> done);

    std::optional<MemberInfo> m_member;
    QPointer<GlobalController> m_global;
    QPointer<ApiEnvironment> m_environment;
    AppContext *m_context = nullptr;
    LatestReplyGate m_gate;
    member_profile_controller::LedgerTotals m_totals;
};
