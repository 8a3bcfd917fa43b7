#pragma once

#include "dataModels/current_stock.h"
#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/reply_gate.h"
#include "lockedFiles/requests/stock_list.h"
#include "toolkit/rx.h"

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

class GlobalController;
class MyTextAvatar;
class QLabel;
class QToolButton;
namespace toolkit {
class SearchableDropDownField;
}

// The rows that draw a brand's stock list (its lines and controller are in requests/stock_list.h, without widgets).
namespace stock_lines {

// `label` in `pixels` pixels, bold when asked.
QLabel *sized(QLabel *label, int pixels, bool bold);

// One line of a date box: its pixel size and whether it is bold.
struct BoxLine {
    int pixels;
    bool bold;
};
// Lays `box` out as the 60 × 50 date box at the start of a stock row: one centred label per entry of `lines`, top to
// bottom. Returns the labels in that order.
QList<QLabel *> fillDateBox(QWidget *box, const QList<BoxLine> &lines);

// The "Color" filter of a stock list's drawer ("All" and the colours, named "filter1Color"): it shows the
// controller's colour filter and hands each colour the user picks to setColorFilter.
toolkit::SearchableDropDownField *colorFilter(StockListController *controller);

} // namespace stock_lines

// A date box of 60 × 50 painted in any colour with rounded corners (radius 8), its lines centred in one ink: the age
// badge of a stock unit, whose colour follows the unit (demo or not) and the page (the audit's blue and black). A box
// in the theme's primary colour alone is InvoiceDateBlock::setFilled. Painted, not styled: a style sheet set on every
// recycled row would be parsed again each time, which costs more than the rest of the row.
class DateBadge : public QWidget {
    Q_OBJECT
public:
    explicit DateBadge(const QList<stock_lines::BoxLine> &lines, QWidget *parent = nullptr);
    // The box's colour and that of its words; set again when the theme changes.
    void setColours(const QColor &fill, const QColor &ink);
    QColor fill() const { return m_fill; }
    // The labels of the lines, top to bottom.
    QLabel *line(int index) const { return m_lines.value(index); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QList<QLabel *> m_lines;
};

// One line of the stock list: a model heading (initials, name, "brand | type") or a unit (age badge, SKU, colour
// and " | DEMO", value). Recycled for other lines: show() redraws it whole.
class StockLineRow : public QFrame {
    Q_OBJECT
public:
    struct Look {
        // Badges in blue, and black for a demo unit (the audit page), instead of the theme's primary colour and
        // its tertiary colour for a demo unit.
        bool auditColours = false;
        // The audit page's three buttons under a unit ("Correct Item", "Edit Item", "Delete Item").
        bool auditButtons = false;
        // The value at the end of a unit line.
        bool showValue = true;
        // A tap on the age badge opens the unit's edit form, so the badge shows a hand and "Edit Stock Info"; where
        // it opens nothing (the audit page) it shows neither.
        bool badgeEdits = true;
        // " | DEMO" right after the colour name (the audit page: "Black | DEMO"), instead of after the colour and a
        // space ("Black  | DEMO").
        bool demoBesideColour = false;
        // The units of a model as cards on a light blue panel under its heading (the audit page).
        bool unitsOnPanel = false;
    };
    explicit StockLineRow(Look look, QWidget *parent = nullptr);

    void showHeading(const CurrentStock &model, bool collapsed);
    void showUnit(const NowStock &unit, const QDateTime &now);
    bool isHeading() const { return m_isHeading; }
    QLabel *badgeAge() const { return m_age; }
    QLabel *title() const { return m_title; }
    QLabel *subtitle() const { return m_subtitle; }
    QLabel *value() const { return m_value; }
    DateBadge *badge() const { return m_badge; }

signals:
    void headingClicked();
    void badgeClicked();
    void unitClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintUnit();
    bool onPanel() const { return m_look.unitsOnPanel && !m_isHeading; }
    Look m_look;
    bool m_isHeading = false;
    // The unit shown, to draw it again in the colours of a new theme.
    NowStock m_unit;
    QDateTime m_now;
    MyTextAvatar *m_avatar = nullptr;
    DateBadge *m_badge = nullptr;
    QLabel *m_age = nullptr;
    QLabel *m_day = nullptr;
    QLabel *m_monthYear = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_value = nullptr;
    QLabel *m_fold = nullptr;
    QWidget *m_buttons = nullptr;
};

namespace stock_lines {
// The row builder of a StockListController's tab: headings fold their model; `onUnit` gets a unit's line and
// whether its badge (true) or the rest of the row (false) was tapped.
ListArea::RowBuilder rowBuilder(StockListController *controller, StockLineRow::Look look,
                                std::function<void(int line, bool badge)> onUnit);
} // namespace stock_lines
