/*
 * Tests the Qt host against builds of the fake app library. ProgramFolder makes a temporary
 * bin/data tree, copies a fake build in as the application library and, when needed, the built
 * program along with links to the toolkit libraries. runInProcess calls host::runHost on a
 * QtPlatform in this process and reads the record from the loaded library. runHostProcess starts
 * the copied program with the offscreen Qt platform and reads the record from the file named by
 * VARNELL_FAKE_APP_RECORD. Further tests check the build tree's layout, the real app's entry and
 * the window icon.
 */
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "host/core/host_program.h"
#include "host/qt/qt_platform.h"
#include "lockedFiles/common_widgets.h"

namespace {

// The host's services in registration order, each with the toolkit class of its object.
const std::string kServiceLine = "services:connectivity=toolkit::NetworkConnectivity,"
                                 "window_control=toolkit::WindowControl,"
                                 "system_colours=toolkit::PlatformSystemColours,"
                                 "file_saver=toolkit::FileSaverService,"
                                 "file_selector=toolkit::FileSelectorService,"
                                 "phone_verification=toolkit::PhoneVerificationService,"
                                 "core=toolkit::CoreService,"
                                 "utilities=toolkit::UtilitiesService,"
                                 "printing=toolkit::DialogPrinter,"
                                 "sharing=toolkit::DesktopShareService,"
                                 "url_launcher=toolkit::UrlLauncherService\n";

// The expected assets line for a given bin folder. In-process tests pass the folder as handed to
// the platform; the process test passes its canonical path.
std::string assetsLine(const QString &binDir)
{
    return "assets:" + binDir.toStdString() + "/data/assets\n";
}

// A program folder of its own: <temp>/bin holding data/, with a stand-in placed there as the application library.
class ProgramFolder {
public:
    // Creates <temp>/bin/data. EXPECT rather than ASSERT lets construction finish and the test
    // report the failure.
    ProgramFolder()
    {
        EXPECT_TRUE(m_temp.isValid());
        EXPECT_TRUE(QDir(m_temp.path()).mkpath(QStringLiteral("bin/data")));
    }

    QString binDir() const { return m_temp.filePath(QStringLiteral("bin")); }
    QString recordFile() const { return m_temp.filePath(QStringLiteral("record.txt")); }
    QString tempDir() const { return m_temp.path(); }

    // Copies library into data/ under the application library's file name.
    void placeApp(const char *library) const
    {
        // The ASSERT ends only placeApp, so the calling test goes on to report its own mismatches.
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(library),
                                binDir() + QStringLiteral("/data/") + QStringLiteral(APP_FILE_NAME)));
    }

    // Copies the built program beside data/, so it finds its libraries by its own folder alone; the two toolkit
    // libraries it links are linked into data/ as an installation has them.
    QString placeHost() const
    {
        // The program is copied, not linked, so it finds data/ beside its own copy.
        const QString target = binDir() + QStringLiteral("/varnell_desk");
        EXPECT_TRUE(QFile::copy(QStringLiteral(BUILT_HOST), target));
        EXPECT_TRUE(QFile::link(QStringLiteral(BUILT_TOOLKIT),
                                binDir() + QStringLiteral("/data/") + QStringLiteral(TOOLKIT_FILE_NAME)));
        EXPECT_TRUE(QFile::link(QStringLiteral(BUILT_TOOLKIT_CORE),
                                binDir() + QStringLiteral("/data/") + QStringLiteral(TOOLKIT_CORE_FILE_NAME)));
        // Adds owner execute permission to the copy so QProcess can start it.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);
        return target;
    }

    // "<no record>" when the file is absent. The fake app writes it only when the environment
    // names it and its entry ran, which makes missing-library runs show this text.
    std::string recording() const
    {
        QFile file(recordFile());
        if (!file.open(QIODevice::ReadOnly))
            return "<no record>";
        return file.readAll().toStdString();
    }

private:
    // The whole tree is deleted when the QTemporaryDir goes out of scope.
    QTemporaryDir m_temp;
};

// The record the loaded stand-in kept in memory.
std::string inProcessRecording(const QString &binDir)
{
    // Opens the library file that was placed as the application library. "<no record>" means it
    // could not be loaded or does not export fake_app_recording. The no-entry build exports the
    // function but never fills the record, which gives "".
    QLibrary library(binDir + QStringLiteral("/data/") + QStringLiteral(APP_FILE_NAME));
    const auto recording = reinterpret_cast<const char *(*)()>(library.resolve("fake_app_recording"));
    return recording != nullptr ? std::string(recording()) : std::string("<no record>");
}

// Keeps the platform alive after runHost returns, so tests can check that mainWindow() was
// cleared.
struct InProcessRun {
    int exitCode;
    std::unique_ptr<host::QtPlatform> platform;
};

