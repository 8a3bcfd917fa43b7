#include "toolkit/navigation/navigator.h"

#include <cmath>

#include <utility>

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QToolButton>

#include "toolkit/navigation/app_bar.h"
#include "toolkit/navigation/route_stack.h"
#include "toolkit/widgets/icon_font.h"

namespace toolkit {

Q_LOGGING_CATEGORY(lcNavigator, "varnell.toolkit.navigator")

namespace {

constexpr char32_t arrowBackSymbol = 0xE5C4;

QList<QKeySequence> backKeys()
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Back);
    for (const QKeySequence &key : {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)}) {
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

} // namespace

// The navigator's stack for the controllers: every call is the navigator's own, with the page factory taken from
// the route table.
class Navigator::Routes final : public RouteStack {
public:
    explicit Routes(Navigator *navigator)
        : RouteStack(navigator)
        , m_navigator(navigator)
    {}

    RouteId currentRoute() const override { return m_navigator->currentRoute(); }
    QVariantMap currentArguments() const override { return m_navigator->currentArguments(); }
    void back() override { m_navigator->back(); }
    void backFrom(RouteId route) override { m_navigator->backFrom(route); }
    void push(const QString &name, const QVariantMap &arguments) override
    {
        if (PageFactory factory = m_navigator->tableFactory(name))
            m_navigator->push(name, std::move(factory), arguments);
    }
    void replace(const QString &name, const QVariantMap &arguments) override
    {
        if (PageFactory factory = m_navigator->tableFactory(name))
            m_navigator->replace(name, std::move(factory), arguments);
    }
    void clearAndPush(const QString &name, const QVariantMap &arguments) override
    {
        if (PageFactory factory = m_navigator->tableFactory(name))
            m_navigator->clearAndPush(name, std::move(factory), arguments);
    }

private:
    Navigator *m_navigator;
};

Navigator::Navigator(QWidget *parent)
    : QWidget(parent)
    , m_routeStack(new Routes(this))
{
    // Window-wide: they work wherever the focus is in the window (or when nothing has it), yet not while a dialog or
    // a pop-up is in front, since those are windows of their own.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { userBack(currentRoute()); });
    auto *backKey = new QShortcut(this);
    backKey->setKeys(backKeys());
    backKey->setContext(Qt::WindowShortcut);
    connect(backKey, &QShortcut::activated, this, [this] { userBack(currentRoute()); });
    // The mouse's back button reaches whatever widget is under the pointer, and many widgets take every button they
    // are given; it is seen here before any of them.
    qApp->installEventFilter(this);
}

Navigator::~Navigator()
{
    // The pages are children and go with the widget; nothing is announced while it is being torn down.
    m_destroying = true;
    m_pending.clear();
}

void Navigator::setRoutes(QList<Route> routes, QString fallbackName)
{
    m_routes = std::move(routes);
    m_fallbackName = std::move(fallbackName);
}

RouteStack *Navigator::routeStack() const
{
    return m_routeStack;
}

PageFactory Navigator::tableFactory(const QString &name) const
{
    for (const Route &route : m_routes) {
        if (route.name == name && route.factory)
            return route.factory;
    }
    qCWarning(lcNavigator) << "no route" << name;
    return {};
}

void Navigator::start(const QString &routeName, const QVariantMap &arguments)
{
    const Route *found = nullptr;
    const Route *fallback = nullptr;
    for (const Route &route : std::as_const(m_routes)) {
        if (!found && route.name == routeName)
            found = &route;
        if (!fallback && route.name == m_fallbackName)
            fallback = &route;
    }
    const Route *chosen = found ? found : fallback;
    if (!chosen || !chosen->factory) {
        qCWarning(lcNavigator) << "no route" << routeName << "and no fallback" << m_fallbackName;
        return;
    }
    push(chosen->name, chosen->factory, arguments);
}

