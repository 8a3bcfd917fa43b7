#pragma once

#include "dataModels/product_type.h"
#include "dataModels/single_type.h"
#include "lockedFiles/master_controller.h"
#include "lockedFiles/values/record_row_values.h"

#include <QStringList>

struct AppDeps;

// What the product type form shows and sends.
struct ProductTypeFormValues {
    QString typeName;
    QString hsn;
    QString gstPercent; // one of gstRates(), "" until chosen
    bool useInPreOwned = false;
    friend bool operator==(const ProductTypeFormValues &, const ProductTypeFormValues &) = default;
};

namespace product_type_color_controller {

// The GST rates a product type can have, as the form and the filter offer them.
QStringList gstRates();
// The row of a product type: picture or initials, the name (cut short, not shrunk, when too long), "<hsn> <gst>%",
// "Edit Data".
RecordRowValues productTypeRow(const common_utils::MediaSource &media, const ProductType &type);
ProductTypeFormValues productTypeFormValues(const ProductType &type);
// "useData" of a product type: "profileImage", "typeName", "hsn", "gstPercent" (the chosen rate's text, "18") and
// "useInPreOwned".
nlohmann::ordered_json productTypeData(const QString &profileImage, const ProductTypeFormValues &values);

} // namespace product_type_color_controller

// The "Type & Color" screen: product types (tab "Product Type", filtered by GST rate) and colours (tab "Colors").
class ProductTypeColorController : public MasterController<ProductType, SingleValue> {
    Q_OBJECT
public:
    explicit ProductTypeColorController(const AppDeps &deps, QObject *parent = nullptr);

    // The GST rate whose product types tab 1 lists ("18"); sent as text, as the filter has always been.
    toolkit::Rx<QString> gstPercentFilter;

    void fetchDataTab1(const QString &reason) override;
    void fetchDataTab2(const QString &reason) override;
    void filterHelper(const QString &gstPercent);
    void myFormTab1(FormMode formMode, const QString &editReference = {}) override;
    void myFormTab2(FormMode formMode, const QString &editReference = {}) override;

    ProductTypeFormValues productTypeForm() const;
    master_records::NameRemarks colorForm() const;
    // The saves take the forms' typed values; the untyped members stay for the shared machinery.
    using ModuleController::saveFormData1;
    using ModuleController::saveFormData2;
    void saveFormData1(const ProductTypeFormValues &values);
    void saveFormData2(const master_records::NameRemarks &values);

protected:
    void onInit() override;
    void onReady() override;
    RecordRowValues rowOfTab1(const ProductType &type) const override;
    RecordRowValues rowOfTab2(const SingleValue &color) const override;
};
