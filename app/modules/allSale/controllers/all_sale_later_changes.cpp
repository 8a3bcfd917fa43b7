// The later changes of a saved sale invoice, reached from its card: the edit (date, finance company, GST billing)
// with the cancellation of the whole invoice as its delete, the payment information, the removal of one unit, the
// print page and the call to the customer.
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/controllers/sale_export.h"
#include "modules/allSale/controllers/sale_forms.h"

#include <memory>

#include <QCheckBox>
#include <QLocale>
#include <QVBoxLayout>

#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/print/print_view.h"
#include "dynamicFiles/project_constants.h"
#include "lockedFiles/app_context.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/form_page.h"
#include "lockedFiles/form_validators.h"
#include "routes/app_pages.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/searchable_drop_down.h"

namespace {

// What the invoice edit form holds, filled when the form page builds it.
struct InvoiceEditFields {
    // QPointer fields: the form page owns and deletes these widgets, so once they are gone the
    // save lambda reads null instead of a dangling pointer. The struct is shared by the build and
    // save lambdas through a shared_ptr, and save refuses to run when the date field is gone.
    QPointer<SaleDateField> date;
    QPointer<toolkit::SearchableDropDownField> finance;
    QPointer<QCheckBox> gstBilling;
};

// The form page an opening pushed, filled once it is open, so a reply closes that page only.
using FormPageSlot = std::shared_ptr<form_page::Handle>;

} // namespace

// ---- what the cards keep and send

void AllSaleController::toggleExpanded(int index)
{
    // An index outside tab1Data is ignored: with 5 rows, index 5 or -1 changes nothing.
    if (index < 0 || index >= tab1Data.size())
        return;
    // The state is keyed by the invoice _id, so it follows the invoice and not the row position
    // when the list changes.
    const QString id = tab1Data.at(index).id;
    // QSet::remove returns true only if the id was present: an expanded card collapses, any other
    // card is inserted and so expands.
    if (!m_expanded.remove(id))
        m_expanded.insert(id);
    // The record is unchanged; the list is told so it draws and measures the card again.
    tab1Data.update(index, [](SaleInvoice &) {});
}

// Starts from a copy of the list request (an empty object when that is not an object), so the
// update carries the same fields the list sends, then adds useData, the invoice _id as
// useUpdateWhere and skipMiddleWare.
nlohmann::ordered_json AllSaleController::invoiceEditBody(const nlohmann::ordered_json &listRequest,
                                                          const SaleInvoice &invoice, const InvoiceEdit &edit)
{
    nlohmann::ordered_json body = listRequest.is_object() ? listRequest : nlohmann::ordered_json::object();
    nlohmann::ordered_json useData = nlohmann::ordered_json::object();
    // An invalid date, such as a default QDate, leaves invDate out; a valid one is sent as that
    // day at midnight, formatted by myDateForInput.
    if (edit.invDate.isValid())
        useData["invDate"] = date_time_handler::myDateForInput(QDateTime(edit.invDate, QTime(0, 0))).toStdString();
    // Only an invoice with a company that has a non-empty _id counts as financed.
    const bool hadFinance = invoice.financeCompany.has_value() && !invoice.financeCompany->id.isEmpty();
    // Worked cases: a chosen company "F1" sends "F1"; no choice on an invoice that had one sends
    // ""; no choice on an invoice that had none leaves the key out.
    if (!edit.financeCompany.isEmpty())
        useData["financeCompany"] = edit.financeCompany.toStdString();
    else if (hadFinance)
        // Left out, the server would keep the old company: an explicit empty value clears it.
        useData["financeCompany"] = "";
    // The GST flag is always sent, even when it is unchanged.
    useData["isGstBilling"] = edit.isGstBilling;
    body["useData"] = std::move(useData);
    body["useUpdateWhere"] = invoice.id.toStdString();
    body["skipMiddleWare"] = true;
    return body;
}

