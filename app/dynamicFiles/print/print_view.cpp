/*
 * Builds the print page and keeps it in step with a PrintController. The constructor lays out a
 * stack of three pages (loading, error, preview) and, when a controller is given, adds the
 * controller's preview actions and wires the buttons to its slots. It then subscribes to the
 * controller's reactive values. Changes to the loading flag, error text and PDF revision call
 * redraw(), which picks the page and re-renders the PDF only for a new revision. The header and
 * copy state, and theme changes, call updateActionButtons(). The e-mail dialog and the message
 * confirmation open only when the controller's signals ask for them, and each hands its answer
 * back to the controller.
 */
#include "dynamicFiles/print/print_view.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "dynamicFiles/print/pdf_preview.h"
#include "lockedFiles/forms/form_validators.h"
#include "theme/colour_pairs.h"
#include "theme/material_theme.h"
#include "toolkit/confirmation.h"
#include "toolkit/navigation/app_bar.h"
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

namespace {

// Makes one of the preview page's flat tool buttons, with its text beside a 22 px icon. The icon
// is set later by updateActionButtons(), so it can follow the theme.
QToolButton *actionButton(const QString &objectName, const QString &text, const QString &toolTip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize({22, 22});
    button->setAutoRaise(true);
    return button;
}

} // namespace

