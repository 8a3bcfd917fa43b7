#pragma once

#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/module_screen.h"
#include "modules/productTypeColor/controllers/product_type_color_controller.h"

// The product type form: picture, "Product Type", "HSN Code", "GST %" and "Show In Pre-Owned".
class ProductTypeForm : public RecordForm {
    Q_OBJECT
public:
    ProductTypeForm(GlobalController *global, ModuleController *uploader, QWidget *parent = nullptr);
    void load(const ProductTypeFormValues &values);
    ProductTypeFormValues values() const;
};

// The "Type & Color" screen; its start drawer chooses the GST rate whose product types are listed.
class ProductTypeColorView : public ModuleScreen {
    Q_OBJECT
public:
    explicit ProductTypeColorView(ProductTypeColorController *controller, QWidget *parent = nullptr);
    PickListField *gstFilter() const { return m_gstFilter; }

private:
    PickListField *m_gstFilter = nullptr;
};
