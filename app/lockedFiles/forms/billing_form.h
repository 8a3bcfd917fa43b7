#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "lockedFiles/forms/member_panel.h"
#include "lockedFiles/forms/record_form.h"

class MemberLookup;

// The billing panel of a bill composed on the cart page (a sale, a purchase, a sale of other goods): a RecordForm
// that answers its host's save. The host numbers the panels it builds and asks for the values of the one built last
// (its `panelSaveAsked(panel)` signal); only that panel answers, an earlier one may still wait for its deletion. The
// answer takes the keyboard focus away first, so the field being edited has committed its text, then checks every
// field: the host hears refuseSave() when one fails, else submitSave() hands it the panel's values.
class BillingForm : public RecordForm {
    Q_OBJECT
public:
    // `panel` is the host's number of this panel.
    explicit BillingForm(int panel, QWidget *parent = nullptr);

    int panel() const { return m_panel; }
    // The answer to the host's ask for the values of `panel`.
    void answerSave(int panel);

protected:
    // Answers the saves `host` asks for by `asked` for as long as both live.
    // (`asked` is a signal of Host or of a base of it, taking the panel's number).
    template <class Host, class Asked>
    void answerSavesOf(Host *host, Asked asked)
    {
        if (!host)
            return;
        m_host = host;
        connect(host, asked, this, &BillingForm::answerSave);
    }
    // A field failed its check: the host's save ends.
    virtual void refuseSave() = 0;
    // Every field passed: the host saves the panel's values.
    virtual void submitSave() = 0;

    // The member section of a panel started from `setup` (a host's panel set-up with its business's countryCode,
    // defaultCity, businessState and environment), over the host's look-up `lookup` (may be null), put across the
    // whole width.
    template <class PanelSetup>
    MemberPanel *putMemberSection(const QString &memberType, const PanelSetup &setup, MemberLookup *lookup)
    {
        MemberPanel::Setup members;
        members.memberType = memberType;
        members.countryCode = setup.countryCode;
        members.defaultCity = setup.defaultCity;
        members.defaultState = setup.businessState;
        members.environment = setup.environment;
        auto *section = new MemberPanel(members, lookup);
        putSection(section);
        return section;
    }

private:
    int m_panel;
    QPointer<QObject> m_host;
};
