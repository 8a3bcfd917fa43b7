#pragma once

#include <functional>

#include <QByteArray>
#include <QFutureWatcher>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include "dynamicFiles/print/print_api.h"
#include "dynamicFiles/print/print_sink.h"
#include "lockedFiles/requests/reply_gate.h"
#include "toolkit/controller.h"
#include "toolkit/download_saver.h"
#include "toolkit/message_kind.h"
#include "toolkit/rx.h"

class ApiEnvironment;
class QWidget;

// The three server calls of the print page, so tests can answer them in any order.
class PrintRequests {
public:
    virtual ~PrintRequests() = default;
    virtual void getPdf(const nlohmann::ordered_json &body, QObject *receiver, api_utils::PdfHandler onPdf,
                        api_utils::PdfFailureHandler onFailure) = 0;
    virtual void sendEmail(const nlohmann::ordered_json &body, QObject *receiver, std::function<void()> onSent,
                           std::function<void()> onFailure) = 0;
    virtual void sendSms(const nlohmann::ordered_json &body, QObject *receiver,
                         std::function<void(const QString &)> onMessage) = 0;
};

// The calls through the REST client (api_utils).
class ServerPrintRequests final : public PrintRequests {
public:
    // The calls go to the server of `environment`, which must outlive this; null: they fail as not configured.
    explicit ServerPrintRequests(ApiEnvironment *environment)
        : m_environment(environment)
    {}
    void getPdf(const nlohmann::ordered_json &body, QObject *receiver, api_utils::PdfHandler onPdf,
                api_utils::PdfFailureHandler onFailure) override;
    void sendEmail(const nlohmann::ordered_json &body, QObject *receiver, std::function<void()> onSent,
                   std::function<void()> onFailure) override;
    void sendSms(const nlohmann::ordered_json &body, QObject *receiver,
                 std::function<void(const QString &)> onMessage) override;

private:
    ApiEnvironment *m_environment;
};

// What the print page takes from the rest of the application. None of the pointers is owned; each must outlive
// the controller.
struct PrintDependencies {
    PrintRequests *requests = nullptr;           // required
    toolkit::DownloadSaver *downloads = nullptr; // "share": saving the PDF as a file; none disables sharing
    PrintSink *printSink = nullptr;              // none disables printing
    std::function<void(toolkit::MessageKind, const QString &)> toast;
    // Closes the page (the navigator's back()); run at once when the page was opened without arguments.
    std::function<void()> closePage;
    // The business profile's showPrintHeader when the page opens.
    bool defaultShowPrintHeader = true;
    // Run each time the e-mail dialog opens (GlobalController::renewSharedFormKey); may be empty.
    std::function<void()> renewSharedFormKey;
};

// State and actions of the print page ("/print"): one document rendered by the server as PDF, asked for again
// whenever the copy (original or duplicate) or the business header changes.
//
// Only the newest preview request counts: a reply to an older one is dropped, so a slow first reply can never
// replace the preview the user asked for last. A failed preview request leaves a message and a retry instead of
// an endless progress indicator.
class PrintController : public toolkit::Controller {
    Q_OBJECT
public:
    static constexpr const char16_t *loadFailedText = u"The document could not be loaded.";
    static constexpr const char16_t *emailSentText = u"Email Sent";

    enum class ActionKind { Email, Copy, WhatsApp };
    struct PreviewAction {
        ActionKind kind;
        std::function<void()> run;
    };

    PrintController(QVariantMap arguments, PrintDependencies dependencies, QObject *parent = nullptr);
    ~PrintController() override;

    const QVariantMap &args() const { return m_args; }
    bool hasArguments() const { return !m_args.isEmpty(); }
    QString selectedType() const;
    // "sale_invoice" and "other_sale" have a copy action and a header button.
    bool isInvoice() const;
    // The "customerContact" argument as text; empty when missing, null or "null".
    QString customerContact() const;
    // The starting address of the e-mail dialog: "useEmail" as text, empty when missing or null.
    QString emailAddress() const;
    const QString &pdfFileName() const { return m_pdfFileName; }
    const QList<PreviewAction> &previewActions() const { return m_previewActions; }
    bool canPrint() const { return m_deps.printSink != nullptr; }
    bool canShare() const { return m_deps.downloads != nullptr; }

    // True while a PDF request of the page runs (preview or e-mail).
    toolkit::Rx<bool> isLoading{true};
    // Set when the newest preview request failed: the text shown with "Retry" (the REST client's message, or
    // loadFailedText). Empty otherwise.
    toolkit::Rx<QString> loadError;
    toolkit::Rx<bool> showPrintHeader{true};
    toolkit::Rx<bool> originalInvoice{true};
    // Counts the previews received; a view reloads its document when it changes.
    toolkit::Rx<quint64> pdfRevision{0};

    // Bodies of the three requests, as they are sent.
    nlohmann::ordered_json previewBody() const;
    nlohmann::ordered_json emailBody(const QString &address) const;
    nlohmann::ordered_json smsBody() const;

    // Asks for the preview again with the current flags.
    void layoutHelper();
    // The bytes of the last PDF received (empty before the first).
    QByteArray generatePdf() const { return m_pdf; }

    void toggleOriginalInvoice();
    void toggleShowPrintHeader();

    // The e-mail action: asks the view for the dialog (emailDialogRequested).
    void serverEmail();
    // Sends the e-mail to `address`, which the dialog has validated.
    void sendEmail(const QString &address);
    // The WhatsApp action: asks the view for the confirmation (smsConfirmationRequested); nothing without a contact.
    void serverSMS();
    // After the confirmation: the server sends the message; its answer is shown as a toast.
    void sendSms();

    // The view could not show the PDF received: it is treated like a failed request (message and retry).
    void documentUnreadable();

    // Prints every page of the current PDF through the print sink (the print dialog first). `pageCount` (0 when
    // not known) bounds the page range the dialog offers.
    void printPdf(QWidget *dialogParent, int pageCount = 0);
    // Saves the current PDF as a file named pdfFileName() and says where.
    void sharePdf();

signals:
    void emailDialogRequested(const QString &initialAddress);
    void smsConfirmationRequested(const QString &contact);
    // A print job or a save has finished (for tests and the view's buttons).
    void printFinished(bool ok, int pages);
    void shareFinished(bool ok, const QString &path);

protected:
    void onInit() override;
    void onReady() override;

private:
    void toast(toolkit::MessageKind kind, const QString &text) const;
    void refreshLoading();

    QVariantMap m_args;
    PrintDependencies m_deps;
    QString m_pdfFileName = QStringLiteral("document.pdf");
    QList<PreviewAction> m_previewActions;
    QByteArray m_pdf;
    LatestReplyGate m_previews; // only the newest preview request counts
    bool m_previewPending = false;
    int m_emailsPending = 0;
    bool m_printing = false;
    QFutureWatcher<pdf_pages::PaintOutcome> *m_printWatcher = nullptr;
    QFutureWatcher<toolkit::SaveResult> *m_shareWatcher = nullptr;
};
