/*
 * Draws the stock list's rows. A StockLineRow shows either a model heading (initials, name, brand
 * and type, a fold arrow) or one unit (an age badge, the SKU, colour and demo mark, an optional
 * value and audit buttons); the row builder picks which for each line of the controller's
 * tab1Lines. DateBadge is the rounded, filled box of stacked labels that carries a unit's age and
 * date. A heading's tap toggles its model's fold inside the builder, while a unit's or its badge's
 * tap goes to the caller's onUnit with the line index stored on the row.
 */
#include "lockedFiles/kit/stock_lines.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/api_utils.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/forms/filter_fields.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/app_context.h"
#include "theme/colour_pairs.h"
#include "theme/material_theme.h"
#include "toolkit/text_direction.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

// ---- StockLineRow

namespace stock_lines {

// Sets the pixel size and weight on a copy of the label's font, then returns the same label so a
// new label can be wrapped inline.
QLabel *sized(QLabel *label, int pixels, bool bold)
{
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QList<QLabel *> fillDateBox(QWidget *box, const QList<BoxLine> &lines)
{
    // A fixed 60 by 50 box with 2-pixel margins and no spacing. The labels come back in the order
    // of `lines`, so callers pick them out by position.
    box->setFixedSize(60, 50);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    QList<QLabel *> labels;
    for (const BoxLine &line : lines) {
        QLabel *label = sized(new toolkit::TextLabel(box), line.pixels, line.bold);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        labels.append(label);
    }
    return labels;
}

toolkit::SearchableDropDownField *colorFilter(StockListController *controller)
{
    // The entries come from the global controller's colour list; without a global controller the
    // field starts with none.
    GlobalController *global = controller->global();
    QPointer<StockListController> guard(controller);
    toolkit::SearchableDropDownField *field = filter_fields::dropDown(
        QStringLiteral("Color"), QStringLiteral("filter1Color"), controller, &StockListController::setColorFilter);
    field->setEntries(common_utils::valueEntries(global ? global->colorValues : QList<SingleValue>{}, true));
    // The shown choice is rewritten from the controller's value once now and on each filterColor
    // change. The guard skips this once the controller is gone.
    const auto show = [field, guard] {
        if (guard)
            record_form::showChoice(field, guard->filterColor());
    };
    controller->filterColor.subscribe(field, show);
    show();
    return field;
}

} // namespace stock_lines

namespace {

// Material blue, the audit page's colour.
const QColor auditBlue(0x21, 0x96, 0xF3);

void setInk(QLabel *label, const QColor &ink)
{
    // The ink goes in the label's own sheet, which wins over whatever palette the page hands down (the words must not
    // take the page's text colour, light on the dark theme's light blue badge); set only when it changes, as recycled
    // rows mostly keep theirs.
    const QString sheet = QStringLiteral("color: %1;").arg(ink.name(QColor::HexRgb));
    if (label->styleSheet() != sheet)
        label->setStyleSheet(sheet);
}

} // namespace

// ---- DateBadge

DateBadge::DateBadge(const QList<stock_lines::BoxLine> &lines, QWidget *parent)
    : QWidget(parent)
{
    m_lines = stock_lines::fillDateBox(this, lines);
}

void DateBadge::setColours(const QColor &fill, const QColor &ink)
{
    // Only a new fill repaints. The ink is passed to every label on each call, and setInk leaves
    // unchanged sheets alone.
    if (m_fill != fill) {
        m_fill = fill;
        update();
    }
    for (QLabel *label : std::as_const(m_lines))
        setInk(label, ink);
}

// Paints only the fill, as a rounded rectangle over the whole widget; the labels are drawn on top
// of it.
void DateBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(rect(), 8, 8);
}

