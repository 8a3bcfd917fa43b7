#include "modules/loginControls/views/login_controls_rows.h"

#include "lockedFiles/common_widgets.h"
#include "lockedFiles/common_widgets_images.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char32_t phoneSymbol = 0xE0CD;
constexpr char32_t moreSymbol = 0xE5D4;

QIcon materialSymbol(char32_t codePoint, const QColor &colour)
{
    return toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, codePoint, colour);
}

// The card every row sits on, with its margin of 2, and the row inside it.
QHBoxLayout *cardRow(QFrame *card)
{
    card->setFrameShape(QFrame::StyledPanel);
    card->setAutoFillBackground(true);
    card->setBackgroundRole(QPalette::Base);
    auto *outer = new QVBoxLayout(card);
    outer->setContentsMargins(2, 2, 2, 2);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(12);
    outer->addLayout(row);
    return row;
}

toolkit::AutoFitLabel *rowTitle(QWidget *parent)
{
    auto *title = new toolkit::AutoFitLabel(parent);
    title->setObjectName(QStringLiteral("rowTitle"));
    title->setPixelSizes(16, 8);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    return title;
}

// The picture of `picture`, or the initials of `name` when there is none, in place of `current`.
QWidget *replaceLeading(QHBoxLayout *row, QWidget *current, const QUrl &picture, const QString &name, int size,
                        QWidget *parent)
{
    if (current) {
        row->removeWidget(current);
        delete current;
    }
    QWidget *leading =
        picture.isEmpty()
            ? static_cast<QWidget *>(new MyTextAvatar(name, toolkit::InitialsAvatar::Shape::Rectangle, size, parent))
            : static_cast<QWidget *>(new MyThumbnail(picture, size, parent));
    leading->setObjectName(QStringLiteral("rowLeading"));
    row->insertWidget(0, leading, 0, Qt::AlignVCenter);
    return leading;
}

} // namespace

// ---- StaffRow

StaffRow::StaffRow(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("staffRow"));
    m_row = cardRow(this);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    m_title = rowTitle(this);
    text->addWidget(m_title);
    m_level = new toolkit::TextLabel(this);
    m_level->setObjectName(QStringLiteral("rowLevel"));
    m_level->setTextFormat(Qt::PlainText);
    text->addWidget(m_level);
    m_call = new QToolButton(this);
    m_call->setObjectName(QStringLiteral("callButton"));
    m_call->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_call->setAutoRaise(true);
    m_call->setCursor(Qt::PointingHandCursor);
    showCallIcon();
    connect(m_call, &QToolButton::clicked, this, &StaffRow::callRequested);
    text->addWidget(m_call, 0, Qt::AlignLeft);
    m_row->addLayout(text, 1);
    m_edit = new ListTrailingIcon([this] { emit editRequested(); }, this);
    m_edit->setObjectName(QStringLiteral("editData"));
    m_row->addWidget(m_edit, 0, Qt::AlignVCenter);
}

void StaffRow::setValues(const StaffRowValues &values)
{
    m_values = values;
    m_leading = replaceLeading(m_row, m_leading, values.picture, values.staffName, pictureSize, this);
    m_title->setText(values.staffName);
    m_level->setText(values.accessName);
    m_call->setText(values.staffContact);
}

void StaffRow::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The symbol is drawn in the text colour of the theme it was made in: a theme switched while the row is shown
    // would leave it in the old one, dark on dark or light on light.
    if (event->type() == QEvent::PaletteChange && m_call)
        showCallIcon();
}

void StaffRow::showCallIcon()
{
    m_call->setIcon(materialSymbol(phoneSymbol, palette().color(QPalette::Text)));
}

// ---- LevelRow

