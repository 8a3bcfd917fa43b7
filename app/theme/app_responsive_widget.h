#pragma once

#include <functional>

#include <QWidget>

// The width classes by which screens choose between their narrow and wide layouts, and a switch between two
// layouts by the width it is given.
//
// The four class tests look at the width of the application's window (in logical pixels); they overlap where their
// ranges do: a window below 340 is both mini and mobile. The switch itself looks at its own width, so one inside a
// 900-pixel panel of a desktop-wide window still shows its narrow layout.
class AppResponsiveWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMiniScreenBelow = 340;
    static constexpr int kTabletFrom = 768;
    static constexpr int kDesktopFrom = 960;

    // Makes one layout; called once per layout, the first time that layout is needed. A layout once made is kept
    // while the other is shown, so what a user typed survives a resize across the breakpoint.
    using Builder = std::function<QWidget *()>;

    AppResponsiveWidget(Builder narrow, Builder wide, QWidget *parent = nullptr);

    static bool isMiniScreen(int windowWidth) { return windowWidth < kMiniScreenBelow; }
    static bool isMobile(int windowWidth) { return windowWidth < kTabletFrom; }
    static bool isTablet(int windowWidth) { return windowWidth >= kTabletFrom && windowWidth < kDesktopFrom; }
    static bool isDesktop(int windowWidth) { return windowWidth >= kDesktopFrom; }
    // The same tests on the width of the window that holds `widget`.
    static bool isMiniScreen(const QWidget *widget) { return isMiniScreen(windowWidth(widget)); }
    static bool isMobile(const QWidget *widget) { return isMobile(windowWidth(widget)); }
    static bool isTablet(const QWidget *widget) { return isTablet(windowWidth(widget)); }
    static bool isDesktop(const QWidget *widget) { return isDesktop(windowWidth(widget)); }
    static int windowWidth(const QWidget *widget);

    // True while the wide layout is the one shown.
    bool showsWide() const { return m_showsWide; }
    // The layout shown now; null until the switch has been given a width (shown or resized).
    QWidget *current() const;

    // The width offered to the switch decides the layout, so its content must not push that width up: it asks for
    // no minimum width of its own (content wider than the space is cut off rather than widening the window).
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void choose(int width);

    Builder m_narrowBuilder;
    Builder m_wideBuilder;
    QWidget *m_narrow = nullptr;
    QWidget *m_wide = nullptr;
    bool m_showsWide = false;
    bool m_chosen = false;
};
