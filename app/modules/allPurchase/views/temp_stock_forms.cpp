/*
 * Builds the edit form of a temporary unit and the form page around it, and opens that page when
 * TempStockEdit emits editWanted. Choosing a type or model in the form calls chooseType or
 * chooseModel. The entry's model list, loading flag and modelPicked signal redraw the model and
 * colour drop-downs. For a unit not in stock, every field is disabled and carries no rules. Save
 * validates the form, then passes the colour id and the trimmed SKU to saveFormData2.
 */
#include "modules/allPurchase/views/temp_stock_forms.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "modules/allPurchase/controllers/purchase_entry.h"
#include "toolkit/widgets/searchable_drop_down.h"

namespace {

using record_form::Cell;

toolkit::SearchableDropDownField *dropDown(const QString &label, const QString &hint,
                                           const QList<toolkit::DropDownEntry> &entries, bool locked)
{
    auto *field = record_form::dropDownField(label, entries);
    field->setHint(hint);
    // A locked field shows the stored value and is not checked: the save sends the stored value.
    if (!locked)
        field->setRules({record_form::required()});
    field->setEnabled(!locked);
    return field;
}

toolkit::SearchableDropDownField *dropDownOf(const RecordForm *form, const QString &key)
{
    // The static_cast holds because only "model" and "pcolor" are passed here, and both were built
    // by dropDown.
    return static_cast<toolkit::SearchableDropDownField *>(form->field(key));
}

} // namespace

TempStockForm::TempStockForm(TempStockEdit *edit, const temp_stock::EditStart &start, QWidget *parent)
    : RecordForm(parent)
    , m_edit(edit)
    , m_locked(!start.inStock)
{
    setObjectName(QStringLiteral("tempStockForm"));
    GlobalController *global = edit ? edit->global() : nullptr;
    QList<SearchableDropDown> types;
    if (global)
        types = global->productTypeOptions.items();
    auto *type = put(Cell::Half, QStringLiteral("productType"),
                     dropDown(QStringLiteral("Product Type"), QStringLiteral("Select Product Type"),
                              common_utils::toDropDownEntries(types), m_locked));
    auto *model = put(Cell::Half, QStringLiteral("model"),
                      dropDown(QStringLiteral("Brand & Model"), QStringLiteral("Select Brand & Model"), {}, m_locked));
    put(Cell::Half, QStringLiteral("pcolor"), dropDown(QStringLiteral("Color"), QString(), {}, m_locked));
    QList<toolkit::ValidationRule> skuRules;
    // A locked SKU carries no rules, so its stored value is never checked against the minimum
    // length.
    if (!m_locked)
        skuRules.append(form_validators::minLength(PurchaseEntry::skuMinLength));
    auto *sku = put(Cell::Half, QStringLiteral("sku"),
                    record_form::wordsField(QStringLiteral("SKU"), skuRules, QStringLiteral("IMEI/Unique Code")));
    sku->setText(start.sku);
    sku->setEnabled(!m_locked);
    common_utils::trimWhenLeft(sku);
    if (start.typeEntry)
        choose(QStringLiteral("productType"), start.typeEntry->id);

    // Without a TempStockEdit that has a PurchaseEntry, the form stays static: no choice is
    // forwarded, and the model and colour lists stay empty.
    if (!edit || !edit->items())
        return;
    PurchaseEntry *items = edit->items();
    connect(type, &toolkit::SearchableDropDownField::entrySelected, this, [this](const toolkit::DropDownEntry &chosen) {
        if (m_edit)
            m_edit->chooseType(chosen.id);
    });
    connect(model, &toolkit::SearchableDropDownField::entrySelected, this,
            [this](const toolkit::DropDownEntry &chosen) {
                if (m_edit)
                    m_edit->chooseModel(chosen.id);
            });
    edit->selectedTypeId.subscribe(this, [this] {
        if (m_edit)
            choose(QStringLiteral("productType"), m_edit->selectedTypeId());
    });
    items->typeModels.subscribe(this, [this] { showModels(); });
    items->isModelsLoading.subscribe(this, [this] { showModels(); });
    connect(items, &PurchaseEntry::modelPicked, this, [this] { showModel(); });
    // Drawn once here so the form starts with the entry's current list and loading state.
    showModels();
}

