#pragma once

#include "dataModels/single_type.h"
#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/module_screen.h"
#include "modules/currentStock/controllers/current_stock_controller.h"

// "Edit Stock Info": the unit's colour, SKU and demo mark. A colour that is no longer among the colours shows
// empty, so the form asks for one instead of saving a colour nobody can pick.
class UnitForm : public RecordForm {
    Q_OBJECT
public:
    explicit UnitForm(const QList<SingleValue> &colors, QWidget *parent = nullptr);
    void load(const current_stock_controller::UnitFormValues &values);
    current_stock_controller::UnitFormValues values() const;
};

// The "Current Stock" screen: the brand's units by model; the drawer chooses brand, colour and purchase source;
// the floating button downloads the sheet.
class CurrentStockView : public ModuleScreen {
    Q_OBJECT
public:
    explicit CurrentStockView(CurrentStockController *controller, QWidget *parent = nullptr);
    toolkit::SearchableDropDownField *brandFilter() const { return m_brand; }
    toolkit::SearchableDropDownField *colorFilter() const { return m_color; }
    toolkit::SearchableDropDownField *sourceFilter() const { return m_source; }

private:
    toolkit::SearchableDropDownField *m_brand = nullptr;
    toolkit::SearchableDropDownField *m_color = nullptr;
    toolkit::SearchableDropDownField *m_source = nullptr;
};