StockLineRow::StockLineRow(Look look, QWidget *parent)
    : QFrame(parent)
    , m_look(look)
{
    setObjectName(QStringLiteral("stockLine"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);

    m_avatar = new MyTextAvatar(QString(), toolkit::InitialsAvatar::Shape::Rectangle, 40, this);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);

    // Three lines at 10, 15 and 9 pixels with the middle one bold, read below as age, day, and
    // month with year.
    m_badge = new DateBadge({{10, false}, {15, true}, {9, false}}, this);
    m_badge->setObjectName(QStringLiteral("ageBadge"));
    if (m_look.badgeEdits) {
        m_badge->setCursor(Qt::PointingHandCursor);
        m_badge->setToolTip(QStringLiteral("Edit Stock Info"));
    }
    m_age = m_badge->line(0);
    m_day = m_badge->line(1);
    m_monthYear = m_badge->line(2);
    // The row watches the badge's events so that a click on the badge can be told apart from a
    // click on the row (see eventFilter).
    m_badge->installEventFilter(this);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    m_title = new toolkit::TextLabel(this);
    m_title->setObjectName(QStringLiteral("lineTitle"));
    m_title->setTextInteractionFlags(Qt::NoTextInteraction);
    m_subtitle = new toolkit::TextLabel(this);
    m_subtitle->setObjectName(QStringLiteral("lineSubtitle"));
    m_subtitle->setWordWrap(true);
    text->addWidget(m_title);
    text->addWidget(m_subtitle);
    if (m_look.auditButtons) {
        // What auditing a unit records is not settled yet: the buttons are shown and do nothing.
        m_buttons = new QWidget(this);
        auto *buttons = new QHBoxLayout(m_buttons);
        buttons->setContentsMargins(0, 0, 0, 0);
        const auto add = [this, buttons](const char *name, const QString &tip, char16_t symbol, QColor colour) {
            auto *button = new QToolButton(m_buttons);
            button->setObjectName(QString::fromLatin1(name));
            button->setToolTip(tip);
            button->setAutoRaise(true);
            button->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, symbol, colour));
            button->setIconSize({18, 18});
            buttons->addWidget(button);
        };
        add("correctItem", QStringLiteral("Correct Item"), 0xE5CA, auditBlue);
        add("editItem", QStringLiteral("Edit Item"), 0xE3C9, QColor(0xFF, 0xC1, 0x07));
        add("deleteItem", QStringLiteral("Delete Item"), 0xE872, QColor(0xF4, 0x43, 0x36));
        buttons->addStretch(1);
        text->addWidget(m_buttons);
    }
    row->addLayout(text, 1);

    m_value = new toolkit::TextLabel(this);
    m_value->setObjectName(QStringLiteral("lineValue"));
    row->addWidget(m_value, 0, Qt::AlignVCenter);
    m_fold = new toolkit::TextLabel(this);
    row->addWidget(m_fold, 0, Qt::AlignVCenter);
    // On a theme change a unit row redraws from its stored unit and time, so the badge and title
    // take the new scheme's colours.
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, [this] {
        if (!m_isHeading && !m_badge->isHidden())
            paintUnit();
    });
}

void StockLineRow::showHeading(const CurrentStock &model, bool collapsed)
{
    m_isHeading = true;
    // Margins are reset because a row recycled from a unit on the panel may still carry 24 and 10.
    layout()->setContentsMargins(12, 6, 12, 6);
    m_avatar->setLetters(MyTextAvatar::lettersOf(model.modelName));
    m_avatar->show();
    m_badge->hide();
    if (m_buttons)
        m_buttons->hide();
    m_value->hide();
    QFont bold = font();
    bold.setBold(true);
    m_title->setFont(bold);
    // An empty palette sets no roles, so the title takes the palette it inherits rather than one a
    // unit row gave it.
    m_title->setPalette(QPalette());
    // A row that showed a unit before carries the SKU's ink in its title's sheet: the model name takes the page's.
    if (!m_title->styleSheet().isEmpty())
        m_title->setStyleSheet(QString());
    m_title->setText(model.modelName);
    m_subtitle->setText(toolkit::isolated(model.brand) + QStringLiteral(" | ") + toolkit::isolated(model.productType));
    // The arrow points right while the model's units are folded away and down while they show.
    m_fold->setText(collapsed ? QStringLiteral("▸") : QStringLiteral("▾"));
    m_fold->show();
    setToolTip(collapsed ? QStringLiteral("Show units") : QStringLiteral("Hide units"));
}

void StockLineRow::showUnit(const NowStock &unit, const QDateTime &now)
{
    // The unit and time are kept so paintUnit can redraw this row alone when the theme changes.
    m_unit = unit;
    m_now = now;
    paintUnit();
}

void StockLineRow::paintUnit()
{
    const NowStock &unit = m_unit;
    const QDateTime &now = m_now;
    m_isHeading = false;
    // On the panel the unit's card stands inside a strip of the panel's colour (see paintEvent).
    if (m_look.unitsOnPanel)
        layout()->setContentsMargins(24, 10, 24, 10);
    m_avatar->hide();
    m_fold->hide();
    const ColorScheme &scheme = MaterialTheme::active().colorScheme;
    QColor fill;
    QColor ink = Qt::white;
    // Audit colours keep white ink on dark blue, or on black for a demo unit. Otherwise demo and
    // ordinary units take fill and ink from the active scheme's badge pairs.
    if (m_look.auditColours) {
        // A blue dark enough for white words to read on it (4.5:1 and more), black for a demo unit.
        fill = unit.isDemo ? QColor(Qt::black) : QColor(0x15, 0x65, 0xC0);
    } else if (unit.isDemo) {
        fill = colour_pairs::demoStockAgeBadge.background(scheme);
        ink = colour_pairs::demoStockAgeBadge.foreground(scheme);
    } else {
        fill = colour_pairs::stockAgeBadge.background(scheme);
        ink = colour_pairs::stockAgeBadge.foreground(scheme);
    }
    m_badge->setColours(fill, ink);
    // ageBadge turns the purchase date, measured against `now`, into the three texts of the badge.
    const stock_lines::AgeBadge badge = stock_lines::ageBadge(unit.purchaseDate, now);
    m_age->setText(badge.age);
    m_day->setText(badge.day);
    m_monthYear->setText(badge.monthYear);
    m_badge->show();
    QFont titleFont = font();
    titleFont.setBold(m_look.auditColours);
    m_title->setFont(titleFont);
    // Audit rows get a bold title on the inherited palette. Other rows draw the SKU in the
    // scheme's primary colour through the label's sheet.
    if (m_look.auditColours)
        m_title->setPalette(QPalette());
    else
        setInk(m_title, scheme.primary);
    m_title->setText(unit.sku);
    // The demo mark is spaced in one of two ways, chosen by the look; with the second, a unit that
    // is not a demo still gets a trailing space.
    if (m_look.demoBesideColour)
        m_subtitle->setText(toolkit::isolated(unit.pcolor) + (unit.isDemo ? QStringLiteral(" | DEMO") : QString()));
    else
        m_subtitle->setText(toolkit::isolated(unit.pcolor) +
                            (unit.isDemo ? QStringLiteral("  | DEMO") : QStringLiteral(" ")));
    if (m_buttons)
        m_buttons->show();
    m_value->setVisible(m_look.showValue);
    m_value->setText(common_utils::indianPriceFormat(unit.trueValue));
    // Clears the fold tooltip that a row recycled from a heading may still carry.
    setToolTip(QString());
}

