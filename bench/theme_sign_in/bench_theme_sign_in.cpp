// The two waits a clerk feels at the counter, each against a reference measured in the same run:
//  - sign-in: from pressing "Let's Try Demo!" to the dashboard's frame painted, against the bare entry/signIn
//    request of the same account over the same loopback (what the network and the server take alone);
//  - theme switch: switching the theme with the dashboard on screen, until it has painted, against setting the other
//    palette alone on the same widgets and painting.
// The local server runs in-process with its demo tenant on a temporary folder; the application runs offscreen.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "app_root.h"
#include "core/local_server.h"
#include "dynamicFiles/global_ui.h"
#include "dynamicFiles/project_constants.h"
#include "lockedFiles/common_utils_storage.h"
#include "modules/dashboard/dashboard_binding.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/login/views/login_view.h"
#include "routes/app_pages.h"
#include "theme/material_theme.h"
#include "toolkit/navigation/navigator.h"
#include "toolkit/secret_store.h"

namespace {

constexpr int kSignIns = 7;
constexpr int kSwitches = 9;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs the event loop until `done` holds or `timeoutMs` passes; whether it held.
template <class Done>
bool waitFor(Done done, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Paints every widget of the window now, as the next frame would.
void paintNow(QWidget *window)
{
    QCoreApplication::processEvents();
    window->repaint();
}

struct Server {
    QTemporaryDir dir;
    std::unique_ptr<localserver::LocalServer> server;
    std::thread thread;
    int port = 0;

    Server()
    {
        localserver::ServerConfig config;
        config.dataDir = dir.path().toStdString();
        config.demo = true;
        server = std::make_unique<localserver::LocalServer>(config);
        port = server->bind();
        thread = std::thread([this] { server->run(); });
    }
    ~Server()
    {
        server->stop();
        thread.join();
    }
};

std::unique_ptr<AppRoot> startApp(const QString &dataDirectory)
{
    AppRootOptions options;
    options.dataDirectory = dataDirectory;
    options.makeTokenStore = [](toolkit::KeyValueContainer *mainBox, QObject *parent) -> toolkit::SecretStore * {
        return new toolkit::FileSecretStore(mainBox, QString::fromUtf16(common_utils::tokenKey), parent);
    };
    options.binding.registerGlobalController = [](toolkit::ControllerRegistry &registry, const AppDeps &deps) {
        global_binding::registerGlobalController(registry, deps, dashboard_binding::prepareMenuHook(registry));
    };
    options.resetButtonState = global_binding::resetButtonState;
    dashboard_binding::install(options);
    auto root = std::make_unique<AppRoot>(std::move(options));
    root->resize(1280, 720);
    root->show();
    if (!waitFor([&root] { return root->isStarted(); }))
        return nullptr;
    return root;
}

DashboardView *dashboardShown(AppRoot *root)
{
    auto *view = qobject_cast<DashboardView *>(root->navigator()->currentPage());
    return view && view->shown() == DashboardView::Shown::Frame ? view : nullptr;
}

// "Let's Try Demo!" on a fresh sign-in page to the dashboard's frame painted; < 0 when it never came.
double timeSignIn(AppRoot *root)
{
    root->navigator()->clearAndPush(AppPages::login(), AppPages::factory(AppPages::login()));
    QCoreApplication::processEvents();
    auto *login = qobject_cast<LoginView *>(root->navigator()->currentPage());
    auto *demo = login ? login->findChild<QPushButton *>(QStringLiteral("tryDemo")) : nullptr;
    if (!demo)
        return -1;
    paintNow(root);
    QElapsedTimer timer;
    timer.start();
    demo->click();
    if (!waitFor([root] { return dashboardShown(root) != nullptr; }))
        return -1;
    paintNow(root);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The bare sign-in request of the demo account; < 0 when it failed.
double timeSignInRequest(QNetworkAccessManager &network, int port)
{
    const project_constants::DemoSignIn &demo = project_constants::demoSignIn();
    nlohmann::ordered_json body;
    body["deviceInfo"] = nlohmann::ordered_json::object();
    body["loginType"] = "Admin";
    body["countryCode"] = "91";
    body["regContact"] = demo.contact.toStdString();
    body["loginUserName"] = demo.user.toStdString();
    body["loginPassword"] = demo.password.toStdString();
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/varnell/_api/entry/signIn").arg(port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = network.post(request, QByteArray::fromStdString(body.dump()));
    if (!waitFor([reply] { return reply->isFinished(); }))
        return -1;
    const bool ok = reply->error() == QNetworkReply::NoError;
    reply->readAll();
    reply->deleteLater();
    return ok ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Server server;
    qputenv("VARNELL_API_BASE", QStringLiteral("http://127.0.0.1:%1/varnell/_api/").arg(server.port).toUtf8());
    qputenv("VARNELL_MEDIA_BASE", QStringLiteral("http://127.0.0.1:%1/varnell/_media/").arg(server.port).toUtf8());
    QTemporaryDir data;
    std::unique_ptr<AppRoot> root = startApp(data.path());
    if (!root) {
        std::fprintf(stderr, "bench_theme_sign_in: the application did not start\n");
        return 1;
    }

    QNetworkAccessManager network;
    std::vector<double> signIns;
    std::vector<double> requests;
    // One warm-up each (fonts, the server's first queries), then interleaved.
    if (timeSignIn(root.get()) < 0 || timeSignInRequest(network, server.port) < 0) {
        std::fprintf(stderr, "bench_theme_sign_in: the warm-up sign-in failed\n");
        return 1;
    }
    for (int i = 0; i < kSignIns; ++i) {
        const double signIn = timeSignIn(root.get());
        const double request = timeSignInRequest(network, server.port);
        if (signIn < 0 || request < 0) {
            std::fprintf(stderr, "bench_theme_sign_in: sign-in %d failed\n", i);
            return 1;
        }
        signIns.push_back(signIn);
        requests.push_back(request);
    }

    // The dashboard stays on screen; its home page has loaded its figures by now.
    waitFor([&root] { return dashboardShown(root.get()) != nullptr; });
    // Let the home page's figures and chart arrive, so the switch repaints what a clerk sees.
    waitFor([] { return false; }, 1000);
    const AppTheme dark = MaterialTheme().dark();
    const AppTheme light = MaterialTheme().light();
    std::vector<double> switches;
    std::vector<double> palettes;
    for (int i = 0; i < kSwitches; ++i) {
        const AppTheme &next = i % 2 ? dark : light;
        QElapsedTimer timer;
        timer.start();
        MaterialTheme::apply(next);
        paintNow(root.get());
        switches.push_back(double(timer.nsecsElapsed()) / 1e6);

        // The other theme's palette, so every colour changes as in the switch itself.
        timer.restart();
        QApplication::setPalette((i % 2 ? light : dark).palette);
        paintNow(root.get());
        palettes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    MaterialTheme::apply(dark);
    root.reset();

    std::printf("sign-in and theme switch of the wired application, offscreen, local demo server\n");
    std::printf("  %-52s %8.1f ms (median of %d)\n", "reference: entry/signIn request alone", median(requests),
                kSignIns);
    std::printf("  %-52s %8.1f ms (median of %d)\n", "\"Let's Try Demo!\" to the dashboard painted", median(signIns),
                kSignIns);
    std::printf("  ratio sign-in / request: %.2f\n", median(signIns) / median(requests));
    std::printf("  goal: the dashboard painted within 500 ms of \"Let's Try Demo!\": %.1f ms, %s\n", median(signIns),
                median(signIns) < 500 ? "met" : "NOT met");
    std::printf("  %-52s %8.1f ms (median of %d)\n", "reference: the other palette set alone and painted",
                median(palettes), kSwitches);
    std::printf("  %-52s %8.1f ms (median of %d)\n", "theme switch on the dashboard, painted", median(switches),
                kSwitches);
    std::printf("  ratio switch / palette: %.2f\n", median(switches) / median(palettes));
    std::printf("  goal: the theme switched and painted within 300 ms: %.1f ms, %s\n", median(switches),
                median(switches) < 300 ? "met" : "NOT met");
    return 0;
}