// arguments is a by-value copy whose strings back the argv pointers. argc excludes the trailing
// null, so argv[argc] is null.
InProcessRun runInProcess(const QString &executableDir, std::vector<std::string> arguments)
{
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    InProcessRun run{
        0, std::make_unique<host::QtPlatform>(static_cast<int>(arguments.size()), argv.data(), executableDir)};
    run.exitCode = host::runHost(*run.platform);
    return run;
}

// The invalid byte \xFF arrives as an empty argument in its own place. "-platform nowhere" reaches
// the app as ordinary arguments.
TEST(HostQt, GivenAWorkingAppItGetsTheArgumentsAfterTheProgramNameAndTheServicesInOrderThenExitsWithZero)
{
    ProgramFolder folder;
    folder.placeApp(FAKE_APP_NORMAL);

    const InProcessRun run =
        runInProcess(folder.binDir(), {"varnell_desk", "-platform", "nowhere", "\xC3\xA9", "\xFF", "--last"});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(inProcessRecording(folder.binDir()), "arg:-platform\narg:nowhere\narg:\xC3\xA9\narg:\narg:--last\n"
                                                   "argv-end:null\n" +
                                                       kServiceLine + assetsLine(folder.binDir()) +
                                                       "window:VARNELL 10,10 1280x720\n"
                                                       "view-filled:yes\n"
                                                       "icon:128x128\n");
    EXPECT_EQ(run.platform->mainWindow(), nullptr);
}

TEST(HostQt, GivenNoLibraryNoEntryNoViewOrARelativeFolderThenExitCodeIsOneAndTheWindowIsGone)
{
    struct Case {
        const char *name;
        const char *library; // placed as the application library; null places none
        bool relativeFolder;
        std::string recording; // what the stand-in kept; {assets} stands for the assets line of this run
    };
    const Case cases[] = {
        {"missing library", nullptr, false, "<no record>"},
        {"missing entry", FAKE_APP_NO_ENTRY, false, ""},
        {"null view", FAKE_APP_NULL_VIEW, false, "arg:-x\nargv-end:null\n" + kServiceLine + "{assets}"},
        {"relative program folder", FAKE_APP_NORMAL, true, "<no record>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        if (c.library != nullptr)
            folder.placeApp(c.library);
        const QString executableDir =
            c.relativeFolder ? QDir::current().relativeFilePath(folder.binDir()) : folder.binDir();

        const InProcessRun run = runInProcess(executableDir, {"varnell_desk", "-x"});

        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.platform->mainWindow(), nullptr);
        // Only runs with an absolute folder have their record compared; the relative-folder row's
        // recording is not used.
        if (!c.relativeFolder) {
            std::string recording = c.recording;
            // The bin path differs on each run, so the 8-character "{assets}" marker is replaced
            // with this run's assets line.
            if (const auto at = recording.find("{assets}"); at != std::string::npos)
                recording.replace(at, 8, assetsLine(folder.binDir()));
            EXPECT_EQ(inProcessRecording(folder.binDir()), recording);
        }
    }
}

// The built program, run as the user runs it: from another working directory, with options Qt would otherwise take.
int runHostProcess(const ProgramFolder &folder, const QString &host, const QStringList &arguments,
                   const QString &platform = QStringLiteral("offscreen"))
{
    // Runs from the temp folder rather than bin, so the program must locate data/ from its own
    // path. High-DPI scaling is off, so recorded sizes are device pixels.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    environment.insert(QStringLiteral("VARNELL_FAKE_APP_RECORD"), folder.recordFile());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.tempDir());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(host, arguments);
    // After 60 s the program is killed and reaped. The test fails and returns -1, which no
    // expected exit code matches.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "varnell_desk did not end";
        return -1;
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return process.exitCode();
}

// Qt would normally take "-platform nowhere"; here QT_QPA_PLATFORM selects offscreen and the
// options reach the app untouched. The expected assets path is canonical, so symlinks in the temp
// path are resolved.
TEST(HostProcess, GivenTheAppBesideTheProgramItRunsWithTheArgumentsUntouchedByQtAndExitsWithZero)
{
    ProgramFolder folder;
    folder.placeApp(FAKE_APP_NORMAL);
    const QString host = folder.placeHost();

    const int exitCode = runHostProcess(
        folder, host, {QStringLiteral("-platform"), QStringLiteral("nowhere"), QStringLiteral("\u00e9")});

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(folder.recording(), "arg:-platform\narg:nowhere\narg:\xC3\xA9\nargv-end:null\n" + kServiceLine +
                                      assetsLine(QFileInfo(folder.binDir()).canonicalFilePath()) +
                                      "window:VARNELL 10,10 1280x720\nview-filled:yes\nicon:128x128\n");
}

