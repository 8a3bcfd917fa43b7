/*
 * MaterialStyle proxies a Fusion base style. It takes over selected elements and paints them from
 * the active theme's colour scheme and colour pairs, reading them on every paint; everything else
 * is passed to Fusion. Widgets opt in through dynamic properties ("materialRole" values, or a true
 * "menuGroupHeader") that each override checks on the widget it is given. Line edit frames, tool
 * tip panels and check box indicators are restyled for every widget. The private static helpers
 * share no state. drawFilledLineEdit paints its fill and then calls drawLineEditFrame, so the
 * outline lies on top.
 */
#include "theme/material_style.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include "theme/colour_pairs.h"

namespace {

// A null widget gives false, and the role must match "filledButton" exactly, case included.
bool isFilledButton(const QWidget *widget)
{
    return widget && widget->property("materialRole").toString() == QLatin1String("filledButton");
}

} // namespace

// QStyleFactory::create supplies the Fusion instance that becomes the proxy's base style; each
// element not handled below is forwarded to it.
MaterialStyle::MaterialStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{}

void MaterialStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    // Every line edit frame is replaced, whatever the widget or its role, so plain and filled
    // fields share one outline.
    if (element == PE_FrameLineEdit) {
        drawLineEditFrame(option, painter);
        return;
    }
    // Only filled fields get a painted panel; other line edits keep Fusion's panel.
    if (element == PE_PanelLineEdit && widget &&
        widget->property("materialRole").toString() == QLatin1String("filledField")) {
        drawFilledLineEdit(option, painter);
        return;
    }
    // Fills the whole rect with no border line; the padding around the text comes from
    // pixelMetric's frame width of 4.
    if (element == PE_PanelTipLabel) {
        painter->fillRect(option->rect, option->palette.toolTipBase());
        return;
    }
    // Any other primitive goes to Fusion; from here on only the check box indicator is drawn.
    if (element != PE_IndicatorCheckBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const bool enabled = option->state & State_Enabled;
    // A partially checked box (State_NoChange) is filled like a checked one and takes a dash
    // instead of the tick.
    const bool checked = option->state & (State_On | State_NoChange);
    QColor outline = colour_pairs::checkBoxOutline.foreground();
    QColor fill = colour_pairs::checkBoxFill.foreground();
    QColor mark = colour_pairs::checkMark.foreground();
    // While disabled, outline and fill are both on-surface at 0.38 alpha, and the mark takes the
    // surface colour so it reads against the faint fill.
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
    // Inset one pixel on each side: a 16×16 indicator rect gives a 14×14 box.
    const QRectF box = QRectF(option->rect).adjusted(1, 1, -1, -1);
    if (checked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(box, 2, 2);
        // The stroke scales with the box and never drops below 1.5 px: a 14 px box gives 14/8 =
        // 1.75, and a 10 px box gives 1.25, raised to 1.5.
        QPen pen(mark, std::max(1.5, box.width() / 8));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        if (option->state & State_NoChange) {
            painter->drawLine(QPointF(box.left() + box.width() * 0.25, box.center().y()),
                              QPointF(box.right() - box.width() * 0.25, box.center().y()));
        } else {
            // Points are fractions of the box: in a 14 px box they sit about (3.1, 7.3), (5.9,
            // 10.1) and (10.9, 4.2) from its top-left corner.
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
        // The pen is centred on the path, so insetting by half its width keeps the whole 2 px
        // stroke inside the box.
        painter->drawRoundedRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2), 2, 2);
    }
    painter->restore();
}

void MaterialStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                       const QWidget *widget) const
{
    // A floating action button is drawn entirely by drawFloatingAction, but only when the option
    // really is a tool button option; otherwise it falls through to Fusion.
    if (control == CC_ToolButton && widget &&
        widget->property("materialRole").toString() == QLatin1String("floatingAction")) {
        if (const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            drawFloatingAction(button, painter, widget);
            return;
        }
    }
    if (control == CC_ToolButton && widget && widget->property("menuGroupHeader").toBool()) {
        if (const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            // No panel, pressed, checked or hovered: only the symbol and the title on the menu's colour.
            QStyleOptionToolButton flat = *button;
            // Clearing these bits on a copy makes Fusion skip its raised, sunken, checked and
            // hover panels; the caller's option is left untouched.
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
    // The card's whole frame becomes one rounded fill with 12 px corners; no border line is drawn.
    if (element == CE_ShapedFrame && widget && widget->property("materialRole").toString() == QLatin1String("card")) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(MaterialTheme::active().colorScheme.surfaceContainerHighest);
        painter->drawRoundedRect(QRectF(option->rect), 12, 12);
        painter->restore();
        return;
    }
    // For a filled button the bevel is painted here and the label is sent to Fusion with a
    // recoloured palette; other push button elements, such as the focus rect, stay with Fusion.
    if ((element == CE_PushButtonBevel || element == CE_PushButtonLabel) && isFilledButton(widget)) {
        if (element == CE_PushButtonBevel) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            QColor fill = colour_pairs::filledButton.background();
            // While disabled, the bevel is on-surface at 12 % alpha, so whatever lies under the
            // button shows through.
            if (!(option->state & State_Enabled)) {
                fill = MaterialTheme::active().colorScheme.onSurface;
                fill.setAlphaF(0.12F);
            }
            painter->setBrush(fill);
            const QRectF pill = QRectF(option->rect).adjusted(1, 1, -1, -1);
            // A radius of half the height turns both ends into semicircles: a 36 px button, inset
            // to 34, gets a radius of 17.
            painter->drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
            painter->restore();
            return;
        }
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            QStyleOptionButton label = *button;
            // setColor without a colour group sets every group, so a disabled label also uses the
            // filled button's foreground.
            label.palette.setColor(QPalette::ButtonText, colour_pairs::filledButton.foreground());
            QProxyStyle::drawControl(element, &label, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize MaterialStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                      const QWidget *widget) const
{
    // A flat group header has no panel, so only a small margin is kept around its symbol and title.
    if (type == CT_ToolButton && widget && widget->property("menuGroupHeader").toBool())
        return contentsSize + QSize(3, 3);
    // A filled button keeps room for its rounded ends beside the text.
    if (type == CT_PushButton && isFilledButton(widget)) {
        // Fusion's size widened by 16 px and at least 36 px high: a Fusion result of 80×30 becomes
        // 96×36.
        const QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
        return {size.width() + 16, std::max(size.height(), 36)};
    }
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
    // The outline of a text box, as the form fields draw theirs: the fields' outline colour and corner, primary and
    // thicker while the box has the focus, faint while it is disabled.
    const AppTheme &theme = MaterialTheme::active();
    const ColorScheme &scheme = theme.colorScheme;
    // Focus gives the primary colour and a 2 px pen. A disabled box overrides the colour even
    // while focused, but its width still follows focus.
    const bool focused = option->state & State_HasFocus;
    QColor colour = focused ? scheme.primary : theme.inputDecoration.outlineColor;
    if (!(option->state & State_Enabled)) {
        colour = scheme.onSurface;
        colour.setAlphaF(0.12F);
    }
    const qreal width = focused ? 2 : 1;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, width));
    painter->setBrush(Qt::NoBrush);
    const qreal radius = theme.inputDecoration.cornerRadius;
    // Insetting by half the pen width keeps the stroke inside the rect, 0.5 px for the thin
    // outline and 1 px for the focused one.
    painter->drawRoundedRect(QRectF(option->rect).adjusted(width / 2, width / 2, -width / 2, -width / 2), radius,
                             radius);
    painter->restore();
}

