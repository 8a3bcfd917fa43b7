// The six-box code field: digits only, pasted texts give their digits, the sixth digit completes the code once.
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"
#include "toolkit/widgets/code_entry_field.h"

using namespace Qt::StringLiterals;

namespace {

TEST(CodeEntryField, TakesDigitsOnlyAndCompletesOnTheSixth)
{
    toolkit::CodeEntryField field;
    QSignalSpy completed(&field, &toolkit::CodeEntryField::completed);
    QTest::keyClicks(&field, u"1a2 3-45"_s);
    EXPECT_EQ(field.text(), u"12345"_s);
    EXPECT_EQ(completed.count(), 0);
    QTest::keyClicks(&field, u"67"_s);
    EXPECT_EQ(field.text(), u"123456"_s);
    ASSERT_EQ(completed.count(), 1);
    EXPECT_EQ(completed.at(0).at(0).toString(), u"123456"_s);
    // Backspace opens the last box again; the next digit completes a new code.
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, u"9"_s);
    EXPECT_EQ(field.text(), u"123459"_s);
    EXPECT_EQ(completed.count(), 2);
}

TEST(CodeEntryField, APastedTextGivesItsDigitsAfterThoseTyped)
{
    struct Case {
        QString typed, pasted, expected;
        bool completes;
    };
    const Case cases[] = {
        {{}, u"123 456"_s, u"123456"_s, true},
        {{}, u"Your code is 654-321."_s, u"654321"_s, true},
        {u"1"_s, u"2345678"_s, u"123456"_s, true},
        {u"12"_s, u"no digits"_s, u"12"_s, false},
        {{}, u"٣٤٥"_s, {}, false}, // digits of other scripts are not the code's
    };
    for (const Case &c : cases) {
        toolkit::CodeEntryField field;
        QTest::keyClicks(&field, c.typed);
        QSignalSpy completed(&field, &toolkit::CodeEntryField::completed);
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keySequence(&field, QKeySequence::Paste);
        EXPECT_EQ(field.text(), c.expected) << c.pasted.toStdString();
        EXPECT_EQ(completed.count(), c.completes ? 1 : 0) << c.pasted.toStdString();
    }
}

} // namespace
