#pragma once

#include "modules/memberProfile/controllers/member_profile_controller.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

class QPieSeries;

// One member's page: the title bar with picture, name and type; the contact (a press calls it) and city; the tiles
// "Media" and "Accounts"; "Accounts Brief" with the ledger totals and a donut of debit, credit and balance; and the
// details box. It redraws from its controller and holds no state of its own.
class MemberProfileView : public QWidget {
    Q_OBJECT
public:
    explicit MemberProfileView(MemberProfileController *controller, QWidget *parent = nullptr);

    // The donut, null while "Accounts Brief" shows only its heading.
    QPieSeries *chart() const { return m_series; }
    QWidget *briefBox() const { return m_brief; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void redrawBrief();
    int chartSize() const;

    QPointer<MemberProfileController> m_controller;
    QWidget *m_brief = nullptr;
    QVBoxLayout *m_briefColumn = nullptr;
    QWidget *m_briefBody = nullptr;
    QWidget *m_chartView = nullptr;
    QPieSeries *m_series = nullptr;
};

namespace member_profile_page {

inline const QString routeName = QStringLiteral("/member-profile");

// Pushes the profile of `member` over the page in front of the context's navigator (nothing without one).
void open(const AppContext *context, const MemberInfo &member);
// The page of the route: the view of `controller`, the profile controller that belongs to it (handed in by the
// screen table); without a member to show, the page closes itself at once.
QWidget *makePage(MemberProfileController *controller);

} // namespace member_profile_page
