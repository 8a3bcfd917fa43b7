#pragma once

#include "dataModels/dashboard_data.h"
#include "lockedFiles/requests/reply_gate.h"
#include "toolkit/controller.h"
#include "toolkit/icon_family.h"
#include "toolkit/rx.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ApiEnvironment;
class GlobalController;
struct AppDeps;

// What one figure card of the home page shows.
struct AnalyticInfo {
    QString title;
    QString value;
    // The card's symbol, drawn by the view.
    toolkit::IconFamily iconFamily = toolkit::IconFamily::MaterialIcons;
    char32_t iconCode = 0;
};

// One bar of the "Collections" chart: its place on the x axis, its height and the label under it ("05-Jan").
struct CollectionBar {
    int position = 0;
    qint64 count = 0;
    QString label;

    friend bool operator==(const CollectionBar &, const CollectionBar &) = default;
};

namespace home_page {

// The page-control key of the home page.
inline constexpr const char *pageKey = "home";

// Whether the signed-in staff member may see the home figures: his access level's page controls have no "home"
// key or hold true under it. Nobody may while no staff record is loaded.
bool isHomeAllowed(const GlobalController &global);

// The four figure cards, in order: "Today's Collection", "Temp Purchase", "Half Saved", "Whatsapp Balance".
QList<AnalyticInfo> analyticInfos(const DashboardData &data, qint64 whatsAppBalance);

// The bars of the chart: the entries at positions 1 to 7 that the list holds (position 0 is yesterday's
// comparison and is not drawn). Empty when their counts add up to less than 1, which shows no chart.
QList<CollectionBar> collectionBars(const QList<VisitGraph> &visitGraph);

} // namespace home_page

// Loads the home page's figures from "custom/dashboardData". Created when the home page is first shown.
//
// A failed or unreadable load leaves the figures of the last load that succeeded in place (the REST client has shown
// why a request failed); only when none ever came does figuresState go to Failed, and the page shows a placeholder
// with "Retry". A staff member whose page controls refuse "home" gets no request at all (Refused).
class HomePageController : public toolkit::Controller {
    Q_OBJECT
public:
    enum class FiguresState { NotLoaded, Loaded, Failed, Refused };
    Q_ENUM(FiguresState)

    static constexpr const char *dashboardDataPath = "custom/dashboardData";

    // `deps.global` must outlive the controller; the figures are asked of `deps.api`, or of the global controller's
    // REST environment when that is null.
    explicit HomePageController(const AppDeps &deps, QObject *parent = nullptr);

    toolkit::Rx<bool> isLoading{false};
    toolkit::Rx<FiguresState> figuresState{FiguresState::NotLoaded};
    // The figures of the last successful load; empty unless figuresState is Loaded.
    std::optional<DashboardData> dashboardData;

    GlobalController *global() const { return m_global; }

    // Loads the figures. `done` (may be empty) runs when the load has ended, however it ended, while the
    // controller lives. A reply to an earlier load that is overtaken by a newer one is dropped.
    void fetchDataTab1(std::function<void()> done = {});

protected:
    void onInit() override;

private:
    void finish(FiguresState state, std::optional<DashboardData> data);
    // A load that brought no figures: those held stay.
    void failed();

    GlobalController *m_global;
    ApiEnvironment *m_api;
    LatestReplyGate m_replies;
};