PrintView::PrintView(PrintController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("printView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Top bar: the title centred, the header button on the right; the navigator puts the back arrow on the left.
    auto *bar = new toolkit::AppBar(this);
    bar->setObjectName(QStringLiteral("printTopBar"));
    m_title = new QToolButton(bar);
    m_title->setObjectName(QStringLiteral("printTitle"));
    // A button reads "&" as the mark of its shortcut letter; "&&" shows the character.
    m_title->setText(QStringLiteral("Print && Share"));
    m_title->setAccessibleName(QStringLiteral("Print & Share"));
    m_title->setAutoRaise(true);
    m_title->setFont(MaterialTheme::active().textTheme.titleLarge.font(font()));
    // Centred in the space between the sides, not stretched across it.
    auto *titleBox = new QWidget(bar);
    auto *titleRow = new QHBoxLayout(titleBox);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(m_title, 0, Qt::AlignCenter);
    bar->setTitle(titleBox);
    m_headerButton = new QToolButton(bar);
    m_headerButton->setObjectName(QStringLiteral("headerButton"));
    m_headerButton->setFixedWidth(50);
    m_headerButton->setIconSize(QSize(36, 36));
    m_headerButton->setAutoRaise(true);
    bar->addAction(m_headerButton);
    layout->addWidget(bar);

    m_body = new QStackedWidget(this);
    layout->addWidget(m_body, 1);

    m_loadingPage = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    auto *indicator = new QProgressBar(m_loadingPage);
    indicator->setObjectName(QStringLiteral("loadingIndicator"));
    // A range of 0 to 0 turns the bar into a busy indicator with no known progress.
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    indicator->setFixedWidth(160);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(indicator, 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    // This is the first page added to the stack, so it is the one shown until redraw() picks
    // another. Without a controller it stays shown for the life of the view.
    m_body->addWidget(m_loadingPage);

    m_errorPage = new QWidget(m_body);
    auto *errorLayout = new QVBoxLayout(m_errorPage);
    m_errorText = new toolkit::TextLabel(m_errorPage);
    m_errorText->setObjectName(QStringLiteral("loadErrorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    m_errorText->setTextFormat(Qt::PlainText);
    auto *retry = new QPushButton(QStringLiteral("Retry"), m_errorPage);
    retry->setObjectName(QStringLiteral("retryButton"));
    errorLayout->addStretch(1);
    // Across the page, its lines centred inside: a label placed at its own width would keep the width of the first
    // text it wrapped and squeeze a longer one.
    errorLayout->addWidget(m_errorText);
    errorLayout->addWidget(retry, 0, Qt::AlignCenter);
    errorLayout->addStretch(1);
    m_body->addWidget(m_errorPage);

    m_previewPage = new QWidget(m_body);
    auto *previewLayout = new QVBoxLayout(m_previewPage);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    m_actionBar = new QHBoxLayout;
    m_actionBar->setContentsMargins(8, 0, 8, 0);
    m_printButton =
        actionButton(QStringLiteral("printButton"), QStringLiteral("Print"), QStringLiteral("Print"), m_previewPage);
    m_shareButton =
        actionButton(QStringLiteral("shareButton"), QStringLiteral("Share"), QStringLiteral("Share"), m_previewPage);
    // The stretch goes before the buttons here and the constructor adds its match after the
    // controller's actions, so the whole row of buttons sits centred between the two stretches.
    m_actionBar->addStretch(1);
    m_actionBar->addWidget(m_printButton);
    m_actionBar->addWidget(m_shareButton);
    previewLayout->addLayout(m_actionBar);
    m_preview = new PdfPreview(m_previewPage);
    previewLayout->addWidget(m_preview, 1);
    m_body->addWidget(m_previewPage);

    // Without a controller, nothing is connected and no preview action is built. The view then
    // shows only the bar and the loading page.
    if (!m_controller) {
        m_headerButton->hide();
        return;
    }

    // The controller's preview actions, after print and share.
    for (const PrintController::PreviewAction &action : m_controller->previewActions()) {
        // Only the three listed kinds make a button. Each kind keeps its own member, so
        // updateActionButtons() can find it for its icon and, for the copy action, its text.
        QToolButton *button = nullptr;
        switch (action.kind) {
        case PrintController::ActionKind::Email:
            button = actionButton(QStringLiteral("emailAction"), QStringLiteral("Email"), QStringLiteral("Email"),
                                  m_previewPage);
            m_emailButton = button;
            break;
        case PrintController::ActionKind::Copy:
            // The copy action starts with no text, because its label depends on originalInvoice().
            // updateActionButtons() fills in the text and tooltip at the end of the constructor.
            button = actionButton(QStringLiteral("copyAction"), QString(), QString(), m_previewPage);
            m_copyButton = button;
            break;
        case PrintController::ActionKind::WhatsApp:
            button = actionButton(QStringLiteral("whatsAppAction"), QStringLiteral("WhatsApp"),
                                  QStringLiteral("WhatsApp"), m_previewPage);
            m_whatsAppButton = button;
            break;
        }
        // The action's run function is captured by value, so the button keeps working after the
        // list returned by previewActions() is gone.
        connect(button, &QToolButton::clicked, this, [run = action.run] { run(); });
        m_actionBar->addWidget(button);
    }
    m_actionBar->addStretch(1);

    // The raw pointer is read once for the wiring below. Later calls go through m_controller,
    // which the QPointer clears when the controller is destroyed.
    PrintController *c = m_controller;
    m_headerButton->setVisible(c->isInvoice());
    m_printButton->setEnabled(c->canPrint());
    m_shareButton->setEnabled(c->canShare());

    // Pressing the title and pressing Retry both call the same controller slot.
    connect(m_title, &QToolButton::clicked, c, &PrintController::layoutHelper);
    connect(retry, &QPushButton::clicked, c, &PrintController::layoutHelper);
    connect(m_headerButton, &QToolButton::clicked, c, &PrintController::toggleShowPrintHeader);
    // The symbols are drawn in the theme's colours: a new theme draws them again.
    connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, &PrintView::updateActionButtons);
    connect(m_printButton, &QToolButton::clicked, this, [this] {
        // The controller may be gone by the time of a click. The page count comes from what the
        // preview has loaded, not from the controller.
        if (m_controller)
            m_controller->printPdf(window(), m_preview->pageCount());
    });
    connect(m_shareButton, &QToolButton::clicked, c, &PrintController::sharePdf);
    connect(c, &PrintController::emailDialogRequested, this, &PrintView::openEmailDialog);
    connect(c, &PrintController::smsConfirmationRequested, this, &PrintView::confirmSms);
    // A PDF the preview cannot read is reported back to the controller, which can then set its own
    // state and so trigger a redraw().
    connect(m_preview, &PdfPreview::failed, c, &PrintController::documentUnreadable);

    // Each of the three values can change which page is shown, so each one calls redraw(). The
    // last two values only change the buttons' text and icons.
    c->isLoading.subscribe(this, [this] { redraw(); });
    c->loadError.subscribe(this, [this] { redraw(); });
    c->pdfRevision.subscribe(this, [this] { redraw(); });
    c->showPrintHeader.subscribe(this, [this] { updateActionButtons(); });
    c->originalInvoice.subscribe(this, [this] { updateActionButtons(); });
    // Both calls run once here because subscribing does not draw the current state. The header
    // button, copy text and visible page are set from the controller's values at construction.
    updateActionButtons();
    redraw();
}

PrintView::~PrintView() = default;

// Chooses the page with loading first, then error, then preview. For example, a non-empty
// loadError while isLoading() is still true keeps the loading page up until loading ends.
void PrintView::redraw()
{
    if (!m_controller)
        return;
    if (m_controller->isLoading()) {
        m_body->setCurrentWidget(m_loadingPage);
    } else if (!m_controller->loadError().isEmpty()) {
        // The label is plain text, so markup in the controller's error message is shown as
        // written.
        m_errorText->setText(m_controller->loadError());
        m_body->setCurrentWidget(m_errorPage);
    } else {
        // The preview is brought up to date before its page is shown, so the page never appears
        // with an old document.
        reloadPreview();
        m_body->setCurrentWidget(m_previewPage);
    }
}

void PrintView::reloadPreview()
{
    // The same document is not rendered again when only the e-mail request came and went.
    const quint64 revision = m_controller->pdfRevision();
    // For example, if revision 3 is on screen and isLoading goes true then false again with the
    // revision still 3, generatePdf() is not called a second time. The stored value starts at 0,
    // so a revision that equals 0 counts as already shown.
    if (revision == m_shownRevision)
        return;
    m_shownRevision = revision;
    m_preview->setDocument(m_controller->generatePdf());
}

// Called at construction, on a theme change and when showPrintHeader or originalInvoice change. It
// rewrites the text and icons of every button that exists, so it is safe to call repeatedly.
void PrintView::updateActionButtons()
{
    if (!m_controller)
        return;
    const bool header = m_controller->showPrintHeader();
    // Gives "Hide Header Data" while the header is shown and "Show Header Data" while it is
    // hidden. The button text holds just the verb.
    m_headerButton->setToolTip((header ? QStringLiteral("Hide") : QStringLiteral("Show")) +
                               QStringLiteral(" Header Data"));
    m_headerButton->setIcon(print_page::headerToggleIcon(header));
    m_headerButton->setText(header ? QStringLiteral("Hide") : QStringLiteral("Show"));
    const QColor symbolColour = MaterialTheme::active().colorScheme.onSurface;
    // The copy button exists only if previewActions() held a Copy action. The same holds for the
    // e-mail and message buttons below.
    if (m_copyButton) {
        const bool original = m_controller->originalInvoice();
        m_copyButton->setText(original ? QStringLiteral("Original") : QStringLiteral("Duplicate"));
        m_copyButton->setToolTip(m_copyButton->text());
        m_copyButton->setIcon(print_page::copySymbol(original, symbolColour));
    }
    m_printButton->setIcon(
        toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE8AD /* print */, symbolColour));
    m_shareButton->setIcon(
        toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE80D /* share */, symbolColour));
    if (m_emailButton)
        m_emailButton->setIcon(
            toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE0BE /* email */, symbolColour));
    if (m_whatsAppButton)
        m_whatsAppButton->setIcon(
            toolkit::IconFont::icon(toolkit::IconFont::Family::FontAwesome, 0xF232 /* whatsapp */, symbolColour));
}

