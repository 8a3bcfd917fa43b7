#pragma once

#include <functional>

#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include "dynamicFiles/print/print_controller.h"
#include "routes/route_names.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/navigation/navigator.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;
class PdfPreview;

// The print page: a top bar with the title "Print & Share" (a press asks for the document again) and, for
// invoices, the header button; below it a progress indicator while the document loads, the failure message with
// "Retry", or the preview with its action bar (print, share and the controller's preview actions).
//
// The view does not own the controller (the controller registry does); it stops drawing once it is gone.
class PrintView : public QWidget {
    Q_OBJECT
public:
    explicit PrintView(PrintController *controller, QWidget *parent = nullptr);
    ~PrintView() override;

    PdfPreview *preview() const { return m_preview; }
    QToolButton *headerButton() const { return m_headerButton; }

private:
    void redraw();
    void reloadPreview();
    void updateActionButtons();
    void openEmailDialog(const QString &initialAddress);
    void confirmSms(const QString &contact);

    QPointer<PrintController> m_controller;
    QToolButton *m_title = nullptr;
    QToolButton *m_headerButton = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_loadingPage = nullptr;
    QWidget *m_errorPage = nullptr;
    QLabel *m_errorText = nullptr;
    QWidget *m_previewPage = nullptr;
    QHBoxLayout *m_actionBar = nullptr;
    QToolButton *m_printButton = nullptr;
    QToolButton *m_shareButton = nullptr;
    QToolButton *m_copyButton = nullptr;
    QToolButton *m_emailButton = nullptr;
    QToolButton *m_whatsAppButton = nullptr;
    PdfPreview *m_preview = nullptr;
    quint64 m_shownRevision = 0;
};

namespace print_page {

// The header toggle's symbol: an eye to show the header, a crossed eye to hide it, drawn in the top bar's text colour
// of the active theme (colour_pairs::printHeaderToggle) so it reads in both themes.
QIcon headerToggleIcon(bool headerShown);
// The copy action's symbol: outlined for the original, filled for the duplicate.
QIcon copySymbol(bool original, const QColor &colour);

inline const QString routeName = AppRouteNames::print();

// Registers the controller of the print page: a fresh one per opening, built with the route's arguments and
// disposed when the route leaves the navigator. Without its own closePage, `dependencies` closes the page with
// the navigator's back().
void registerController(toolkit::ControllerRegistry &registry, toolkit::Navigator &navigator,
                        PrintDependencies dependencies);
// The same, with the dependencies made at each opening (for what changes while the application runs, such as the
// business profile's header choice).
void registerController(toolkit::ControllerRegistry &registry, toolkit::Navigator &navigator,
                        std::function<PrintDependencies()> dependencies);

// The page of the print route: the view of the controller that belongs to it.
toolkit::PageFactory pageFactory(toolkit::ControllerRegistry &registry);

// Opens the print page for a document, as callers do after a save or from an invoice row.
void open(toolkit::Navigator &navigator, toolkit::ControllerRegistry &registry, const QVariantMap &arguments);

} // namespace print_page
