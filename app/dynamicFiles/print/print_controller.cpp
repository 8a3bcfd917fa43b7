/*
 * Drives the print page. onInit checks the arguments and builds the action list and file name, and
 * onReady asks for the first preview. layoutHelper is the one path for preview requests: each
 * request takes a ticket from m_previews, and its replies act only while that ticket is current.
 * isLoading is always recomputed by refreshLoading from m_previewPending and m_emailsPending.
 * Printing and saving run on futures watched by watchers created on first use. m_printing, and the
 * share watcher's isRunning, refuse a second job while one is running.
 */
#include "dynamicFiles/print/print_controller.h"

#include <QPointer>
#include <QtConcurrent>

using toolkit::MessageKind;

namespace {

const QString saleInvoice = QStringLiteral("sale_invoice");
const QString otherSale = QStringLiteral("other_sale");

// An argument as text; a missing or null one gives an empty text.
QString argumentText(const QVariantMap &arguments, const QString &key)
{
    // A missing key gives an invalid QVariant, so a missing argument and a null one both end as
    // empty text.
    const QVariant value = arguments.value(key);
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString();
}

} // namespace

void ServerPrintRequests::getPdf(const nlohmann::ordered_json &body, QObject *receiver, api_utils::PdfHandler onPdf,
                                 api_utils::PdfFailureHandler onFailure)
{
    api_utils::getPdfBuffer(body, receiver, std::move(onPdf), std::move(onFailure), m_environment);
}

void ServerPrintRequests::sendEmail(const nlohmann::ordered_json &body, QObject *receiver, std::function<void()> onSent,
                                    std::function<void()> onFailure)
{
    api_utils::sendPdfEmail(body, receiver, std::move(onSent), std::move(onFailure), m_environment);
}

void ServerPrintRequests::sendSms(const nlohmann::ordered_json &body, QObject *receiver,
                                  std::function<void(const QString &)> onMessage)
{
    api_utils::sendSms(body, receiver, std::move(onMessage), m_environment);
}

PrintController::PrintController(QVariantMap arguments, PrintDependencies dependencies, QObject *parent)
    : toolkit::Controller(parent)
    , m_args(std::move(arguments))
    , m_deps(std::move(dependencies))
{
    setObjectName(QStringLiteral("PrintController"));
}

PrintController::~PrintController() = default;

QString PrintController::selectedType() const
{
    return argumentText(m_args, QStringLiteral("selectedType"));
}

bool PrintController::isInvoice() const
{
    const QString type = selectedType();
    return type == saleInvoice || type == otherSale;
}

QString PrintController::customerContact() const
{
    const QString contact = argumentText(m_args, QStringLiteral("customerContact"));
    // The literal text "null" counts as no contact, so no contact action is added and sendSms does
    // nothing.
    return contact == u"null" ? QString() : contact;
}

QString PrintController::emailAddress() const
{
    return argumentText(m_args, QStringLiteral("useEmail"));
}

void PrintController::onInit()
{
    // Without arguments the page closes at once, and onReady's own check keeps it from asking for
    // a preview.
    if (!hasArguments()) {
        if (m_deps.closePage)
            m_deps.closePage();
        return;
    }
    isLoading.set(true);
    showPrintHeader.set(m_deps.defaultShowPrintHeader);

    // Actions are listed in a fixed order. Email is always present, Copy only for the two invoice
    // types, and the contact action only when there is a contact.
    m_previewActions.append({ActionKind::Email, [this] { serverEmail(); }});
    if (isInvoice())
        m_previewActions.append({ActionKind::Copy, [this] { toggleOriginalInvoice(); }});
    if (!customerContact().isEmpty())
        m_previewActions.append({ActionKind::WhatsApp, [this] { serverSMS(); }});

    // For example, selectedType "sale_invoice" gives "sale_invoice.pdf", while a missing type
    // gives ".pdf".
    m_pdfFileName = selectedType() + QStringLiteral(".pdf");
}

