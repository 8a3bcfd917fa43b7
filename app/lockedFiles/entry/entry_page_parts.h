#pragma once

#include <functional>
#include <type_traits>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "lockedFiles/entry/entry_step.h"
#include "lockedFiles/kit/app_context.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/rx.h"

struct AppContext;
class EntryPageColumn;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RmButton;
namespace toolkit {
class AppBar;
class CodeEntryField;
class FormField;
class PhoneField;
} // namespace toolkit

// The parts the pages before the sign-in share (sign-up, password recovery): the centred column with the logo,
// titles, the "Already have an account?" footer, and the code page.
namespace entry_page {

// The page's controller: the one the screen table handed the page (from the registry, bound to the page's route),
// or without one (a page built outside the application) a controller of the page's own, started at once.
template <class Controller>
Controller *controllerFor(Controller *handed, QObject *page)
{
    if (handed)
        return handed;
    Controller *own = nullptr;
    if constexpr (std::is_default_constructible_v<Controller>)
        own = new Controller;
    else
        own = new Controller(AppDeps{});
    own->setParent(page);
    own->start();
    return own;
}

// The title of a page: bold, 25 pixels, in the theme's primary colour, centred.
QLabel *title(const QString &text);
// A line under the title: 16 pixels, centred, shrinking to fit a narrow column.
QWidget *subtitle(const QString &text);
// A flat text button in bold, in `colour`, named `name`.
QPushButton *textButton(const QString &text, const QColor &colour, const QString &name, QWidget *parent = nullptr);
// The shared save button of a page ("Send OTP", "CONTINUE", …), 45 pixels high, the column's width, following the
// shared save-button state of `context`.
RmButton *actionButton(const AppContext *context, const QString &label, std::function<void()> action,
                       const QString &name);

// Keeps a field and a reactive text equal in both directions; the connections die with `valueOwner` and `view`.
void bindText(toolkit::FormField *field, toolkit::Rx<QString> &value, QObject *valueOwner, QWidget *view);

// The business's master contact, labelled `label`: the country and the national number, required and a valid mobile
// number, kept equal with `region` (ISO code) and `number` in both directions as bindText() does.
toolkit::PhoneField *masterContactField(const QString &label, toolkit::Rx<QString> &region,
                                        toolkit::Rx<QString> &number, QObject *valueOwner, QWidget *view);
// "User Contact", named `name`: a member's login, digits only and at least 6 of them.
toolkit::FormField *userContactField(const QString &name, const QString &hint);

} // namespace entry_page

// A page before the sign-in: an optional top bar, the centred scrolling column (60 % of the window wide on desktop
// widths, 90 % on tablet widths, full width otherwise) starting with the logo, and an optional footer. A click beside
// the controls ends editing.
class EntryPage : public QWidget {
    Q_OBJECT
public:
    // The logo follows the theme preference stored in `context` (null: the light logo).
    explicit EntryPage(const AppContext *context, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }
    // A top bar with `title` above the column (the navigator puts the back arrow in it).
    toolkit::AppBar *addTopBar(const QString &title);
    // "Already have an account?" and "SIGN IN" below the column.
    QPushButton *addSignInFooter(std::function<void()> signIn);
    // `footer` below the column (the page takes it).
    void addFooter(QWidget *footer);
    // Ends the column: what was added so far stays at its top.
    void finishColumn();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QVBoxLayout *m_layout;
    EntryPageColumn *m_page;
    QVBoxLayout *m_column;
};

// The code page of a verification: "Verify account", the six code boxes and "CONTINUE"; "SIGN IN" leaves for the
// sign-in screen alone.
class CodeCheckView : public EntryPage {
    Q_OBJECT
public:
    // A `controller` that has no parent becomes the page's.
    explicit CodeCheckView(CodeCheckController *controller, QWidget *parent = nullptr);

    CodeCheckController *controller() const { return m_controller; }
    toolkit::CodeEntryField *codeField() const { return m_code; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPointer<CodeCheckController> m_controller;
    toolkit::CodeEntryField *m_code = nullptr;
};
