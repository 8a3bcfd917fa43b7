#pragma once

#include <functional>

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

namespace toolkit {

class RouteStack;

// A page that shows things above its own content (a drawer, an open menu) and closes them on Escape before the page
// itself is closed.
class DismissibleOverlays {
public:
    virtual ~DismissibleOverlays() = default;
    // Closes the innermost open overlay and returns true; false when none was open.
    virtual bool dismissOverlay() = 0;
};

// A page holding work the user has not saved. When the user goes back from it (Escape, the Back keys, the back
// arrow, the mouse's back button) the navigator asks the page first: the page calls `leave` when the user may go
// (nothing would be lost, or the user agreed to lose it), and never otherwise. The page may ask the user and call
// `leave` later; the navigator then closes the page only if it is still in front. A page the application closes
// itself (after a save) is not asked.
class LeaveGuard {
public:
    virtual ~LeaveGuard() = default;
    virtual void confirmLeave(std::function<void()> leave) = 0;
};

// Builds a page. Called by the navigator once the new route is in front, so whatever the page looks up while it
// is built (its controller, Navigator::currentArguments()) already belongs to that route.
using PageFactory = std::function<QWidget *()>;

// How a page comes in front when it is pushed: at once; sliding up from the window's bottom edge over a still
// picture of the page it covers (the pages the user fills in and then leaves, such as a form); or fading in over a
// still picture of the page that was in front, the one it covers or replaces (a page that takes over the window).
enum class Transition { None, FromBottom, Fade, FromRightFading };

// A named page of the route table. The transition is the page's own: it is used however the page is pushed (from
// the table or with a factory of the caller's), as long as the name is the route's.
struct Route {
    QString name;
    PageFactory factory;
    Transition transition = Transition::None;
    // How a page that replaces this one comes in, when that page's route has no transition of its own (the first
    // screen hands over to the next with a movement of its own).
    Transition replacedBy = Transition::None;
};

// A stack of pages, the top one shown and filling the navigator. The navigator owns its pages: a page is hidden and
// deleted later when its route is removed, so a page may close itself from one of its own event handlers. Pages
// change visibility only once an operation has finished, so a page below is never shown in passing while the pages
// above it are replaced.
//
// Routes are removed top first: clearAndPush() removes the top route, then the one below, and so on, emitting
// routeRemoved() for each before the new page is built. replace() likewise removes the old top before it builds the
// new page, so nothing the new page looks up can be an object of the route that is going away.
//
// Operations asked for while another one runs (from a page factory, a routeRemoved() or currentChanged() handler, a
// controller's onInit() or onClose()) are queued and run, in order, once the running one has finished. A page built
// from its factory can therefore call back() to close itself at once.
//
// The last page is never closed by back(): with one page left the request is ignored (the window's own close ends
// the run). clearAndPush() and replace() may remove the last page because they put another in its place.
//
// Going back is the navigator's own affair, so every page shown above another offers it without asking: the page
// gets a back arrow (tooltip "Back") in the leading slot of its AppBar, or at its top-left corner when it has no
// AppBar, and Escape, Alt+Left (the platform's Back keys) and the mouse's back button close it while the window is
// active and no dialog is in front. A page put at the bottom of the stack (the first one, or one that replaced or
// cleared everything) never shows the arrow. Each of these closes the innermost thing first: an open pop-up (a
// suggestion list, a drop-down, a calendar), then what a DismissibleOverlays page shows above itself, and only
// when nothing was open the page, after a LeaveGuard page has agreed. Closing a page by these means is the same
// back() as any other: whatever the page still waits for is its own to drop when its route goes.
class Navigator : public QWidget {
    Q_OBJECT
public:
    // Identifies one pushed route; never reused within a navigator. 0 means no route.
    using RouteId = quint64;

    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // The table of named pages, used by start() and by routeStack()'s openings by name; the views otherwise push
    // pages themselves.
    // fallbackName names the table's route that start() opens, under its own name, for a name the table lacks.
    void setRoutes(QList<Route> routes, QString fallbackName);
    // The stack as the controllers see it (without the pages), opening pages from the table by name. Owned by the
    // navigator.
    RouteStack *routeStack() const;
    // Opens the first page from the table (the fallback route for an unknown name). Does nothing when neither the
    // name nor the fallback is in the table. Meant for a navigator with no pages yet; otherwise it pushes on top.
    void start(const QString &routeName, const QVariantMap &arguments = {});