void PrintController::onReady()
{
    if (hasArguments())
        layoutHelper();
}

nlohmann::ordered_json PrintController::previewBody() const
{
    nlohmann::ordered_json body = print_api::bodyFromArguments(m_args);
    // The flags go after the argument keys. If the arguments already hold "originalInvoice",
    // operator[] overwrites that value in its existing position.
    body["originalInvoice"] = originalInvoice();
    body["showPrintHeader"] = showPrintHeader();
    return body;
}

nlohmann::ordered_json PrintController::emailBody(const QString &address) const
{
    nlohmann::ordered_json body = print_api::bodyFromArguments(m_args);
    // The e-mail body carries no showPrintHeader flag, unlike the preview body.
    body["useThisEmail"] = address.toStdString();
    body["sendEmail"] = true;
    body["skipMiddleWare"] = true;
    body["originalInvoice"] = originalInvoice();
    return body;
}

nlohmann::ordered_json PrintController::smsBody() const
{
    nlohmann::ordered_json body = print_api::bodyFromArguments(m_args);
    body["originalInvoice"] = originalInvoice();
    return body;
}

void PrintController::refreshLoading()
{
    // For example, once the preview has arrived but one e-mail is still unanswered, isLoading
    // stays true.
    isLoading.set(m_previewPending || m_emailsPending > 0);
}

void PrintController::layoutHelper()
{
    if (!hasArguments() || !m_deps.requests)
        return;
    // Each callback checks this ticket with isCurrent, so only the reply to the latest call here
    // changes any state.
    const LatestReplyGate::Ticket ticket = m_previews.next();
    m_previewPending = true;
    // Clears the previous failure so its message and retry go away while the new request runs.
    loadError.set(QString());
    refreshLoading();
    m_deps.requests->getPdf(
        previewBody(), this,
        [this, ticket](const QByteArray &pdf) {
            if (!m_previews.isCurrent(ticket))
                return; // a newer request is on its way or already shown
            // Only the current reply clears the flag, so a stale reply cannot end loading for a
            // newer request.
            m_previewPending = false;
            m_pdf = pdf;
            // Incremented on every accepted reply, even one with the same bytes, so the view
            // reloads each time.
            pdfRevision.set(pdfRevision() + 1);
            refreshLoading();
        },
        [this, ticket](const QString &message) {
            if (!m_previews.isCurrent(ticket))
                return;
            m_previewPending = false;
            // An empty message from the client is replaced with loadFailedText, so a failure never
            // shows a blank error.
            loadError.set(message.isEmpty() ? QString::fromUtf16(loadFailedText) : message);
            refreshLoading();
        });
}

void PrintController::documentUnreadable()
{
    if (m_previewPending)
        return; // another preview is coming
    loadError.set(QString::fromUtf16(api_utils::unreadablePdf));
}

void PrintController::toggleOriginalInvoice()
{
    // Toggles first so previewBody reads the new value. The re-request also makes any reply still
    // due for the old flags stale.
    originalInvoice.set(!originalInvoice());
    layoutHelper();
}

void PrintController::toggleShowPrintHeader()
{
    showPrintHeader.set(!showPrintHeader());
    layoutHelper();
}

void PrintController::serverEmail()
{
    // Runs before the dialog is requested, so the renewed key is in place while the dialog is
    // open.
    if (m_deps.renewSharedFormKey)
        m_deps.renewSharedFormKey();
    emit emailDialogRequested(emailAddress());
}

void PrintController::sendEmail(const QString &address)
{
    if (!m_deps.requests)
        return;
    // A counter rather than a flag: with two e-mails outstanding it is 2, and loading lasts until
    // both have answered.
    ++m_emailsPending;
    refreshLoading();
    m_deps.requests->sendEmail(
        emailBody(address), this,
        [this] {
            --m_emailsPending;
            refreshLoading();
            toast(MessageKind::Success, QString::fromUtf16(emailSentText));
        },
        [this] {
            // The REST client has shown why; the preview comes back as it was.
            --m_emailsPending;
            refreshLoading();
        });
}

