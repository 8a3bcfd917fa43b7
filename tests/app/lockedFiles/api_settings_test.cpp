#include "lockedFiles/requests/api_settings.h"

#include "testlib/fixtures.h"

#include <gtest/gtest.h>

namespace {

struct SettingsCase {
    const char *name;
    const char *apiBase;
    const char *mediaBase;
    const char *expectedApi;   // nullptr: refused
    const char *expectedMedia; // nullptr: refused
    const char *errorContains = "";
};

class ApiSettingsFromValues : public ::testing::TestWithParam<SettingsCase> {};

} // namespace

TEST_P(ApiSettingsFromValues, ChecksAndNormalisesBaseUrls)
{
    const SettingsCase &c = GetParam();
    const ApiSettings settings =
        ApiSettings::fromValues(QString::fromUtf8(c.apiBase), QString::fromUtf8(c.mediaBase), QString());

    if (c.expectedApi && c.expectedMedia) {
        ASSERT_TRUE(settings.isValid()) << settings.error.toStdString();
        EXPECT_EQ(settings.apiBase.toString().toStdString(), c.expectedApi);
        EXPECT_EQ(settings.mediaBase.toString().toStdString(), c.expectedMedia);
    } else {
        EXPECT_FALSE(settings.isValid());
        EXPECT_TRUE(settings.error.contains(QString::fromUtf8(c.errorContains))) << settings.error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ApiSettingsFromValues,
    ::testing::Values(
        SettingsCase{"BuiltIn", "", "", "https://api.varnell.example/varnell/_api/",
                     "https://api.varnell.example/varnell/_media/"},
        SettingsCase{"LocalServerWithoutSlash", "http://127.0.0.1:8080/varnell/_api",
                     "http://localhost:8080/varnell/_media", "http://127.0.0.1:8080/varnell/_api/",
                     "http://localhost:8080/varnell/_media/"},
        SettingsCase{"Https", "https://shop.example.in/varnell/_api/", "", "https://shop.example.in/varnell/_api/",
                     "https://api.varnell.example/varnell/_media/"},
        SettingsCase{"WrongEnding", "https://shop.example.in/api/", "", nullptr, nullptr, "must end with"},
        SettingsCase{"MediaWrongEnding", "", "https://shop.example.in/varnell/_api/", nullptr, nullptr,
                     "VARNELL_MEDIA_BASE must end with /varnell/_media/"},
        SettingsCase{"PlainHttpToNetwork", "http://shop.example.in/varnell/_api/", "", nullptr, nullptr, "https://"},
        SettingsCase{"PlainHttpToLan", "http://192.168.1.5/varnell/_api/", "", nullptr, nullptr, "https://"},
        SettingsCase{"OtherScheme", "ftp://127.0.0.1/varnell/_api/", "", nullptr, nullptr, "https://"},
        SettingsCase{"UserInfo", "https://me:secret@shop.example.in/varnell/_api/", "", nullptr, nullptr,
                     "not a valid"},
        SettingsCase{"Query", "https://shop.example.in/varnell/_api/?x=1", "", nullptr, nullptr, "not a valid"},
        SettingsCase{"Relative", "varnell/_api/", "", nullptr, nullptr, "not a valid"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ApiSettings, ExtraCertificateAuthorityIsReadOrRefused)
{
    const QString dir = testlib::fixturesDir() + QStringLiteral("/api_service/");

    const ApiSettings withCa = ApiSettings::fromValues(QString(), QString(), dir + QStringLiteral("extra_ca.pem"));
    ASSERT_TRUE(withCa.isValid()) << withCa.error.toStdString();
    ASSERT_EQ(withCa.extraCaCertificates.size(), 1);
    EXPECT_EQ(withCa.extraCaCertificates.first().subjectDisplayName(), QStringLiteral("Varnell Test CA"));

    for (const char *file : {"not_a_certificate.pem", "missing.pem"}) {
        const QString bad = dir + QString::fromUtf8(file);
        const ApiSettings refused = ApiSettings::fromValues(QString(), QString(), bad);
        EXPECT_FALSE(refused.isValid()) << bad.toStdString();
        EXPECT_TRUE(refused.error.startsWith(QStringLiteral("VARNELL_CA_FILE")));
    }
}

TEST(ApiSettings, PlainHttpOnlyForThisComputer)
{
    const struct {
        const char *url;
        bool allowed;
    } cases[] = {
        {"https://shop.example.in/x/", true},
        {"https://10.0.0.1/x/", true},
        {"http://127.0.0.1:9000/x/", true},
        {"http://127.45.6.7/x/", true},
        {"http://[::1]:9000/x/", true},
        {"http://localhost/x/", true},
        {"http://LOCALHOST:1/x/", true},
        {"http://128.0.0.1/x/", false},
        {"http://10.0.0.1/x/", false},
        {"http://shop.example.in/x/", false},
        {"http://localhost.shop.example.in/x/", false},
        {"http://127.0.0.1.nip.io/x/", false},
        {"ftp://127.0.0.1/x/", false},
        {"file:///tmp/x", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(api_settings::isAllowedServerUrl(QUrl(QString::fromUtf8(c.url))), c.allowed) << c.url;
}