void PrintView::openEmailDialog(const QString &initialAddress)
{
    // The dialog deletes itself when closed. Each request from the controller builds a fresh one,
    // so no address or validation state carries over between requests.
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("emailDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Email"));
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, MaterialTheme::active().colorScheme.secondaryContainer);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(dialog);
    auto *field = new toolkit::FormField(dialog);
    field->setObjectName(QStringLiteral("useEmail"));
    field->setLabel(QStringLiteral("Email"));
    field->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // The field needs a value, and that value must pass the e-mail rule. The address the
    // controller suggests is only a starting value and is checked again on send.
    field->setRules({form_validators::required(), form_validators::email()});
    field->setText(initialAddress);
    field->setMinimumWidth(320);
    layout->addWidget(field);

    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("cancelEmail"));
    auto *send = new QPushButton(QStringLiteral("Send Email"), dialog);
    send->setObjectName(QStringLiteral("sendEmail"));
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(send);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(send, &QPushButton::clicked, dialog, [this, dialog, field] {
        // Focus is taken from whatever child holds it before the field is checked. On a failed
        // check it goes back to the line edit, so the user can correct the address.
        if (QWidget *focused = dialog->focusWidget())
            focused->clearFocus();
        if (!field->validate()) {
            field->lineEdit()->setFocus();
            return;
        }
        // Surrounding spaces are dropped before sending. The dialog is accepted, and so closed,
        // before the controller is called.
        const QString address = field->text().trimmed();
        dialog->accept();
        if (m_controller)
            m_controller->sendEmail(address);
    });
    // open() shows the dialog window-modal and returns at once. The result arrives only through
    // the button handlers above.
    dialog->open();
    field->lineEdit()->setFocus();
}

