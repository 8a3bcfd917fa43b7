/*
 * Gives a read-only form field that, when clicked, builds a fresh list model and popup from its
 * stored entries, filter, compare and selection. The popup is placed below the field, centred over
 * the window, or along the window's foot. The popup's search box feeds each text change into the
 * model's query, which rebuilds the visible rows through the filter. Arrow keys and Enter in the
 * box, or a click in the list, pick a visible row; the popup reports it through chosen and closes.
 * The field then stores the entry, shows its main value, validates and emits entrySelected. The
 * model is parented to the popup and goes with it, so each opening starts from the field's current
 * state with an empty query.
 */
#include "toolkit/widgets/searchable_drop_down.h"

#include <algorithm>
#include <utility>

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace toolkit {

namespace {

// Horizontal inset of each row's box from the list edges; paint also trims 2 pixels from the box
// top and bottom.
constexpr int kRowMargin = 8;
// Gap between a row's box and its text: the full value at left and right, half of it above and
// below in paint.
constexpr int kRowPadding = 8;
constexpr qreal kSelectedRadius = 5;

// A row of the popup: the main value, the sub-text under it when there is one; the selected row on white with a
// rounded border in the highlight colour.
class DropDownDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The row is as wide as the view and as high as one text line, or two when the entry has
    // sub-text, plus padding.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QFontMetrics metrics(option.font);
        const bool twoLines = !index.data(DropDownModel::SubTextRole).toString().isEmpty();
        // The + 4 matches the 2-pixel top and bottom inset of the box in paint. Example: a
        // 16-pixel font with sub-text gives 2*16 + 2*8 + 4 = 52.
        return {option.rect.width(), metrics.height() * (twoLines ? 2 : 1) + 2 * kRowPadding + 4};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The painter is saved because antialiasing and the pen change below; restore hands it
        // back unchanged to the view.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The box is the row rectangle less kRowMargin at each side and 2 pixels top and bottom;
        // the highlight, hover fill and text all sit inside it.
        const QRectF box = QRectF(option.rect).adjusted(kRowMargin, 2, -kRowMargin, -2);
        // Selection comes from the model's compare against the field's chosen entry, not from the
        // view's selection state, so it follows the entry whichever row it lands on after a
        // refilter.
        const bool selected = index.data(DropDownModel::SelectedRole).toBool();
        QColor text = option.palette.color(QPalette::Text);
        if (selected) {
            QPainterPath path;
            // The half-pixel inset puts the 1-pixel border on whole pixels so it does not blur
            // across two.
            path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kSelectedRadius, kSelectedRadius);
            painter->fillPath(path, Qt::white);
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1));
            painter->drawPath(path);
            // The selected row is always white, so its text is black rather than the palette's
            // text colour, which may be light.
            text = Qt::black;
        } else if (option.state & QStyle::State_MouseOver) {
            // Hover only colours unselected rows and relies on the mouse tracking the popup turns
            // on.
            painter->fillRect(box, option.palette.color(QPalette::AlternateBase));
        }
        // The text area sits kRowPadding in from the box at the sides and half of it above and
        // below.
        const QRectF content = box.adjusted(kRowPadding, kRowPadding / 2.0, -kRowPadding, -kRowPadding / 2.0);
        const QString subText = index.data(DropDownModel::SubTextRole).toString();
        const QFontMetrics metrics(option.font);
        painter->setPen(text);
        if (subText.isEmpty()) {
            // On one line, the main value is centred vertically and cut with an ellipsis at the
            // right when wider than the content.
            painter->drawText(content, Qt::AlignVCenter | Qt::AlignLeft,
                              metrics.elidedText(index.data().toString(), Qt::ElideRight, int(content.width())));
        } else {
            // With sub-text, the content splits into two equal halves: the main value on top and
            // the sub-text below.
            const QRectF top(content.left(), content.top(), content.width(), content.height() / 2);
            const QRectF bottom(content.left(), top.bottom(), content.width(), content.height() / 2);
            painter->drawText(top, Qt::AlignVCenter | Qt::AlignLeft,
                              metrics.elidedText(index.data().toString(), Qt::ElideRight, int(top.width())));
            // The sub-text uses the same colour at 70 per cent opacity.
            QColor faded = text;
            faded.setAlphaF(0.7f);
            painter->setPen(faded);
            painter->drawText(bottom, Qt::AlignVCenter | Qt::AlignLeft,
                              metrics.elidedText(subText, Qt::ElideRight, int(bottom.width())));
        }
        painter->restore();
    }
};

} // namespace

