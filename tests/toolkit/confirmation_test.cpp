#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "toolkit/clock.h"
#include "toolkit/confirmation.h"
#include "toolkit/debouncer.h"

using namespace Qt::StringLiterals;

namespace {

class ConfirmationTest : public ::testing::Test {
protected:
    void TearDown() override { toolkit::confirmation::clearScript(); }
};

TEST_F(ConfirmationTest, ScriptedAnswersAreTakenInOrderAndTheQuestionsRecorded)
{
    toolkit::confirmation::setNextAnswers({true, false});
    QObject context;
    QList<bool> answers;
    toolkit::Question question;
    question.message = u"You won't be able to revert this!"_s;
    question.acceptText = u"Delete"_s;
    toolkit::confirmation::ask(nullptr, question, &context, [&](bool accepted) { answers << accepted; });
    toolkit::confirmation::ask(nullptr, question, &context, [&](bool accepted) { answers << accepted; });
    EXPECT_EQ(answers, (QList<bool>{true, false}));
    ASSERT_EQ(toolkit::confirmation::askedQuestions().size(), 2);
    EXPECT_EQ(toolkit::confirmation::askedQuestions().first().acceptText, u"Delete");
}

TEST_F(ConfirmationTest, TheDialogDefaultsToTheAnswerThatChangesNothing)
{
    QWidget parent;
    bool accepted = true;
    bool answered = false;
    toolkit::Question question;
    question.acceptText = u"Logout"_s;
    toolkit::confirmation::ask(&parent, question, &parent, [&](bool yes) {
        answered = true;
        accepted = yes;
    });
    auto *box = parent.findChild<QMessageBox *>(u"confirmDialog"_s);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), u"Cancel");
    EXPECT_EQ(box->escapeButton(), box->defaultButton());
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 2000));
    EXPECT_FALSE(accepted);
}

TEST_F(ConfirmationTest, AnAnswerAfterItsScreenIsGoneIsDropped)
{
    QWidget parent;
    auto screen = std::make_unique<QObject>();
    bool ran = false;
    toolkit::Question question;
    question.acceptText = u"Delete"_s;
    toolkit::confirmation::confirm(&parent, question, screen.get(), [&] { ran = true; });
    auto *box = parent.findChild<QMessageBox *>(u"confirmDialog"_s);
    ASSERT_NE(box, nullptr);
    screen.reset();
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == u"Delete")
            button->click();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(Debouncer, OnlyTheLastPokeOfAQuietPeriodRuns)
{
    toolkit::FakeClock clock;
    QObject context;
    int runs = 0;
    toolkit::Debouncer debouncer(&clock, 200, &context, [&] { ++runs; });
    debouncer.poke();
    clock.advance(150);
    debouncer.poke();
    clock.advance(150);
    EXPECT_EQ(runs, 0);
    clock.advance(50);
    EXPECT_EQ(runs, 1);
    debouncer.poke();
    debouncer.cancel();
    clock.advance(500);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(debouncer.isPending());
}

} // namespace
