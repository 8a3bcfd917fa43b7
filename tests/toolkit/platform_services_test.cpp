/*
 * Checks the desktop wrappers for window control, system colours, printing, sharing and scheme
 * handlers, mostly through their fake versions. Results that arrive asynchronously come to a
 * callback tied to a context QObject, and the tests turn the event loop with processEvents, qWait
 * or qWaitFor before checking. Each asynchronous area also checks that deleting the context before
 * the answer means the callback never runs. The scheme handler test points the XDG environment
 * variables at a temporary home and restores them when it ends.
 */
#include <memory>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPrintDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "toolkit/printer.h"
#include "toolkit/share_service.h"
#include "toolkit/system_colours.h"
#include "toolkit/url_launcher.h"
#include "toolkit/window_control.h"

using namespace Qt::StringLiterals;

namespace {

TEST(WindowControl, ActsOnItsWindowAndComesBackFromFullScreenToTheStateBefore)
{
    QWidget window;
    window.show();
    // The control only acts on the window given here, so every later check reads the window
    // through the control or directly and expects both to agree.
    toolkit::WindowControl control(&window);

    control.setTitle(u"Shop"_s);
    control.setMinimumSize(QSize(400, 300));
    control.setGeometry(QRect(20, 30, 640, 480));
    EXPECT_EQ(window.windowTitle(), u"Shop"_s);
    EXPECT_EQ(control.title(), u"Shop"_s);
    EXPECT_EQ(control.minimumSize(), QSize(400, 300));
    EXPECT_EQ(control.geometry().size(), QSize(640, 480));

    control.maximize();
    EXPECT_TRUE(control.isMaximized());
    // Full screen replaces maximized while it lasts, and leaving it brings back the state from
    // before: maximized here.
    control.setFullScreen(true);
    EXPECT_TRUE(control.isFullScreen());
    EXPECT_FALSE(control.isMaximized());
    control.setFullScreen(false);
    EXPECT_FALSE(control.isFullScreen());
    EXPECT_TRUE(control.isMaximized());

    // After restore, the remembered state is normal, so a full-screen round trip must not maximize
    // again.
    control.restore();
    EXPECT_FALSE(control.isMaximized());
    control.setFullScreen(true);
    control.setFullScreen(false);
    EXPECT_FALSE(control.isMaximized());
    EXPECT_FALSE(control.isFullScreen());
}

TEST(WindowControl, OnceTheWindowIsGoneItDoesNothing)
{
    auto window = std::make_unique<QWidget>();
    toolkit::WindowControl control(window.get());
    // The window is destroyed before any call, so each call below must notice that it is gone and
    // do nothing rather than touch a freed widget.
    window.reset();

    control.setTitle(u"Shop"_s);
    control.maximize();
    control.setFullScreen(true);
    control.restore();

    EXPECT_EQ(control.window(), nullptr);
    EXPECT_TRUE(control.title().isEmpty());
    EXPECT_FALSE(control.isMaximized());
    EXPECT_FALSE(control.isFullScreen());
}

// Restores the application palette the test changed.
class PlatformSystemColoursTest : public ::testing::Test {
protected:
    // Member initializers run before the test body, so m_original is the palette from before the
    // test, and putting it back here keeps the changed palette out of later tests.
    ~PlatformSystemColoursTest() override { QApplication::setPalette(m_original); }

    QPalette m_original = QApplication::palette();
};

TEST_F(PlatformSystemColoursTest, FollowsThePaletteAndSignalsOnlyAccentOrSchemeChanges)
{
    QPalette light = m_original;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Highlight, QColor(0x19, 0x76, 0xd2));
    QApplication::setPalette(light);
    // Built after the light palette is set and before the spy is attached, so its starting values
    // are light and its construction is not counted as a change.
    toolkit::PlatformSystemColours colours;
    QSignalSpy changes(&colours, &toolkit::SystemColours::changed);
    EXPECT_EQ(colours.scheme(), toolkit::SystemColours::Scheme::Light);
    EXPECT_EQ(colours.accentColour(), QColor(0x19, 0x76, 0xd2));

    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    // Window and text colours both change and the scheme flips to dark, which gives exactly one
    // signal.
    QApplication::setPalette(dark);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(colours.scheme(), toolkit::SystemColours::Scheme::Dark);