// Starts with the field's default filter and compare, so the model works before setFilter or
// setCompare is called.
DropDownModel::DropDownModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_filter(&SearchableDropDownField::defaultFilter)
    , m_compare(&SearchableDropDownField::defaultCompare)
{}

// Replacing the entries refilters at once against the current query, which resets attached views.
void DropDownModel::setEntries(QList<DropDownEntry> entries)
{
    m_entries = std::move(entries);
    refilter();
}

// An empty function falls back to the default, so m_filter always holds a callable when refilter
// uses it.
void DropDownModel::setFilter(Filter filter)
{
    m_filter = filter ? std::move(filter) : Filter(&SearchableDropDownField::defaultFilter);
    refilter();
}

// Compare only affects SelectedRole, so the rows stay and only that role is reported changed
// across all visible rows. With no rows there is nothing to report. An empty function falls back
// to the default.
void DropDownModel::setCompare(Compare compare)
{
    m_compare = compare ? std::move(compare) : Compare(&SearchableDropDownField::defaultCompare);
    if (!m_visible.isEmpty())
        emit dataChanged(index(0), index(int(m_visible.size()) - 1), {SelectedRole});
}

// An unchanged query returns early and skips a full reset; the popup calls this on every text
// change of its search box.
void DropDownModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    refilter();
}

// The selection does not change which rows show, only SelectedRole, so this signals dataChanged
// instead of resetting.
void DropDownModel::setSelected(std::optional<DropDownEntry> selected)
{
    m_selected = std::move(selected);
    if (!m_visible.isEmpty())
        emit dataChanged(index(0), index(int(m_visible.size()) - 1), {SelectedRole});
}

// The list is flat: only the invalid root has rows.
int DropDownModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

// Rows index m_visible, the filtered list, not m_entries, so a row number means a different entry
// after the query changes.
QVariant DropDownModel::data(const QModelIndex &index, int role) const
{
    // Indexes from another model, rows out of range and child indexes all give an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DropDownEntry &entry = m_visible.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    // The tool tip repeats the main value in full, which paint may have cut short with an
    // ellipsis.
    case Qt::ToolTipRole:
        return entry.mainValue;
    case SubTextRole:
        return entry.subText;
    case SelectedRole:
        // A row is selected when compare judges its entry equal to m_selected; with no selection
        // every row reads false.
        return m_selected.has_value() && m_compare(entry, m_selected);
    default:
        return {};
    }
}

// Rebuilds m_visible from m_entries in their given order, inside a model reset so attached views
// drop their rows and current index.
void DropDownModel::refilter()
{
    beginResetModel();
    m_visible.clear();
    for (const DropDownEntry &entry : std::as_const(m_entries)) {
        // An empty query keeps every entry without calling the filter; otherwise the filter alone
        // decides.
        if (m_query.isEmpty() || m_filter(entry, m_query))
            m_visible.append(entry);
    }
    endResetModel();
}