void Navigator::push(const QString &name, PageFactory factory, const QVariantMap &arguments)
{
    run([this, name, factory = std::move(factory), arguments] {
        m_fadeFrom = pictureBefore(transitionOf(name));
        doPush(name, factory, arguments);
    });
}

void Navigator::replace(const QString &name, PageFactory factory, const QVariantMap &arguments)
{
    run([this, name, factory = std::move(factory), arguments] {
        Transition incoming = transitionOf(name);
        if (incoming == Transition::None)
            incoming = replacedByOf(currentName());
        // Taken while the page going away is still whole.
        m_fadeFrom = pictureBefore(incoming);
        removeTop();
        m_replacing = incoming;
        doPush(name, factory, arguments);
        m_replacing = Transition::None;
    });
}

void Navigator::clearAndPush(const QString &name, PageFactory factory, const QVariantMap &arguments)
{
    run([this, name, factory = std::move(factory), arguments] {
        m_fadeFrom = pictureBefore(transitionOf(name));
        while (!m_stack.isEmpty())
            removeTop();
        doPush(name, factory, arguments);
    });
}

QPixmap Navigator::pictureBefore(Transition incoming) const
{
    QWidget *top = currentPage();
    const bool fades = incoming == Transition::Fade || incoming == Transition::FromRightFading;
    if (!fades || !top || !top->isVisible() || !isVisible())
        return {};
    return top->grab();
}

void Navigator::back()
{
    run([this] {
        if (canGoBack())
            removeTop();
    });
}

void Navigator::backFrom(RouteId route)
{
    run([this, route] {
        if (canGoBack() && currentRoute() == route)
            removeTop();
    });
}

QStringList Navigator::routeNames() const
{
    QStringList names;
    names.reserve(m_stack.size());
    for (const Entry &entry : m_stack)
        names << entry.name;
    return names;
}

QVariantMap Navigator::arguments(const QWidget *page) const
{
    for (const Entry &entry : m_stack) {
        if (page && entry.page == page)
            return entry.arguments;
    }
    return {};
}

Navigator::RouteId Navigator::routeOf(const QWidget *page) const
{
    for (const Entry &entry : m_stack) {
        if (page && entry.page == page)
            return entry.id;
    }
    return 0;
}

void Navigator::run(std::function<void()> operation)
{
    if (m_destroying)
        return;
    m_pending.enqueue(std::move(operation));
    if (m_running)
        return;
    m_running = true;
    while (!m_pending.isEmpty() && !m_destroying) {
        const RouteId before = currentRoute();
        const std::function<void()> next = m_pending.dequeue();
        next();
        if (currentRoute() != before)
            showTop();
        // The picture belongs to the operation that took it, whether or not its page came in front.
        m_fadeFrom = QPixmap();
    }
    m_running = false;
}

void Navigator::doPush(const QString &name, const PageFactory &factory, const QVariantMap &arguments)
{
    // The page below keeps where its keyboard was, for the return to it.
    if (!m_stack.isEmpty()) {
        Entry &below = m_stack.last();
        QWidget *focused = QApplication::focusWidget();
        below.focus = below.page && below.page->isAncestorOf(focused) ? focused : nullptr;
    }
    // The route goes in front before its page exists, so the page's lookups are bound to it.
    const RouteId id = m_nextId++;
    const Transition own = transitionOf(name);
    m_stack.append(Entry{id, name, arguments, {}, {}, own == Transition::None ? m_replacing : own});
    emit routePushed(id, name);

    QWidget *page = factory ? factory() : nullptr;
    if (!page) {
        qCWarning(lcNavigator) << "the page of route" << name << "could not be built";
        removeTop();
        return;
    }
    m_stack.last().page = page;
    // Shown when the operation has finished (showTop()).
    page->hide();
    page->setParent(this);
    page->setGeometry(rect());
    if (m_stack.size() > 1)
        giveBackButton(page, id);
}

