#pragma once

#include <functional>
#include <optional>

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include "dataModels/sale_invoice.h"
#include "lockedFiles/actions/page_request.h"
#include "lockedFiles/kit/form_page.h"
#include "modules/allSale/controllers/sale_forms.h"
#include "modules/allSale/controllers/unit_lookup.h"
#include "toolkit/message_kind.h"

class AllSaleController;
class ApiEnvironment;
class GlobalController;

// The later changes of a saved sale invoice, reached from its card: the edit (date, finance company, GST billing)
// with the cancellation of the whole invoice as its delete, one more unit sold on the invoice, the payment
// information, the removal of one unit, the print page and the call to the customer. Its forms are the views'
// (views/sale_pages.h): it asks for their pages by signals with values, and the forms hand it their typed values.
//
// Owned by the Sale screen's controller: the list whose invoices it changes and refreshes after a change.
struct AppContext;

class InvoiceChanges : public QObject {
    Q_OBJECT
public:
    explicit InvoiceChanges(AllSaleController *list);
    ~InvoiceChanges() override;

    GlobalController *global() const;
    ApiEnvironment *apiEnvironment() const;
    // The list's context (its navigator opens the pages of the changes); null without one.
    AppContext *appContext() const;

private:
    UnitLookup m_units;

public:
    // The SKU look-up of the add-unit form, and the unit it found.
    UnitLookup &units() { return m_units; }
    std::optional<StockProduct> &selectedUnit;

    // "Edit": date, finance company and GST billing of an invoice of the list; its delete cancels the invoice.
    void myFormInvoice(const QString &invoiceId);
    // "Add New": one more unit sold on the invoice, with the edit right only.
    void addItemLater(const QString &memberContact, const QString &invoiceId);
    // The add-unit form's save, with its values (nothing when the price or discount is not a number): with the edit
    // right and a looked-up unit, "custom/addSaleLater".
    void saveItemLater(const QString &memberContact, const QString &invoiceId,
                       const std::optional<sale_forms::ItemValues> &values);
    // "Payment Info" of an invoice, read-only.
    void myFormPayment(const SaleInvoice &invoice);
    // A card's delete of one unit, after its confirmation: with the delete right, "custom/deleteSaleSingle" for an
    // invoice of two or more units, else "custom/cancelInvoice" with that unit.
    void deleteSaleLine(const QString &invoiceId, const QString &stockId, int lineCount);
    // The print page of an invoice.
    void openPrintPage(const SaleInvoice &invoice);
    // A telephone call to a contact.
    void callContact(const QString &contact);

    // The values of the invoice edit form.
    struct InvoiceEdit {
        QDate invDate;
        QString financeCompany; // _id of the chosen finance company, "" for none
        bool isGstBilling = false;
    };
    // The edit form's save and delete; `page` is the form page they close once the server has agreed.
    void saveInvoiceEdit(const SaleInvoice &invoice, const InvoiceEdit &edit, const form_page::Handle &page);
    void cancelInvoice(const SaleInvoice &invoice, const form_page::Handle &page, std::function<void()> done);

    // The PUT of the invoice edit: the keys of `listRequest` (the list's fetchTab1), then "useData" ("invDate" as
    // "y-MM-dd", "financeCompany", "isGstBilling"), "useUpdateWhere" the invoice's _id and "skipMiddleWare" true. A
    // finance company taken off an invoice that had one is sent as "" so the server clears it; an invoice that had
    // none and gets none carries no "financeCompany" at all.
    static nlohmann::ordered_json invoiceEditBody(const nlohmann::ordered_json &listRequest, const SaleInvoice &invoice,
                                                  const InvoiceEdit &edit);
    // The amount of the first paymentLogs entry holding `key`, as the server wrote it; "0" when none holds it.
    static QString paymentLogText(const SaleInvoice &invoice, const QString &key);
    // A view's claim on the page asked for by a signal below, before it opens it (see PageRequest).
    bool takePageRequest() { return m_pageRequest.claim(); }
    // The view's answer to itemLaterWanted(): the add-unit form's page, which the save closes.
    void itemLaterOpened(const form_page::Handle &page) { m_itemLaterPage = page; }

    // The print page's arguments for an invoice: "selectedId", "selectedType" "sale_invoice", "useEmail" and
    // "customerContact" (the business calling code directly followed by the customer's contact).
    QVariantMap printArguments(const SaleInvoice &invoice) const;

signals:
    // The edit form of `invoice` is to be opened, its finance companies from `finance`.
    void invoiceEditWanted(const SaleInvoice &invoice, const QList<SingleValue> &finance);
    // The add-unit form of an invoice is to be opened; the view answers with itemLaterOpened().
    void itemLaterWanted(const QString &memberContact, const QString &invoiceId);
    // A read-only page of values titled `title` is to be opened.
    void shownWanted(const QString &title, const QList<sale_forms::Shown> &shown);

private:
    void showToast(const QString &message, toolkit::MessageKind kind) const;
    // Starts the list over after a change the server has made, on `tab` (the tab in front when none).
    void refreshList(std::optional<int> tab = std::nullopt);

    QPointer<AllSaleController> m_list;
    // The add-unit form opened by addItemLater.
    form_page::Handle m_itemLaterPage;
    PageRequest m_pageRequest;
};