// The model is created by the caller; the field parents it to the popup after this constructor
// returns.
DropDownPopup::DropDownPopup(DropDownModel *model, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_model(model)
    , m_search(new QLineEdit(this))
    , m_list(new QListView(this))
{
    // Closing, by a choice or by a click outside this Qt::Popup window, deletes the popup, so each
    // opening gets a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_search->setObjectName(QStringLiteral("dropDownSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search..."));
    m_search->setClearButtonEnabled(true);
    m_list->setObjectName(QStringLiteral("dropDownList"));
    m_list->setModel(model);
    m_list->setItemDelegate(new DropDownDelegate(m_list));
    m_list->setMouseTracking(true);
    // Rows differ in height (one or two lines), so the view asks the delegate for each row's size.
    m_list->setUniformItemSizes(false);
    layout->addWidget(m_search);
    layout->addWidget(m_list);

    // Each edit of the search text refilters the model directly.
    connect(m_search, &QLineEdit::textChanged, model, &DropDownModel::setQuery);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { choose(index.row()); });
    // Key presses in the search box pass through eventFilter first, so arrows and Enter act on the
    // list while the box keeps focus.
    m_search->installEventFilter(this);
}

// Out-of-range rows are ignored, which covers Enter with no row to pick (-1) and an empty list.
void DropDownPopup::choose(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A copy is taken, so the emitted entry does not refer into the model's list.
    const DropDownEntry entry = m_model->entryAt(row);
    emit chosen(entry);
    // Closing after the emit; with WA_DeleteOnClose this also deletes the popup and the model
    // parented to it.
    close();
}

bool DropDownPopup::eventFilter(QObject *watched, QEvent *event)
{
    // Up, down and Enter in the search box move through and choose from the list, so the keyboard never has to
    // leave the box.
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int rows = m_model->rowCount();
        // current is -1 when no row is highlighted, for example right after a refilter reset.
        const int current = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : -1;
        switch (key->key()) {
        case Qt::Key_Down:
            if (rows > 0)
                m_list->setCurrentIndex(m_model->index(std::min(current + 1, rows - 1)));
            // Arrow keys are consumed even on an empty list, so the line edit does not act on
            // them.
            return true;
        case Qt::Key_Up:
            if (rows > 0)
                m_list->setCurrentIndex(m_model->index(std::max(current - 1, 0)));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter picks the highlighted row. With none highlighted, it picks the only row when
            // the filter left exactly one, and otherwise passes -1, which choose ignores.
            choose(current >= 0 ? current : (rows == 1 ? 0 : -1));
            return true;
        default:
            break;
        }
    }
    // All other keys reach the line edit as usual.
    return QFrame::eventFilter(watched, event);
}

SearchableDropDownField::SearchableDropDownField(QWidget *parent)
    : FormField(Kind::ReadOnly, parent)
    , m_filter(&defaultFilter)
    , m_compare(&defaultCompare)
{
    // A click on the read-only field opens the popup.
    connect(this, &FormField::clicked, this, &SearchableDropDownField::openPopup);
}

SearchableDropDownField::~SearchableDropDownField()
{
    // An open popup is deleted with the field; the QPointer is already null once a closed popup
    // has been deleted.
    if (m_popup)
        delete m_popup.data();
}

void SearchableDropDownField::setEntries(QList<DropDownEntry> entries)
{
    // Entries are only stored: an open popup keeps the list it was built with, and the next
    // openPopup uses the new one. setFilter and setCompare behave the same way.
    m_entries = std::move(entries);
}

void SearchableDropDownField::setFilter(DropDownModel::Filter filter)
{
    m_filter = filter ? std::move(filter) : DropDownModel::Filter(&defaultFilter);
}

void SearchableDropDownField::setCompare(DropDownModel::Compare compare)
{
    m_compare = compare ? std::move(compare) : DropDownModel::Compare(&defaultCompare);
}

void SearchableDropDownField::setSelectedEntry(std::optional<DropDownEntry> entry)
{
    m_selected = std::move(entry);
    // Shows the chosen main value, or clears the text when there is no entry; this neither
    // validates nor emits entrySelected.
    setText(m_selected ? m_selected->mainValue : QString());
}