    QPalette otherAccent = dark;
    otherAccent.setColor(QPalette::Highlight, QColor(0xe9, 0x1e, 0x63));
    // Only Highlight changes: the scheme stays dark and the accent changes, which is the second
    // signal.
    QApplication::setPalette(otherAccent);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(colours.accentColour(), QColor(0xe9, 0x1e, 0x63));

    // A change of a role that is neither: nothing to tell.
    QPalette otherToolTip = otherAccent;
    otherToolTip.setColor(QPalette::ToolTipBase, QColor(0x12, 0x34, 0x56));
    QApplication::setPalette(otherToolTip);
    EXPECT_EQ(changes.count(), 2);
}

TEST(FakeSystemColours, SignalsOnlyWhenAValueChanges)
{
    toolkit::FakeSystemColours colours;
    QSignalSpy changes(&colours, &toolkit::SystemColours::changed);

    // Each value is set twice; only the first of each pair changes anything, so the four calls
    // give two signals.
    colours.setScheme(toolkit::SystemColours::Scheme::Dark);
    colours.setScheme(toolkit::SystemColours::Scheme::Dark);
    colours.setAccentColour(Qt::red);
    colours.setAccentColour(Qt::red);

    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(colours.scheme(), toolkit::SystemColours::Scheme::Dark);
    EXPECT_EQ(colours.accentColour(), QColor(Qt::red));
}

// Draws the given number of pages, each with its number; fails after drawing when told to.
toolkit::Printer::PagesRenderer pagesOf(int count, bool fail = false, int *calls = nullptr)
{
    // For pagesOf(3) this draws pages 1, 2 and 3 and calls newPage twice; a failing newPage stops
    // early with false, and fail only turns the result into false after every page has been drawn.
    return [count, fail, calls](QPainter &painter, QPagedPaintDevice &device) {
        if (calls != nullptr)
            ++*calls;
        for (int page = 1; page <= count; ++page) {
            if (page > 1 && !device.newPage())
                return false;
            painter.drawText(QPointF(100, 100), QString::number(page));
        }
        return !fail;
    };
}

TEST(FakePrinter, PrintsCancelsOrFailsAndAnswersOnTheNextTurnOfTheLoop)
{
    using Outcome = toolkit::Printer::Outcome;
    struct Case {
        const char *name;
        bool cancelling;
        bool renderFails;
        Outcome outcome;
        int pages;
        int renderCalls;
    };
    // A cancelled job still records one job entry, but the renderer is never called, it has zero
    // pages and its pdf does not start with %PDF.
    const Case cases[] = {
        {"printed", false, false, Outcome::Printed, 3, 1},
        {"cancelled", true, false, Outcome::Cancelled, 0, 0},
        {"drawing failed", false, true, Outcome::Failed, 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toolkit::FakePrinter printer;
        printer.setCancelling(c.cancelling);
        QObject context;
        int renderCalls = 0;
        std::optional<Outcome> answer;

        printer.print(u"Invoice 7"_s, pagesOf(3, c.renderFails, &renderCalls), &context,
                      [&](Outcome outcome) { answer = outcome; });
        // print must not answer during the call itself; the answer comes on the next turn of the
        // event loop.
        EXPECT_FALSE(answer.has_value());
        QCoreApplication::processEvents();

        EXPECT_EQ(answer, c.outcome);
        EXPECT_EQ(renderCalls, c.renderCalls);
        ASSERT_EQ(printer.jobs().size(), 1);
        EXPECT_EQ(printer.jobs()[0].documentName, u"Invoice 7"_s);
        EXPECT_EQ(printer.jobs()[0].pages, c.pages);
        EXPECT_EQ(printer.jobs()[0].pdf.startsWith("%PDF"), c.pages > 0);
    }
}

TEST(FakePrinter, NoAnswerOnceTheContextIsGone)
{
    toolkit::FakePrinter printer;
    auto context = std::make_unique<QObject>();
    bool answered = false;

    printer.print(u"Invoice"_s, pagesOf(1), context.get(), [&](toolkit::Printer::Outcome) { answered = true; });
    // The context is destroyed before the loop turns, so the queued answer has nowhere to go and
    // is dropped.
    context.reset();
    QCoreApplication::processEvents();

    EXPECT_FALSE(answered);
}

// Looks through the top-level widgets and returns a visible print dialog, the last one found if
// several are open, or nullptr if there is none.
QPrintDialog *openPrintDialog()
{
    QPrintDialog *dialog = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<QPrintDialog *>(widget); found != nullptr && found->isVisible())
            dialog = found;
    }
    return dialog;
}

