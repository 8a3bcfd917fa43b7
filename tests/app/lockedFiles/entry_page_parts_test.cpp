#include "lockedFiles/entry/entry_page_parts.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"
#include "toolkit/rx.h"
#include "toolkit/widgets/form_field.h"

// The parts of the pages before the sign-in (lockedFiles/entry/entry_page_parts.h), offscreen.

namespace {

using namespace Qt::StringLiterals;

// Given a field bound to a reactive text, a change on either side shows on the other, in any order.
TEST(EntryPageParts, BoundFieldAndTextStayEqual)
{
    QObject owner;
    QWidget view;
    toolkit::Rx<QString> value{u"98765"_s};
    auto *field = new toolkit::FormField(&view);
    entry_page::bindText(field, value, &owner, &view);
    EXPECT_EQ(field->text(), u"98765"_s);

    struct Step {
        const char *name;
        bool fromField;
        const char16_t *text;
    };
    for (const Step s : {Step{"the user types", true, u"9876543210"}, Step{"the controller sets", false, u"12"},
                         Step{"the user clears", true, u""}, Step{"the controller sets again", false, u"555"}}) {
        SCOPED_TRACE(s.name);
        if (s.fromField)
            field->setText(QString::fromUtf16(s.text));
        else
            value.set(QString::fromUtf16(s.text));
        EXPECT_EQ(field->text(), QString::fromUtf16(s.text));
        EXPECT_EQ(value(), QString::fromUtf16(s.text));
    }
}

// Given what is typed into "User Contact", only digits reach it, and its rules ask for a number of at least 6 digits.
TEST(EntryPageParts, UserContactTakesDigitsOnlyAndAtLeastSix)
{
    std::unique_ptr<toolkit::FormField> field(entry_page::userContactField(u"userContact"_s, u"9876543210"_s));
    EXPECT_EQ(field->objectName(), u"userContact"_s);
    struct Case {
        const char *typed;
        const char16_t *kept;
        std::optional<QString> fault;
    };
    const Case cases[] = {
        {"", u"", u"Value must be numeric."_s},
        {"12345", u"12345", u"Value must have a length greater than or equal to 6"_s},
        {"123456", u"123456", std::nullopt},
        {"98a76-54 3210", u"9876543210", std::nullopt},
        {"abc", u"", u"Value must be numeric."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), QString::fromUtf8(c.typed));
        EXPECT_EQ(field->text(), QString::fromUtf16(c.kept));
        EXPECT_EQ(field->check(), c.fault);
    }
}

} // namespace
