/*
 * Checks the FormField widget's behaviour: when the label floats, which rule's message validation
 * shows, when checks begin, the multi-line and password kinds, and read-only presses. FieldWindow
 * gives each test a shown, active window whose layout holds a second line edit, so that focus can
 * really move into or out of a field. add() puts a field above that line edit. Internal parts are
 * reached through their object names, "formFieldSupportingText" and "formFieldTrailingAction",
 * which tie these tests to those names.
 */
#include "toolkit/widgets/form_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "lockedFiles/forms/form_validators.h"
#include "testlib/qt_printers.h"

namespace {

using toolkit::FormField;

// A shown, active window holding one field and a second focus target.
class FieldWindow : public ::testing::Test {
protected:
    // The field is inserted at index 0, so it sits above m_other. It is parented to m_window, so
    // the window deletes it unless a test deletes it first.
    FormField *add(FormField::Kind kind = FormField::Kind::SingleLine)
    {
        auto *field = new FormField(kind, &m_window);
        field->setLabel(QStringLiteral("Amount"));
        m_layout->insertWidget(0, field);
        field->show(); // the window is already shown
        return field;
    }

    // The fixture asserts that the window became active because focus changes, and the hasFocus
    // checks later on, only take effect in the active window.
    void SetUp() override
    {
        m_layout = new QVBoxLayout(&m_window);
        m_other = new QLineEdit(&m_window);
        m_layout->addWidget(m_other);
        m_window.resize(400, 300);
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // m_window is held by value, so destroying the fixture also deletes the layout, m_other and
    // every field made by add().
    QWidget m_window;
    QVBoxLayout *m_layout = nullptr;
    QLineEdit *m_other = nullptr;
};

// Returns the supporting label's text only while that label is visible, and an empty string when
// there is no label or it is hidden. The same label carries the helper text as well as errors.
QString shownError(const FormField *field)
{
    const auto *supporting = field->findChild<QLabel *>(QStringLiteral("formFieldSupportingText"));
    return supporting && supporting->isVisible() ? supporting->text() : QString();
}

TEST_F(FieldWindow, LabelFloatsWhenFocusedOrFilled)
{
    // The label rests only when the field is both unfocused and empty. For example {false, "",
    // false} is the one case where it stays down and the hint is hidden.
    const struct {
        bool focused;
        const char *text;
        bool floating;
    } cases[] = {{false, "", false}, {true, "", true}, {false, "12", true}, {true, "12", true}};
    for (const auto &c : cases) {
        // Each case builds its own field and deletes it at the end, so no text or focus carries
        // over into the next case.
        FormField *field = add();
        field->setHint(QStringLiteral("0.00"));
        field->setText(QString::fromLatin1(c.text));
        if (c.focused)
            field->setFocus();
        else
            m_other->setFocus();
        EXPECT_EQ(field->isLabelFloating(), c.floating) << c.focused << " " << c.text;
        // The hint only shows where the resting label is not
        EXPECT_EQ(field->lineEdit()->placeholderText(), c.floating ? QStringLiteral("0.00") : QString())
            << c.focused << " " << c.text;
        delete field;
    }
}

TEST_F(FieldWindow, FirstFailingRuleIsShownAfterValidate)
{
    using namespace form_validators;
    const struct {
        QList<toolkit::ValidationRule> rules;
        const char *text;
        QString error;
    } cases[] = {
        {{required(), numeric()}, "", QStringLiteral("This field cannot be empty.")},
        {{required(), numeric()}, "   ", QStringLiteral("This field cannot be empty.")},
        {{required(), numeric()}, "12a", QStringLiteral("Value must be numeric.")},
        {{required(), numeric()}, "12.5", QString()},
        {{required(), email()}, "shop@", QStringLiteral("This field requires a valid email address.")},
        {{email()}, "", QString()},
        {{required(), minLength(6)}, "12345", QStringLiteral("Value must have a length greater than or equal to 6")},
        {{minLength(6), numeric()}, "abc", QStringLiteral("Value must have a length greater than or equal to 6")},
        {{numeric(), minLength(6)}, "abc", QStringLiteral("Value must be numeric.")},
        {{maxLength(10)}, "98765432101", QStringLiteral("Value must have a length less than or equal to 10")},
        {{maxLength(10)}, "9876543210", QString()},
    };
    // An unparented, unshown field is enough here, because validate() needs no window. The rules
    // run in list order and the first one that fails wins. For "abc", {minLength(6), numeric()}
    // reports the length and the reversed list reports numeric. Whitespace alone fails required(),
    // and email() alone lets an empty value pass.
    for (const auto &c : cases) {
        FormField field;
        field.setRules(c.rules);
        field.setText(QString::fromLatin1(c.text));
        EXPECT_TRUE(field.errorText().isEmpty()) << c.text; // text set by code is not checked yet
        // validate() returns true exactly when no message is expected.
        EXPECT_EQ(field.validate(), c.error.isEmpty()) << c.text;
        EXPECT_EQ(field.errorText(), c.error) << c.text;
    }
}

TEST_F(FieldWindow, ChecksStartWithTheUsersFirstChange)
{
    FormField *field = add();
    field->setHelperText(QStringLiteral("In rupees"));
    field->setRules({form_validators::required(), form_validators::numeric()});

    // Given a field filled by code: nothing is shown
    field->setText(QStringLiteral("x"));
    // The text goes to "x" and back to empty through code only, so required() is not yet applied
    // and the helper text stays.
    field->setText(QString());
    EXPECT_EQ(shownError(field), QStringLiteral("In rupees"));
    EXPECT_FALSE(field->hasError());

    // When the user types a bad value, the rule's message replaces the helper text
    QSignalSpy edited(field, &FormField::textEdited);
    field->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("1x"));
    // keyClicks sends one key per character, so "1x" emits textEdited twice.
    EXPECT_EQ(edited.count(), 2);
    EXPECT_EQ(shownError(field), QStringLiteral("Value must be numeric."));

