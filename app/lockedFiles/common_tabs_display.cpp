#include "lockedFiles/common_tabs_display.h"

#include <algorithm>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/common_widgets.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"
#include "toolkit/widgets/virtual_list.h"

namespace {

constexpr int recordKind = 0;
constexpr int loadingKind = 1;

QColor tertiaryOrSecondary()
{
    const ColorScheme &scheme = MaterialTheme::active().colorScheme;
    return scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary;
}

// The row after the last record while more pages exist: a busy indicator in the middle of the line.
QWidget *loadingRow(QWidget *recycled)
{
    if (recycled)
        return recycled;
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("loadingRow"));
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(0, 12, 0, 12);
    auto *busy = new QProgressBar(row);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(120, 6);
    box->addStretch();
    box->addWidget(busy);
    box->addStretch();
    return row;
}

} // namespace

namespace common_tabs_display {

QIcon searchSymbol()
{
    return toolkit::IconFont::icon(toolkit::IconFont::Family::FontAwesome, 0xF002);
}

QIcon filterSymbol()
{
    return toolkit::IconFont::icon(toolkit::IconFont::Family::FontAwesome, 0xF0B0);
}

QIcon downloadSymbol()
{
    return toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, downloadCodePoint);
}

QIcon spreadsheetSymbol()
{
    return toolkit::IconFont::icon(toolkit::IconFont::Family::FontAwesome, 0xF1C3);
}

} // namespace common_tabs_display

// ---- MyTabCaption

MyTabCaption::MyTabCaption(QWidget *parent)
    : QAbstractButton(parent)
    , m_label(new toolkit::AutoFitLabel(this))
{
    setCheckable(true);
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setPixelSizes(15, 8);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, &MyTabCaption::checkStateSet);
    checkStateSet();
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(8, 6, 8, 6);
    box->addWidget(m_label);
}

void MyTabCaption::setCaption(const QString &caption)
{
    setText(caption);
    m_label->setText(caption);
}

QString MyTabCaption::caption() const
{
    return m_label->text();
}

QSize MyTabCaption::sizeHint() const
{
    return {80, MyTabBar::barHeight};
}

void MyTabCaption::checkStateSet()
{
    const ColorScheme &scheme = MaterialTheme::active().colorScheme;
    m_label->setColour(isChecked() ? scheme.onTertiary : scheme.onSecondary);
    update();
}

void MyTabCaption::paintEvent(QPaintEvent *)
{
    if (!isChecked())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tertiaryOrSecondary());
    painter.drawRoundedRect(QRectF(rect()).adjusted(4, 6, -4, -6), 8, 8);
}

// ---- MyTabBar

MyTabBar::MyTabBar(ModuleController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("myTabBar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(4, 0, 4, 0);
    box->setSpacing(0);
    if (!controller)
        return;

    // The bar draws no more than three tabs, however many the controller claims.
    const int count = std::clamp(controller->totalTabs, 1, ModuleController::maxTabs);
    for (int index = 0; index < count; ++index) {
        auto *caption = new MyTabCaption(this);
        caption->setObjectName(QStringLiteral("tab%1").arg(index + 1));
        const toolkit::Rx<QString> *title = controller->tab(index).title;
        caption->setCaption(title->value());
        title->subscribe(caption, [caption, title] { caption->setCaption(title->value()); });
        connect(caption, &QAbstractButton::clicked, this, [this, index] { tapped(index); });
        box->addWidget(caption, 1);
        m_captions.append(caption);
    }
    controller->selectedTab.subscribe(this, [this] { showSelected(); });
    showSelected();
}

void MyTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), MaterialTheme::active().colorScheme.secondary);
}

void MyTabBar::tapped(int index)
{
    if (!m_controller)
        return;
    m_controller->selectedTab.set(index);
    // A tab that is loading keeps its load; tapping it only brings it to the front.
    if (!m_controller->tab(index).isLoading->value())
        common_utils::resetThenFetchNewData(m_controller, index, QStringLiteral("topTabBar"));
    showSelected();
}

void MyTabBar::showSelected()
{
    const int selected = m_controller ? m_controller->selectedTab.value() : 0;
    for (int index = 0; index < m_captions.size(); ++index) {
        m_captions[index]->setChecked(index == selected);
    }
}

