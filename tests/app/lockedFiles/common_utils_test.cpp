#include "lockedFiles/common_utils.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"

namespace {

TEST(IndianPriceFormat, GroupsLastThreeDigitsThenPairs)
{
    const struct {
        const char *amount;
        const char16_t *shown;
    } cases[] = {{"0", u"₹0.00"},
                 {"100000", u"₹1,00,000.00"},
                 {"1234567.5", u"₹12,34,567.50"},
                 {"-1000", u"-₹1,000.00"},
                 {"-1234567.5", u"-₹12,34,567.50"},
                 {"123", u"₹123.00"},
                 {"1234", u"₹1,234.00"},
                 {"12345678901", u"₹12,34,56,78,901.00"},
                 {"0.125", u"₹0.13"},
                 {"1.005", u"₹1.00"},       // really 1.00499999…
                 {"999.995", u"₹1,000.00"}, // really 999.99500000000000455…
                 {"99999.999", u"₹1,00,000.00"},
                 {"-0.001", u"₹0.00"},
                 {" 42 ", u"₹42.00"},
                 {"1e3", u"₹1,000.00"},
                 {"+5", u"₹5.00"},
                 {".5", u"₹0.50"},
                 {"20200.0", u"₹20,200.00"}};
    for (const auto &c : cases)
        EXPECT_EQ(common_utils::indianPriceFormat(QString::fromLatin1(c.amount)), QString::fromUtf16(c.shown))
            << c.amount;
}

TEST(IndianPriceFormat, NumberOverloadFormatsTheSame)
{
    EXPECT_EQ(common_utils::indianPriceFormat(20200.0), QStringLiteral(u"₹20,200.00"));
    EXPECT_EQ(common_utils::indianPriceFormat(-1000.0), QStringLiteral(u"-₹1,000.00"));
}

TEST(IndianPriceFormat, TextThatIsNoNumberIsShownUnchanged)
{
    for (const char *text : {"", "abc", "12abc", "1,000", "0x10", "NaN", "inf", "-Infinity", "1e400"})
        EXPECT_EQ(common_utils::indianPriceFormat(QString::fromLatin1(text)), QString::fromLatin1(text)) << text;
}

TEST(EscapeRegex, EscapesEveryMetacharacter)
{
    const QString metacharacters = QStringLiteral(".*+?^${}()|[]\\/");
    for (const QChar c : metacharacters)
        EXPECT_EQ(common_utils::escapeRegex(QString(c)), QLatin1Char('\\') + c) << QString(c).toStdString();
    EXPECT_EQ(common_utils::escapeRegex(QStringLiteral("+9198")), QStringLiteral("\\+9198"));
    EXPECT_EQ(common_utils::escapeRegex(QStringLiteral(u"Ram Kumar-2 ₹ _#")), QStringLiteral(u"Ram Kumar-2 ₹ _#"));
}

TEST(EscapeRegex, EscapedTextMatchesTheTypedTextLiterally)
{
    const QStringList typed = {QStringLiteral("+919876543210"),
                               QStringLiteral("("),
                               QStringLiteral("a.c"),
                               QStringLiteral("C:\\path/to [x]"),
                               QStringLiteral("^$ {2,} a|b *?"),
                               QStringLiteral(".*+?^${}()|[]\\/")};
    for (const QString &raw : typed) {
        const QRegularExpression pattern(common_utils::escapeRegex(raw), QRegularExpression::CaseInsensitiveOption);
        ASSERT_TRUE(pattern.isValid()) << raw.toStdString() << ": " << pattern.errorString().toStdString();
        const auto match = pattern.match(QStringLiteral("xx") + raw.toUpper() + QStringLiteral("yy"));
        ASSERT_TRUE(match.hasMatch()) << raw.toStdString();
        EXPECT_EQ(match.capturedLength(), raw.size()) << raw.toStdString();
    }
    // A dot no longer stands for any character.
    EXPECT_FALSE(
        QRegularExpression(common_utils::escapeRegex(QStringLiteral("a.c"))).match(QStringLiteral("abc")).hasMatch());
}

} // namespace