void PrintController::serverSMS()
{
    const QString contact = customerContact();
    if (!contact.isEmpty())
        emit smsConfirmationRequested(contact);
}

void PrintController::sendSms()
{
    // Checks the contact again, since this runs after a confirmation rather than through
    // serverSMS.
    if (!m_deps.requests || customerContact().isEmpty())
        return;
    // No failure handler and no pending count, so isLoading is not affected by this request.
    m_deps.requests->sendSms(smsBody(), this, [this](const QString &message) { toast(MessageKind::Success, message); });
}

void PrintController::printPdf(QWidget *dialogParent, int pageCount)
{
    // m_printing stays set from the dialog until the job finishes or the dialog is cancelled, so a
    // second call in between does nothing.
    if (!m_deps.printSink || m_pdf.isEmpty() || m_printing)
        return;
    m_printing = true;
    // The bytes are captured now, so a preview that arrives while the dialog is open does not
    // change what gets printed.
    const QByteArray pdf = m_pdf;
    // choose may answer after the dialog closes, by which time the controller may be gone;
    // QPointer turns that case into a no-op.
    QPointer<PrintController> self(this);
    m_deps.printSink->choose(m_pdfFileName, pageCount, dialogParent, [self, pdf](PrintSink::Device device) {
        if (!self)
            return;
        if (!device) {
            self->m_printing = false;
            emit self->printFinished(false, 0);
            return;
        }
        // Made once and parented to the controller, then reused for every job.
        if (!self->m_printWatcher)
            self->m_printWatcher = new QFutureWatcher<pdf_pages::PaintOutcome>(self);
        auto *watcher = self->m_printWatcher;
        // Drops the previous job's finished handler, which would otherwise run again for this job
        // and keep that job's device alive.
        QObject::disconnect(watcher, nullptr, self, nullptr);
        // The pages are rendered and painted off the UI thread; the job keeps its own reference to the device,
        // so closing the page while it prints leaves it a valid printer.
        QObject::connect(watcher, &QFutureWatcherBase::finished, self, [self, watcher, device]() mutable {
            const pdf_pages::PaintOutcome outcome = watcher->result();
            // Releases the device copy held by this handler. Without this, the copy would live
            // until the next job disconnects the handler, and the worker's copy may be released on
            // either thread.
            device.reset();
            self->m_printing = false;
            if (!outcome.ok)
                self->toast(MessageKind::Error, outcome.error);
            emit self->printFinished(outcome.ok, outcome.pages);
        });
        watcher->setFuture(QtConcurrent::run([pdf, device] { return pdf_pages::paintDocument(pdf, device.get()); }));
    });
}

void PrintController::sharePdf()
{
    if (!m_deps.downloads || m_pdf.isEmpty())
        return;
    // The watcher and its connection are set up once, on the first share.
    if (!m_shareWatcher) {
        m_shareWatcher = new QFutureWatcher<toolkit::SaveResult>(this);
        connect(m_shareWatcher, &QFutureWatcherBase::finished, this, [this] {
            const toolkit::SaveResult result = m_shareWatcher->result();
            if (result.ok)
                toast(MessageKind::Success, QStringLiteral("Saved to ") + result.path);
            else
                toast(MessageKind::Error, result.error);
            emit shareFinished(result.ok, result.path);
        });
    }
    // A share that is asked for while a save is still running is ignored.
    if (m_shareWatcher->isRunning())
        return;
    m_shareWatcher->setFuture(m_deps.downloads->save(m_pdfFileName, m_pdf));
}

void PrintController::toast(MessageKind kind, const QString &text) const
{
    if (m_deps.toast)
        m_deps.toast(kind, text);
}
