#pragma once

#include <functional>

#include <QAbstractButton>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_handler.h"

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace toolkit {
class AutoFitLabel;
class VirtualList;
} // namespace toolkit

namespace common_tabs_display {

// The symbols of the search row.
QIcon searchSymbol();
QIcon filterSymbol();
// The download arrow of "Download Excel" (Material Icons "file_download").
inline constexpr char16_t downloadCodePoint = 0xE2C4;
QIcon downloadSymbol();
// The spreadsheet of a report's export button (FontAwesome "file-excel").
QIcon spreadsheetSymbol();

// The floating action button that module screens put over the bottom-right corner of their list areas: its size and
// its distance from the edges. A list area under such a button keeps a band of floatingButtonRoom (the button with
// its margin below and as much above) along its bottom free of rows, wherever it is scrolled, so the button floats
// over empty space and never hides a row's controls.
constexpr int floatingButtonSize = 56;
constexpr int floatingButtonMargin = 16;
constexpr int floatingButtonRoom = floatingButtonSize + 2 * floatingButtonMargin;

} // namespace common_tabs_display

// One caption of MyTabBar: the tab's title on one line, shrunk to fit down to 8 points, over a box in the theme's
// tertiary colour while the tab is selected.
class MyTabCaption : public QAbstractButton {
    Q_OBJECT
public:
    explicit MyTabCaption(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const;

    QSize sizeHint() const override;

protected:
    void checkStateSet() override;
    void paintEvent(QPaintEvent *event) override;

private:
    toolkit::AutoFitLabel *m_label;
};

// The top bar of a module screen with tabs: one caption per tab (tab 1 always, tab 2 from totalTabs 2, tab 3 from
// totalTabs 3), following the titles and selectedTab of the controller. Tapping a tab selects it and starts its list
// over ("topTabBar"), unless that tab is loading, which only selects it. Holds no state of its own.
class MyTabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 50;

    explicit MyTabBar(ModuleController *controller, QWidget *parent = nullptr);

    int tabCount() const { return int(m_captions.size()); }
    MyTabCaption *caption(int index) const { return m_captions.value(index); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void tapped(int index);
    void showSelected();

    QPointer<ModuleController> m_controller;
    QList<MyTabCaption *> m_captions;
};

// The list of one tab of a module controller, drawn from the controller's members alone:
//  - offline (GlobalController::connectionStatus 0): "Network Error" / "Internet not found !!" and nothing else;
//  - the first page of a fresh list loading (page 1 and loading): the skeleton of 12 placeholder cards;
//  - otherwise the search row (when enabled; also over the skeleton, so the box keeps the focus and what is typed
//    into it while a search loads) above either the rows (while loading or when there are records) or
//    "Content unavailable" / "Content not found";
//  - a load that failed (ModuleController::tabLoadFailure) never reads as an empty list: a bar under the search row
//    says so with "Retry" (ModuleController::retryTab), over "Loading failed" when the first page of a reset failed
//    (the rows of before it are gone: they belong to the filter before), or over the pages loaded before a later one
//    failed. While it stands the area asks for no more pages by itself; the failed later page is asked for again by
//    "Retry", or when the user comes back to the end of the list (scrolled away and back, or the wheel turned down at
//    its very end: pulled beyond it).
// The rows live in a virtual list that keeps a band along its bottom clear for a floating button
// (keepFloatingButtonRoom): only the rows in view (and a small margin) have widgets, built by the area's row builder
// (setRowBuilder, given by the screen's view) and recycled. While more pages exist and the search box is empty a
// loading row follows the last record. The list follows the tab's record list change by change, so a next page appends
// rows without rebuilding those in view.
//
// Paging: when the list's end comes within 100 pixels of the view's bottom (a list that ends inside the view, or one
// dragged to its very end, counts too) while the tab is not loading, the area asks once: fetchDataTabN("scroll")
// when more pages exist. It asks again only after a change of the tab's state seen while not loading, so one
// arrival at the end gives one request and a short page is followed by the next until the view is full.
//
// Search: every edit of the box goes into tabNSearchText; an emptied box, and Enter, start the tab over ("search").
// The filter button of tab 1 runs the given action, else asks for the start drawer; the one of tab 2 asks for the end
// drawer (drawerRequested, connected by the screen that holds the drawers).
class ListArea : public QWidget {
    Q_OBJECT
public:
    enum class View { Offline, Skeleton, Rows, Empty, Failed };
    Q_ENUM(View)
    enum class DrawerSide { Start, End };
    Q_ENUM(DrawerSide)

