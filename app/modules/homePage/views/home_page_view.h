#pragma once

#include "modules/homePage/controllers/home_page_controller.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;
class QToolButton;
class GlobalController;
namespace toolkit {
class UrlLauncher;
struct AppDeps;
} // namespace toolkit

// The home page: the skeleton while figures load, then the four figure cards and the "Collections" chart, with a
// floating WhatsApp button to the support contact. Shows a neutral screen instead of figures when the staff
// member's page controls refuse "home", and a placeholder with "Retry" when the figures or the shop's records
// (GlobalController::recordsLoadState) could not be loaded.
class HomePageView : public QWidget {
    Q_OBJECT
public:
    enum class Screen { Skeleton, Figures, Failed, Refused };
    Q_ENUM(Screen)

    // `controller`, `global` and `launcher` must outlive the view.
    HomePageView(HomePageController *controller, GlobalController *global, toolkit::UrlLauncher *launcher,
                 QWidget *parent = nullptr);

    Screen screen() const { return m_screen; }
    HomePageController *controller() const { return m_controller; }
    // The page shown for the current screen.
    QWidget *currentPage() const;
    QToolButton *whatsAppButton() const { return m_whatsApp; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    QWidget *buildFigures();
    QWidget *buildFailed();
    // The last load of the shop's records (profile, version check, master lists) failed.
    bool recordsFailed() const;
    QWidget *buildRefused();
    void placeWhatsAppButton();
    void openSupportChat();

    QPointer<HomePageController> m_controller;
    QPointer<GlobalController> m_global;
    toolkit::UrlLauncher *m_launcher;
    QStackedLayout *m_stack;
    QWidget *m_page = nullptr;
    QToolButton *m_whatsApp;
    Screen m_screen = Screen::Skeleton;
    bool m_firstDraw = true; // the next redraw rebuilds the page even when the screen stays the same
};

// The one construction of the home page, for its route and for the dashboard body under "Home" (which shows that
// route's page): a controller of its own (a child of the view) that starts loading at once, its figures asked of
// `global`'s REST environment and the support chat opened with `global`'s launcher. `global` must outlive the page;
// without one there is no page (null).
HomePageView *makeHomePage(GlobalController *global, QWidget *parent = nullptr);