// ---- ListArea

ListArea::ListArea(ModuleController *controller, int tab, Options options, GlobalController *global, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_global(global)
    , m_tab(ModuleController::isTabIndex(tab) ? tab : 0)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("listAreaTab%1").arg(m_tab + 1));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(m_options.margin, m_options.margin, m_options.margin, m_options.margin);
    column->setSpacing(0);

    if (m_options.showSearch) {
        m_searchRow = new QWidget(this);
        auto *row = new QHBoxLayout(m_searchRow);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(16);
        m_search = new QLineEdit(m_searchRow);
        m_search->setObjectName(QStringLiteral("searchTab%1").arg(m_tab + 1));
        m_search->setPlaceholderText(QStringLiteral("Search..."));
        m_search->addAction(common_tabs_display::searchSymbol(), QLineEdit::LeadingPosition);
        m_search->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        // A filled box inside the fields' outline (the theme's style paints it).
        m_search->setProperty("materialRole", QStringLiteral("filledField"));
        if (m_controller)
            m_search->setText(*m_controller->tab(m_tab).searchText);
        connect(m_search, &QLineEdit::textEdited, this, &ListArea::searchEdited);
        connect(m_search, &QLineEdit::returnPressed, this, [this] {
            if (m_controller)
                common_utils::resetThenFetchNewData(m_controller, m_tab, QStringLiteral("search"));
        });
        row->addWidget(m_search, 1);
        if (m_options.showFilter) {
            m_filter = new QToolButton(m_searchRow);
            m_filter->setObjectName(QStringLiteral("filterTab%1").arg(m_tab + 1));
            m_filter->setIcon(m_options.filterIcon.isNull() ? common_tabs_display::filterSymbol()
                                                            : m_options.filterIcon);
            m_filter->setIconSize({22, 22});
            m_filter->setFixedSize(40, 40);
            m_filter->setToolTip(QStringLiteral("Filter"));
            m_filter->setStyleSheet(QStringLiteral(
                "QToolButton { border: 1px solid grey; border-radius: 10px; background: transparent; }"));
            connect(m_filter, &QToolButton::clicked, this, &ListArea::filterPressed);
            row->addWidget(m_filter);
        }
        column->addWidget(m_searchRow);
    }

    m_failureBar = new QFrame(this);
    m_failureBar->setObjectName(QStringLiteral("loadFailedBar"));
    m_failureBar->setStyleSheet(QStringLiteral("#loadFailedBar { background: #FDECEA; border: 1px solid #E57373; "
                                               "border-radius: 6px; } #loadFailedBar QLabel { color: #B71C1C; }"));
    auto *failureRow = new QHBoxLayout(m_failureBar);
    failureRow->setContentsMargins(10, 6, 6, 6);
    m_failureText = new toolkit::TextLabel(m_failureBar);
    m_failureText->setObjectName(QStringLiteral("loadFailedText"));
    m_failureText->setWordWrap(true);
    failureRow->addWidget(m_failureText, 1);
    auto *retry = new QPushButton(QStringLiteral("Retry"), m_failureBar);
    retry->setObjectName(QStringLiteral("retryLoad"));
    connect(retry, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->retryTab(m_tab);
    });
    failureRow->addWidget(retry);
    auto *failureMargin = new QVBoxLayout;
    failureMargin->setContentsMargins(8, 4, 8, 4);
    failureMargin->addWidget(m_failureBar);
    column->addLayout(failureMargin);
    m_failureBar->hide();

    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack, 1);

    m_list = new toolkit::VirtualList(m_stack);
    m_list->setObjectName(QStringLiteral("rowsTab%1").arg(m_tab + 1));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEstimatedRowHeight(72);
    keepFloatingButtonRoom(true);
    m_list->setRowKind([this](int index) { return index < recordCount() ? recordKind : loadingKind; });
    m_list->setRowBuilder([this](int index, QWidget *recycled) { return buildRow(index, recycled); });
    connect(m_list, &toolkit::VirtualList::nearEnd, this, &ListArea::arrivedAtEnd);
    // Leaving the end after a later page failed makes the next arrival there ask for that page again.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_list->distanceToEnd() > m_list->nearEndThreshold())
            m_leftEndSinceFailure = true;
    });
    m_list->viewport()->installEventFilter(this);
    m_stack->addWidget(m_list);

    if (!m_controller)
        return;
    const ModuleController::TabMembers members = m_controller->tab(m_tab);
    const auto redraw = [this] { refresh(); };
    members.isLoading->subscribe(this, redraw);
    members.usePage->subscribe(this, redraw);
    members.moreData->subscribe(this, redraw);
    m_controller->tabLoadFailure(m_tab).subscribe(this, [this] {
        // A failure just told: the user is at the end that asked for the page; only a new arrival asks again.
        m_leftEndSinceFailure = false;
        refresh();
    });
    if (m_global)
        m_global->connectionStatus.subscribe(this, redraw);
    if (const toolkit::RxListNotifier *records = m_controller->tabDataNotifier(m_tab)) {
        // Rows follow the records first; the view is chosen after, from the records as they now are.
        connect(records, &toolkit::RxListNotifier::resetDone, this, &ListArea::onReset);
        connect(records, &toolkit::RxListNotifier::inserted, this, &ListArea::onInserted);
        connect(records, &toolkit::RxListNotifier::removed, this, &ListArea::onRemoved);
        connect(records, &toolkit::RxListNotifier::itemChanged, m_list, &toolkit::VirtualList::rowChanged);
        connect(records, &toolkit::RxListNotifier::changed, this, redraw);
    }
    onReset();
    refresh();
}

