// varnell-localserver: the shop's REST and media server on 127.0.0.1, for trying the app and end-to-end tests.
#include "core/date_time.h"
#include "core/demo_seed.h"
#include "core/local_server.h"
#include "core/process_memory.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

void usage()
{
    std::cerr << "usage: varnell-localserver --data DIR --port N [--tls] [--demo] [--zone +HH:MM]\n"
                 "  --data DIR  folder of the database, media, token secret and TLS certificate (created if missing)\n"
                 "  --port N    port on 127.0.0.1; 0 picks a free one (printed as \"listening on 127.0.0.1:N\")\n"
                 "  --tls       serve HTTPS with a self-signed certificate kept in DIR/tls\n"
                 "  --demo      create the demo tenant \"demo\" on first start\n"
                 "  --zone Z    the shop's zone as an offset from UTC, such as +05:30 (default: this machine's zone)\n";
}

bool parsePort(const char *text, int &port)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || value < 0 || value > 65535)
        return false;
    port = static_cast<int>(value);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    localserver::configureProcessMemory();
    localserver::ServerConfig config;
    bool havePort = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) {
            config.dataDir = argv[++i];
        } else if (arg == "--port" && i + 1 < argc) {
            if (!parsePort(argv[++i], config.port)) {
                usage();
                return 2;
            }
            havePort = true;
        } else if (arg == "--tls") {
            config.tls = true;
        } else if (arg == "--demo") {
            config.demo = true;
        } else if (arg == "--zone" && i + 1 < argc) {
            const auto offset = localserver::date_time::parseOffset(argv[++i]);
            if (!offset) {
                usage();
                return 2;
            }
            config.shopOffsetMinutes = *offset;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }
    if (config.dataDir.empty() || !havePort) {
        usage();
        return 2;
    }

    // Invoices are rendered with Qt's text layout, which needs a GUI application but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    // Signals are taken by one thread that stops the server, so no handler runs inside the server's code.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    config.log = [](const std::string &line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    try {
        localserver::LocalServer server(config);
        const int port = server.bind();
        if (config.demo) {
            std::printf("demo tenant \"%s\": master contact +%s %s\n", localserver::demo::tenantName,
                        localserver::demo::countryCode, localserver::demo::masterContact);
            std::printf("  demo login:  user %s, password %s\n", localserver::demo::demoUser,
                        localserver::demo::demoPassword);
            std::printf("  owner login: user %s, password %s\n", localserver::demo::adminUser,
                        localserver::demo::adminPassword);
            std::printf("  sales desk login (restricted level): user %s, password %s\n",
                        localserver::demo::salesDeskUser, localserver::demo::salesDeskPassword);
        }
        std::printf("listening on 127.0.0.1:%d%s\n", port, config.tls ? " (https)" : "");
        std::fflush(stdout);
        // On SIGINT or SIGTERM the server stops taking connections, ends the requests in flight within seconds and
        // returns from run(); the store is then closed as the server goes, and the program ends with 0.
        std::thread stopper([&server, stopSignals] {
            int received = 0;
            sigwait(&stopSignals, &received);
            server.stop();
        });
        server.run();
        // run() ended without a signal (the listening failed): the stopper is woken to end as well.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "varnell-localserver: %s\n", error.what());
        return 1;
    }
    return 0;
}