    void push(const QString &name, PageFactory factory, const QVariantMap &arguments = {});
    // Removes the top route (if any), then pushes.
    void replace(const QString &name, PageFactory factory, const QVariantMap &arguments = {});
    // Removes every route, top first, then pushes.
    void clearAndPush(const QString &name, PageFactory factory, const QVariantMap &arguments = {});
    // Removes the top route unless it is the last one.
    void back();
    // Removes `route` when it is the top one and not the last; a route that is no longer in front stays.
    void backFrom(RouteId route);
    bool canGoBack() const { return m_stack.size() > 1; }

    int depth() const { return int(m_stack.size()); }
    // Route names from the bottom of the stack to the top.
    QStringList routeNames() const;
    // The route in front: the top of the stack, or the route being built while its factory runs. 0 when none.
    RouteId currentRoute() const { return m_stack.isEmpty() ? 0 : m_stack.constLast().id; }
    QString currentName() const { return m_stack.isEmpty() ? QString() : m_stack.constLast().name; }
    // The top page; nullptr while none is shown or while the top page is still being built.
    QWidget *currentPage() const { return m_stack.isEmpty() ? nullptr : m_stack.constLast().page; }
    // The arguments of the route in front (also while its page is being built); empty when none.
    QVariantMap currentArguments() const { return m_stack.isEmpty() ? QVariantMap() : m_stack.constLast().arguments; }
    // The arguments a page was pushed with; empty for a page that is not on the stack.
    QVariantMap arguments(const QWidget *page) const;
    // The route of a page on the stack; 0 for any other widget.
    RouteId routeOf(const QWidget *page) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // How long a page takes to slide in (Transition::FromBottom), and to fade in (Transition::Fade, and
    // Transition::FromRightFading, which also slides in from the right edge).
    static constexpr int slideMs = 300;
    static constexpr int fadeMs = 1000;
    // Whether a page is sliding or fading in now; the page in front is shown and takes input meanwhile.
    bool isSliding() const { return !m_slide.isNull(); }

signals:
    // A route was put on the stack; its page is being built next.
    void routePushed(toolkit::Navigator::RouteId route, const QString &name);
    // A route left the stack (its page is deleted later). Emitted once per route, top first.
    void routeRemoved(toolkit::Navigator::RouteId route, const QString &name);
    // The page in front changed (nullptr when the stack became empty). Emitted once per operation.
    void currentChanged(QWidget *page, const QString &name);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Routes;

    struct Entry {
        RouteId id = 0;
        QString name;
        QVariantMap arguments;
        QPointer<QWidget> page; // null while the page is being built
        // What had the keyboard on this page when another was pushed over it; it has it again on return.
        QPointer<QWidget> focus;
        Transition transition = Transition::None;
        bool entered = false; // shown in front once already: it does not slide in again when uncovered
    };

    void run(std::function<void()> operation);
    // The table's factory of the route `name`; empty (and a warning) when the table has none.
    PageFactory tableFactory(const QString &name) const;
    void doPush(const QString &name, const PageFactory &factory, const QVariantMap &arguments);
    void removeTop();
    void showTop();
    // Slides `page` up from the bottom edge over a picture of `covered`.
    // Shows a picture of the page before under the one coming in, which fills its background until it is in place.
    void placeUnder(QWidget *page, const QPixmap &shown, const QString &name);
    void slideIn(QWidget *page, const QPixmap &covered);
    // Fades `page` in over a picture of the page that was in front; `fromRight`: moving in from the right edge too.
    void fadeIn(QWidget *page, const QPixmap &before, bool fromRight);
    // A picture of the page in front, taken before an operation that brings a page in front with `incoming` removes
    // or covers it, when that page fades in; a null picture otherwise.
    QPixmap pictureBefore(Transition incoming) const;
    // Ends a slide at once: the page in its place, the picture gone.
    void finishSlide();
    Transition transitionOf(const QString &name) const;
    Transition replacedByOf(const QString &name) const;
    void giveBackButton(QWidget *page, RouteId route);
    // The user's way back from `route` (keys, arrow, mouse button): the innermost open thing first, then the page.
    void userBack(RouteId route);

    QList<Entry> m_stack;
    QList<Route> m_routes;
    QString m_fallbackName;
    QQueue<std::function<void()>> m_pending;
    RouteId m_nextId = 1;
    bool m_running = false;
    bool m_destroying = false;
    Routes *m_routeStack;
    QPointer<QObject> m_slide;     // the running slide's animation
    QPointer<QWidget> m_slideBack; // the picture of the covered page under it
    QPixmap m_fadeFrom;            // the page in front before the operation running now, for a page that fades in
    Transition m_replacing = Transition::None; // the replaced route's replacedBy, for the page pushed in its place
    bool m_slidePageFilled = false; // the sliding page's own autoFillBackground, given back when it is in place
};

} // namespace toolkit