// The offscreen config reports one screen at 144 logical DPI, so 10,10 1280x720 scales by 1.5 to
// 15,15 1920x1080. Only the window line is searched for, and the full record is printed on
// failure.
TEST(HostProcess, GivenAScreenOf144DpiTheWindowOpensAt15By15Sized1920By1080)
{
    ProgramFolder folder;
    folder.placeApp(FAKE_APP_NORMAL);
    const QString host = folder.placeHost();
    const QString config = folder.tempDir() + QStringLiteral("/screens.json");
    QFile configFile(config);
    ASSERT_TRUE(configFile.open(QIODevice::WriteOnly));
    configFile.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 2560, "height": 1440,
                         "logicalDpi": 144, "logicalBaseDpi": 96, "dpr": 1}]})");
    configFile.close();

    const int exitCode = runHostProcess(folder, host, {}, QStringLiteral("offscreen:configfile=") + config);

    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(folder.recording().find("window:VARNELL 15,15 1920x1080\n"), std::string::npos) << folder.recording();
}

// Each case places a fresh program folder and expects exit code 1 for a missing library, a library
// without an entry, and a null view.
TEST(HostProcess, GivenNoLibraryNoEntryOrNoViewThenTheProgramEndsWithOne)
{
    const char *const cases[] = {nullptr, FAKE_APP_NO_ENTRY, FAKE_APP_NULL_VIEW};
    for (const char *library : cases) {
        SCOPED_TRACE(library != nullptr ? library : "missing library");
        ProgramFolder folder;
        if (library != nullptr)
            folder.placeApp(library);
        const QString host = folder.placeHost();

        EXPECT_EQ(runHostProcess(folder, host, {QStringLiteral("-x")}), 1);
    }
}

// The program sits in bin and every library sits in bin/data. The real app.so's entry is then
// called directly, with no arguments and no services.
TEST(HostLayout, TheBuildTreeHoldsTheProgramBesideDataWithTheRealAppWhoseEntryBuildsTheRootWidget)
{
    const QString binDir = QStringLiteral(BUILD_BIN_DIR);
    EXPECT_EQ(QFileInfo(QStringLiteral(BUILT_HOST)).absolutePath(), binDir);
    EXPECT_EQ(QFileInfo(QStringLiteral(BUILT_APP)).absolutePath(), binDir + QStringLiteral("/data"));
    EXPECT_EQ(QFileInfo(QStringLiteral(BUILT_TOOLKIT)).absolutePath(), binDir + QStringLiteral("/data"));
    EXPECT_EQ(QFileInfo(QStringLiteral(BUILT_TOOLKIT_CORE)).absolutePath(), binDir + QStringLiteral("/data"));
    EXPECT_EQ(QFileInfo(QStringLiteral(BUILT_APP_SERVICES)).absolutePath(), binDir + QStringLiteral("/data"));
    EXPECT_EQ(QFileInfo(QStringLiteral(BUILT_APP_CONTROLLERS)).absolutePath(), binDir + QStringLiteral("/data"));

    EXPECT_EQ(QFileInfo(QStringLiteral(BUILT_APP)).fileName().toStdString(), "app.so");
    QLibrary library(binDir + QStringLiteral("/data/app.so"));
    const auto entry = reinterpret_cast<VarnellAppEntryFunction>(library.resolve(VARNELL_APP_ENTRY_NAME));
    ASSERT_NE(entry, nullptr) << library.errorString().toStdString();
    // argc is 0, so argv holds only its terminating null.
    const char *const argv[] = {nullptr};
    const VarnellServiceTable services{0, nullptr};
    const QString assets = binDir + QStringLiteral("/data/assets");

    // The returned root widget is owned here and deleted at the end of the test.
    const std::unique_ptr<QWidget> root(entry(0, argv, &services, assets.toUtf8().constData()));

    ASSERT_NE(root, nullptr);
    // The splash is up at once, before the sign-in token has been read.
    EXPECT_NE(root->findChild<QWidget *>(QStringLiteral("splashPage")), nullptr);
    // The application finds its bundled files in the folder it was handed, not in the working directory.
    const QString animation = common_widgets::assetPath(QString::fromLatin1(common_widgets::kEmptyAnimation));
    // The assets folder passed to the entry is used as the root for bundled files.
    EXPECT_EQ(animation.toStdString(), assets.toStdString() + "/lottie/empty_lottie.json");
    EXPECT_TRUE(QFileInfo::exists(animation));
}

// The ICO file's single picture must equal the PNG compiled into the Qt resources, which the
// window uses as its icon.
TEST(HostIcon, TheMainWindowsIconIsThePictureOfTheWindowsProgramsIconGroup)
{
    QFile ico(QStringLiteral(WINDOWS_ICON));
    ASSERT_TRUE(ico.open(QIODevice::ReadOnly));
    // One directory entry (6 + 16 bytes) before the one picture, a PNG.
    const QByteArray picture = ico.readAll().mid(22);
    QFile png(QStringLiteral(":/host/varnell_desk.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));

    // The bytes after the 22-byte header must start with the PNG signature.
    EXPECT_TRUE(picture.startsWith("\x89PNG"));
    EXPECT_EQ(png.readAll(), picture);
}

} // namespace
