/*
 * Holds the shared widgets and helpers of module pages: the symbol glyphs, asset paths,
 * confirmation questions, Enter and focus handling, and skeleton and empty-state views. It also
 * holds the save button, cards and status labels. The save button, the card title, the stock
 * status label and the list's trailing icon all take their colours from MaterialTheme's active
 * scheme. They recolour on the notifier's themeChanged signal. RmButton mirrors a reactive
 * ButtonState into a ProgressButton look and takes presses only while idle.
 */
#include "lockedFiles/common_widgets.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "lockedFiles/values/stock_status.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/lottie_view.h"
#include "toolkit/widgets/skeleton_list.h"
#include "toolkit/widgets/text_label.h"
#include "toolkit/widgets/type_ahead_field.h"

namespace {

using toolkit::IconFont;

// A symbol is drawn from an icon font family and one code point in it.
struct Glyph {
    IconFont::Family family;
    char32_t codePoint;
};

Glyph glyphOf(common_widgets::Symbol which)
{
    switch (which) {
    case common_widgets::Symbol::Send:
        return {IconFont::Family::MaterialIcons, 0xe163}; // send
    case common_widgets::Symbol::Cancel:
        return {IconFont::Family::MaterialIcons, 0xe5c9}; // cancel
    case common_widgets::Symbol::TickCircle:
        return {IconFont::Family::MaterialIcons, 0xe86c}; // check_circle
    case common_widgets::Symbol::AddPhoto:
        return {IconFont::Family::MaterialIcons, 0xe439}; // add_a_photo
    case common_widgets::Symbol::EditSquare:
        return {IconFont::Family::FontAwesome, 0xf044}; // pencil-square-o
    }
    // Reached only for a value outside the enum, which then draws as the send symbol.
    return {IconFont::Family::MaterialIcons, 0xe163};
}

// A function-local static, set on first use to data/assets beside the executable, so a
// QCoreApplication must exist by then. setAssetsFolder overwrites it, and every later assetPath
// resolves against the new folder.
QString &assetsFolder()
{
    static QString folder =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("data/assets"));
    return folder;
}

// Material palette colours of the status words and the save button.
const QColor kGreen400(0x66, 0xBB, 0x6A);
const QColor kRed300(0xE5, 0x73, 0x73);

} // namespace

