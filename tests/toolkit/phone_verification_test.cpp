// Numbers in E.164 form, and the verification client's refusals of what no service could accept.
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include "toolkit/phone_verification.h"
#include "toolkit/widgets/phone_field.h"

using namespace Qt::StringLiterals;

namespace {

TEST(PhoneNumbers, E164FormOfANationalNumber)
{
    const std::pair<std::pair<const char *, const char *>, const char *> cases[] = {
        {{"IN", "9876543210"}, "+919876543210"},
        {{"GB", "07400123456"}, "+447400123456"},
        {{"IN", " 98765 43210 "}, "+919876543210"},
        {{"IN", "98765"}, ""},
        {{"US", "9876543210"}, ""},
        {{"", "9876543210"}, ""},
    };
    for (const auto &[input, expected] : cases) {
        EXPECT_EQ(toolkit::phone_numbers::toE164(QLatin1String(input.first), QLatin1String(input.second)),
                  QLatin1String(expected))
            << input.first << " " << input.second;
    }
    for (const char *valid : {"+919876543210", "+447400123456"})
        EXPECT_TRUE(toolkit::phone_numbers::isE164(QLatin1String(valid))) << valid;
    for (const char *invalid : {"919876543210", "+91 9876543210", "+4407400123456", "+91987654321", "+"})
        EXPECT_FALSE(toolkit::phone_numbers::isE164(QLatin1String(invalid))) << invalid;
}

TEST(HttpPhoneVerification, RefusesWithoutARequestWhatNoServiceCouldAccept)
{
    // A base nobody listens on: a request would fail with "not available" instead of these texts.
    toolkit::HttpPhoneVerification verification(QUrl(u"http://127.0.0.1:9/phoneVerification/"_s), {});
    QObject receiver;
    std::optional<toolkit::VerificationOutcome> sent;
    std::optional<toolkit::VerificationOutcome> confirmed;
    verification.sendCode(u"9876543210"_s, &receiver, [&](toolkit::VerificationOutcome outcome) { sent = outcome; });
    verification.confirmCode(u"v1"_s, u"12345"_s, &receiver,
                             [&](toolkit::VerificationOutcome outcome) { confirmed = outcome; });
    // The answers come later, never inside the call.
    EXPECT_FALSE(sent || confirmed);
    QCoreApplication::processEvents();
    ASSERT_TRUE(sent && confirmed);
    EXPECT_EQ(sent->error, QString::fromUtf16(toolkit::HttpPhoneVerification::invalidNumber));
    EXPECT_EQ(confirmed->error, QString::fromUtf16(toolkit::HttpPhoneVerification::invalidCode));

    // A receiver gone before the answer hears nothing.
    bool heard = false;
    {
        QObject shortLived;
        verification.sendCode(u"bad"_s, &shortLived, [&](toolkit::VerificationOutcome) { heard = true; });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(heard);
}

} // namespace
