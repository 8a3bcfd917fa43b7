/*
 * Tests toolkit::confirmation's ask, confirm and choose. It checks them both with scripted
 * answers, which skip the dialog, and with the real QMessageBox, which is found by object name
 * under its parent. It also tests Debouncer on a FakeClock. The fixture clears the script after
 * each test, so queued answers and recorded questions do not carry into the next one.
 */
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "toolkit/clock.h"
#include "toolkit/confirmation.h"
#include "toolkit/debouncer.h"
#include "toolkit/widgets/toast_host.h"

using namespace Qt::StringLiterals;

namespace {

class ConfirmationTest : public ::testing::Test {
protected:
    void TearDown() override { toolkit::confirmation::clearScript(); }
};

TEST_F(ConfirmationTest, ScriptedAnswersAreTakenInOrderAndTheQuestionsRecorded)
{
    // Scripted answers are taken one per ask, in queue order. The answers are checked straight
    // after the calls, so with a script the callback runs before ask returns.
    toolkit::confirmation::setNextAnswers({true, false});
    QObject context;
    QList<bool> answers;
    toolkit::Question question;
    question.message = u"You won't be able to revert this!"_s;
    question.acceptText = u"Delete"_s;
    toolkit::confirmation::ask(nullptr, question, &context, [&](bool accepted) { answers << accepted; });
    toolkit::confirmation::ask(nullptr, question, &context, [&](bool accepted) { answers << accepted; });
    EXPECT_EQ(answers, (QList<bool>{true, false}));
    // Each scripted ask records the question it was given, in order.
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
    // Without a script, a QMessageBox named "confirmDialog" is built under the parent. Cancel is
    // both its default and its escape button, so Return answers false.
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
    // qWaitFor leaves room for the answer to arrive through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 2000));
    EXPECT_FALSE(accepted);
}

// Given a question, the dialog draws its heading ("Are you sure?") in bold inside the box, whatever the window's title
// bar shows, with the message and the detail under it as plain text; the accept button of what cannot be undone is
// drawn in the error colour.
TEST_F(ConfirmationTest, TheHeadingIsDrawnInTheDialogOverItsMessage)
{
    // below is the expected informative text. A message and a detail are joined with a newline,
    // either one alone stands by itself, and neither gives an empty text.
    const struct {
        const char *name;
        QString message;
        QString detail;
        bool destructive;
        QString below;
    } cases[] = {
        {"a message", u"You won't be able to revert this!"_s, {}, true, u"You won't be able to revert this!"_s},
        {"no message", {}, {}, true, {}},
        {"a detail with markup", {}, u"Send WhatsApp to +91 <b>98</b>"_s, false, u"Send WhatsApp to +91 <b>98</b>"_s},
        {"a message and a detail", u"Delete it?"_s, u"Ravi & Co"_s, false, u"Delete it?\nRavi & Co"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        toolkit::Question question;
        question.message = c.message;
        question.detail = c.detail;
        question.destructive = c.destructive;
        question.acceptText = u"Delete"_s;
        toolkit::confirmation::ask(&parent, question, &parent, [](bool) {});
        auto *box = parent.findChild<QMessageBox *>(u"confirmDialog"_s);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), u"Are you sure?"_s);
        EXPECT_EQ(box->informativeText(), c.below);
        QLabel *heading = nullptr;
        QStringList plainTexts;
        // The heading is found by its text. Every non-empty plain-text label is collected, so
        // markup in a detail such as "<b>98</b>" must appear literally rather than be rendered.
        for (QLabel *label : box->findChildren<QLabel *>()) {
            if (label->text() == u"Are you sure?")
                heading = label;
            if (label->textFormat() == Qt::PlainText && !label->text().isEmpty())
                plainTexts << label->text();
        }
        ASSERT_NE(heading, nullptr);
        EXPECT_TRUE(heading->isVisible()) << "drawn in the dialog";
        EXPECT_TRUE(heading->font().bold());
        EXPECT_TRUE(plainTexts.contains(u"Are you sure?"_s));
        if (!c.below.isEmpty()) {
            EXPECT_TRUE(plainTexts.contains(c.below)) << "what is under the heading is shown as typed, never as markup";
        }
        // With no acceptName given, the accept button is found by an object name equal to its
        // text. Its text colour matches the error colour only for a destructive question.
        QAbstractButton *accept = box->findChild<QPushButton *>(u"Delete"_s);
        ASSERT_NE(accept, nullptr);
        EXPECT_EQ(accept->palette().color(QPalette::ButtonText) ==
                      toolkit::defaultMessageColour(toolkit::MessageKind::Error),
                  c.destructive);
        // Rejecting closes this box before the next case builds another.
        box->reject();
    }
}