namespace common_widgets {

// The caller chooses the accept label and its object name. The warning text, the destructive flag
// and the dialog name are fixed; no cancel text is set, so Question's default applies.
toolkit::Question deleteQuestion(const QString &acceptText, const QString &acceptName)
{
    toolkit::Question question;
    question.message = QStringLiteral("You won't be able to revert this!");
    question.acceptText = acceptText;
    question.acceptName = acceptName;
    question.destructive = true;
    question.dialogName = QStringLiteral("deleteConfirmation");
    return question;
}

namespace {

// Created as a child of the filtered widget, so it is deleted together with that widget.
class EnterPresses : public QObject {
public:
    EnterPresses(std::function<void()> action, QObject *parent)
        : QObject(parent)
        , m_action(std::move(action))
    {}

protected:
    // Returning true swallows the Enter press, so the widget itself never receives it. Other keys,
    // and Enter when no action is set, go on to the normal handling.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_action) {
                // Enter ends what was typed into a type-ahead (a scanner ends a code with it): a list of suggestions
                // still on its way would open after the action moved the focus on, and take the next field's keys.
                if (auto *typeAhead = qobject_cast<toolkit::TypeAheadField *>(watched->parent()))
                    typeAhead->closeSuggestions();
                m_action();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

// A null widget is ignored; each call installs one more filter, so calling twice runs two actions
// per Enter.
void pressOnEnter(QWidget *widget, std::function<void()> action)
{
    if (widget)
        widget->installEventFilter(new EnterPresses(std::move(action), widget));
}

void askBeforeDiscarding(QWidget *page, bool changed, std::function<void()> leave, WriteKeys::State saveState)
{
    // Leaving needs no question only when nothing changed and no save is pending or unanswered.
    if (!changed && saveState == WriteKeys::State::None) {
        if (leave)
            leave();
        return;
    }
    toolkit::Question question;
    // The save states are checked first, so their wording wins even when changed is false.
    if (saveState == WriteKeys::State::OnItsWay) {
        question.title = QStringLiteral("Leave this form?");
        question.message = QStringLiteral("Your last Save is still on its way to the server: leaving does not stop "
                                          "it. Changes made since are not saved if you leave.");
        question.acceptText = QStringLiteral("Leave");
    } else if (saveState == WriteKeys::State::NoAnswer) {
        question.title = QStringLiteral("Leave this form?");
        question.message = QStringLiteral("Your last Save got no readable answer from the server: it may have been "
                                          "saved. Changes made since are not saved if you leave.");
        question.acceptText = QStringLiteral("Leave");
    } else {
        question.title = QStringLiteral("Discard changes?");
        question.message = QStringLiteral("What you typed here has not been saved and will be lost.");
        question.acceptText = QStringLiteral("Discard");
    }
    question.cancelText = QStringLiteral("Keep Editing");
    question.destructive = true;
    question.dialogName = QStringLiteral("discardConfirmation");
    question.acceptName = QStringLiteral("discardChanges");
    question.cancelName = QStringLiteral("keepEditing");
    // leave is handed to the confirmation as the accept action; the page is both the dialog's
    // parent and its context object.
    toolkit::confirmation::confirm(page, question, page, std::move(leave));
}

// The scrim starts hidden, and `clicks` filters its events, so the caller decides what a press on
// it does. WA_StyledBackground lets a plain QWidget paint its style-sheet background.
QWidget *drawerScrim(QWidget *parent, QObject *clicks)
{
    auto *scrim = new QWidget(parent);
    scrim->setObjectName(QStringLiteral("drawerScrim"));
    scrim->setAttribute(Qt::WA_StyledBackground);
    scrim->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 90);"));
    scrim->installEventFilter(clicks);
    scrim->hide();
    return scrim;
}

QIcon symbol(Symbol which, const QColor &colour)
{
    const Glyph glyph = glyphOf(which);
    return IconFont::icon(glyph.family, glyph.codePoint, colour);
}

bool hasSymbol(Symbol which)
{
    const Glyph glyph = glyphOf(which);
    return IconFont::supports(glyph.family, glyph.codePoint);
}

void setAssetsFolder(const QString &folder)
{
    assetsFolder() = folder;
}

QString assetPath(const QString &name)
{
    return QDir(assetsFolder()).absoluteFilePath(name);
}

// Shows twelve placeholder rows with fixed dummy texts. The trailing stretch keeps the rows at the
// top, and the scroll area takes ownership of the content through setWidget.
QScrollArea *buildSkeletonLoader(QWidget *parent)
{
    QList<toolkit::SkeletonList::Row> rows;
    for (int i = 0; i < 12; ++i)
        rows.append({QStringLiteral("Item number %1 as title").arg(i), QStringLiteral("Subtitle here"), 32});
    auto *content = new QWidget;
    auto *box = new QVBoxLayout(content);
    box->setContentsMargins(16, 16, 16, 16);
    auto *list = new toolkit::SkeletonList(rows);
    list->setObjectName(QStringLiteral("skeletonList"));
    box->addWidget(list);
    box->addStretch();

    auto *area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("skeletonLoader"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

} // namespace common_widgets

// ---- RmButton

RmButton::RmButton(const QString &label, std::function<void()> action, const toolkit::Rx<ButtonState> *state,
                   int height, int width, int fontSize, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_action(std::move(action))
    , m_button(new toolkit::ProgressButton(this))
{
    m_button->setObjectName(QStringLiteral("rmButton"));
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(10, 0, 10, 0);
    // A positive width gives a fixed-size button centred in the row; otherwise the button fills
    // the row's width at the given height, inside 10-pixel side margins.
    if (width > 0) {
        m_button->setFixedSize(width, height);
        box->addWidget(m_button, 0, Qt::AlignCenter);
    } else {
        m_button->setFixedHeight(height);
        m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        box->addWidget(m_button);
    }
    QFont f = font();
    f.setPixelSize(fontSize);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    m_button->setLabelFont(f);

    connect(m_button, &toolkit::ProgressButton::activated, this, [this] {
        if (m_action)
            m_action();
    });
    // The shown state is kept here, so a press never reads a state that may be gone.
    if (state)
        state->subscribe(this, [this, state] { showState(state->value()); });
    // The look is rebuilt from the stored m_state because its colours come from the theme that is
    // active now.
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, [this] { showState(m_state); });
    showState(state ? state->value() : ButtonState::Idle);
}

// The third field of the look is true only for Loading. The Idle icon uses secondaryContainer, or
// secondary when that colour is invalid. Success shows no label, only the tick, and Fail keeps the
// same red under every theme.
toolkit::ProgressButton::Look RmButton::lookFor(ButtonState state, const QString &label)
{
    const ColorScheme &scheme = MaterialTheme::active().colorScheme;
    switch (state) {
    case ButtonState::Idle: {
        const QColor symbolColour = scheme.secondaryContainer.isValid() ? scheme.secondaryContainer : scheme.secondary;
        return {label, common_widgets::symbol(common_widgets::Symbol::Send, symbolColour), false, scheme.secondary,
                scheme.onSecondary};
    }
    case ButtonState::Loading:
        return {QStringLiteral("Loading"), {}, true, scheme.secondary, scheme.onSecondary};
    case ButtonState::Fail:
        return {QStringLiteral("Failed"), common_widgets::symbol(common_widgets::Symbol::Cancel, Qt::white), false,
                kRed300, Qt::white};
    case ButtonState::Success:
        return {QString(), common_widgets::symbol(common_widgets::Symbol::TickCircle, Qt::white), false, kGreen400,
                Qt::white};
    }
    return {};
}

// m_state is stored for the theme hook. Presses are accepted only in Idle, so a loading, succeeded
// or failed button ignores clicks until the state returns to Idle.
void RmButton::showState(ButtonState state)
{
    m_state = state;
    m_button->setLook(lookFor(state, m_label));
    m_button->setAcceptsPresses(state == ButtonState::Idle);
}

// ---- MyCard and the grid cells

MyCard::MyCard(bool showTitle, const QString &title, const QIcon &symbol, const QList<QWidget *> &children,
               QWidget *parent)
    : QFrame(parent)
{
    // The card role is given as a dynamic property for styling. The title row and divider exist
    // only with showTitle, so m_title stays unset without it. Children are added in list order to
    // a column grid through addChild.
    setProperty("materialRole", QStringLiteral("card"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(0);
    if (showTitle) {
        auto *line = new QHBoxLayout;
        line->setContentsMargins(10, 0, 10, 4);
        line->setSpacing(8);
        auto *icon = new toolkit::TextLabel;
        icon->setPixmap(symbol.pixmap(18, 18));
        icon->setFixedSize(18, 18);
        line->addWidget(icon);
        m_title = new toolkit::AutoFitLabel(title);
        m_title->setObjectName(QStringLiteral("cardTitle"));
        QFont f = m_title->font();
        f.setBold(true);
        m_title->setFont(f);
        // The title shrinks from 15 down to 8 pixels to fit its width.
        m_title->setPixelSizes(15, 8);
        const auto recolour = [this] { m_title->setColour(MaterialTheme::active().colorScheme.onSecondaryContainer); };
        recolour();
        connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, recolour);
        line->addWidget(m_title, 1);
        column->addLayout(line);
        auto *divider = new QFrame;
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        divider->setBackgroundRole(QPalette::Mid);
        column->addWidget(divider);
    }
    m_grid = new toolkit::ColumnGridLayout;
    column->addLayout(m_grid);
    for (QWidget *child : children)
        addChild(child);
}

void MyCard::addChild(QWidget *child)
{
    m_grid->addWidget(child);
}

// The three cell kinds differ only in the triple they pass to GridCell: 12, 12, 12 here, then 12,
// 6, 6 and 12, 6, 4.
OnePart::OnePart(QWidget *child, QWidget *parent)
    : GridCell({12, 12, 12}, child, 5, parent)
{}

TwoPart::TwoPart(QWidget *child, QWidget *parent)
    : GridCell({12, 6, 6}, child, 5, parent)
{}

ThreePart::ThreePart(QWidget *child, QWidget *parent)
    : GridCell({12, 6, 4}, child, 5, parent)
{}

// ---- StockCurrentStatus

StockCurrentStatus::StockCurrentStatus(const QString &currentStatus, QWidget *parent)
    : AutoFitLabel(statusText(currentStatus), parent)
    , m_status(currentStatus)
{
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setPixelSizes(13, 8);
    // The status text is kept in m_status so a theme change can recolour it. setStatus updates the
    // text and the colour together.
    setColour(statusColour(m_status));
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this,
            [this] { setColour(statusColour(m_status)); });
}

void StockCurrentStatus::setStatus(const QString &currentStatus)
{
    m_status = currentStatus;
    setText(statusText(m_status));
    setColour(statusColour(m_status));
}

QString StockCurrentStatus::statusText(const QString &currentStatus)
{
    return stock_status::text(currentStatus);
}

QColor StockCurrentStatus::statusColour(const QString &currentStatus)
{
    return statusColour(currentStatus, MaterialTheme::active().colorScheme);
}

QColor StockCurrentStatus::statusColour(const QString &currentStatus, const ColorScheme &scheme)
{
    // Green, blue, amber and purple, each in the shade that reads as small bold text on the theme's pages and cards:
    // the deep shades on the light theme, the light ones on the dark.
    const bool dark = scheme.brightness == Brightness::Dark;
    // The matches are exact and case-sensitive; any other word, the empty one included, gets the
    // scheme's error colour.
    if (currentStatus == u"inStock")
        return dark ? QColor(0x66, 0xBB, 0x6A) : QColor(0x1B, 0x5E, 0x20);
    if (currentStatus == u"soldOut")
        return dark ? QColor(0x64, 0xB5, 0xF6) : QColor(0x0D, 0x47, 0xA1);
    if (currentStatus == u"returned")
        return dark ? QColor(0xFF, 0xC1, 0x07) : QColor(0x7A, 0x5C, 0x00);
    if (currentStatus == u"exchangedOut")
        return dark ? QColor(0xCE, 0x93, 0xD8) : QColor(0x7B, 0x1F, 0xA2);
    return scheme.error;
}

// ---- MyTextAvatar

MyTextAvatar::MyTextAvatar(const QString &text, Shape shape, int size, QWidget *parent)
    : InitialsAvatar(lettersOf(text), shape, size, parent)
{
    setFontPixelSize(16);
}

// Gives the first letter of the first two space-separated words, upper-cased. For example, "  john
// smith" gives "JS". Text not starting with an ASCII letter gets an "x" in front, so "42 Main"
// becomes "x42 Main" and gives "XM", and empty text gives "X". That prefix also guarantees words
// is never empty before first() is called.
QString MyTextAvatar::lettersOf(const QString &text)
{
    QString source = text.trimmed();
    const auto isAsciiLetter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    if (source.isEmpty() || !isAsciiLetter(source.front()))
        source.prepend(u'x');
    const QStringList words = source.split(u' ', Qt::SkipEmptyParts);
    QString letters = words.first().left(1);
    if (words.size() > 1)
        letters += words.at(1).left(1);
    return letters.toUpper();
}

// ---- ListTrailingIcon

ListTrailingIcon::ListTrailingIcon(std::function<void()> action, QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("listTrailingIcon"));
    setToolTip(QStringLiteral("Edit Data"));
    setAutoRaise(true);
    setIconSize(QSize(32, 32));
    setFixedSize(32, 32);
    setStyleSheet(QStringLiteral("QToolButton { padding: 0px; border: none; }"));
    // The edit symbol is repainted in the primary colour on each theme change; an empty action
    // makes clicks do nothing.
    const auto recolour = [this] {
        setIcon(
            common_widgets::symbol(common_widgets::Symbol::EditSquare, MaterialTheme::active().colorScheme.primary));
    };
    recolour();
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, recolour);
    connect(this, &QToolButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

// ---- WrapPageWithUnfocusSafeArea

WrapPageWithUnfocusSafeArea::WrapPageWithUnfocusSafeArea(bool exitGuard, QWidget *page, QWidget *parent)
    : QWidget(parent)
    , m_exitGuard(exitGuard)
    , m_page(page)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    if (page)
        box->addWidget(page);
}

void WrapPageWithUnfocusSafeArea::mousePressEvent(QMouseEvent *event)
{
    // Only presses that no control took arrive here.
    QWidget *focused = QApplication::focusWidget();
    if (focused && focused != window() && isAncestorOf(focused))
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

// ---- EmptyFailureNoInternetView

EmptyFailureNoInternetView::EmptyFailureNoInternetView(const QString &title, const QString &subtitle,
                                                       const QString &animationAsset, QWidget *parent)
    : QScrollArea(parent)
    , m_animation(new toolkit::LottieView)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(0);
    // The stretches above and below centre the animation and texts vertically.
    column->addStretch();

    m_animation->setObjectName(QStringLiteral("emptyAnimation"));
    m_animation->setFixedSize(250, 250);
    // A relative asset name is resolved inside the assets folder, while an absolute path is used
    // as given.
    m_animation->load(QDir::isAbsolutePath(animationAsset) ? animationAsset
                                                           : common_widgets::assetPath(animationAsset));
    column->addWidget(m_animation, 0, Qt::AlignHCenter);
    column->addSpacing(10);

    // Each text is a centred, word-wrapped label at its own pixel size, named for lookup.
    const auto addText = [column](const QString &text, int pixelSize, const char *name) {
        auto *label = new toolkit::TextLabel(text);
        label->setObjectName(QLatin1String(name));
        QFont f = label->font();
        f.setPixelSize(pixelSize);
        label->setFont(f);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        column->addWidget(label);
    };
    addText(title, 16, "emptyTitle");
    column->addSpacing(4);
    addText(subtitle, 14, "emptySubtitle");
    column->addSpacing(8);
    column->addStretch();
    setWidget(content);
}