ListArea::~ListArea()
{
    // The list calls back into this area for its rows: it goes while the area is still whole.
    m_list->viewport()->removeEventFilter(this);
    delete m_list;
}

void ListArea::keepFloatingButtonRoom(bool keep)
{
    m_list->setBottomBand(keep ? common_tabs_display::floatingButtonRoom : 0);
}

QWidget *ListArea::placeholder() const
{
    switch (m_view) {
    case View::Offline:
        return m_offline;
    case View::Skeleton:
        return m_skeleton;
    case View::Empty:
        return m_empty;
    case View::Failed:
        return m_failed;
    case View::Rows:
        break;
    }
    return nullptr;
}

int ListArea::recordCount() const
{
    return m_controller ? int(m_controller->tabDataSize(m_tab)) : 0;
}

bool ListArea::wantsLoadingRow() const
{
    // After a failed load nothing is on its way: the failure bar offers the retry instead.
    if (!m_controller || loadFailure() != ModuleController::LoadFailure::None)
        return false;
    const ModuleController::TabMembers members = m_controller->tab(m_tab);
    return members.moreData->value() && members.searchText->isEmpty();
}

ModuleController::LoadFailure ListArea::loadFailure() const
{
    return m_controller ? m_controller->tabLoadFailure(m_tab).value() : ModuleController::LoadFailure::None;
}

bool ListArea::isLoading() const
{
    return m_controller && m_controller->tab(m_tab).isLoading->value();
}

QWidget *ListArea::buildRow(int index, QWidget *recycled)
{
    if (!m_controller)
        return nullptr;
    if (index >= recordCount())
        return loadingRow(recycled);
    return m_rowBuilder ? m_rowBuilder(index, recycled) : nullptr;
}

void ListArea::setRowBuilder(RowBuilder builder)
{
    m_rowBuilder = std::move(builder);
    onReset();
}

void ListArea::onReset()
{
    // The box always shows the search the list is fetched with (one cleared or set elsewhere included). Every edit
    // of the box is that search at once, so what the user types is never replaced; the box keeps the focus while
    // its list loads, and a search dropped elsewhere (the menu's refresh) must still leave it.
    if (m_search && m_controller) {
        const QString applied = *m_controller->tab(m_tab).searchText;
        if (m_search->text() != applied)
            m_search->setText(applied);
    }
    m_shownRecords = recordCount();
    m_shownLoadingRow = wantsLoadingRow();
    m_list->resetRows(m_shownRecords + (m_shownLoadingRow ? 1 : 0));
}

void ListArea::onInserted(int first, int last)
{
    int added = last - first + 1;
    if (added <= 0)
        return;
    if (first != m_shownRecords) {
        // Records only ever arrive at the end; anything else is drawn afresh.
        onReset();
        return;
    }
    if (m_shownLoadingRow) {
        // The loading row's place goes to the first new record, so the rows in view do not move.
        m_shownLoadingRow = false;
        m_shownRecords += 1;
        m_list->rowChanged(first);
        --added;
    }
    m_shownRecords += added;
    if (added > 0)
        m_list->appendRows(added);
    syncLoadingRow();
}

