#pragma once

#include "dataModels/product_model.h"
#include "dataModels/single_type.h"
#include "lockedFiles/master_controller.h"
#include "lockedFiles/values/record_row_values.h"

#include <QStringList>

struct AppDeps;

// What the model form shows and sends: ids of the chosen product type, brand and colours, and the texts typed.
struct ModelFormValues {
    QString productType;
    QString brand;
    QStringList pcolors;
    QString modelName;
    QString modelNumber;
    QString dealerPrice;
    QString sellingPrice;
    QString minQty = QStringLiteral("5");
    friend bool operator==(const ModelFormValues &, const ModelFormValues &) = default;
};

namespace model_brand_controller {

// "Color" for none or one, "Colors" from two: "3 Colors", "1 Color", "0 Color".
QString colorCount(qsizetype count);
// The row of a model: its picture or initials, name, number, "<brand> | <n> Colors" and its two prices.
RecordRowValues modelRow(const common_utils::MediaSource &media, const ProductModel &model);
// The form values of a stored model: its ids, texts, the prices as their shortest decimal texts and the stock alert
// quantity as a whole number's text.
ModelFormValues modelFormValues(const ProductModel &model);
// "useData" of a model: "profileImage", then the form's values under their keys. The prices and the stock alert
// quantity go as the texts typed; the server reads them as numbers and stores the numbers.
nlohmann::ordered_json modelData(const QString &profileImage, const ModelFormValues &values);

} // namespace model_brand_controller

// The "Model & Brand" screen: the product models (tab "Models", filtered by product type) and the brands (tab
// "Brands").
class ModelBrandController : public MasterController<ProductModel, SingleValue> {
    Q_OBJECT
public:
    explicit ModelBrandController(const AppDeps &deps, QObject *parent = nullptr);

    // The product type whose models tab 1 lists ("" for none yet).
    toolkit::Rx<QString> productTypeFilter;

    void fetchDataTab1(const QString &reason) override;
    void fetchDataTab2(const QString &reason) override;
    // Lists the models of the product type `typeId`, titled "Models @ <type>".
    void filterHelper(const QString &typeId);
    void myFormTab1(FormMode formMode, const QString &editReference = {}) override;
    void myFormTab2(FormMode formMode, const QString &editReference = {}) override;

    // What the open form starts with: the edited record's values, or a new record's presets.
    ModelFormValues modelForm() const;
    master_records::NameRemarks brandForm() const;
    // The saves take the forms' typed values; the untyped members stay for the shared machinery.
    using ModuleController::saveFormData1;
    using ModuleController::saveFormData2;
    // Saves the model form; a model without colours is refused with "No Color Selected".
    void saveFormData1(const ModelFormValues &values);
    void saveFormData2(const master_records::NameRemarks &values);

protected:
    void onInit() override;
    void onReady() override;
    RecordRowValues rowOfTab1(const ProductModel &model) const override;
    RecordRowValues rowOfTab2(const SingleValue &brand) const override;
};
