/*
 * Tests cover connectivity reporting, the downloads-folder saver, the scripted fakes, the real
 * services and the dialog file picker. FakeConnectivity is driven by setCurrent and emitChange,
 * and start gates the changed signal. NetworkConnectivity is checked against whatever platform
 * backend the machine has, and the pure kindFor mapping against a table. The saver tests cover
 * name conflicts and refused names. The picker test drives a real QFileDialog, found among the
 * top-level widgets, and checks that the picked image is scaled.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "toolkit/services.h"

using namespace Qt::StringLiterals;
using toolkit::Connectivity;

TEST(FakeConnectivity, ReportsTheScriptedSequenceOnlyAfterStart)
{
    toolkit::FakeConnectivity connectivity;
    QList<Connectivity::Kind> seen;
    QObject::connect(&connectivity, &Connectivity::changed, [&](Connectivity::Kind kind) { seen.append(kind); });

    // Before start a change only moves the current state; nothing reaches seen.
    connectivity.emitChange(Connectivity::Kind::Ethernet); // before start: only the state moves
    connectivity.setCurrent(Connectivity::Kind::None);
    // start reports the current state once. The first entry seen is therefore None, set just
    // above, and not the Ethernet from before start.
    connectivity.start();
    connectivity.emitChange(Connectivity::Kind::Wifi);
    connectivity.emitChange(Connectivity::Kind::None);
    connectivity.emitChange(Connectivity::Kind::Mobile);

    EXPECT_EQ(seen, (QList<Connectivity::Kind>{Connectivity::Kind::None, Connectivity::Kind::Wifi,
                                               Connectivity::Kind::None, Connectivity::Kind::Mobile}));
    EXPECT_EQ(connectivity.current(), Connectivity::Kind::Mobile);
}

TEST(NetworkConnectivity, StartsWithOrWithoutAPlatformBackend)
{
    toolkit::NetworkConnectivity connectivity;
    QSignalSpy changes(&connectivity, &Connectivity::changed);
    connectivity.start();
    // The short wait lets a backend that answers asynchronously report its state. The test accepts
    // either zero reports or one.
    QTest::qWait(50);
    // Whatever the machine offers: at most the one state at start, and a state only when one is known.
    EXPECT_LE(changes.count(), 1);
    if (changes.count() == 1) {
        EXPECT_TRUE(connectivity.current().has_value());
        // A backend that tells no media apart (GNetworkMonitor, say) never makes an online machine look like an
        // unknown network.
        const QNetworkInformation *info = QNetworkInformation::instance();
        // info can be null when no backend loaded, hence the check before supports.
        if (info && !info->supports(QNetworkInformation::Feature::TransportMedium)) {
            EXPECT_NE(changes.at(0).at(0).value<Connectivity::Kind>(), Connectivity::Kind::Other);
        }
    }
}

// What the platform says, as a kind: an unknown reachability is no state at all (nothing is reported), and an
// unknown medium is another network only when the platform tells media apart.
TEST(NetworkConnectivity, KindFollowsReachabilityThenTheMedium)
{
    using Reach = QNetworkInformation::Reachability;
    using Medium = QNetworkInformation::TransportMedium;
    using Kind = Connectivity::Kind;
    // Each row gives a reachability, a medium, whether the platform tells media apart, and the
    // expected kind. nullopt means no state is reported.
    const struct {
        Reach reachability;
        Medium medium;
        bool namesMedia;
        std::optional<Kind> kind;
    } cases[] = {
        {Reach::Unknown, Medium::Unknown, false, std::nullopt},
        {Reach::Unknown, Medium::WiFi, true, std::nullopt},
        {Reach::Disconnected, Medium::Unknown, true, Kind::None},
        {Reach::Disconnected, Medium::Ethernet, true, Kind::None},
        {Reach::Online, Medium::Ethernet, true, Kind::Ethernet},
        {Reach::Online, Medium::WiFi, true, Kind::Wifi},
        {Reach::Site, Medium::Cellular, true, Kind::Mobile},
        {Reach::Local, Medium::Bluetooth, true, Kind::Bluetooth},
        {Reach::Online, Medium::Unknown, true, Kind::Other},
        {Reach::Online, Medium::Unknown, false, Kind::UnknownMedium},
        {Reach::Local, Medium::Unknown, false, Kind::UnknownMedium},
    };
    for (const auto &c : cases) {
        // The streamed values name the table row that failed.
        EXPECT_EQ(Connectivity::kindFor(c.reachability, c.medium, c.namesMedia), c.kind)
            << int(c.reachability) << " " << int(c.medium) << " " << c.namesMedia;
    }
}

TEST(DownloadsFolderSaver, SavesUnderTheNameAndNeverOverwrites)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"Downloads"_s);
    toolkit::DownloadsFolderSaver saver(folder);

    // Each pair is the requested name and the expected file name. A taken name gets " (n)" before
    // its extension, counting up from 1; a name with no extension gets the suffix at the end.
    const QList<QPair<QString, QString>> cases{
        {u"export_1.xlsx"_s, u"export_1.xlsx"_s},
        {u"export_1.xlsx"_s, u"export_1 (1).xlsx"_s},
        {u"export_1.xlsx"_s, u"export_1 (2).xlsx"_s},
        {u"README"_s, u"README"_s},
        {u"README"_s, u"README (1)"_s},
    };
    int round = 0;
    for (const auto &[name, expected] : cases) {
        // Each round writes its own number. Reading it back shows the file holds this save's
        // bytes, and the final check finds "1" in the first file, proving it was never
        // overwritten.
        const QByteArray bytes = QByteArray::number(++round);
        QFuture<toolkit::SaveResult> future = saver.save(name, bytes);
        // Waiting on each future runs the saves one after another, so each save sees the files
        // written before it.
        future.waitForFinished();
        const toolkit::SaveResult result = future.result();
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.path, QDir(folder).absoluteFilePath(expected));
        QFile file(result.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
    QFile first(QDir(folder).filePath(u"export_1.xlsx"_s));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), "1");
}

TEST(DownloadsFolderSaver, RefusesNamesThatLeaveTheFolder)
{
    QTemporaryDir dir;
    // An empty name, a parent reference, and names with a forward or back slash are each refused
    // with an error text.
    for (const QString &name : {u""_s, u"../x.xlsx"_s, u"a/b.xlsx"_s, u".."_s, u"a\\b.xlsx"_s}) {
        const toolkit::SaveResult result = toolkit::DownloadsFolderSaver::saveNow(dir.path(), name, "x");
        EXPECT_FALSE(result.ok) << name.toStdString();
        EXPECT_FALSE(result.error.isEmpty());
    }
    // A refused save must leave no file or folder behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(FakeServices, AnswerAsScripted)
{
    toolkit::FakeServices fakes;
    toolkit::Services services = fakes.services();

    // 42 is returned as it is, while 100005 becomes 5 (100005 mod 100000). Once the script is used
    // up the fake answers 0.
    fakes.random.script({42, 100'005});
    EXPECT_EQ(services.random->bounded(100'000), 42u);
    EXPECT_EQ(services.random->bounded(100'000), 5u);
    EXPECT_EQ(services.random->bounded(100'000), 0u);

    // openUrl returns the scripted false, but the fake still records the URL it was asked to open.
    fakes.urlLauncher.setResult(false);
    EXPECT_FALSE(services.urlLauncher->openUrl(QUrl(u"tel:12345"_s)));
    EXPECT_EQ(fakes.urlLauncher.opened(), QList<QUrl>{QUrl(u"tel:12345"_s)});

    // The version starts at 1.3.5, and setVersion changes what the same Services handle returns,
    // so the handle reaches the fakes themselves.
    EXPECT_EQ(services.packageInfo->version(), u"1.3.5"_s);
    fakes.packageInfo.setVersion(u"1.3.4"_s);
    EXPECT_EQ(services.packageInfo->version(), u"1.3.4"_s);

    QObject context;
    // Only one answer is queued. The first pick gets it and the second gets an empty list.
    fakes.filePicker.queueAnswer({toolkit::PickedFile{u"a.jpg"_s, u"/x/a.jpg"_s, "bytes"}});
    std::optional<QList<toolkit::PickedFile>> first;
    std::optional<QList<toolkit::PickedFile>> second;
    services.filePicker->pick({u"Pick"_s, toolkit::FilePicker::imageNameFilter(), false, 450}, &context,
                              [&](QList<toolkit::PickedFile> files) { first = files; });
    services.filePicker->pick({}, &context, [&](QList<toolkit::PickedFile> files) { second = files; });
    // Both answers arrive through callbacks rather than during pick, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first && second; }, 1000));
    ASSERT_EQ(first->size(), 1);
    EXPECT_EQ(first->at(0).bytes, "bytes");
    EXPECT_TRUE(second->isEmpty());
    // requests keeps each pick's options in order, so the width limit of the first request can be
    // read back.
    EXPECT_EQ(fakes.filePicker.requests().at(0).maxImageWidth, 450);
}

TEST(RealServices, ReportTheMachineAndShareTheClipboard)
{
    toolkit::RealServices real;
    toolkit::Services services = real.services();

    const toolkit::DeviceInfo info = services.deviceInfo->info();
    // These values come from the machine, so they are checked only for plausibility.
    EXPECT_FALSE(info.hostName.isEmpty());
    EXPECT_GE(info.processorCount, 1);
    EXPECT_FALSE(info.osName.isEmpty());
    EXPECT_EQ(services.packageInfo->version(), u"1.3.5"_s);
    EXPECT_LT(services.random->bounded(100'000), 100'000u);

    services.clipboard->setText(u"IMEI 356938035643809"_s);
    EXPECT_EQ(services.clipboard->text(), u"IMEI 356938035643809"_s);
    EXPECT_GT(services.clock->nowMs(), 1'700'000'000'000);
}

TEST(DialogFilePicker, ReadsAndScalesThePickedImageOffTheUiThread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"wide.png"_s);
    // A 1000x400 image is wider than the 450 limit passed to pick, so it must be scaled down.
    QImage wide(1000, 400, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    ASSERT_TRUE(wide.save(path));
    toolkit::DialogFilePicker picker;
    QObject context;
    std::optional<QList<toolkit::PickedFile>> picked;

    // The helper opens the picker, finds the visible QFileDialog among the top-level widgets,
    // accepts it with the file or rejects it, then waits for the callback. pick must therefore
    // show the dialog and return without blocking.
    const auto pickAndAnswer = [&](bool accept) {
        picked.reset();
        picker.pick({u"Pick"_s, toolkit::FilePicker::imageNameFilter(), false, 450}, &context,
                    [&](QList<toolkit::PickedFile> files) { picked = files; });
        QFileDialog *dialog = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<QFileDialog *>(widget); found && found->isVisible())
                dialog = found;
        }
        ASSERT_NE(dialog, nullptr);
        if (accept) {
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it; the dialog checks the file
        } else {
            dialog->reject();
        }
        // The callback comes later, once the file has been read and scaled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return picked.has_value(); }, 10000));
    };

    pickAndAnswer(true);
    ASSERT_EQ(picked->size(), 1);
    EXPECT_EQ(picked->at(0).fileName, u"wide.png"_s);
    // Scaling to width 450 keeps the aspect ratio: 400 * 450 / 1000 gives a height of 180.
    EXPECT_EQ(QImage::fromData(picked->at(0).bytes).size(), QSize(450, 180));

    pickAndAnswer(false);
    // Rejecting the dialog still answers, with an empty list.
    EXPECT_TRUE(picked->isEmpty());
}