void ListArea::onRemoved(int row)
{
    if (row < 0 || row >= m_shownRecords) {
        onReset();
        return;
    }
    --m_shownRecords;
    m_list->removeRows(row, 1);
    syncLoadingRow();
}

void ListArea::syncLoadingRow()
{
    const bool wanted = wantsLoadingRow();
    if (wanted == m_shownLoadingRow)
        return;
    m_shownLoadingRow = wanted;
    if (wanted)
        m_list->appendRows(1);
    else
        m_list->removeRows(m_shownRecords, 1);
}

void ListArea::refresh()
{
    if (!m_controller)
        return;
    const ModuleController::TabMembers members = m_controller->tab(m_tab);
    const bool loading = members.isLoading->value();
    // A change seen while the tab is not loading lets the area ask again: the earlier request has ended.
    if (!loading)
        m_askedForMore = false;
    syncLoadingRow();

    View view = View::Rows;
    if (m_global && m_global->connectionStatus.value() == 0)
        view = View::Offline;
    else if (members.usePage->value() == 1 && loading)
        view = View::Skeleton;
    else if (!loading && recordCount() == 0)
        view = loadFailure() == ModuleController::LoadFailure::None ? View::Empty : View::Failed;
    setView(view);
    showFailure();

    // The list may already end inside the view (a short page, a jump to the end while loading): no scrolling
    // will tell, so look once the change is done.
    if (view == View::Rows && !loading)
        onNearEnd();
}

void ListArea::setView(View view)
{
    m_view = view;
    // Over the skeleton too: hiding the box while a search loads would take the focus, and the next typed text, away
    // from it.
    if (m_searchRow)
        m_searchRow->setVisible(view != View::Offline);

    QWidget *shown = m_list;
    switch (view) {
    case View::Offline:
        if (!m_offline) {
            m_offline =
                new EmptyFailureNoInternetView(QStringLiteral("Network Error"), QStringLiteral("Internet not found !!"),
                                               QString::fromLatin1(common_widgets::kNoInternetAnimation), m_stack);
            m_offline->setObjectName(QStringLiteral("offlineView"));
            m_stack->addWidget(m_offline);
        }
        shown = m_offline;
        break;
    case View::Skeleton:
        if (!m_skeleton) {
            m_skeleton = common_widgets::buildSkeletonLoader(m_stack);
            m_stack->addWidget(m_skeleton);
        }
        shown = m_skeleton;
        break;
    case View::Empty:
        if (!m_empty) {
            m_empty = new EmptyFailureNoInternetView(QStringLiteral("Content unavailable"),
                                                     QStringLiteral("Content not found"),
                                                     QString::fromLatin1(common_widgets::kEmptyAnimation), m_stack);
            m_empty->setObjectName(QStringLiteral("emptyView"));
            m_stack->addWidget(m_empty);
        }
        shown = m_empty;
        break;
    case View::Failed:
        if (!m_failed) {
            m_failed = new EmptyFailureNoInternetView(
                QStringLiteral("Loading failed"),
                QStringLiteral("The list could not be loaded; this does not mean there is nothing to show."),
                QString::fromLatin1(common_widgets::kFailureAnimation), m_stack);
            m_failed->setObjectName(QStringLiteral("loadFailedView"));
            m_stack->addWidget(m_failed);
        }
        shown = m_failed;
        break;
    case View::Rows:
        break;
    }
    m_stack->setCurrentWidget(shown);
}

void ListArea::showFailure()
{
    const ModuleController::LoadFailure failure = loadFailure();
    const bool shown =
        failure != ModuleController::LoadFailure::None && (m_view == View::Rows || m_view == View::Failed);
    m_failureBar->setVisible(shown);
    if (!shown)
        return;
    m_failureText->setText(failure == ModuleController::LoadFailure::NextPage
                               ? QStringLiteral("More rows could not be loaded.")
                               : QStringLiteral("The list could not be loaded."));
}