void SearchableDropDownField::openPopup()
{
    // An earlier popup is closed first, so only one is open.
    if (m_popup)
        m_popup->close();
    // Each opening builds a new model from the field's current filter, compare, entries and
    // selection.
    auto *model = new DropDownModel;
    model->setFilter(m_filter);
    model->setCompare(m_compare);
    model->setEntries(m_entries);
    model->setSelected(m_selected);
    auto *popup = new DropDownPopup(model, this);
    // Parenting the model to the popup deletes it when the popup is deleted on close.
    model->setParent(popup);
    connect(popup, &DropDownPopup::chosen, this, &SearchableDropDownField::choose);
    m_popup = popup;
    // Without an opening callback, the list opens below the field.
    const Opening opening = m_opening ? m_opening() : Opening::BelowField;
    const QWidget *top = window();
    // Below-field placement is also used when the field has no separate window to centre on.
    if (opening == Opening::BelowField || !top || top == this) {
        // Below the field: at least 240 wide and 320 high, with its top-left at the field's
        // bottom-left corner in screen coordinates.
        popup->resize(std::max(width(), 240), 320);
        popup->move(mapToGlobal(QPoint(0, height())));
    } else {
        // The window's rectangle in screen coordinates, which holds the dialog and the sheet.
        const QRect area(top->mapToGlobal(QPoint(0, 0)), top->size());
        if (opening == Opening::Dialog) {
            // A dialog 500 wide, as high as its entries need up to 600, kept inside the window.
            int wanted = popup->contentsMargins().top() + popup->contentsMargins().bottom() + 8 +
                         popup->searchBox()->sizeHint().height() + popup->layout()->spacing() +
                         2 * popup->list()->frameWidth();
            // Row heights are added until the rows run out or the total reaches
            // dialogMaximumHeight, so a long list is not measured in full.
            for (int row = 0; row < model->rowCount() && wanted < dialogMaximumHeight; ++row)
                wanted += popup->list()->sizeHintForRow(row);
            // Width is 500 unless the window less 48 is narrower, and never below 240. Height is
            // the least of 600, the window less 48 (at least 240) and the wanted height (at least
            // 240). Example: an 800 by 500 window with wanted 300 gives 500 by 300.
            const QSize size(std::min(dialogWidth, std::max(area.width() - 48, 240)),
                             std::min({dialogMaximumHeight, std::max(area.height() - 48, 240), std::max(wanted, 240)}));
            popup->resize(size);
            // Centred on the window.
            popup->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        } else {
            // The window's width, rising from its foot, at most 500 high.
            const int height = std::min({area.height(), sheetMaximumHeight, std::max(area.height() / 2, 240)});
            popup->resize(area.width(), height);
            // Full window width, with the bottom edge on the window's bottom.
            popup->move(area.left(), area.top() + area.height() - height);
        }
    }
    popup->show();
    // Focus goes to the search box, so typing filters at once and the popup's arrow and Enter
    // handling applies.
    popup->searchBox()->setFocus(Qt::PopupFocusReason);
}

QVariant SearchableDropDownField::formValue() const
{
    // The form value is the chosen id, or an empty string when nothing is chosen.
    return m_selected ? m_selected->id : QString();
}

bool SearchableDropDownField::defaultFilter(const DropDownEntry &entry, const QString &query)
{
    // Only the query is lower-cased, so matching ignores case only when entries store searchValue
    // in lower case.
    return entry.searchValue.contains(query.toLower());
}

bool SearchableDropDownField::defaultCompare(const std::optional<DropDownEntry> &a,
                                             const std::optional<DropDownEntry> &b)
{
    // Absent entries equal only each other; present ones compare by id alone, so an entry whose
    // texts changed still counts as the same one.
    if (!a || !b)
        return !a && !b;
    return a->id == b->id;
}

void SearchableDropDownField::choose(const DropDownEntry &entry)
{
    // The entry is stored and shown first, then validated, then reported.
    setSelectedEntry(entry);
    // A choice is a user change: the field checks itself from now on, like a typed field.
    validate();
    emit entrySelected(entry);
}

} // namespace toolkit
