#include "demo_sign_in_check.h"

#include <cstdio>
#include <cstring>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QStringList>

#include "app_root.h"
#include "modules/homePage/controllers/home_page_controller.h"
#include "modules/homePage/views/home_page_view.h"
#include "routes/app_pages.h"
#include "toolkit/navigation/navigator.h"
#include "toolkit/widgets/toast_host.h"

namespace {

// The enabled, visible button named `name` on `page`, or null. The name may be that of a composite control (the
// app's own buttons wrap the one a person presses).
QAbstractButton *usableButton(QWidget *page, const char *name)
{
    auto *named = page->findChild<QWidget *>(QString::fromLatin1(name));
    if (named == nullptr || !named->isVisibleTo(page))
        return nullptr;
    auto *button = qobject_cast<QAbstractButton *>(named);
    if (button == nullptr)
        button = named->findChild<QAbstractButton *>();
    return button && button->isEnabled() && button->isVisibleTo(page) ? button : nullptr;
}

} // namespace

DemoSignInCheck::DemoSignInCheck(AppRoot *root, int timeLimitMs)
    : QObject(root)
    , m_root(root)
    , m_timeLimitMs(timeLimitMs)
{
    m_clock.start();
    // Polled rather than wired to the screens' signals: the check must not depend on how a screen is built, only
    // on what it shows.
    m_poll.setInterval(100);
    connect(&m_poll, &QTimer::timeout, this, &DemoSignInCheck::step);
    m_poll.start();
}

bool DemoSignInCheck::requested(int argc, const char *const *argv)
{
    for (int i = 0; i < argc; ++i) {
        if (argv[i] != nullptr && std::strcmp(argv[i], argument) == 0)
            return true;
    }
    return false;
}

void DemoSignInCheck::step()
{
    if (m_finished || !m_root || !m_root->isStarted())
        return;
    const QStringList routes = m_root->navigator()->routeNames();
    if (m_clock.elapsed() > m_timeLimitMs) {
        QStringList toasts;
        for (const toolkit::Toast *toast : m_root->context().toasts->toasts())
            toasts << toast->text();
        finish(1, QStringLiteral("no dashboard figures within %1 s; pages: %2; messages: %3")
                      .arg(m_timeLimitMs / 1000)
                      .arg(routes.join(QStringLiteral(" > ")), toasts.join(QStringLiteral(" | "))));
        return;
    }
    QWidget *page = m_root->navigator()->currentPage();
    if (page == nullptr)
        return;

    // The walkthrough: its last page's "Get Started", or the next page.
    if (QAbstractButton *getStarted = usableButton(page, "getStarted")) {
        getStarted->click();
        return;
    }
    if (QAbstractButton *next = usableButton(page, "walkthroughNext")) {
        next->click();
        return;
    }
    // The sign-in page: "Let's Try Demo!" once; a refused sign-in shows its message and the time limit ends it.
    if (!m_demoAsked) {
        if (QAbstractButton *demo = usableButton(page, "tryDemo")) {
            m_demoAsked = true;
            demo->click();
            return;
        }
    }
    if (routes != QStringList{AppPages::dashboard()})
        return;
    // The home page owns its controller; it is the dashboard's body until another menu entry is chosen.
    const auto *homePage = page->findChild<HomePageView *>();
    const HomePageController *home = homePage ? homePage->controller() : nullptr;
    if (home == nullptr)
        return;
    switch (home->figuresState()) {
    case HomePageController::FiguresState::Loaded:
        finish(0, QStringLiteral("signed in with the demo login; the dashboard shows its figures (%1 ms)")
                      .arg(m_clock.elapsed()));
        break;
    case HomePageController::FiguresState::Failed:
        finish(1, QStringLiteral("the dashboard's figures did not load"));
        break;
    case HomePageController::FiguresState::Refused:
        finish(1, QStringLiteral("the demo login may not see the home page"));
        break;
    case HomePageController::FiguresState::NotLoaded:
        break;
    }
}

void DemoSignInCheck::finish(int exitCode, const QString &message)
{
    m_finished = true;
    m_poll.stop();
    std::fprintf(stderr, "demo check: %s: %s\n", exitCode == 0 ? "passed" : "FAILED", qPrintable(message));
    std::fflush(stderr);
    emit finished(exitCode, message);
    QCoreApplication::exit(exitCode);
}
