#pragma once

#include <functional>

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QScrollArea>
#include <QToolButton>
#include <QWidget>

#include "lockedFiles/requests/write_keys.h"
#include "lockedFiles/values/button_state.h"
#include "toolkit/confirmation.h"
#include "toolkit/rx.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/column_grid_layout.h"
#include "toolkit/widgets/initials_avatar.h"
#include "toolkit/widgets/progress_button.h"

namespace toolkit {
class LottieView;
} // namespace toolkit

struct ColorScheme;

// The shared screen parts every module builds its screens from, so that they all look alike.
namespace common_widgets {

// The symbols these parts draw, from the system's icon fonts.
enum class Symbol { Send, Cancel, TickCircle, AddPhoto, EditSquare };
QIcon symbol(Symbol which, const QColor &colour = {});
// Whether the font that draws `which` is installed and holds its glyph.
bool hasSymbol(Symbol which);

// The folder that relative animation and image asset names are resolved in; the application's entry sets it from
// the host's assets folder. Defaults to "data/assets" beside the program.
void setAssetsFolder(const QString &folder);
QString assetPath(const QString &name);
// The animations of EmptyFailureNoInternetView, relative to the assets folder.
inline constexpr char kEmptyAnimation[] = "lottie/empty_lottie.json";
inline constexpr char kFailureAnimation[] = "lottie/failure_lottie.json";
inline constexpr char kNoInternetAnimation[] = "lottie/no_internet_lottie.json";

// "Are you sure?" / "You won't be able to revert this!" before a destructive action with the button `acceptText`
// (named `acceptName`, or by its text when empty), in a box named "deleteConfirmation".
toolkit::Question deleteQuestion(const QString &acceptText, const QString &acceptName = {});

// Before the user leaves a page holding unsaved changes: runs `leave` at once when `changed` is false, else asks
// "Discard changes?" (box "discardConfirmation", buttons "discardChanges" and "keepEditing") and runs `leave` only
// on "Discard"; Enter, Escape and closing the box keep the page. Nothing runs once `page` is gone.
// `saveState`: a Save of the page is still on its way, or got no readable answer (what was typed may be stored
// already); the question says which instead of calling it lost, and is asked whether or not anything changed since.
void askBeforeDiscarding(QWidget *page, bool changed, std::function<void()> leave,
                         WriteKeys::State saveState = WriteKeys::State::None);

// Runs `action` on Enter (Return or the keypad's Enter) in `widget`, which sees the key no further. Unlike a line
// edit's returnPressed it fires whatever the text holds, so the action decides what an unfinished text means.
void pressOnEnter(QWidget *widget, std::function<void()> action);

// The dimmed layer under an open drawer, hidden at first; `clicks` filters its events (a click closes the drawer).
QWidget *drawerScrim(QWidget *parent, QObject *clicks);

// The list placeholder shown while a list loads: 12 shimmering row cards with 16 pixels around them, in a scroll area.
QScrollArea *buildSkeletonLoader(QWidget *parent = nullptr);

} // namespace common_widgets

// The save button: a progress button drawing one save-button state. A press runs the action only in the idle state.
// Bound to an observable state it follows every change of it; the state must outlive the button's presses, which
// it never reads after the state's notifier is gone. Without a state the button stays idle.
class RmButton : public QWidget {
    Q_OBJECT
public:
    // `width` 0 or less takes the width offered by the layout; 10 pixels of margin stay free left and right.
    RmButton(const QString &label, std::function<void()> action, const toolkit::Rx<ButtonState> *state, int height,
             int width, int fontSize, QWidget *parent = nullptr);

    ButtonState state() const { return m_state; }
    toolkit::ProgressButton *button() const { return m_button; }
    // What the button shows in `state`, with the active theme's colours.
    static toolkit::ProgressButton::Look lookFor(ButtonState state, const QString &label);

private:
    void showState(ButtonState state);