TEST(DialogPrinter, ClosingTheDialogCancelsWithoutDrawingAndAnswersNothingOnceTheContextIsGone)
{
    QWidget window;
    window.show();
    toolkit::DialogPrinter printer(&window);

    for (const bool contextGone : {false, true}) {
        SCOPED_TRACE(contextGone ? "context gone" : "context alive");
        auto context = std::make_unique<QObject>();
        int renderCalls = 0;
        std::optional<toolkit::Printer::Outcome> answer;

        printer.print(u"Invoice"_s, pagesOf(1, false, &renderCalls), context.get(),
                      [&](toolkit::Printer::Outcome outcome) { answer = outcome; });
        // print has already returned, so the dialog must be open without blocking; otherwise the
        // test could not find it here.
        QPrintDialog *dialog = openPrintDialog();
        ASSERT_NE(dialog, nullptr);
        // The dialog blocks only the window given to the printer, not the whole application.
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        if (contextGone)
            context.reset();
        // Rejecting is the same as the user closing the dialog, so the renderer must not be
        // called.
        dialog->reject();
        QCoreApplication::processEvents();
        // Runs any pending deleteLater requests now, so nothing left over from this round is still
        // around when the next round looks for a dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(renderCalls, 0);
        if (contextGone)
            EXPECT_FALSE(answer.has_value());
        else
            EXPECT_EQ(answer, toolkit::Printer::Outcome::Cancelled);
    }
}

TEST(DesktopShareService, SavesTheFileThenOpensTheFolderHoldingIt)
{
    struct Case {
        const char *name;
        QString saverFailure; // a failing saver instead of the Downloads one
        bool launcherWorks;
        bool savedOk;
        bool opened;
    };
    // Save and open are separate results: a file manager failure still leaves the file saved, and
    // a failed save means no folder is opened.
    const Case cases[] = {
        {"saved and shown", {}, true, true, true},
        {"saved, the file manager failed", {}, false, true, false},
        {"not saved", u"disk full"_s, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        std::unique_ptr<toolkit::DownloadSaver> saver;
        // An empty failure text picks the real saver writing into the temporary folder; any other
        // text picks a fake that fails with that text.
        if (c.saverFailure.isEmpty()) {
            saver = std::make_unique<toolkit::DownloadsFolderSaver>(folder.path());
        } else {
            auto failing = std::make_unique<toolkit::FakeDownloadSaver>();
            failing->setFailure(c.saverFailure);
            saver = std::move(failing);
        }
        auto launcher = std::make_unique<toolkit::FakeUrlLauncher>();
        launcher->setResult(c.launcherWorks);
        // The raw pointer is kept before ownership moves into the service, so the test can read
        // which URLs were opened; it stays valid while share exists.
        toolkit::FakeUrlLauncher *opened = launcher.get();
        toolkit::DesktopShareService share(std::move(saver), std::move(launcher));
        QObject context;
        std::optional<toolkit::ShareResult> result;

        share.share(u"bill.pdf"_s, "%PDF-1.4", &context, [&](toolkit::ShareResult r) { result = std::move(r); });
        // The answer may take several turns of the loop, so the test waits up to five seconds
        // instead of turning the loop once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));

        EXPECT_EQ(result->saved.ok, c.savedOk);
        EXPECT_EQ(result->folderOpened, c.opened);
        if (c.savedOk) {
            EXPECT_EQ(result->saved.path, QDir(folder.path()).filePath(u"bill.pdf"_s));
            QFile file(result->saved.path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("%PDF-1.4"));
            // The URL opened is the folder that holds the file, not the file itself.
            EXPECT_EQ(opened->opened(), QList<QUrl>{QUrl::fromLocalFile(folder.path())});
        } else {
            EXPECT_EQ(result->saved.error, c.saverFailure);
            EXPECT_TRUE(opened->opened().isEmpty());
        }
    }
}

TEST(DesktopShareService, NoAnswerAndNothingOpenedOnceTheContextIsGone)
{
    QTemporaryDir folder;
    auto launcher = std::make_unique<toolkit::FakeUrlLauncher>();
    toolkit::FakeUrlLauncher *opened = launcher.get();
    toolkit::DesktopShareService share(std::make_unique<toolkit::DownloadsFolderSaver>(folder.path()),
                                       std::move(launcher));
    auto context = std::make_unique<QObject>();
    bool answered = false;

    share.share(u"bill.pdf"_s, "x", context.get(), [&](toolkit::ShareResult) { answered = true; });
    context.reset();
    // Gives pending work 100 ms to run; with the context gone, nothing may answer and no folder
    // may be opened.
    QTest::qWait(100);

    EXPECT_FALSE(answered);
    EXPECT_TRUE(opened->opened().isEmpty());
}

} // namespace

