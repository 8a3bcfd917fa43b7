#pragma once

#include <QProxyStyle>

class QStyleOptionToolButton;

// The Fusion style with the controls it draws from fixed shades of the window colour drawn from the active colour
// scheme instead: a check box is an outline in the on-surface-variant colour, filled with the primary colour and an
// on-primary tick when checked, and a text box's frame is the outline colour (primary while focused), so both stay
// visible on every surface of both themes. Cards (a QFrame with the property materialRole "card") are filled with the
// highest surface container and rounded; tool tips are the inverse surface, without a border; a tool button with the
// property menuGroupHeader is drawn flat, checked or not; a tool button with the property materialRole
// "floatingAction" is a floating action button: a rounded square in the tertiary colour with its symbol in the
// on-tertiary colour; a push button with the property materialRole "filledButton" is a filled button: a pill in the
// primary colour with its text in the on-primary colour (colour_pairs::filledButton). A text box with the property
// materialRole "filledField" (the search boxes of the lists) is filled with the highest surface container inside its
// outline. All of it is read at paint time, so a theme switch needs no re-polish.
class MaterialStyle : public QProxyStyle {
    Q_OBJECT
public:
    MaterialStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    static void drawLineEditFrame(const QStyleOption *option, QPainter *painter);
    static void drawFilledLineEdit(const QStyleOption *option, QPainter *painter);
    static void drawFloatingAction(const QStyleOptionToolButton *option, QPainter *painter, const QWidget *widget);
};
