/*
 * Lays out the bar as one row of three parts: a leading box, the title (or a stretch in its place)
 * at index 1, and an actions box whose inner row starts with a stretch. Each change to the title,
 * the leading widget or the actions, and each layout request, re-runs balanceSides(), which gives
 * both boxes the same fixed width so the title stays centred.
 */
#include "toolkit/navigation/app_bar.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>

namespace toolkit {

AppBar::AppBar(QWidget *parent)
    : QFrame(parent)
    , m_row(new QHBoxLayout(this))
    , m_leadingBox(new QWidget(this))
    , m_leadingRow(new QHBoxLayout(m_leadingBox))
    , m_actionsBox(new QWidget(this))
    , m_actionsRow(new QHBoxLayout(m_actionsBox))
{
    setObjectName(QStringLiteral("appBar"));
    setFixedHeight(barHeight);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_leadingBox->setObjectName(QStringLiteral("appBarLeading"));
    m_leadingRow->setContentsMargins(0, 0, 0, 0);
    m_leadingRow->setSpacing(0);
    m_actionsBox->setObjectName(QStringLiteral("appBarActions"));
    m_actionsRow->setContentsMargins(0, 0, 0, 0);
    m_actionsRow->setSpacing(0);
    // The stretch first pushes the actions to the right end of their box.
    m_actionsRow->addStretch(1);
    m_row->addWidget(m_leadingBox);
    m_row->addStretch(1);
    m_row->addWidget(m_actionsBox);
    balanceSides();
}

void AppBar::setTitle(QWidget *title)
{
    if (m_title == title)
        return;
    if (m_title) {
        m_row->removeWidget(m_title);
        m_title->deleteLater();
    }
    m_title = title;
    // The stretch between the sides gives way to the title.
    delete m_row->takeAt(1);
    if (title)
        m_row->insertWidget(1, title, 1);
    else
        m_row->insertStretch(1, 1);
    balanceSides();
}

void AppBar::addAction(QWidget *action)
{
    if (!action)
        return;
    m_actionsRow->addWidget(action, 0, Qt::AlignVCenter);
    balanceSides();
}

void AppBar::setLeading(QWidget *leading)
{
    if (m_leading == leading)
        return;
    if (m_leading) {
        m_leadingRow->removeWidget(m_leading);
        m_leading->deleteLater();
    }
    m_leading = leading;
    if (leading)
        m_leadingRow->addWidget(leading, 0, Qt::AlignLeft | Qt::AlignVCenter);
    balanceSides();
}

bool AppBar::event(QEvent *event)
{
    // An action shown or hidden changes what the sides need.
    if (event->type() == QEvent::LayoutRequest)
        balanceSides();
    return QFrame::event(event);
}

void AppBar::balanceSides()
{
    // Stops re-entry while the widths are being set.
    if (m_balancing)
        return;
    m_balancing = true;
    // With a 48-wide arrow on the left and two 40-wide actions on the right (no spacing), both
    // boxes get max(56, 48, 80) = 80.
    const int side = std::max({barHeight, m_leadingRow->sizeHint().width(), m_actionsRow->sizeHint().width()});
    for (QWidget *box : {m_leadingBox, m_actionsBox}) {
        // Widths already equal to the side are left alone, so an unchanged bar does no further
        // layout work.
        if (box->minimumWidth() != side || box->maximumWidth() != side)
            box->setFixedWidth(side);
    }
    m_balancing = false;
}

} // namespace toolkit
