/*
 * Checks each rule that form_validators builds against sample texts. A rule returns no value when
 * the text passes, and otherwise returns its fixed message. The samples sit on the edges of each
 * rule: blanks, signs, padding, exponents, overflow and exact length limits.
 */
#include "lockedFiles/forms/form_validators.h"

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"

namespace {

// One rule against many texts: the message it gives, or nothing.
struct RuleCase {
    // The text fed to the rule and whether it must pass.
    const char *text;
    bool passes;
};

// Runs the rule on each text. A text passes when the rule returns no value, and a failing text
// must give exactly the message. The text is printed so a failing case can be found.
void expectRule(const toolkit::ValidationRule &rule, const QString &message, std::initializer_list<RuleCase> cases)
{
    for (const RuleCase &c : cases) {
        const std::optional<QString> error = rule(QString::fromUtf8(c.text));
        EXPECT_EQ(!error.has_value(), c.passes) << '"' << c.text << '"';
        if (error) {
            EXPECT_EQ(*error, message) << c.text;
        }
    }
}

// Text made only of whitespace counts as empty, but " 0 " passes because it has a character.
TEST(FormValidators, Required)
{
    expectRule(form_validators::required(), QStringLiteral("This field cannot be empty."),
               {{"", false}, {"   ", false}, {"\t\n", false}, {"a", true}, {" 0 ", true}});
}

// Padding, a missing digit on either side of the point, and exponents all pass. Grouping, hex,
// currency signs, NaN, Infinity and the overflowing 1e999 all fail.
TEST(FormValidators, NumericAcceptsDecimalNumbersOnly)
{
    expectRule(form_validators::numeric(), QStringLiteral("Value must be numeric."),
               {{"", false},      {"0", true},         {"12", true},     {"-3.5", true},   {"+4", true},
                {" 42 ", true},   {".5", true},        {"5.", true},     {"1e3", true},    {"2.5E-2", true},
                {"abc", false},   {"12a", false},      {"1,000", false}, {"1 000", false}, {"0x1F", false},
                {"NaN", false},   {"Infinity", false}, {"1e999", false}, {"-", false},     {".", false},
                {"1.2.3", false}, {"₹10", false}});
}

// Empty passes, because this rule only judges text that is there. Surrounding spaces pass, while
// doubled or leading dots, a bare host, a hyphen-led domain and a one-letter ending fail.
TEST(FormValidators, Email)
{
    expectRule(form_validators::email(), QStringLiteral("This field requires a valid email address."),
               {{"", true},
                {"owner@shop.in", true},
                {"first.last+bills@mail-server.co.uk", true},
                {" owner@shop.in ", true},
                {"owner@shop", false},
                {"owner@@shop.in", false},
                {"@shop.in", false},
                {"owner@", false},
                {".owner@shop.in", false},
                {"own..er@shop.in", false},
                {"own er@shop.in", false},
                {"owner@-shop.in", false},
                {"owner@shop.i", false},
                {"owner", false}});
}

// Each limit is inclusive: with a minimum of 6, five characters fail and six pass; with a maximum
// of 10, ten pass and eleven fail.
TEST(FormValidators, LengthBoundaries)
{
    expectRule(form_validators::minLength(6), QStringLiteral("Value must have a length greater than or equal to 6"),
               {{"", false}, {"12345", false}, {"123456", true}, {"1234567", true}});
    expectRule(form_validators::maxLength(10), QStringLiteral("Value must have a length less than or equal to 10"),
               {{"", true}, {"9876543210", true}, {"98765432101", false}});
}

// Leading zeros and a sign pass as whole numbers, but any point or exponent fails. The range lets
// text that is not a number through, yet a twenty-digit number still fails as out of range.
TEST(FormValidators, WholeNumberAndItsRange)
{
    expectRule(form_validators::wholeNumber(), QStringLiteral("Value must be a whole number."),
               {{"", false},
                {"0", true},
                {"60", true},
                {" 12 ", true},
                {"007", true},
                {"-3", true},
                {"+4", true},
                {"6.5", false},
                {"6.", false},
                {"1e2", false},
                {"six", false},
                {"6 months", false},
                {"-", false}});
    // The range judges whole numbers only: anything else is the whole-number rule's to refuse.
    expectRule(form_validators::between(0, 60), QStringLiteral("Value must be from 0 to 60."),
               {{"", true},
                {"abc", true},
                {"0", true},
                {"60", true},
                {" 30 ", true},
                {"61", false},
                {"-1", false},
                {"99999999999999999999", false}});
}

} // namespace