void Navigator::giveBackButton(QWidget *page, RouteId route)
{
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("backButton"));
    button->setToolTip(QStringLiteral("Back"));
    button->setAccessibleName(QStringLiteral("Back"));
    // No colour of its own: the glyph takes the palette's text colour when painted, so it follows a theme switch.
    button->setIcon(IconFont::icon(IconFont::Family::MaterialIcons, arrowBackSymbol));
    button->setIconSize({24, 24});
    button->setFixedSize(48, 48);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    // Only its own page: a second click that arrives after the page went must not close the page below.
    connect(button, &QToolButton::clicked, this, [this, route] { userBack(route); });
    if (auto *bar = page->findChild<AppBar *>()) {
        bar->setLeading(button);
        return;
    }
    button->setParent(page);
    button->move(4, 4);
    button->raise();
}

void Navigator::userBack(RouteId route)
{
    if (m_running || route == 0 || route != currentRoute())
        return;
    // A pop-up of this window that is still showing (a suggestion list that opened while the keyboard stayed in
    // its field) is the innermost thing: it closes first, and never outlives the page beneath it.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowType() == Qt::Popup && widget->isVisible() && widget != window()) {
            widget->close();
            return;
        }
    }
    QWidget *page = currentPage();
    if (auto *overlays = dynamic_cast<DismissibleOverlays *>(page)) {
        if (overlays->dismissOverlay())
            return;
    }
    if (auto *guard = dynamic_cast<LeaveGuard *>(page)) {
        QPointer<Navigator> self(this);
        guard->confirmLeave([self, route] {
            if (self)
                self->backFrom(route);
        });
        return;
    }
    backFrom(route);
}

