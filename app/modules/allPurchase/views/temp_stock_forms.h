#pragma once

#include <QPointer>

#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/form_page.h"
#include "modules/allPurchase/controllers/temp_stock_edit.h"

// The edit form of a temporary unit: "Product Type", "Brand & Model", "Color" and "SKU", two to a row. It shows the
// purchase entry's model and colour lists and the choices TempStockEdit makes; a unit out of stock shows its
// values locked.
class TempStockForm : public RecordForm {
    Q_OBJECT
public:
    TempStockForm(TempStockEdit *edit, const temp_stock::EditStart &start, QWidget *parent = nullptr);

    temp_stock::FormValues values() const;

private:
    void showModels();
    void showModel();

    QPointer<TempStockEdit> m_edit;
    bool m_locked = false;
};

namespace temp_stock_forms {

// Pushes the form page "Edit Temp Purchase Info" for the unit: Save validates the form and hands its values to
// TempStockEdit::saveFormData2; "Delete Data" is offered for a unit in stock only. Returns the page (closed when no
// page opened).
form_page::Handle openEdit(TempStockEdit *edit, const temp_stock::EditStart &start);

// Opens the edit form `edit` asks for, for as long as `context` (the Purchase screen's view) lives.
void openOnRequest(TempStockEdit *edit, QObject *context);

} // namespace temp_stock_forms
