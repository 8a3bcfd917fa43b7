// Given a type-ahead field whose suggestion list is open, when the user presses something outside the list, then the
// list closes and the press still does what it does with no list open; a press on a suggestion still chooses it.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include "toolkit/widgets/type_ahead_field.h"

using namespace Qt::StringLiterals;

namespace {

class TypeAheadPopupTest : public ::testing::Test {
protected:
    QWidget window;
    toolkit::TypeAheadField *field = new toolkit::TypeAheadField;
    toolkit::FormField *other = new toolkit::FormField;
    QPushButton *button = new QPushButton(u"Add To Cart"_s);

    void SetUp() override
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(field);
        // Room for the list under the field, whatever the style's row height: the presses land beside it.
        column->addSpacing(240);
        column->addWidget(other);
        column->addWidget(button);
        column->addStretch();
        field->setMinimumChars(2);
        field->setSuggestionSource([](const QString &text, const toolkit::TypeAheadField::Reply &reply) {
            reply({text + u"-1"_s, text + u"-2"_s});
        });
        window.resize(400, 500);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QAbstractItemView *list() const { return field->completer()->popup(); }

    void openList()
    {
        field->lineEdit()->setFocus();
        QTest::keyClicks(field->lineEdit(), u"ab"_s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list()->isVisible(); }, 2000));
        // Lets the platform take in the list's showing before anything is clicked, as a user's pause would.
        QCoreApplication::processEvents();
    }

    // A click as the window system delivers it: at a point of the window, wherever the keyboard and mouse grabs are.
    void clickAt(QWidget *target)
    {
        const QPoint at = target->mapTo(&window, target->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        // The offscreen platform activates every window it shows, the list included, and does not hand the
        // activation back when the list hides, as a desktop's window manager does.
        QApplication::setActiveWindow(&window);
    }
};

TEST_F(TypeAheadPopupTest, FirstPressOutsideTheOpenListClosesItAndStillReachesItsTarget)
{
    QSignalSpy clicked(button, &QPushButton::clicked);
    openList();
    clickAt(button);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(clicked.count(), 1) << "the first click is not spent on closing the list";

    openList();
    clickAt(other->lineEdit());
    EXPECT_FALSE(list()->isVisible());
    EXPECT_TRUE(other->lineEdit()->hasFocus()) << "a field pressed beside the list takes the focus";
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(TypeAheadPopupTest, PressOnASuggestionStillChoosesIt)
{
    QSignalSpy chosen(field, &toolkit::TypeAheadField::suggestionSelected);
    openList();
    const QRect second = list()->visualRect(list()->model()->index(1, 0));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, second.center());
    QCoreApplication::processEvents();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), u"ab-2"_s);
    EXPECT_EQ(field->text(), u"ab-2"_s);
    EXPECT_FALSE(list()->isVisible());
}

TEST_F(TypeAheadPopupTest, EnterActsOnTheTypedTextUnlessTheUserMovedToASuggestion)
{
    // Given the list is open over what a scanner typed
    QSignalSpy chosen(field, &toolkit::TypeAheadField::suggestionSelected);
    QSignalSpy entered(field->lineEdit(), &QLineEdit::returnPressed);
    openList();

    // When Enter comes at once, then it reaches the field with the typed text and the list closes
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(field->text(), u"ab"_s);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_FALSE(list()->isVisible());

    // When the user moves to a suggestion first, then Enter chooses it
    QApplication::setActiveWindow(&window);
    field->lineEdit()->clear();
    openList();
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Down);
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Down);
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(field->text(), u"ab-2"_s);
    EXPECT_EQ(entered.count(), 1);
}

TEST_F(TypeAheadPopupTest, TheListNeverOutlivesItsFieldOrTheTextItWasAskedFor)
{
    // A list open when its field goes out of sight goes with it.
    openList();
    field->hide();
    EXPECT_FALSE(list()->isVisible());
    field->show();
    QApplication::setActiveWindow(&window);

    // A list open when code empties the field (a scan taken into the cart) closes: it offers what was scanned.
    openList();
    field->reset();
    EXPECT_FALSE(list()->isVisible());
    field->setText(u"loaded"_s);
    EXPECT_FALSE(list()->isVisible());
    QApplication::setActiveWindow(&window);

    // A look-up that fills the field in with the very text typed (a contact found) closes the list too.
    field->lineEdit()->clear();
    openList();
    field->setText(field->text());
    EXPECT_EQ(field->text(), u"ab"_s);
    EXPECT_FALSE(list()->isVisible());
    QApplication::setActiveWindow(&window);

    // An answer that arrives after the form was reset by code opens nothing.
    toolkit::TypeAheadField::Reply late;
    field->setSuggestionSource([&late](const QString &, const toolkit::TypeAheadField::Reply &reply) { late = reply; });
    field->lineEdit()->clear();
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), u"xy"_s);
    ASSERT_TRUE(late);
    field->reset();
    late({u"xy-1"_s});
    QCoreApplication::processEvents();
    EXPECT_FALSE(list()->isVisible());
    EXPECT_TRUE(field->suggestions().isEmpty());

    // An answer that arrives after Enter ended the code (a scanner, before the list came) opens nothing: the
    // keys typed next belong to the field the look-up moves on to, not to a list grabbing them for this one.
    field->lineEdit()->clear();
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), u"xy"_s);
    ASSERT_TRUE(late);
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    late({u"xy-1"_s});
    QCoreApplication::processEvents();
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(field->text(), u"xy"_s);
    field->lineEdit()->clear();

    // What the suggestions tell of a typed text: whether a longer one holds it.
    field->setSuggestionSource([](const QString &text, const toolkit::TypeAheadField::Reply &reply) {
        reply({text + u"-1"_s, text});
    });
    QTest::keyClicks(field->lineEdit(), u"SKU"_s);
    EXPECT_TRUE(field->offersLongerThan(u"sku"_s));
    EXPECT_TRUE(field->offersLongerThan(u" SKU-1"_s.left(4)));
    EXPECT_FALSE(field->offersLongerThan(u"SKU-1"_s));
    EXPECT_FALSE(field->offersLongerThan(QString()));
}

} // namespace
