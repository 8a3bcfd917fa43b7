/*
 * Implements GlobalUi on the installed AppContext (toast host, connection banner, navigator and
 * its window) and registers a GlobalController wired to it. Each show method returns without
 * showing anything when the context, or the part of it that it needs, is null. The adapter reaches
 * the controller through a QPointer, so a "Retry" or "Okay" pressed after the controller is
 * deleted does nothing. registerGlobalController builds the adapter, fills the seams from the
 * context and `deps`, creates the controller, hands it back to the adapter and only then puts it
 * in the registry.
 */
#include "dynamicFiles/global_ui.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "lockedFiles/common_utils_storage.h"
#include "lockedFiles/common_widgets_toast.h"
#include "lockedFiles/kit/app_context.h"
#include "routes/app_pages.h"
#include "theme/material_theme.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/widgets/text_label.h"

namespace {

// Closed only by its button: Escape and the window's close do nothing, so the note is always acknowledged.
class ReleaseNoteDialog final : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override {}
};

} // namespace

GlobalUiAdapter::GlobalUiAdapter(AppContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{}

void GlobalUiAdapter::showToast(const QString &message, toolkit::MessageKind kind)
{
    common_widgets::contextToast(m_context, message, kind);
}

void GlobalUiAdapter::showConnectedBanner(const QString &kind)
{
    common_widgets::networkFoundBanner(m_context ? m_context->banner.data() : nullptr, kind);
}

void GlobalUiAdapter::showOfflineBanner()
{
    AppContext *context = m_context;
    if (!context || !context->banner)
        return;
    const ColorScheme &scheme = MaterialTheme::active().colorScheme;
    // The colours are set before show(), so the offline banner appears in the error colours of the
    // theme active at that moment.
    context->banner->setColours(scheme.onError, scheme.error);
    toolkit::Banner *banner =
        context->banner->show(toolkit::MessageKind::Error, QStringLiteral("No Network Connectivity!"));
    // When no banner is shown, the "Retry" action is not wired.
    if (!banner)
        return;
    // The banner's one action is "Retry" here: it asks the platform for the connection again.
    banner->dismissButton()->setText(QStringLiteral("Retry"));
    // The connection's context is the adapter, so the handler goes with the adapter; the
    // controller is checked on each click because it may be gone by then.
    connect(banner->dismissButton(), &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->checkMyConnect();
    });
}

void GlobalUiAdapter::hideBanner()
{
    if (AppContext *context = m_context; context && context->banner)
        context->banner->hide();
}

void GlobalUiAdapter::showSnackBar(const QString &title, const QString &message, int durationMs)
{
    common_widgets::contextSnackBar(m_context, title, message, durationMs);
}

void GlobalUiAdapter::showUpdateScreen()
{
    AppContext *context = m_context;
    if (!context || !context->navigator)
        return;
    context->navigator->replace(AppPages::appUpdate(), AppPages::factory(AppPages::appUpdate()));
}

void GlobalUiAdapter::showReleaseNote(const QString &softVersion, const QString &softMessage)
{
    AppContext *context = m_context;
    if (!context || !context->navigator)
        return;
    const ColorScheme &scheme = MaterialTheme::active().colorScheme;
    // Parented to the navigator's window so it opens over it. With WA_DeleteOnClose, the accept()
    // in the "Okay" handler also deletes the dialog, so each call builds a new one.
    auto *dialog = new ReleaseNoteDialog(context->navigator->window());
    dialog->setObjectName(QStringLiteral("releaseNote"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setWindowTitle(QStringLiteral("Release Note"));
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, scheme.secondaryContainer);
    palette.setColor(QPalette::WindowText, scheme.onSecondaryContainer);
    dialog->setPalette(palette);
    auto *layout = new QVBoxLayout(dialog);
    // A softVersion of "2.1" gives the title "Release Note: V2.1".
    auto *title = new toolkit::TextLabel(QStringLiteral("Release Note: V") + softVersion, dialog);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    auto *divider = new QFrame(dialog);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    auto *text = new toolkit::TextLabel(softMessage, dialog);
    // Plain text, so any markup in softMessage is shown as typed rather than rendered.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // With word wrap, the fixed width makes a long note grow in height instead of widening the
    // dialog.
    text->setFixedWidth(250);
    layout->addWidget(text);
    auto *okay = new QPushButton(QStringLiteral("Okay"), dialog);
    layout->addWidget(okay, 0, Qt::AlignRight);
    // The controller is told first, then the dialog closes.
    connect(okay, &QPushButton::clicked, dialog, [this, dialog] {
        if (m_controller)
            m_controller->acknowledgeReleaseNote();
        dialog->accept();
    });
    // open() returns at once and makes the dialog window-modal: the controller is not blocked, but
    // the window takes no input until "Okay".
    dialog->open();
}

namespace global_binding {

void registerGlobalController(toolkit::ControllerRegistry &registry, const AppDeps &deps,
                              std::function<void()> prepareMenu)
{
    // `context` may be null: the seams then keep their default services, and every show method
    // returns early.
    AppContext *context = deps.context;
    // The adapter belongs to the registry, which deletes its controllers before its children: the interface
    // outlives the controller that uses it.
    auto *ui = new GlobalUiAdapter(context, &registry);
    GlobalControllerSeams seams;
    if (context)
        seams.services = context->services;
    seams.api = deps.api;
    // Storage is read on each call, not once here, so a token saved after registration is still
    // seen; no stored value gives "".
    seams.storedToken = [context] {
        return common_utils::getMyStorage(context, QString::fromUtf16(common_utils::tokenKey)).value_or(QString());
    };
    seams.ui = ui;
    seams.prepareMenu = std::move(prepareMenu);
    auto *controller = new GlobalController(std::move(seams));
    // The controller is linked to the adapter before it goes into the registry.
    ui->setController(controller);
    registry.put(controller);
}

void resetButtonState(toolkit::ControllerRegistry &registry)
{
    // Only a controller already in the registry is reset; when there is none, nothing happens.
    if (GlobalController *global = registry.existing<GlobalController>())
        global->buttonState.set(ButtonState::Idle);
}

} // namespace global_binding
