#include "theme/app_responsive_widget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(WidthClasses, BreakpointsAndOverlaps)
{
    const struct {
        int width;
        bool mini, mobile, tablet, desktop;
    } cases[] = {
        {0, true, true, false, false},    {339, true, true, false, false},   {340, false, true, false, false},
        {767, false, true, false, false}, {768, false, false, true, false},  {959, false, false, true, false},
        {960, false, false, false, true}, {1920, false, false, false, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AppResponsiveWidget::isMiniScreen(c.width), c.mini) << c.width;
        EXPECT_EQ(AppResponsiveWidget::isMobile(c.width), c.mobile) << c.width;
        EXPECT_EQ(AppResponsiveWidget::isTablet(c.width), c.tablet) << c.width;
        EXPECT_EQ(AppResponsiveWidget::isDesktop(c.width), c.desktop) << c.width;
    }
}

// A switch whose builders count how often they run.
struct CountingSwitch {
    int narrowBuilds = 0;
    int wideBuilds = 0;
    QWidget *narrow = nullptr;
    QWidget *wide = nullptr;
    QSize wideMinimum;

    AppResponsiveWidget *make(QWidget *parent = nullptr)
    {
        return new AppResponsiveWidget(
            [this] {
                ++narrowBuilds;
                return narrow = new QLabel(QStringLiteral("narrow"));
            },
            [this] {
                ++wideBuilds;
                wide = new QLabel(QStringLiteral("wide"));
                wide->setMinimumSize(wideMinimum);
                return wide;
            },
            parent);
    }
};

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST(AppResponsiveWidget, PicksLayoutByOwnWidthAndBuildsEachOnce)
{
    CountingSwitch counts;
    std::unique_ptr<AppResponsiveWidget> widget(counts.make());
    EXPECT_EQ(widget->current(), nullptr); // nothing is built before a width is known

    const struct {
        int width;
        bool wide;
        int narrowBuilds, wideBuilds;
    } steps[] = {
        {500, false, 1, 0}, {959, false, 1, 0}, {960, true, 1, 1},
        {1400, true, 1, 1}, {700, false, 1, 1}, // back to the narrow layout already made: not built again
        {1000, true, 1, 1},
    };
    bool first = true;
    for (const auto &step : steps) {
        widget->resize(step.width, 300);
        if (first) {
            widget->show();
            first = false;
        }
        settle();
        EXPECT_EQ(widget->showsWide(), step.wide) << step.width;
        EXPECT_EQ(widget->current(), step.wide ? counts.wide : counts.narrow) << step.width;
        EXPECT_TRUE(widget->current()->isVisible()) << step.width;
        EXPECT_EQ(counts.narrowBuilds, step.narrowBuilds) << step.width;
        EXPECT_EQ(counts.wideBuilds, step.wideBuilds) << step.width;
    }
    EXPECT_FALSE(counts.narrow->isVisible());
}

TEST(AppResponsiveWidget, MeasuresItsPanelWhileClassTestsMeasureTheWindow)
{
    // Given a 1200-pixel window whose 300-pixel side bar leaves a 900-pixel panel
    CountingSwitch counts;
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *sideBar = new QWidget;
    sideBar->setFixedWidth(300);
    row->addWidget(sideBar);
    AppResponsiveWidget *panel = counts.make();
    row->addWidget(panel, 1);
    window.resize(1200, 600);
    window.show();
    settle();

    // Then the panel shows its narrow layout, while the window counts as a desktop
    EXPECT_EQ(panel->width(), 900);
    EXPECT_FALSE(panel->showsWide());
    EXPECT_TRUE(AppResponsiveWidget::isDesktop(panel));
    EXPECT_FALSE(AppResponsiveWidget::isTablet(panel));
    EXPECT_EQ(counts.wideBuilds, 0);
}

TEST(AppResponsiveWidget, WideContentDoesNotHoldTheWindowOpen)
{
    // Given a wide layout that wants more room than the window has
    CountingSwitch counts;
    counts.wideMinimum = QSize(1500, 10);
    QWidget window;
    auto *column = new QHBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    AppResponsiveWidget *widget = counts.make();
    column->addWidget(widget);
    window.resize(1000, 400);
    window.show();
    settle();
    ASSERT_TRUE(widget->showsWide());

    // When the window is made narrow, the wide layout's minimum does not keep it wide
    window.resize(600, 400);
    settle();
    EXPECT_EQ(window.width(), 600);
    EXPECT_FALSE(widget->showsWide());
    EXPECT_EQ(counts.narrowBuilds, 1);
}

} // namespace