    QString m_label;
    std::function<void()> m_action;
    ButtonState m_state = ButtonState::Idle;
    toolkit::ProgressButton *m_button;
};

// A card of form fields: an optional title line (symbol and title over a divider), then its children on the
// twelve-column grid.
class MyCard : public QFrame {
    Q_OBJECT
public:
    MyCard(bool showTitle, const QString &title, const QIcon &symbol, const QList<QWidget *> &children,
           QWidget *parent = nullptr);

    void addChild(QWidget *child);
    toolkit::ColumnGridLayout *grid() const { return m_grid; }
    // The title line, null without the title flag.
    toolkit::AutoFitLabel *titleLabel() const { return m_title; }

private:
    toolkit::ColumnGridLayout *m_grid;
    toolkit::AutoFitLabel *m_title = nullptr;
};

// Cells of the twelve-column grid, with 5 pixels of space around the child: a whole line; half a line from 596
// pixels of window width; a third from 897 (half from 596).
class OnePart : public toolkit::GridCell {
    Q_OBJECT
public:
    explicit OnePart(QWidget *child, QWidget *parent = nullptr);
};

class TwoPart : public toolkit::GridCell {
    Q_OBJECT
public:
    explicit TwoPart(QWidget *child, QWidget *parent = nullptr);
};

class ThreePart : public toolkit::GridCell {
    Q_OBJECT
public:
    explicit ThreePart(QWidget *child, QWidget *parent = nullptr);
};

// A stock unit's `currentStatus` as a coloured word.
class StockCurrentStatus : public toolkit::AutoFitLabel {
    Q_OBJECT
public:
    explicit StockCurrentStatus(const QString &currentStatus, QWidget *parent = nullptr);
    // Shows another status (a recycled row showing another unit).
    void setStatus(const QString &currentStatus);
    QString status() const { return m_status; }

    static QString statusText(const QString &currentStatus);
    // With the active theme (its error colour for unknown statuses).
    static QColor statusColour(const QString &currentStatus);
    static QColor statusColour(const QString &currentStatus, const ColorScheme &scheme);

private:
    QString m_status;
};

// Initials standing in for a picture: up to two letters of the text, in upper case.
class MyTextAvatar : public toolkit::InitialsAvatar {
    Q_OBJECT
public:
    MyTextAvatar(const QString &text, Shape shape, int size, QWidget *parent = nullptr);

    // The letters shown for `text`: a text not starting with a letter A-Z or a-z gets "x" in front first; then the
    // first letters of its first two words, or the first letter of a single word. An empty text gives "X".
    static QString lettersOf(const QString &text);
};

// The edit symbol at the end of a list row.
class ListTrailingIcon : public QToolButton {
    Q_OBJECT
public:
    explicit ListTrailingIcon(std::function<void()> action, QWidget *parent = nullptr);
};

// Holds a page; a click on the page that no control takes clears the keyboard focus, so a field stops editing when
// the user clicks beside it. The exit guard matters on phones only and changes nothing on the desktop.
class WrapPageWithUnfocusSafeArea : public QWidget {
    Q_OBJECT
public:
    WrapPageWithUnfocusSafeArea(bool exitGuard, QWidget *page, QWidget *parent = nullptr);

    QWidget *page() const { return m_page; }
    bool exitGuard() const { return m_exitGuard; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_exitGuard;
    QWidget *m_page;
};

// The centred, scrollable message of an empty list, a failure or a lost connection: a looping animation from the
// assets, a title and a subtitle.
class EmptyFailureNoInternetView : public QScrollArea {
    Q_OBJECT
public:
    // `animationAsset` is a Lottie file, absolute or relative to the assets folder.
    EmptyFailureNoInternetView(const QString &title, const QString &subtitle, const QString &animationAsset,
                               QWidget *parent = nullptr);

    toolkit::LottieView *animation() const { return m_animation; }

private:
    toolkit::LottieView *m_animation;
};