    // Then each further change is checked again, also one made by code
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(field->hasError());
    EXPECT_EQ(shownError(field), QStringLiteral("In rupees"));
    // Once the user has edited the field, an empty value set by code is checked as well.
    field->setText(QString());
    EXPECT_EQ(shownError(field), QStringLiteral("This field cannot be empty."));

    // And reset forgets both the text and the checks
    field->reset();
    EXPECT_FALSE(field->hasError());
    field->setText(QStringLiteral("bad"));
    EXPECT_FALSE(field->hasError());
    // After reset, "bad" set by code shows no error, yet validate() still fails it on numeric().
    EXPECT_FALSE(field->validate());
}

TEST_F(FieldWindow, MultiLineFieldChecksTypedText)
{
    FormField *field = add(FormField::Kind::MultiLine);
    ASSERT_NE(field->textEdit(), nullptr);
    EXPECT_EQ(field->lineEdit(), nullptr);
    field->setRules({form_validators::maxLength(3)});
    field->setFocus();
    // The typed text reaches the QPlainTextEdit. "abcd" has length 4, which is above maxLength(3),
    // so the message appears without calling validate().
    QTest::keyClicks(field->textEdit(), QStringLiteral("abcd"));
    EXPECT_EQ(field->text(), QStringLiteral("abcd"));
    EXPECT_EQ(field->errorText(), QStringLiteral("Value must have a length less than or equal to 3"));
}

TEST_F(FieldWindow, PasswordEyeTogglesHiddenText)
{
    FormField *field = add(FormField::Kind::Password);
    QSignalSpy toggled(field, &FormField::passwordVisibleChanged);
    auto *eye = field->findChild<QToolButton *>(QStringLiteral("formFieldTrailingAction"));
    ASSERT_NE(eye, nullptr);
    ASSERT_TRUE(eye->isVisible());
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);

    field->setFocus();
    // The field is focused first so the next check can show that clicking the eye leaves focus in
    // the line edit.
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(field->isPasswordVisible());
    EXPECT_TRUE(field->lineEdit()->hasFocus()); // the eye does not take the focus away

    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
    // Each click flips visibility and emits once, so two clicks give a count of 2 and end in
    // Password mode again.
    EXPECT_EQ(toggled.count(), 2);
}

TEST_F(FieldWindow, ReadOnlyFieldReportsPressesAndTrailingAction)
{
    FormField *field = add(FormField::Kind::ReadOnly);
    field->setTrailingAction(QIcon(QPixmap(16, 16)), QStringLiteral("Pick a date"));
    QSignalSpy clicked(field, &FormField::clicked);
    QSignalSpy action(field, &FormField::trailingActionTriggered);

    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    QTest::keyClick(field->lineEdit(), Qt::Key_Space);
    QTest::mouseClick(field->findChild<QToolButton *>(QStringLiteral("formFieldTrailingAction")), Qt::LeftButton);
    // The mouse press and the Space key each emit clicked. The trailing button emits only
    // trailingActionTriggered, so clicked stays at 2.
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(action.count(), 1);
    EXPECT_TRUE(field->lineEdit()->isReadOnly());

    field->setEnabled(false);
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    // A disabled field emits no clicked, so the count is unchanged.
    EXPECT_EQ(clicked.count(), 2);
}

} // namespace
