#include "theme/material_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include "theme/colour_pairs.h"

MaterialStyle::MaterialStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{}

void MaterialStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    if (element == PE_FrameLineEdit) {
        drawLineEditFrame(option, painter);
        return;
    }
    if (element == PE_PanelTipLabel) {
        painter->fillRect(option->rect, option->palette.toolTipBase());
        return;
    }
    if (element != PE_IndicatorCheckBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const bool enabled = option->state & State_Enabled;
    const bool checked = option->state & (State_On | State_NoChange);
    QColor outline = colour_pairs::checkBoxOutline.foreground();
    QColor fill = colour_pairs::checkBoxFill.foreground();
    QColor mark = colour_pairs::checkMark.foreground();
    if (!enabled) {
        // Disabled controls are the on-surface colour at 38 %, as the palette's disabled text.
        const QColor disabled = MaterialTheme::active().colorScheme.onSurface;
        outline = fill = disabled;
        outline.setAlphaF(0.38F);
        fill.setAlphaF(0.38F);
        mark = MaterialTheme::active().colorScheme.surface;
    }

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(option->rect).adjusted(1, 1, -1, -1);
    if (checked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(box, 2, 2);
        QPen pen(mark, std::max(1.5, box.width() / 8));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        if (option->state & State_NoChange) {
            painter->drawLine(QPointF(box.left() + box.width() * 0.25, box.center().y()),
                              QPointF(box.right() - box.width() * 0.25, box.center().y()));
        } else {
            QPainterPath tick;
            tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
            tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
            painter->drawPath(tick);
        }
    } else {
        const qreal width = 2;
        painter->setPen(QPen(outline, width));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2), 2, 2);
    }
    painter->restore();
}

void MaterialStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                       const QWidget *widget) const
{
    if (control == CC_ToolButton && widget && widget->property("menuGroupHeader").toBool()) {
        if (const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            // No panel, pressed, checked or hovered: only the symbol and the title on the menu's colour.
            QStyleOptionToolButton flat = *button;
            flat.state &= ~(State_On | State_Sunken | State_Raised | State_MouseOver);
            QProxyStyle::drawComplexControl(control, &flat, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void MaterialStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element == CE_ShapedFrame && widget && widget->property("materialRole").toString() == QLatin1String("card")) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(MaterialTheme::active().colorScheme.surfaceContainerHighest);
        painter->drawRoundedRect(QRectF(option->rect), 12, 12);
        painter->restore();
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize MaterialStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                      const QWidget *widget) const
{
    // A flat group header has no panel, so only a small margin is kept around its symbol and title.
    if (type == CT_ToolButton && widget && widget->property("menuGroupHeader").toBool())
        return contentsSize + QSize(3, 3);
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

int MaterialStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // A tool tip has no frame: its width is the padding around the text.
    if (metric == PM_ToolTipLabelFrameWidth)
        return 4;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void MaterialStyle::drawLineEditFrame(const QStyleOption *option, QPainter *painter)
{
    // The outline of a text box, as the form fields draw theirs: the outline colour, primary and thicker while the
    // box has the focus, faint while it is disabled.
    const ColorScheme &scheme = MaterialTheme::active().colorScheme;
    const bool focused = option->state & State_HasFocus;
    QColor colour = focused ? scheme.primary : colour_pairs::textBoxOutline.foreground(scheme);
    if (!(option->state & State_Enabled)) {
        colour = scheme.onSurface;
        colour.setAlphaF(0.12F);
    }
    const qreal width = focused ? 2 : 1;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, width));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(option->rect).adjusted(width / 2, width / 2, -width / 2, -width / 2), 4, 4);
    painter->restore();
}
