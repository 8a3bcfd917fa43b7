// Given the item form of an other sale, when a price or a discount is typed, then anything that is no plain number is
// "Value must be numeric.", and an amount below 0 or above the ₹10 crore a line may carry on the server is refused
// by name, whichever of the two money fields it is typed in. And the invoice card's delete, in its two steps.
#include <gtest/gtest.h>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/cards/invoice_cards.h"
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"
#include "modules/otherAllSale/controllers/other_sale_list.h"
#include "modules/otherAllSale/controllers/other_sale_rows.h"
#include "modules/otherAllSale/views/other_sale_cards.h"
#include "modules/otherAllSale/views/other_sale_pages.h"
#include "toolkit/confirmation.h"

#include "testlib/line_amount_cases.h"
#include "testlib/qt_printers.h"
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

TEST(OtherSaleItemFormAmounts, RefuseWhatTheServerWouldRefuse)
{
    OtherSaleItemForm form(nullptr);
    for (const QString &key : {u"otherSellingPrice"_s, u"otherDiscount"_s})
        testlib::expectLineAmountField(form, key);
}

// The card's actions as a list gives them, recording the delete's two steps.
class RecordedCardActions : public OtherSaleCardActions {
public:
    QObject context;
    OtherSale invoice;
    QStringList asked;
    QStringList deleted;

    QObject *cardContext() override { return &context; }
    const OtherSale *cardInvoice(int index) const override { return index == 0 ? &invoice : nullptr; }
    bool isExpanded(const QString &) const override { return true; }
    void toggleExpanded(int) override {}
    void openPrintPage(const OtherSale &) override {}
    void callContact(const QString &) override {}
    void copySku(const QString &) override {}
    void deleteAsked(const QString &invoiceId) override { asked.append(invoiceId); }
    void deleteInvoice(const QString &invoiceId) override { deleted.append(invoiceId); }
};

// Given an unfolded other-sale card, when "Delete" is pressed, then the invoice is named to the list before the
// question, whether the answer is "Cancel" or "Delete", and only "Delete" deletes it.
TEST(OtherSaleCardDelete, TheInvoiceIsNamedBeforeTheQuestionAndDeletedOnlyOnYes)
{
    RecordedCardActions actions;
    actions.invoice.id = u"os-7"_s;
    other_sale_cards::OtherSaleCard card(0, &actions);
    ASSERT_NE(card.expanded(), nullptr);
    QPushButton *remove = card.expanded()->button(other_sale_rows::deleteAction);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), u"Delete"_s);
    toolkit::confirmation::setNextAnswers({false, true});
    remove->click();
    EXPECT_EQ(actions.asked, QStringList{u"os-7"_s});
    EXPECT_TRUE(actions.deleted.isEmpty()) << "a cancelled question deletes nothing";
    remove->click();
    EXPECT_EQ(actions.asked, (QStringList{u"os-7"_s, u"os-7"_s}));
    EXPECT_EQ(actions.deleted, QStringList{u"os-7"_s});
    const QList<toolkit::Question> questions = toolkit::confirmation::askedQuestions();
    toolkit::confirmation::clearScript();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0].message, u"You won't be able to revert this!"_s);
    EXPECT_EQ(questions[0].acceptText, u"Delete"_s);
}

} // namespace