void PrintView::confirmSms(const QString &contact)
{
    toolkit::Question question;
    // The contact is expected without a "+", so one is added here. The controller is not called
    // unless the question is accepted.
    question.detail = QStringLiteral("Send WhatsApp to +") + contact;
    question.acceptText = QStringLiteral("Send");
    question.acceptName = QStringLiteral("sendSms");
    question.cancelName = QStringLiteral("cancelSms");
    question.dialogName = QStringLiteral("smsConfirmation");
    toolkit::confirmation::confirm(this, question, this, [this] {
        if (m_controller)
            m_controller->sendSms();
    });
}

QIcon print_page::copySymbol(bool original, const QColor &colour)
{
    // The original in outline, the duplicate filled.
    return toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons,
                                   original ? 0xE14D /* content_copy */ : 0xE173 /* file_copy */, colour);
}

QIcon print_page::headerToggleIcon(bool headerShown)
{
    return toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons,
                                   headerShown ? 0xE8F5 /* visibility_off */ : 0xE8F4 /* visibility */,
                                   colour_pairs::printHeaderToggle.foreground());
}

// Wraps a fixed set of dependencies as a function that returns a copy of them, then uses the
// overload that takes a function.
void print_page::registerController(toolkit::ControllerRegistry &registry, toolkit::Navigator &navigator,
                                    PrintDependencies dependencies)
{
    registerController(registry, navigator, [dependencies] { return dependencies; });
}

void print_page::registerController(toolkit::ControllerRegistry &registry, toolkit::Navigator &navigator,
                                    std::function<PrintDependencies()> dependencies)
{
    // The navigator is watched through a QPointer. If it has been destroyed by the time the
    // registry builds the controller, the builder returns null and no controller is made.
    QPointer<toolkit::Navigator> nav(&navigator);
    registry.lazyPut<PrintController>([nav, dependencies = std::move(dependencies)]() -> PrintController * {
        if (!nav)
            return nullptr;
        // The dependencies are asked for at each build, not at registration, so values that change
        // while the program runs are picked up.
        PrintDependencies deps = dependencies();
        if (!deps.closePage) {
            // The default close checks the navigator again when it runs, because it can be called
            // long after the controller was built.
            deps.closePage = [nav] {
                if (nav)
                    nav->back();
            };
        }
        // The controller takes the arguments of the navigator's current route at the moment the
        // registry builds it.
        return new PrintController(nav->currentArguments(), std::move(deps));
    });
}

toolkit::PageFactory print_page::pageFactory(toolkit::ControllerRegistry &registry)
{
    QPointer<toolkit::ControllerRegistry> guard(&registry);
    // If the registry is gone, the view is built with a null controller. It then shows only its
    // loading page, with the header button hidden.
    return [guard]() -> QWidget * { return new PrintView(guard ? guard->find<PrintController>() : nullptr); };
}

void print_page::open(toolkit::Navigator &navigator, toolkit::ControllerRegistry &registry,
                      const QVariantMap &arguments)
{
    // The page factory is handed to the navigator along with the arguments. The controller itself
    // is only looked up when the navigator calls that factory.
    navigator.push(routeName, pageFactory(registry), arguments);
}