    // Builds the row widget of the record at `index` of the tab from the values the controller gives for it. The area
    // keeps widgets only for the rows in view and hands a widget back for reuse: `recycled` is a row widget this
    // builder made earlier for another record of the same tab, or nullptr. The builder refills and returns it
    // (cheap), or returns a new widget; it must not delete `recycled`. The list takes the returned widget. The area
    // draws the loading row after the last record itself, so the builder is only asked for records. State a row
    // shows beyond its record (an expanded card) belongs with the record, since the widget serves other records later.
    using RowBuilder = std::function<QWidget *(int index, QWidget *recycled)>;

    struct Options {
        bool showSearch = false;
        bool showFilter = false;
        QIcon filterIcon;
        std::function<void()> onFilter;
        int margin = 0;
    };

    // `tab` is zero-based (0 to 2). `global` is the one the screen's controller holds, read for the connection
    // status; without one the area never shows the offline view.
    ListArea(ModuleController *controller, int tab, Options options, GlobalController *global = nullptr,
             QWidget *parent = nullptr);
    ~ListArea() override;

    int tab() const { return m_tab; }
    View view() const { return m_view; }
    toolkit::VirtualList *list() const { return m_list; }
    // Null without the search row.
    QLineEdit *searchBox() const { return m_search; }
    // Null without the filter button.
    QToolButton *filterButton() const { return m_filter; }
    // The bar that says the tab's load failed, with its "Retry"; hidden while no load has failed.
    QWidget *failureBar() const { return m_failureBar; }
    // The widget shown for the current view other than the rows: offline, skeleton or empty view; null for Rows.
    QWidget *placeholder() const;
    // The rows are drawn afresh with the new builder; without one a record takes no row.
    void setRowBuilder(RowBuilder builder);
    const RowBuilder &rowBuilder() const { return m_rowBuilder; }
    // Whether the rows keep clear of the band a floating button covers (common_tabs_display::floatingButtonRoom); on
    // by default, off under a screen without the button.
    void keepFloatingButtonRoom(bool keep);

signals:
    void drawerRequested(ListArea::DrawerSide side);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildRow(int index, QWidget *recycled);
    int recordCount() const;
    bool wantsLoadingRow() const;
    bool isLoading() const;
    void refresh();
    void setView(View view);
    void onReset();
    void onInserted(int first, int last);
    void onRemoved(int row);
    void syncLoadingRow();
    void onNearEnd();
    // The list came to its end (scrolled there): a failed later page is asked for again, else as onNearEnd.
    void arrivedAtEnd();
    // Asks again for the later page that failed, when that is what the tab stands at; false otherwise.
    bool retryFailedPage();
    void askForMore();
    void searchEdited(const QString &text);
    void filterPressed();
    ModuleController::LoadFailure loadFailure() const;
    void showFailure();

    QPointer<ModuleController> m_controller;
    QPointer<GlobalController> m_global;
    int m_tab;
    Options m_options;
    RowBuilder m_rowBuilder;
    View m_view = View::Rows;

    QLineEdit *m_search = nullptr;
    QToolButton *m_filter = nullptr;
    QWidget *m_searchRow = nullptr;
    QWidget *m_failureBar = nullptr;
    QLabel *m_failureText = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_rowsPage = nullptr;
    toolkit::VirtualList *m_list = nullptr;
    QWidget *m_offline = nullptr;
    QWidget *m_skeleton = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_failed = nullptr;

    int m_shownRecords = 0;
    bool m_shownLoadingRow = false;
    bool m_askedForMore = false;
    bool m_checkQueued = false;
    // The list has left its end since the tab's load failed.
    bool m_leftEndSinceFailure = false;
};

class MyTab1DisplayArea : public ListArea {
    Q_OBJECT
public:
    MyTab1DisplayArea(ModuleController *controller, bool showSearch, bool showFilter, const QIcon &filterIcon = {},
                      std::function<void()> onFilter = {}, GlobalController *global = nullptr,
                      QWidget *parent = nullptr);
};

class MyTab2DisplayArea : public ListArea {
    Q_OBJECT
public:
    MyTab2DisplayArea(ModuleController *controller, bool showSearch, bool showFilter, const QIcon &filterIcon = {},
                      GlobalController *global = nullptr, QWidget *parent = nullptr);
};

// Always with the search row, never with a filter button.
class MyTab3DisplayArea : public ListArea {
    Q_OBJECT
public:
    explicit MyTab3DisplayArea(ModuleController *controller, GlobalController *global = nullptr,
                               QWidget *parent = nullptr);
};

// Tab 1 of a single-list page, 5 pixels inside its edges, never with a filter button.
class SinglePageDisplayArea : public ListArea {
    Q_OBJECT
public:
    SinglePageDisplayArea(ModuleController *controller, bool showSearch, GlobalController *global = nullptr,
                          QWidget *parent = nullptr);
};