bool Navigator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::BackButton &&
        watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *top = currentPage();
        if (top && (widget == top || top->isAncestorOf(widget))) {
            userBack(currentRoute());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Navigator::removeTop()
{
    if (m_stack.isEmpty())
        return;
    const Entry entry = m_stack.takeLast();
    if (QWidget *page = entry.page.data()) {
        page->hide();
        // Later, not now: the page may be the one whose button asked to close it.
        page->deleteLater();
    }
    // The stack's listeners first: the controller registry disposes of the route's controllers there, before
    // anything watching the navigator itself hears of it.
    emit m_routeStack->routeRemoved(entry.id, entry.name);
    emit routeRemoved(entry.id, entry.name);
}

Transition Navigator::transitionOf(const QString &name) const
{
    for (const Route &route : m_routes) {
        if (route.name == name)
            return route.transition;
    }
    return Transition::None;
}

Transition Navigator::replacedByOf(const QString &name) const
{
    for (const Route &route : m_routes) {
        if (route.name == name)
            return route.replacedBy;
    }
    return Transition::None;
}

void Navigator::showTop()
{
    finishSlide();
    QWidget *top = currentPage();
    // A page sliding in covers the page that was in front; that page is hidden at once like any other, and a picture
    // of it stays under the sliding page until the slide ends.
    QPixmap covered;
    if (top && !m_stack.constLast().entered) {
        m_stack.last().entered = true;
        QWidget *below = m_stack.size() > 1 ? m_stack.at(m_stack.size() - 2).page.data() : nullptr;
        if (m_stack.constLast().transition == Transition::FromBottom && below && below->isVisible() && isVisible())
            covered = below->grab();
    }
    if (top) {
        top->show();
        top->raise();
        // Back on a page: the keyboard is where it was when the page was left.
        QWidget *kept = m_stack.isEmpty() ? nullptr : m_stack.last().focus.data();
        if (kept && top->isAncestorOf(kept) && kept->isVisible() && kept->isEnabled() &&
            !top->isAncestorOf(QApplication::focusWidget()))
            kept->setFocus(Qt::OtherFocusReason);
        if (!m_stack.isEmpty())
            m_stack.last().focus = nullptr;
    }
    for (const Entry &entry : std::as_const(m_stack)) {
        if (entry.page && entry.page != top)
            entry.page->hide();
    }
    if (top && !covered.isNull())
        slideIn(top, covered);
    else if (top && !m_fadeFrom.isNull() &&
             (m_stack.constLast().transition == Transition::Fade ||
              m_stack.constLast().transition == Transition::FromRightFading))
        fadeIn(top, m_fadeFrom, m_stack.constLast().transition == Transition::FromRightFading);
    updateGeometry();
    emit currentChanged(top, currentName());
}

void Navigator::placeUnder(QWidget *page, const QPixmap &shown, const QString &name)
{
    auto *picture = new QLabel(this);
    picture->setObjectName(name);
    picture->setPixmap(shown);
    picture->setGeometry(rect());
    picture->show();
    picture->lower();
    m_slideBack = picture;
    m_slidePageFilled = page->autoFillBackground();
    page->setAutoFillBackground(true);
}

void Navigator::slideIn(QWidget *page, const QPixmap &covered)
{
    // Parts of a page that paint no background of their own (a bar over the window's colour) would show the picture
    // through them while the page moves: the page fills its background until it is in place.
    placeUnder(page, covered, QStringLiteral("coveredPage"));
    auto *slide = new QPropertyAnimation(page, "pos", this);
    slide->setDuration(slideMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(QPoint(0, height()));
    slide->setEndValue(QPoint(0, 0));
    m_slide = slide;
    page->move(0, height());
    connect(slide, &QPropertyAnimation::finished, this, &Navigator::finishSlide);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void Navigator::fadeIn(QWidget *page, const QPixmap &before, bool fromRight)
{
    // The page is drawn over the picture at a rising opacity; it fills its background, so the picture is gone from
    // under it once the page is whole.
    placeUnder(page, before, QStringLiteral("pageBefore"));
    auto *opacity = new QGraphicsOpacityEffect(page);
    opacity->setOpacity(0);
    page->setGraphicsEffect(opacity);
    auto *fade = new QPropertyAnimation(opacity, "opacity", this);
    fade->setDuration(fadeMs);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    m_slide = fade;
    if (fromRight) {
        // The page moves in from the right edge as it fades in, and is in place when it is whole.
        const QPointer<QWidget> moving(page);
        const auto place = [this, moving](const QVariant &value) {
            if (moving)
                moving->move(int(std::lround((1.0 - value.toReal()) * width())), 0);
        };
        connect(fade, &QPropertyAnimation::valueChanged, page, place);
        place(0.0);
    }
    connect(fade, &QPropertyAnimation::finished, this, &Navigator::finishSlide);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void Navigator::finishSlide()
{
    if (auto *slide = qobject_cast<QPropertyAnimation *>(m_slide.data())) {
        m_slide = nullptr;
        QWidget *page = qobject_cast<QWidget *>(slide->targetObject());
        if (auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(slide->targetObject()))
            page = qobject_cast<QWidget *>(opacity->parent());
        slide->stop();
        if (page) {
            page->setGeometry(rect());
            page->setAutoFillBackground(m_slidePageFilled);
            // A fade's effect goes with it (deleting the effect, which stops nothing now).
            if (qobject_cast<QGraphicsOpacityEffect *>(page->graphicsEffect()))
                page->setGraphicsEffect(nullptr);
        }
    }
    if (m_slideBack) {
        m_slideBack->hide();
        m_slideBack->deleteLater();
        m_slideBack = nullptr;
    }
}

QSize Navigator::sizeHint() const
{
    const QWidget *top = currentPage();
    return top ? top->sizeHint() : QWidget::sizeHint();
}

QSize Navigator::minimumSizeHint() const
{
    const QWidget *top = currentPage();
    return top ? top->minimumSizeHint() : QWidget::minimumSizeHint();
}

void Navigator::resizeEvent(QResizeEvent *event)
{
    // A page half-way up would keep the old size's place: it takes its new place at once.
    finishSlide();
    for (const Entry &entry : std::as_const(m_stack)) {
        if (entry.page)
            entry.page->setGeometry(rect());
    }
    QWidget::resizeEvent(event);
}

} // namespace toolkit
