// Measures the Current Stock screen holding a brand of 20,000 in-stock units (200 models of 100 units) against the
// same screen without units, in one run: time from the models of custom/getCurrentStock in hand (grouped into lines)
// to the first paint of the list (median); the reading of the reply is timed apart; then scrolling end to end.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <nlohmann/json.hpp>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/values/app_deps.h"
#include "modules/currentStock/controllers/current_stock_controller.h"
#include "modules/currentStock/views/current_stock_view.h"
#include "toolkit/widgets/virtual_list.h"

#include "../support/list_paint.h"

namespace {

// 200 models of 100 units give the 20,000 units that the printed figures report.
constexpr int kModels = 200;
constexpr int kUnitsPerModel = 100;
constexpr int kRepetitions = 15;
constexpr QSize kScreenSize(1030, 720);

// The data of a reply for the brand, as the server sends it.
QByteArray replyData(int models, int unitsPerModel)
{
    // Ordered JSON keeps keys in insertion order, so the reply reads as written here.
    nlohmann::ordered_json data = nlohmann::ordered_json::array();
    for (int m = 0; m < models; ++m) {
        nlohmann::ordered_json units = nlohmann::ordered_json::array();
        for (int u = 0; u < unitsPerModel; ++u) {
            // For each unit, colour ids cycle through six and every 40th unit is a demo (three per
            // model). Purchase days run from 10 to 27, and the SKU offset m * 1000 + u stays
            // unique because u is below 1000.
            units.push_back({{"_id", "unit-" + std::to_string(m) + "-" + std::to_string(u)},
                             {"pcolorId", "color-" + std::to_string(u % 6)},
                             {"pcolor", "Midnight Black"},
                             {"sku", std::to_string(354100000000000LL + m * 1000 + u)},
                             {"trueValue", 9449.5 + u},
                             {"isDemo", u % 40 == 0},
                             {"purchaseDate", "2026-10-" + std::to_string(10 + u % 18) + "T00:00:00.000Z"}});
        }
        data.push_back({{"productType", "Mobile Phone"},
                        {"brand", "Kestrel"},
                        {"modelName", "Kestrel A" + std::to_string(m)},
                        {"modelNumber", "KA-" + std::to_string(m)},
                        {"minQty", 2},
                        {"nowStock", std::move(units)}});
    }
    // Dumped compactly, with no indentation.
    return QByteArray::fromStdString(data.dump());
}

struct Screen {
    CurrentStockController controller;
    std::unique_ptr<CurrentStockView> view;

    // Titles the tab and clears its more-data flag, then hands over the models before creating the
    // view, so the view is built on data in hand.
    Screen(GlobalController *global, const QList<CurrentStock> &models)
        : controller(AppDeps{nullptr, nullptr, global})
    {
        controller.tab1Title.set(QStringLiteral("Current Stock @ Kestrel | All"));
        controller.tab1MoreData.set(false);
        // With STOCK_PROBE set, receiving the models and building the view are timed and printed
        // separately, for the loaded case only.
        QElapsedTimer probe;
        probe.start();
        controller.stockReceived(models);
        if (qEnvironmentVariableIsSet("STOCK_PROBE") && !models.isEmpty())
            std::printf("received %.2f ms\n", double(probe.nsecsElapsed()) / 1e6);
        probe.restart();
        view = std::make_unique<CurrentStockView>(&controller);
        view->resize(kScreenSize);
        if (qEnvironmentVariableIsSet("STOCK_PROBE") && !models.isEmpty())
            std::printf("view %.2f ms\n", double(probe.nsecsElapsed()) / 1e6);
        bench_support::showUntilListPainted(view.get(), view->area(0));
    }
};

using bench_support::firstPaintNs;
using bench_support::medianMs;

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GlobalController global{GlobalControllerSeams{}};

    // Built once outside any timer; parsing is timed a single time, apart from the first-paint
    // runs, which take the parsed models.
    const QByteArray reply = replyData(kModels, kUnitsPerModel);
    QElapsedTimer parse;
    parse.start();
    const QList<CurrentStock> full = current_stock::currentStockFromJson(reply);
    const double parseMs = double(parse.nsecsElapsed()) / 1e6;
    const QList<CurrentStock> none;
    // Untimed warm-up of both cases before the alternating rounds.
    firstPaintNs<Screen>(&global, none);
    firstPaintNs<Screen>(&global, full);
    std::vector<qint64> empty, loaded;
    // Alternating empty and loaded within each round keeps machine noise alike for both medians.
    for (int i = 0; i < kRepetitions; ++i) {
        empty.push_back(firstPaintNs<Screen>(&global, none));
        loaded.push_back(firstPaintNs<Screen>(&global, full));
    }
    const int units = kModels * kUnitsPerModel;
    std::printf("Current Stock first paint, median of %d: no units (empty view) %.3f ms, %d units in %d models "
                "%.3f ms\n",
                kRepetitions, medianMs(empty), units, kModels, medianMs(loaded));
    std::printf("ratio %d units / no units: %.2f (goal <= 3)\n", units, medianMs(loaded) / medianMs(empty));
    std::printf("reading the reply of %d units (before the screen has it): %.1f ms\n", units, parseMs);

    // Built outside the timer; only the scrolling below is timed.
    Screen screen(&global, full);
    toolkit::VirtualList *list = screen.view->area(0)->list();
    QScrollBar *bar = list->verticalScrollBar();
    QElapsedTimer timer;
    timer.start();
    int steps = 0;
    // Stops short of the maximum: a maximum of 6000 px gives 10 steps, the last at 5400.
    for (int value = 0; value < bar->maximum(); value += 600, ++steps) {
        bar->setValue(value);
        // Lets the list build and paint rows for the new position before the next step.
        QCoreApplication::processEvents();
    }
    // max(1, steps) keeps the per-step figure finite when nothing scrolls.
    std::printf("scrolling end to end in %d steps of 600 px: %.1f ms (%.2f ms a step), rows built %d\n", steps,
                double(timer.nsecsElapsed()) / 1e6, double(timer.nsecsElapsed()) / 1e6 / std::max(1, steps),
                list->widgetsCreated());
    return 0;
}
