#pragma once

#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/titled_list_page.h"
#include "modules/memberAccounts/controllers/member_accounts_controller.h"

#include <QFrame>

class DateField;
class QLabel;
class QToolButton;

namespace toolkit {
class AutoFitLabel;
}

// The entry form of the ledger: picture, "Date", "Amount", "Payment Method" (chosen for a credit), remarks.
class LedgerForm : public RecordForm {
    Q_OBJECT
public:
    explicit LedgerForm(MemberAccountsController *controller, QWidget *parent = nullptr);
    void load(const member_accounts_controller::LedgerFormValues &values);
    member_accounts_controller::LedgerFormValues values() const;
};

// The card of one ledger entry: its type on a coloured chip over the card's top-left edge, the date box, the amount,
// the payment method (or the entry type) and the remarks, a credit or debit symbol, the time it was made and, unless it
// is a goods entry, "Modify". A list recycles it for other entries: setValues() redraws it whole.
class LedgerRow : public QFrame {
    Q_OBJECT
public:
    explicit LedgerRow(QWidget *parent = nullptr);
    void setValues(const member_accounts_controller::LedgerRowValues &values);
    const member_accounts_controller::LedgerRowValues &values() const { return m_values; }
    QToolButton *modifyButton() const { return m_modify; }
    QFrame *card() const { return m_card; }
    QLabel *typeChip() const { return m_chip; }
    toolkit::AutoFitLabel *remarks() const { return m_description; }

    static constexpr int chipHeight = 18;
    static constexpr int chipInset = 12;

signals:
    void modifyRequested(const QString &id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    member_accounts_controller::LedgerRowValues m_values;
    QFrame *m_card;
    QLabel *m_chip;
    QLabel *m_day;
    QLabel *m_monthYear;
    QLabel *m_amount;
    QLabel *m_method;
    toolkit::AutoFitLabel *m_description;
    QLabel *m_symbol;
    QLabel *m_time;
    QToolButton *m_modify;
};

// The ledger page: the title with the balance, the entries and the add button.
class MemberAccountsView : public TitledListPage {
    Q_OBJECT
public:
    explicit MemberAccountsView(MemberAccountsController *controller, QWidget *parent = nullptr);
};

namespace member_accounts_page {

inline const QString routeName = QStringLiteral("/member-accounts");

// Pushes the ledger of the profile in front of the context's navigator.
void open(const AppContext *context);
// The page of the route over `controller` (handed in by the screen table).
QWidget *makePage(MemberAccountsController *controller);

} // namespace member_accounts_page