namespace {

// A scheme counts as handled only where the desktop's MIME associations name an application for it: a default or an
// added association of mimeapps.list, or an entry of an application's mimeinfo.cache; an association the user removed
// does not count, nor does another scheme's.
TEST(SchemeHandlers, AreReadFromTheDesktopsMimeAssociations)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString config = home.filePath(u"config"_s);
    const QString data = home.filePath(u"data"_s);
    ASSERT_TRUE(QDir().mkpath(config) && QDir().mkpath(data + u"/applications"_s));
    // The desktop's folders point into the temporary home for this test only.
    struct Variable {
        const char *name;
        std::optional<QByteArray> before;
        // before records whether the variable was set at all, so the destructor can tell an unset
        // variable from an empty one and either restore the old value or unset it.
        Variable(const char *key, const QString &value)
            : name(key)
            , before(qEnvironmentVariableIsSet(key) ? std::optional<QByteArray>(qgetenv(key)) : std::nullopt)
        {
            qputenv(name, value.toUtf8());
        }
        ~Variable()
        {
            if (before)
                qputenv(name, *before);
            else
                qunsetenv(name);
        }
    };
    // User and system config and data folders all point into the temporary home, so only the files
    // this test writes are read; the array is destroyed at the end of the test, restoring each
    // variable.
    const Variable variables[] = {
        {"XDG_CONFIG_HOME", config}, {"XDG_CONFIG_DIRS", config}, {"XDG_DATA_HOME", data}, {"XDG_DATA_DIRS", data}};
    // Truncate makes each write replace the whole file; a failing ASSERT inside the lambda only
    // returns from the lambda.
    const auto write = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };

    EXPECT_FALSE(toolkit::hasSchemeHandler(u"tel"_s)) << "no associations at all";
    // The https default counts, while the removed tel association must not count as a handler.
    write(config + u"/mimeapps.list"_s, "[Default Applications]\nx-scheme-handler/https=browser.desktop\n"
                                        "[Removed Associations]\nx-scheme-handler/tel=dialer.desktop\n");
    EXPECT_FALSE(toolkit::hasSchemeHandler(u"tel"_s));
    EXPECT_TRUE(toolkit::hasSchemeHandler(u"https"_s));
    write(data + u"/applications/mimeinfo.cache"_s, "[MIME Cache]\nx-scheme-handler/tel=dialer.desktop;\n");
    // The upper-case name still finds the tel entry, so the scheme is compared without regard to
    // case.
    EXPECT_TRUE(toolkit::hasSchemeHandler(u"TEL"_s));
    write(data + u"/applications/mimeinfo.cache"_s, "[MIME Cache]\nx-scheme-handler/tel=\n");
    EXPECT_FALSE(toolkit::hasSchemeHandler(u"tel"_s)) << "an entry naming no application";
    // This rewrite drops the Removed Associations section, and an added association on its own is
    // enough.
    write(config + u"/mimeapps.list"_s, "[Added Associations]\nx-scheme-handler/tel=dialer.desktop;\n");
    EXPECT_TRUE(toolkit::hasSchemeHandler(u"tel"_s));
}

} // namespace
