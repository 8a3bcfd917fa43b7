/*
 * Switches between a narrow and a wide child layout by the switch's own width, building each
 * layout on first need and keeping it afterwards. Show and resize events both pass a width to
 * choose, which only acts the first time or when the width crosses kDesktopFrom, hiding one layout
 * and showing the other.
 */
#include "theme/app_responsive_widget.h"

#include <utility>

#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

AppResponsiveWidget::AppResponsiveWidget(Builder narrow, Builder wide, QWidget *parent)
    : QWidget(parent)
    , m_narrowBuilder(std::move(narrow))
    , m_wideBuilder(std::move(wide))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

int AppResponsiveWidget::windowWidth(const QWidget *widget)
{
    // A null widget gives width 0, which every class test reads as both mini and mobile.
    return widget ? widget->window()->width() : 0;
}

QWidget *AppResponsiveWidget::current() const
{
    if (!m_chosen)
        return nullptr;
    return m_showsWide ? m_wide : m_narrow;
}

QSize AppResponsiveWidget::minimumSizeHint() const
{
    return {0, QWidget::minimumSizeHint().height()};
}

void AppResponsiveWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    choose(event->size().width());
}

void AppResponsiveWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    choose(width());
}

void AppResponsiveWidget::choose(int width)
{
    const bool wide = width >= kDesktopFrom;
    // Repeated resizes on the same side of 960 return here, so layouts are never rebuilt.
    if (m_chosen && wide == m_showsWide)
        return;
    m_chosen = true;
    m_showsWide = wide;

    // A reference to the member pointer, so the built layout is stored straight into m_wide or
    // m_narrow.
    QWidget *&shown = wide ? m_wide : m_narrow;
    if (!shown) {
        const Builder &build = wide ? m_wideBuilder : m_narrowBuilder;
        shown = build ? build() : nullptr;
        if (!shown)
            shown = new QWidget; // a builder that makes nothing leaves the space empty
        layout()->addWidget(shown);
    }
    if (QWidget *hidden = wide ? m_narrow : m_wide)
        hidden->hide();
    shown->show();
    updateGeometry();
}