TEST_F(ConfirmationTest, AnAnswerAfterItsScreenIsGoneIsDropped)
{
    QWidget parent;
    auto screen = std::make_unique<QObject>();
    bool ran = false;
    toolkit::Question question;
    question.acceptText = u"Delete"_s;
    // confirm runs its callback only on acceptance. Here screen is the context, and it is
    // destroyed before the click, so the accepted answer is dropped.
    toolkit::confirmation::confirm(&parent, question, screen.get(), [&] { ran = true; });
    auto *box = parent.findChild<QMessageBox *>(u"confirmDialog"_s);
    ASSERT_NE(box, nullptr);
    screen.reset();
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == u"Delete")
            button->click();
    }
    // processEvents lets any answer queued by the click run before ran is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

// Given a question with two ways to go ahead, each button gives its own answer, and Enter, Escape and closing the box
// give the cancel.
TEST_F(ConfirmationTest, AQuestionWithTwoWaysToGoAheadTellsWhichWasChosenAndDefaultsToCancel)
{
    using toolkit::Choice;
    toolkit::Question question;
    question.acceptText = u"Save it again as the same entry"_s;
    question.acceptName = u"sameWrite"_s;
    question.otherText = u"Save as a new entry"_s;
    question.otherName = u"newWrite"_s;
    question.dialogName = u"repeatQuestion"_s;
    const struct {
        const char *name;
        std::function<void(QMessageBox *)> answer;
        Choice expected;
    } cases[] = {
        {"the accept button", [](QMessageBox *box) { box->findChild<QPushButton *>(u"sameWrite"_s)->click(); },
         Choice::Accepted},
        {"the other button", [](QMessageBox *box) { box->findChild<QPushButton *>(u"newWrite"_s)->click(); },
         Choice::Other},
        {"Enter", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); }, Choice::Cancelled},
        {"Escape", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); }, Choice::Cancelled},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        std::optional<Choice> chosen;
        // choose uses the question's dialogName as the box's object name. The accept and other
        // buttons carry acceptName and otherName.
        toolkit::confirmation::choose(&parent, question, &parent, [&](Choice choice) { chosen = choice; });
        auto *box = parent.findChild<QMessageBox *>(u"repeatQuestion"_s);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->findChild<QPushButton *>(u"newWrite"_s), nullptr);
        c.answer(box);
        ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.has_value(); }, 2000));
        EXPECT_EQ(*chosen, c.expected);
    }

    // Scripted, in order; a yes-or-no question takes the other way as a no.
    toolkit::confirmation::setNextChoices({Choice::Other, Choice::Other});
    std::optional<Choice> scripted;
    toolkit::confirmation::choose(nullptr, question, nullptr, [&](Choice choice) { scripted = choice; });
    EXPECT_EQ(scripted, Choice::Other);
    std::optional<bool> accepted;
    toolkit::confirmation::ask(nullptr, question, nullptr, [&](bool yes) { accepted = yes; });
    EXPECT_EQ(accepted, false);
}

// The quiet period is 200 ms. The poke at 0 is superseded by the poke at 150, which is due at 350.
// At 300 nothing has run, and at 350 it runs once.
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
    // cancel drops the pending poke, so 500 more ms brings no run and nothing is left pending.
    debouncer.cancel();
    clock.advance(500);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(debouncer.isPending());
}

} // namespace