LevelRow::LevelRow(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("levelRow"));
    m_row = cardRow(this);
    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    m_title = rowTitle(this);
    text->addWidget(m_title);
    // A label shaped as a button; it does nothing.
    m_kind = new QPushButton(this);
    m_kind->setObjectName(QStringLiteral("levelKind"));
    m_kind->setFocusPolicy(Qt::NoFocus);
    text->addWidget(m_kind, 0, Qt::AlignLeft);
    m_row->addLayout(text, 1);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("editOptions"));
    const auto option = [this](const QString &text, const QString &value) {
        QAction *action = m_menu->addAction(text);
        action->setObjectName(value);
        connect(action, &QAction::triggered, this, [this, value] { emit optionChosen(value); });
    };
    option(QStringLiteral("Edit"), QStringLiteral("Edit"));
    option(QStringLiteral("Page Access"), QStringLiteral("PAGE_EDIT_CONTROLS"));
    option(QStringLiteral("Activity Access"), QStringLiteral("EDIT_CONTROLS"));
    m_options = new QToolButton(this);
    m_options->setObjectName(QStringLiteral("editOptionsButton"));
    m_options->setToolTip(QStringLiteral("Edit Options"));
    m_options->setAutoRaise(true);
    m_options->setIconSize(QSize(24, 24));
    m_options->setPopupMode(QToolButton::InstantPopup);
    m_options->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    m_options->setMenu(m_menu);
    showMenuIcon();
    m_row->addWidget(m_options, 0, Qt::AlignVCenter);
}

void LevelRow::setValues(const LevelRowValues &values)
{
    m_values = values;
    m_leading = replaceLeading(m_row, m_leading, QUrl(), values.accessName, pictureSize, this);
    m_title->setText(values.accessName);
    m_kind->setText(values.kind);
    m_options->setVisible(values.offersEditMenu);
}

void LevelRow::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The symbol is drawn in the text colour it was made with: after a theme switch on this screen the old colour
    // would stay, light on light or dark on dark.
    if (event->type() == QEvent::PaletteChange && m_options)
        showMenuIcon();
}

void LevelRow::showMenuIcon()
{
    m_options->setIcon(materialSymbol(moreSymbol, palette().color(QPalette::Text)));
}

// ---- PageControlToggle

PageControlToggle::PageControlToggle(const PageControlChoice &choice, QWidget *parent)
    : QCheckBox(parent)
{
    const int indent = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
                       style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    const bool isSub = choice.position == u"Sub";
    auto *row = new QHBoxLayout(this);
    // Entries of a group stand a little further in than the group itself.
    row->setContentsMargins(indent + (isSub ? 24 : 0), 2, 0, 2);
    row->setSpacing(8);
    // "&" is a letter of the title ("Hold & Pending"), not a shortcut mark.
    auto *title = new QPushButton(QString(choice.title).replace(u'&', QStringLiteral("&&")), this);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setFocusPolicy(Qt::NoFocus);
    row->addWidget(title);
    const QString where = choice.position + QStringLiteral(" Menu");
    QToolButton *place = nullptr;
    if (isSub) {
        place = new QToolButton(this);
        place->setText(where);
        place->setAutoRaise(true);
        place->setFocusPolicy(Qt::NoFocus);
        place->setObjectName(QStringLiteral("pagePlace"));
        row->addWidget(place);
    } else {
        auto *place = new toolkit::TextLabel(where, this);
        place->setObjectName(QStringLiteral("pagePlace"));
        row->addWidget(place);
    }
    row->addStretch(1);
    setAccessibleName(choice.title);
    // The title on an outlined button (an outline round a clear face) and the place of a group's entry on a text
    // button, both lettered in the primary colour, redrawn when the theme changes.
    const auto recolour = [title, place] {
        const ColorScheme &scheme = MaterialTheme::active().colorScheme;
        // Rounded to just under half the button's height: a larger radius is drawn with square corners.
        title->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                            " border-radius: 11px; padding: 4px 14px; }")
                                 .arg(scheme.primary.name(), scheme.outline.name()));
        if (place)
            place->setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(scheme.primary.name()));
    };
    recolour();
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, recolour);
}

QSize PageControlToggle::sizeHint() const
{
    return QCheckBox::sizeHint().expandedTo(layout()->sizeHint());
}

QSize PageControlToggle::minimumSizeHint() const
{
    return QCheckBox::minimumSizeHint().expandedTo(layout()->minimumSize());
}

bool PageControlToggle::hitButton(const QPoint &pos) const
{
    // The tick and the free room of the line toggle; the buttons on it keep their clicks.
    return rect().contains(pos);
}