void TempStockForm::showModels()
{
    PurchaseEntry *items = m_edit ? m_edit->items() : nullptr;
    if (!items)
        return;
    auto *model = dropDownOf(this, QStringLiteral("model"));
    QList<toolkit::DropDownEntry> entries;
    for (const ProductModel &one : items->typeModels.items()) {
        const purchase_entry::ModelEntry entry = purchase_entry::modelEntry(one);
        entries.append({entry.id, entry.searchValue, entry.mainValue, entry.subText});
    }
    model->setEntries(entries);
    // Each new model list clears the chosen model and empties the colour list, since colours
    // follow the model. While models load, the field is disabled, hinted "Loading…" and shows
    // loading in place.
    model->setSelectedEntry(std::nullopt);
    model->setEnabled(!m_locked && !items->isModelsLoading());
    model->setHint(items->isModelsLoading() ? QStringLiteral("Loading…") : QStringLiteral("Select Brand & Model"));
    common_utils::showLoadingInPlace(model, items->isModelsLoading());
    auto *colour = dropDownOf(this, QStringLiteral("pcolor"));
    colour->setEntries({});
    colour->setSelectedEntry(std::nullopt);
}

void TempStockForm::showModel()
{
    PurchaseEntry *items = m_edit ? m_edit->items() : nullptr;
    if (!items)
        return;
    choose(QStringLiteral("model"), items->pickedModel ? items->pickedModel->id : QString());
    auto *colour = dropDownOf(this, QStringLiteral("pcolor"));
    QList<toolkit::DropDownEntry> entries;
    for (const auto &[id, name] : items->colourEntries())
        entries.append({id, name.toLower(), name, QString()});
    colour->setEntries(entries);
    // Empty unless the unit's own model was just chosen: a colour is chosen after the model.
    choose(QStringLiteral("pcolor"), m_edit->colourToShow);
}

temp_stock::FormValues TempStockForm::values() const
{
    // Type and model are not returned; they reach TempStockEdit only through the chooseType and
    // chooseModel calls made on selection.
    return {chosenId(QStringLiteral("pcolor")), text(QStringLiteral("sku")).trimmed()};
}

namespace temp_stock_forms {

form_page::Handle openEdit(TempStockEdit *edit, const temp_stock::EditStart &start)
{
    if (!edit || !edit->list())
        return {};
    QPointer<TempStockEdit> guard(edit);
    // The form is created only when the page builds its cells. A shared QPointer lets the save
    // callback reach that form later and see null if it has been destroyed.
    auto form = std::make_shared<QPointer<TempStockForm>>();
    auto cells = [guard, form, start]() -> QList<QWidget *> {
        if (!guard)
            return {};
        *form = new TempStockForm(guard, start);
        return {form->data()};
    };
    auto save = [guard, form] {
        // Save does nothing when the edit or the form is gone, or when validation fails.
        if (!guard || !*form || !(*form)->validate())
            return;
        guard->saveFormData2((*form)->values());
    };
    form_page::FormPage page;
    page.title = QString::fromStdString(edit->list()->fetchTab2.value("useMessage", std::string()));
    page.mode = FormMode::Edit;
    page.cells = std::move(cells);
    page.onSave = std::move(save);
    // A unit that has left stock is on its sale, hold or exchange: it is not deleted from here.
    if (start.inStock) {
        // done is called in both branches: deleteUnit receives it, or it runs directly when the
        // edit is gone.
        page.onDelete = [guard](std::function<void()> done) {
            if (guard)
                guard->deleteUnit(std::move(done));
            else
                done();
        };
    }
    return form_page::open(edit->list() ? edit->list()->appContext() : nullptr, std::move(page));
}

void openOnRequest(TempStockEdit *edit, QObject *context)
{
    if (!edit)
        return;
    // The signal comes from `edit` itself, so it lives while this runs; a request another view has answered
    // already is left alone.
    QObject::connect(edit, &TempStockEdit::editWanted, context, [edit](const temp_stock::EditStart &start) {
        if (edit->takePageRequest())
            edit->editOpened(openEdit(edit, start));
    });
}

} // namespace temp_stock_forms