void MaterialStyle::drawFilledLineEdit(const QStyleOption *option, QPainter *painter)
{
    // Inside the outline, the filled field's colour of the scheme (the highest surface container), whatever the
    // page under it; the outline and its corners are the other fields'.
    const AppTheme &theme = MaterialTheme::active();
    const qreal radius = theme.inputDecoration.cornerRadius;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme.colorScheme.surfaceContainerHighest);
    // The half-pixel inset lines the fill's edge up with the 1 px outline's path. Drawing the fill
    // before drawLineEditFrame leaves the outline on top.
    painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->restore();
    drawLineEditFrame(option, painter);
}

// Paints shadow, container, state layer and tinted icon, in that order, inside the option's rect;
// all state is restored at the end.
void MaterialStyle::drawFloatingAction(const QStyleOptionToolButton *option, QPainter *painter, const QWidget *widget)
{
    const ColorScheme &scheme = MaterialTheme::active().colorScheme;
    const bool enabled = option->state & State_Enabled;
    QColor container = scheme.tertiary;
    QColor content = scheme.onTertiary;
    if (!enabled) {
        // Disabled controls: the on-surface colour at 12 % behind, 38 % for the symbol.
        container = scheme.onSurface;
        container.setAlphaF(0.12F);
        content = scheme.onSurface;
        content.setAlphaF(0.38F);
    }

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The button floats over the list: a soft shadow below it, inside the button's own square.
    const QRectF body = QRectF(option->rect).adjusted(1, 0, -1, -3);
    if (enabled) {
        painter->setPen(Qt::NoPen);
        // Three passes at 10 % alpha, each widened by half a pixel, overlap near the body: where
        // all three cover a pixel, the shadow reaches about 27 % (1 − 0.9³). The body drawn next
        // hides their upper part.
        for (int step = 3; step >= 1; --step) {
            QColor shadow = scheme.shadow;
            shadow.setAlphaF(0.10F);
            painter->setBrush(shadow);
            painter->drawRoundedRect(body.translated(0, step).adjusted(-0.5, 0, 0.5, 0), 16, 16);
        }
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(container);
    painter->drawRoundedRect(body, 16, 16);
    // Hovered, pressed or focused: a layer of the content colour over the container.
    qreal layer = 0;
    // The first match wins: pressed or checked gives 10 %, then focus 10 %, then hover 8 %, so a
    // hovered, pressed button gets 10 %. A disabled button gets no layer.
    if (enabled && (option->state & (State_Sunken | State_On)))
        layer = 0.10;
    else if (enabled && (option->state & State_HasFocus))
        layer = 0.10;
    else if (enabled && (option->state & State_MouseOver))
        layer = 0.08;
    if (layer > 0) {
        QColor overlay = content;
        overlay.setAlphaF(float(layer));
        painter->setBrush(overlay);
        painter->drawRoundedRect(body, 16, 16);
    }

    // The symbol, whatever colour its icon was made in, drawn in the content colour.
    if (!option->icon.isNull()) {
        // The widget's ratio is preferred; without a widget, the painter's device supplies it, so
        // the pixmap is sharp on high-density screens.
        const qreal ratio = widget ? widget->devicePixelRatioF() : painter->device()->devicePixelRatioF();
        const QPixmap glyph = option->icon.pixmap(option->iconSize, ratio);
        if (!glyph.isNull()) {
            // SourceIn keeps each pixel's alpha and replaces its colour, turning any icon into a
            // silhouette in the content colour.
            QImage tinted = glyph.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter tint(&tinted);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(tinted.rect(), content);
            tint.end();
            // Dividing by the device pixel ratio gives the logical size: a 48×48 pixmap at ratio 2
            // is drawn as 24×24, centred on the body.
            const QSizeF size = QSizeF(tinted.size()) / tinted.devicePixelRatio();
            const QPointF at(body.center().x() - size.width() / 2, body.center().y() - size.height() / 2);
            painter->drawImage(QRectF(at, size), tinted);
        }
    }
    painter->restore();
}