void StockLineRow::paintEvent(QPaintEvent *event)
{
    // Rows that are not on the panel keep QFrame's own frame drawing.
    if (!onPanel()) {
        QFrame::paintEvent(event);
        return;
    }
    // The panel: blue at alpha 32 over the page's base; the unit's card on it, as the card of a list row is drawn.
    QPainter painter(this);
    const QColor base = palette().color(QPalette::Base);
    painter.fillRect(rect(), base);
    QColor panel = auditBlue;
    panel.setAlpha(32);
    painter.fillRect(rect(), panel);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(base);
    // The half-pixel offsets put the 1-pixel pen on whole pixels. The card is inset 12 at the
    // sides and 4 at top and bottom, inside the 24 and 10 margins paintUnit set.
    painter.drawRoundedRect(QRectF(rect()).adjusted(12.5, 4.5, -12.5, -4.5), 6, 6);
}

void StockLineRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Which signal goes out depends on what the row last showed, and it goes out before the base
    // handler runs.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        if (m_isHeading)
            emit headingClicked();
        else
            emit unitClicked();
    }
    QFrame::mouseReleaseEvent(event);
}

bool StockLineRow::eventFilter(QObject *watched, QEvent *event)
{
    // A left release on a unit's badge is taken and stopped here, so it never reaches the row to
    // raise unitClicked as well. On a heading every badge event passes on.
    if (watched == m_badge && event->type() == QEvent::MouseButtonRelease && !m_isHeading) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            emit badgeClicked();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

namespace stock_lines {

// Returns the builder a ListArea calls for each index, which makes a row or refills the recycled
// one it is handed.
ListArea::RowBuilder rowBuilder(StockListController *controller, StockLineRow::Look look,
                                std::function<void(int line, bool badge)> onUnit)
{
    QPointer<StockListController> guard(controller);
    return [guard, look, onUnit = std::move(onUnit)](int index, QWidget *recycled) -> QWidget * {
        // A recycled widget of another type is not reused; a new row is made instead.
        auto *row = qobject_cast<StockLineRow *>(recycled);
        if (!row) {
            row = new StockLineRow(look);
            // The line a row shows changes as it is recycled: it is read from the row's property at the tap.
            QObject::connect(row, &StockLineRow::headingClicked, row, [guard, row] {
                const int line = row->property("line").toInt();
                if (guard && guard->modelOf(line))
                    guard->toggleModel(guard->tab1Lines.at(line).model);
            });
            QObject::connect(row, &StockLineRow::badgeClicked, row,
                             [row, onUnit] { onUnit(row->property("line").toInt(), true); });
            QObject::connect(row, &StockLineRow::unitClicked, row,
                             [row, onUnit] { onUnit(row->property("line").toInt(), false); });
        }
        // The index is stored before the bounds check, so even a row handed back unfilled reports
        // the index it was asked for.
        row->setProperty("line", index);
        // When the controller is gone or the index is out of range, the row comes back showing
        // whatever it showed last.
        if (!guard || index < 0 || index >= guard->tab1Lines.size())
            return row;
        // A heading asks the controller for its model and a unit for its unit. A line for which
        // neither is found leaves the row as it was.
        const StockLine line = guard->tab1Lines.at(index);
        if (line.isHeading()) {
            if (const CurrentStock *model = guard->modelOf(index))
                row->showHeading(*model, guard->isCollapsed(line.model));
        } else if (const NowStock *unit = guard->unitOf(index)) {
            row->showUnit(*unit, guard->now());
        }
        return row;
    };
}

} // namespace stock_lines
