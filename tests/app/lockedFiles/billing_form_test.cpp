// The billing panel's answer to its host's save: only the panel built last answers, a failing field refuses, and a
// host that has gone hears nothing.
#include "lockedFiles/forms/billing_form.h"

#include <memory>

#include <QSpinBox>

#include <gtest/gtest.h>

#include "toolkit/widgets/form_field.h"

using namespace Qt::StringLiterals;

namespace {

// A panel of one required field that counts its answers. Its host's ask is a spin box's valueChanged(int): the new
// value is the number of the panel asked for.
class CountingPanel : public BillingForm {
public:
    CountingPanel(int panel, QSpinBox *host)
        : BillingForm(panel)
    {
        m_name =
            put(record_form::Cell::Full, u"memberName"_s, record_form::textField(u"Name"_s, {record_form::required()}));
        answerSavesOf(host, &QSpinBox::valueChanged);
    }
    void type(const QString &text) { m_name->setText(text); }
    int refused = 0;
    int submitted = 0;

protected:
    void refuseSave() override { ++refused; }
    void submitSave() override { ++submitted; }

private:
    toolkit::FormField *m_name;
};

TEST(BillingForm, OnlyThePanelAskedForAnswersAndAFailingFieldRefuses)
{
    const struct {
        const char *name;
        int asked;
        QString typed;
        int refused;
        int submitted;
    } cases[] = {
        {"this panel, filled in", 2, u"Asha Patil"_s, 0, 1},
        {"this panel, a field fails", 2, u""_s, 1, 0},
        {"an earlier panel", 1, u"Asha Patil"_s, 0, 0},
        {"a later panel", 3, u""_s, 0, 0},
    };
    for (const auto &c : cases) {
        QSpinBox host;
        host.setRange(0, 10);
        CountingPanel panel(2, &host);
        panel.type(c.typed);
        host.setValue(c.asked);
        EXPECT_EQ(panel.refused, c.refused) << c.name;
        EXPECT_EQ(panel.submitted, c.submitted) << c.name;
    }
}

TEST(BillingForm, AHostThatHasGoneHearsNothing)
{
    auto host = std::make_unique<QSpinBox>();
    CountingPanel panel(2, host.get());
    panel.type(u"Asha Patil"_s);
    host.reset();
    panel.answerSave(2);
    EXPECT_EQ(panel.refused + panel.submitted, 0);

    CountingPanel unhosted(2, nullptr);
    unhosted.answerSave(2);
    EXPECT_EQ(unhosted.refused + unhosted.submitted, 0);
}

} // namespace
