#pragma once

#include "dataModels/member_transaction.h"
#include "dataModels/payment_methods.h"
#include "lockedFiles/api_service.h"
#include "modules/memberProfile/controllers/profile_page_controller.h"
#include "toolkit/rx.h"

#include <QDate>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <variant>

class GlobalController;
class MemberProfileController;
struct AppDeps;

namespace member_accounts_controller {

inline constexpr int pageSize = 20;

// "<name>'s Ledger ", followed by " [<balance in rupees>]" when the balance is not zero.
QString ledgerTitle(const QString &memberName, double netBalance);

// The first request of the ledger: entries newest "transDate" first, 20 a page.
nlohmann::ordered_json initialRequest();
// One page of the member's live entries (with a search over the description when one is typed).
nlohmann::ordered_json listRequest(const nlohmann::ordered_json &previous, const QString &memberId,
                                   const QString &search, int page);

// The entry form as typed: the date ("y-MM-dd", "" when none), the amount as typed, the chosen payment method's
// "_id" ("" when none) and the remarks.
struct LedgerFormValues {
    QString transDate;
    QString transAmount;
    QString transPaymentMethod;
    QString transDescription;
    friend bool operator==(const LedgerFormValues &, const LedgerFormValues &) = default;
};

// "useData" of an entry: "profileImage", "memberId", "transType", "transSource" "profile", then "transDate" (today
// when empty), "transAmount" as the text typed (the server keeps it as a number), "transPaymentMethod" (a credit
// only) and "transDescription". A credit without a payment method has none: "Payment Method Required".
struct RefusedEntry {
    QString message;
};
std::variant<nlohmann::ordered_json, RefusedEntry> entryData(const LedgerFormValues &values, const QString &memberId,
                                                             const QString &transType, const QString &profileImage,
                                                             const QDate &today);

// How an entry is named to the clerk when its values match an entry whose save got no readable answer: "A ₹400 Cash
// entry for this member" (the amount as typed, the payment method's name), "A ₹400 Debit entry for this member" for an
// entry without a method.
WriteDescription entryDescription(const LedgerFormValues &values, const QString &transType,
                                  const QList<PaymentMethods> &methods);

// What the card of an entry shows.
struct LedgerRowValues {
    QString id;
    QString transType;
    bool isCredit = false;
    QString day;       // "05"
    QString monthYear; // "Mar - 2024"
    QString amount;    // "₹1,500.00"
    QString method;    // the payment method's name, else the entry type
    QString description;
    QString time; // time of day it was made, from its id
    // Goods entries come from sales: this page never changes them.
    bool canModify = true;
    friend bool operator==(const LedgerRowValues &, const LedgerRowValues &) = default;
};
LedgerRowValues entryRow(const MemberTransaction &entry);

} // namespace member_accounts_controller

// One member's ledger, opened from the profile: the live entries newest first, 20 a page; a payment (a credit with
// its payment method) added, entries other than goods changed or deleted; the title carries the balance that the
// profile computes, and the profile's totals are reloaded after a save and when the page is left.
class MemberAccountsController : public ProfilePageController<MemberTransaction> {
    Q_OBJECT
public:
    // `profile` null: the living one of the registry.
    explicit MemberAccountsController(const AppDeps &deps, MemberProfileController *profile = nullptr,
                                      QObject *parent = nullptr);

    void fetchDataTab1(const QString &reason) override;
    void myFormTab1(FormMode formMode, const QString &editReference = {}) override;

    // The "transType" of the entry in the form: "Credit" for a new one, the entry's own when editing.
    toolkit::Rx<QString> entryTransType{QStringLiteral("Credit")};
    // The open form's first values, and whether its payment method can be chosen.
    member_accounts_controller::LedgerFormValues formValues() const { return m_formValues; }
    bool paymentMethodEnabled() const { return m_methodEnabled; }
    QList<PaymentMethods> paymentMethods() const;

    using ModuleController::saveFormData1;
    void saveFormData1(const member_accounts_controller::LedgerFormValues &values);

    member_accounts_controller::LedgerRowValues row(int index) const;
    // Builds the title again from the profile's balance.
    void refreshTitle();
    // The entries start over, and the title's balance follows the profile's totals once they are in again.
    void reloadAfterUnknownSave(int tab) override;

protected:
    void onInit() override;
    void onClose() override;

private:
    member_accounts_controller::LedgerFormValues m_formValues;
    bool m_methodEnabled = true;
};
