#pragma once

#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/module_screen.h"
#include "modules/stockAudit/controllers/stock_audit_controller.h"
#include "modules/stockAudit/controllers/stock_audit_details_controller.h"

#include <QFrame>

class InvoiceDateBlock;
class QLabel;
class ListTrailingIcon;

// The audit form: "Audit Date", "Brand", "Remarks" and, when editing, "Mark as Complete".
class AuditForm : public RecordForm {
    Q_OBJECT
public:
    AuditForm(const QList<SingleValue> &brands, FormMode mode, QWidget *parent = nullptr);
    void load(const stock_audit_controller::AuditFormValues &values);
    stock_audit_controller::AuditFormValues values() const;

private:
    FormMode m_mode;
};

// The card of an audit: its date, the brand, the remarks and, while the audit is open, "Edit Data".
class AuditRow : public QFrame {
    Q_OBJECT
public:
    explicit AuditRow(QWidget *parent = nullptr);
    void show(const StockAudit &audit, const QString &brandName);
    QLabel *title() const { return m_title; }
    ListTrailingIcon *editButton() const { return m_edit; }

signals:
    void tapped();
    void editRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    InvoiceDateBlock *m_box;
    QLabel *m_title;
    QLabel *m_remarks;
    ListTrailingIcon *m_edit;
};

// "Stock Audit": the audits, newest first, with "Add New".
class StockAuditView : public ModuleScreen {
    Q_OBJECT
public:
    explicit StockAuditView(StockAuditController *controller, QWidget *parent = nullptr);
};

// The stock of an audited brand; the drawer chooses the colour. "Add New" and the buttons under each unit are
// shown and do nothing yet.
class StockAuditDetailsView : public ModuleScreen {
    Q_OBJECT
public:
    explicit StockAuditDetailsView(StockAuditDetailsController *controller, QWidget *parent = nullptr);
    toolkit::SearchableDropDownField *colorFilter() const { return m_color; }

private:
    toolkit::SearchableDropDownField *m_color = nullptr;
};

namespace stock_audit_pages {
// The pages of the two routes: an app bar with the title (and the back arrow the navigator gives) over the screen.
QWidget *auditPage(StockAuditController *controller);
QWidget *detailsPage(StockAuditDetailsController *controller);
} // namespace stock_audit_pages
