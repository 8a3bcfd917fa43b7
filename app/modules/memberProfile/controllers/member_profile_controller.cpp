/*
 * Loads a member's profile and sums that member's ledger into credit and debit totals. The totals
 * are then published as display texts and a net balance rounded to three decimals. onInit takes
 * the member from the constructor or from the current route's arguments, closes the page when
 * there is none, and drops the password. fetchInitData takes a new ticket from the reply gate.
 * fetchPage then walks the server's pages, passing the running sums forward by value. The stored
 * totals and their Rx values change only when the last page arrives under the current ticket.
 * Every reply path ends in the done callback while the controller lives.
 */
#include "modules/memberProfile/controllers/member_profile_controller.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/values/record_row_values.h"

#include <QVariant>

namespace member_profile_controller {

void LedgerTotals::add(const MemberTransaction &entry)
{
    // An amount that cannot be counted in paise (not a number, beyond any ledger) is left out rather than
    // poisoning the whole total.
    const std::optional<money::Paise> paise = money::toPaise(entry.transAmount);
    if (!paise)
        return;
    // Only the exact type "Credit" counts as credit; any other type, including an empty one, is
    // added to debit. Example: credits of 5000 and 2000 paise and a debit of 3000 give credit
    // 7000, debit 3000 and net −4000.
    if (entry.transType == u"Credit")
        credit += *paise;
    else
        debit += *paise;
}

LedgerTotals ledgerTotals(const QList<MemberTransaction> &entries)
{
    LedgerTotals totals;
    for (const MemberTransaction &entry : entries)
        totals.add(entry);
    return totals;
}

QString totalText(money::Paise amount)
{
    return money::fixedText(money::fromPaise(amount), 3);
}

nlohmann::ordered_json totalsRequest(const QString &memberId, std::optional<int> page)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = "MemberTransaction";
    // Both conditions must hold: the member's id, and a status of 1.
    body["useWhere"] = {
        {"$and", nlohmann::ordered_json::array({{{"memberId", memberId.toStdString()}}, {{"status", 1}}})}};
    body["useMessage"] = "Ledger Entry";
    // The first request carries no "usePage"; each later request carries the page number the
    // server named.
    if (page)
        body["usePage"] = *page;
    return body;
}

std::optional<MemberInfo> memberFromArguments(const QVariantMap &arguments)
{
    const QVariant member = arguments.value(QStringLiteral("member"));
    // A missing or wrongly typed "member" argument gives nullopt, and onInit then closes the page.
    if (!member.canConvert<MemberInfo>())
        return std::nullopt;
    return member.value<MemberInfo>();
}

QVariantMap argumentsFor(const MemberInfo &member)
{
    MemberInfo shown = member;
    // The password is cleared in the copy, so it never travels in the navigation arguments.
    shown.memberPassword.clear();
    return {{QStringLiteral("member"), QVariant::fromValue(shown)}};
}

} // namespace member_profile_controller

namespace mpc = member_profile_controller;

MemberProfileController::MemberProfileController(const AppDeps &deps, std::optional<MemberInfo> member, QObject *parent)
    : toolkit::Controller(parent)
    , m_member(std::move(member))
    , m_global(deps.global)
    , m_environment(deps.api)
    , m_context(deps.context)
{
    setObjectName(QStringLiteral("MemberProfileController"));
}

QUrl MemberProfileController::pictureUrl() const
{
    if (!m_member)
        return {};
    return record_rows::pictureUrl({m_context, apiEnvironment()}, m_member->profileImage);
}

ApiEnvironment *MemberProfileController::apiEnvironment() const
{
    return m_environment.data();
}

void MemberProfileController::onInit()
{
    // A member handed to the constructor takes precedence; the route arguments are read only when
    // there is none.
    if (!m_member) {
        AppContext *context = m_context;
        if (context && context->routes)
            m_member = mpc::memberFromArguments(context->routes->currentArguments());
    }
    if (!m_member) {
        emit closeRequested();
        return;
    }
    // Cleared here as well, because a member given to the constructor may still carry its
    // password.
    m_member->memberPassword.clear();
    // The list's order decides which index chooseOption maps to each page.
    profileOptions = {{QStringLiteral("Media"), 0xFF9800, mpc::ProfilePage::Media},
                      {QStringLiteral("Accounts"), 0x9ACD32, mpc::ProfilePage::Accounts}};
    fetchInitData();
}

void MemberProfileController::chooseOption(int index)
{
    // An index outside the tiles is ignored, and no page is requested.
    if (index >= 0 && index < profileOptions.size())
        emit pageRequested(profileOptions.at(index).page);
}

void MemberProfileController::fetchInitData(std::function<void()> done)
{
    if (!m_member) {
        if (done)
            done();
        return;
    }
    // A new ticket makes any load still running stale. This load starts from the first page with
    // zero sums.
    fetchPage(m_gate.next(), std::nullopt, {}, std::move(done));
}

void MemberProfileController::fetchPage(LatestReplyGate::Ticket ticket, std::optional<int> page, mpc::LedgerTotals sum,
                                        std::function<void()> done)
{
    QPointer<MemberProfileController> self(this);
    auto finish = [self, done] {
        if (self && done)
            done();
    };
    BasicApiProvider(apiEnvironment())
        .jsonApi(
            QStringLiteral("common/getAll"), HttpMethod::Post, mpc::totalsRequest(memberId(), page), true, this,
            [self, ticket, page, sum, finish](const ApiReply &reply) mutable {
                // A stale or orphaned reply changes nothing and only ends its own load.
                if (!self || !self->m_gate.isCurrent(ticket))
                    return finish();
                std::optional<int> next;
                try {
                    for (const MemberTransaction &entry :
                         api_utils::apiJsonHelper(member_transaction::memberTransactionFromJson, reply))
                        sum.add(entry);
                    // The body is read again for its paging fields. at() throws when "data" is
                    // missing, and the catch below handles that.
                    const nlohmann::json data = nlohmann::json::parse(reply.body()).at("data");
                    if (data.value("hasNextPage", false)) {
                        const auto nextPage = data.find("nextPage");
                        // hasNextPage without an integer nextPage ends the load without
                        // publishing, so the earlier totals stay.
                        if (nextPage == data.end() || !nextPage->is_number_integer())
                            return finish();
                        next = nextPage->get<int>();
                        // A server that names no later page would keep this load going for ever.
                        if (*next <= page.value_or(1))
                            return finish();
                    }
                } catch (const std::exception &) {
                    // An unreadable page: the totals shown stay as they were.
                    return finish();
                }
                // The sums so far and the same ticket pass to the next page, so a newer load can
                // still cancel this chain.
                if (next)
                    return self->fetchPage(ticket, next, sum, finish);
                // Reached only after the last page, so a partial sum never replaces the stored
                // totals.
                self->m_totals = sum;
                self->totalCredit.set(mpc::totalText(sum.credit));
                self->totalDebit.set(mpc::totalText(sum.debit));
                // net() is debit less credit, converted from paise and rounded to three decimals.
                self->netBalance.set(money::roundTo(money::fromPaise(sum.net()), 3));
                self->totalsLoaded.set(true);
                finish();
            },
            [finish](const ApiFailure &) { finish(); });
}