// A missing entry reads "0". A string entry is shown as it is; anything else is shown as its JSON
// text, so the number 1500 reads "1500" and 12.5 reads "12.5".
QString AllSaleController::paymentLogText(const SaleInvoice &invoice, const QString &key)
{
    const nlohmann::ordered_json *value = sale_export::paymentEntry(invoice.paymentLogs, key.toStdString());
    if (!value)
        return QStringLiteral("0");
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(value->dump());
}

QVariantMap AllSaleController::printArguments(const SaleInvoice &invoice) const
{
    // The server wants the digits alone in front of the number.
    const QString countryCode = project_constants::callingCodeDigits(
        m_global && m_global->businessInfo ? m_global->businessInfo->countryCode : QString());
    QVariantMap arguments;
    arguments.insert(QStringLiteral("selectedId"), invoice.id);
    arguments.insert(QStringLiteral("selectedType"), QStringLiteral("sale_invoice"));
    arguments.insert(QStringLiteral("useEmail"), invoice.memberId.memberEmail);
    // The digits and the contact are joined with no separator: digits "44" and contact
    // "7700900123" give "447700900123".
    arguments.insert(QStringLiteral("customerContact"), QString(countryCode + invoice.memberId.memberContact));
    return arguments;
}

// ---- the invoice edit

