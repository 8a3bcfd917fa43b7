/*
 * Lays out the entry screens' content as a centred column inside a scroll area. The constructor
 * builds a row of stretch, content and stretch inside 25-pixel side margins, and each resize fixes
 * the content's width from the share that the window width gets.
 */
#include "modules/login/views/entry_page_frame.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "theme/app_responsive_widget.h"

EntryPageColumn::EntryPageColumn(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No stop of Tab's own: the keyboard goes from field to field, and the column scrolls to the field in focus.
    setFocusPolicy(Qt::NoFocus);
    auto *outer = new QWidget;
    auto *centring = new QHBoxLayout(outer);
    centring->setContentsMargins(25, 0, 25, 0);
    centring->addStretch();
    centring->addWidget(m_content);
    centring->addStretch();
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 16, 0, 16);
    m_column->addStretch();
    setWidget(outer);
}

double EntryPageColumn::widthShare(int windowWidth)
{
    if (AppResponsiveWidget::isDesktop(windowWidth))
        return 0.6;
    if (AppResponsiveWidget::isTablet(windowWidth))
        return 0.9;
    return 1.0;
}

void EntryPageColumn::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    const int window = AppResponsiveWidget::windowWidth(this);
    // The 50 pixels are the two 25-pixel side margins, and the clamp keeps a narrow viewport from
    // giving a negative width. Example: if a 1000-pixel window counts as a desktop width, the
    // share 0.6 caps the column at 600, or at viewport minus 50 when that is smaller.
    const int available = std::max(0, viewport()->width() - 50);
    m_content->setFixedWidth(std::min(available, int(window * widthShare(window))));
}
