#include <string>
#include <vector>

#include <link.h>

#include <QTest>

#include <gtest/gtest.h>

#include "shell_fixture.h"
#include "toolkit/navigation/navigator.h"

namespace {

std::vector<std::string> loadedLibraries()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name != nullptr)
                static_cast<std::vector<std::string> *>(data)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

using StartUpLibraries = shell_test::AppFixture;

// The libraries behind the parts loaded on first use stay out of the process until the splash is on screen: the
// dynamic loader would map and relocate them, and run their initialisers, before the first frame. (This executable
// links none of them itself, and nothing before this test uses those parts.)
TEST_F(StartUpLibraries, NoneOfTheDeferredLibrariesIsLoadedOnceTheSplashIsPainted)
{
    start();
    root->resize(1280, 720);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    ASSERT_EQ(currentRoute(), QStringLiteral("/splash"));
    root->grab();

    const std::vector<std::string> loaded = loadedLibraries();
    ASSERT_FALSE(loaded.empty());
    for (const char *deferred : {"libQt6Charts", "libQt6Pdf", "libQt6PrintSupport", "libQt6OpenGL", "libphonenumber",
                                 "libprotobuf", "librlottie", "libxlsxwriter", "libqt6keychain"}) {
        for (const std::string &library : loaded)
            EXPECT_EQ(library.find(deferred), std::string::npos) << library;
    }
}

} // namespace