void ListArea::onNearEnd()
{
    // The list reports its end in the middle of changes too (a reset empties it before the tab is marked as
    // loading): decide once the change is over, from the state it left.
    if (m_checkQueued)
        return;
    m_checkQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkQueued = false;
            askForMore();
        },
        Qt::QueuedConnection);
}

void ListArea::arrivedAtEnd()
{
    // Only an arrival of the user's: the list also reports its end when its rows change under a failure.
    if (m_leftEndSinceFailure && retryFailedPage())
        return;
    onNearEnd();
}

bool ListArea::retryFailedPage()
{
    if (!m_controller || loadFailure() != ModuleController::LoadFailure::NextPage || isLoading() ||
        !m_controller->tab(m_tab).moreData->value())
        return false;
    m_leftEndSinceFailure = false;
    m_controller->retryTab(m_tab);
    return true;
}

bool ListArea::eventFilter(QObject *watched, QEvent *event)
{
    // A wheel turned down at the very end pulls the list beyond it: after a failed later page, that asks again.
    if (event->type() == QEvent::Wheel && watched == m_list->viewport() &&
        static_cast<QWheelEvent *>(event)->angleDelta().y() < 0 && m_list->distanceToEnd() <= 0)
        retryFailedPage();
    return QWidget::eventFilter(watched, event);
}

void ListArea::askForMore()
{
    // After a failed page only the user asks again (Retry, or a new arrival at the end, arrivedAtEnd): asking by itself
    // would repeat the failure without end.
    if (!m_controller || m_view != View::Rows || isLoading() || m_askedForMore ||
        loadFailure() != ModuleController::LoadFailure::None)
        return;
    if (!m_list->isVisible() || m_list->distanceToEnd() > m_list->nearEndThreshold())
        return;
    if (!m_controller->tab(m_tab).moreData->value())
        return;
    m_askedForMore = true;
    m_controller->fetchDataTab(m_tab, QStringLiteral("scroll"));
}

void ListArea::searchEdited(const QString &text)
{
    if (!m_controller)
        return;
    // The text alone redraws nothing (the loading row follows it at the tab's next change).
    *m_controller->tab(m_tab).searchText = text;
    // An emptied box shows the whole list again at once; typed text waits for Enter.
    if (text.isEmpty())
        common_utils::resetThenFetchNewData(m_controller, m_tab, QStringLiteral("search"));
}

void ListArea::filterPressed()
{
    if (m_tab == 0) {
        if (m_options.onFilter)
            m_options.onFilter();
        else
            emit drawerRequested(DrawerSide::Start);
        return;
    }
    emit drawerRequested(DrawerSide::End);
}

// ---- the areas

namespace {

ListArea::Options areaOptions(bool showSearch, bool showFilter, const QIcon &filterIcon,
                              std::function<void()> onFilter = {}, int margin = 0)
{
    ListArea::Options options;
    options.showSearch = showSearch;
    // The filter button sits in the search row: without the row there is none.
    options.showFilter = showSearch && showFilter;
    options.filterIcon = filterIcon;
    options.onFilter = std::move(onFilter);
    options.margin = margin;
    return options;
}

} // namespace

MyTab1DisplayArea::MyTab1DisplayArea(ModuleController *controller, bool showSearch, bool showFilter,
                                     const QIcon &filterIcon, std::function<void()> onFilter, GlobalController *global,
                                     QWidget *parent)
    : ListArea(controller, 0, areaOptions(showSearch, showFilter, filterIcon, std::move(onFilter)), global, parent)
{}

MyTab2DisplayArea::MyTab2DisplayArea(ModuleController *controller, bool showSearch, bool showFilter,
                                     const QIcon &filterIcon, GlobalController *global, QWidget *parent)
    : ListArea(controller, 1, areaOptions(showSearch, showFilter, filterIcon), global, parent)
{}

MyTab3DisplayArea::MyTab3DisplayArea(ModuleController *controller, GlobalController *global, QWidget *parent)
    : ListArea(controller, 2, areaOptions(true, false, {}), global, parent)
{}

SinglePageDisplayArea::SinglePageDisplayArea(ModuleController *controller, bool showSearch, GlobalController *global,
                                             QWidget *parent)
    : ListArea(controller, 0, areaOptions(showSearch, false, {}, {}, 5), global, parent)
{}
