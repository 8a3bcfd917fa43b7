#pragma once

#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/module_screen.h"
#include "modules/modelBrand/controllers/model_brand_controller.h"

class ChipSelector;

// The model form: picture, "Product Type", "Brand", "Available Colors", name, number, the two prices and the
// stock alert quantity.
class ModelForm : public RecordForm {
    Q_OBJECT
public:
    // The drop-downs and chips offer the master lists of `global`; the picture tile follows `uploader`'s slot.
    ModelForm(GlobalController *global, ModuleController *uploader, QWidget *parent = nullptr);
    void load(const ModelFormValues &values);
    ModelFormValues values() const;
    ChipSelector *colors() const { return m_colors; }

private:
    ChipSelector *m_colors;
};

// The "Model & Brand" screen; its start drawer chooses the product type whose models are listed.
class ModelBrandView : public ModuleScreen {
    Q_OBJECT
public:
    explicit ModelBrandView(ModelBrandController *controller, QWidget *parent = nullptr);
    toolkit::SearchableDropDownField *typeFilter() const { return m_typeFilter; }

private:
    toolkit::SearchableDropDownField *m_typeFilter = nullptr;
};