void AllSaleController::myFormInvoice(const QString &invoiceId)
{
    // A missing global controller or a refused edit right opens nothing.
    if (!m_global || !m_global->isEditAllowed())
        return;
    // The edit reference is set before the look-up, whether or not the invoice is then found.
    formEditReference.set(invoiceId);
    // Linear search of tab1Data by _id; the first match is taken.
    const SaleInvoice *found = nullptr;
    for (const SaleInvoice &invoice : tab1Data.items()) {
        if (invoice.id == invoiceId) {
            found = &invoice;
            break;
        }
    }
    // An id that is no longer in the list, for example after a reset, opens no page.
    if (!found)
        return;
    // A copy, so the lambdas below keep this invoice even when tab1Data is emptied or refetched
    // while the page is open.
    const SaleInvoice invoice = *found;

    auto fields = std::make_shared<InvoiceEditFields>();
    QPointer<GlobalController> global = m_global;
    // Runs when the form page builds its fields; it records the widgets it creates in `fields` so
    // that save can read them later.
    auto build = [fields, invoice, global] {
        auto *date = new SaleDateField(invoice.invDate.toLocalTime());
        date->setObjectName(QStringLiteral("invDate"));
        date->setLabel(QStringLiteral("Sale Date"));
        date->addRule(form_validators::required());

        auto *finance = new toolkit::SearchableDropDownField;
        finance->setObjectName(QStringLiteral("financeCompany"));
        finance->setLabel(QStringLiteral("Finance"));
        // Without the global controller the drop-down gets no options.
        const QList<SearchableDropDown> options =
            common_utils::singleValueOptions(global ? global->financeValues : QList<SingleValue>{});
        common_utils::useEntryCallbacks(finance, options);
        // The current company is shown first from the invoice's own _id and name; if it is still
        // among the options, that option's entry replaces it. A company no longer listed therefore
        // still shows.
        if (invoice.financeCompany && !invoice.financeCompany->id.isEmpty()) {
            toolkit::DropDownEntry current{invoice.financeCompany->id, invoice.financeCompany->valueName.toLower(),
                                           invoice.financeCompany->valueName, QString()};
            // There is no break: when several options share the _id, the last one wins.
            for (const SearchableDropDown &option : options) {
                if (option.id == current.id)
                    current = common_utils::toDropDownEntry(option);
            }
            finance->setSelectedEntry(current);
        }
        // The company can be taken off the invoice again.
        finance->setTrailingAction(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE14C),
                                   QStringLiteral("Clear"));
        // The field is the connection's context, so the connection ends when the field is deleted.
        QObject::connect(finance, &toolkit::FormField::trailingActionTriggered, finance,
                         [finance] { finance->setSelectedEntry(std::nullopt); });

        auto *gst = new QCheckBox(QStringLiteral("Gst Billing"));
        gst->setObjectName(QStringLiteral("isGstBilling"));
        gst->setChecked(invoice.isGstBilling);

        fields->date = date;
        fields->finance = finance;
        fields->gstBilling = gst;
        return QList<QWidget *>{new TwoPart(date), new TwoPart(finance), new OnePart(gst)};
    };

    // Empty until form_page::open returns below; the replies close the page through it, so only
    // the page this call opened is closed.
    auto page = std::make_shared<form_page::Handle>();
    QPointer<AllSaleController> self(this);
    // The form is checked against the shared form key; a failed validation or a missing date field
    // sends nothing.
    auto save = [self, fields, invoice, page] {
        if (!self || !self->m_global)
            return;
        GlobalController *g = self->m_global;
        if (!toolkit::validateForm(toolkit::formForKey(g->sharedFormKey)) || !fields->date)
            return;
        InvoiceEdit edit;
        // Only the date is kept; the time of day in the field is dropped.
        edit.invDate = fields->date->dateTime().date();
        if (fields->finance && fields->finance->selectedEntry())
            edit.financeCompany = fields->finance->selectedEntry()->id;
        edit.isGstBilling = fields->gstBilling && fields->gstBilling->isChecked();
        // A GST bill names the customer's GST number, as a new sale requires.
        if (edit.isGstBilling && !invoice.isGstBilling && sale_forms::isBlank(invoice.memberId.memberGst)) {
            g->showToast(QStringLiteral("GST is Made Compulsory"), toolkit::MessageKind::Error);
            return;
        }
        // The busy flag is set before the request and cleared on both the success and the failure
        // path.
        g->isProcessing.set(true);
        // The body is built from the controller's current list request, fetchTab1, at the moment
        // of saving.
        const nlohmann::ordered_json body = invoiceEditBody(self->fetchTab1, invoice, edit);
        AllSaleController *controller = self;
        BasicApiProvider(controller->apiEnvironment())
            .jsonApi(
                QStringLiteral("common/updateOne"), HttpMethod::Put, body, true, controller,
                [controller, page](const ApiReply &reply) {
                    // The page is closed first; then the selected tab starts over from the server.
                    page->close();
                    controller->showToast(reply.message(), toolkit::MessageKind::Success);
                    common_utils::resetThenFetchNewData(controller, controller->selectedTab(),
                                                        QStringLiteral("Server"));
                    if (controller->m_global)
                        controller->m_global->isProcessing.set(false);
                },
                [controller](const ApiFailure &) {
                    // "Failed" on Save for 2 s before the busy flag goes, so the button never looks ready between.
                    common_utils::apiFailButtonWork(controller->m_global, QStringLiteral("Save"));
                    if (controller->m_global)
                        controller->m_global->isProcessing.set(false);
                });
    };

    // The delete action cancels the whole invoice. `done` is called on every path: refused right,
    // success and failure.
    auto cancel = [self, invoice, page](std::function<void()> done) {
        if (!self || !self->m_global || !self->m_global->isDeleteAllowed()) {
            done();
            return;
        }
        // The _id of every unit in the invoice snapshot, in its stored order.
        nlohmann::ordered_json stockIds = nlohmann::ordered_json::array();
        for (const sale_invoice::Stock &unit : invoice.stock)
            stockIds.push_back(unit.id.toStdString());
        const nlohmann::ordered_json body = {
            {"skipMiddleWare", true}, {"invId", invoice.id.toStdString()}, {"stockIds", std::move(stockIds)}};
        AllSaleController *controller = self;
        BasicApiProvider(controller->apiEnvironment())
            .jsonApi(
                QStringLiteral("custom/cancelInvoice"), HttpMethod::Post, body, true, controller,
                [controller, page, done](const ApiReply &reply) {
                    page->close();
                    controller->showToast(reply.message(), toolkit::MessageKind::Success);
                    // Tab 0 is reset, which empties both tabs, since clearing either one clears
                    // both.
                    common_utils::resetThenFetchNewData(controller, 0, QStringLiteral("Server"));
                    done();
                },
                [done](const ApiFailure &) { done(); });
    };

    *page = form_page::open(
        {QStringLiteral("Sale Invoice"), FormMode::Edit, std::move(build), std::move(save), std::move(cancel)});
}

// ---- the payment information

void AllSaleController::myFormPayment()
{
    // With no invoice chosen, nothing opens.
    if (!paymentInvoice)
        return;
    const SaleInvoice invoice = *paymentInvoice;
    QPointer<GlobalController> global = m_global;
    auto build = [invoice, global] {
        // Each value is shown as a read-only field that takes half a row.
        const auto shown = [](const QString &name, const QString &label, const QString &value) {
            auto *field = new toolkit::FormField(toolkit::FormField::Kind::ReadOnly);
            field->setObjectName(name);
            field->setLabel(label);
            field->setText(value);
            return static_cast<QWidget *>(new TwoPart(field));
        };
        // Credit and second-hand come first, then one field per payment method, read by the
        // method's id. With two methods the page shows four fields.
        QList<QWidget *> cells{
            shown(QStringLiteral("creditAmount"), QStringLiteral("Credit Amount"),
                  paymentLogText(invoice, QStringLiteral("credit"))),
            shown(QStringLiteral("second"), QStringLiteral("Second Hand"),
                  paymentLogText(invoice, QStringLiteral("second"))),
        };
        if (global) {
            for (const PaymentMethods &method : std::as_const(global->paymentMethodList))
                cells.append(shown(method.id, method.methodName, paymentLogText(invoice, method.id)));
        }
        return cells;
    };
    // The title carries the invoice total. Save only closes the page, and no delete action is
    // given.
    auto page = std::make_shared<form_page::Handle>();
    *page = form_page::open(
        {QStringLiteral("Payment Info : Total : ") + common_utils::indianPriceFormat(invoice.finalNetAmount),
         FormMode::New,
         std::move(build),
         [page] { page->close(); },
         {}});
}

// ---- one unit of a card

void AllSaleController::deleteSaleLine(const QString &invoiceId, const QString &stockId, int lineCount)
{
    // Asked after the confirmation: a refused right shows its warning and sends nothing.
    if (!m_global || !m_global->isDeleteAllowed())
        return;
    // The line count picks the request: 3 units send custom/deleteSaleSingle with this stockId; 1
    // unit (any count below 2, 0 included) sends custom/cancelInvoice with a one-element stockIds
    // array.
    QString path;
    nlohmann::ordered_json body = {{"skipMiddleWare", true}, {"invId", invoiceId.toStdString()}};
    if (lineCount >= 2) {
        path = QStringLiteral("custom/deleteSaleSingle");
        body["stockId"] = stockId.toStdString();
    } else {
        // The invoice's only unit: removing it is cancelling the invoice.
        path = QStringLiteral("custom/cancelInvoice");
        body["stockIds"] = nlohmann::ordered_json::array({stockId.toStdString()});
    }
    // On success the list starts over from tab 0, which resets both tabs.
    BasicApiProvider(apiEnvironment()).jsonApi(path, HttpMethod::Post, body, true, this, [this](const ApiReply &reply) {
        showToast(reply.message(), toolkit::MessageKind::Success);
        common_utils::resetThenFetchNewData(this, 0, QStringLiteral("Server"));
    });
}

void AllSaleController::openPrintPage(const SaleInvoice &invoice)
{
    // A missing context, navigator or registry opens nothing.
    AppContext *context = AppContext::current();
    if (!context || !context->navigator || !context->registry)
        return;
    print_page::open(*context->navigator, *context->registry, printArguments(invoice));
}

void AllSaleController::callContact(const QString &contact)
{
    // Without the global controller no call is made.
    if (m_global)
        common_utils::makePhoneCall(m_global->services().urlLauncher, contact);
}
