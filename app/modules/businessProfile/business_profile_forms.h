#pragma once

#include "dataModels/business_info.h"
#include "lockedFiles/forms/record_form.h"
#include "toolkit/widgets/form_field.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

class GlobalController;
class ModuleController;
class QCheckBox;

// The logo tile is the kit's picture tile over the "firstImage" slot of "profilePicture".
using LogoActions = PictureActions;
using LogoUploader = PictureUploader;

// The fields of one business-profile form, as the form page shows them.
class BusinessProfileForm : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // "Business" or "Presets".
    virtual QString kind() const = 0;
    // Checks every field and shows the failures. True when all pass.
    virtual bool validate() = 0;
    // The "useData" of the save request.
    virtual nlohmann::ordered_json useData() const = 0;
};

// "Business Info": the shop's identity, address, social links, stock helpers, bank account, invoice texts and logo.
class BusinessInfoForm : public BusinessProfileForm {
    Q_OBJECT
public:
    // `uploader` holds the logo slot; it and `global` must outlive the form.
    BusinessInfoForm(const BusinessInfo &profile, ModuleController *uploader, GlobalController *global,
                     LogoActions actions, QWidget *parent = nullptr);

    QString kind() const override { return QStringLiteral("Business"); }
    bool validate() override;
    // "profileImage" first (the logo slot's file name, "" when removed), then every field under its key in the
    // order shown, each as the text it holds ("stockAge" too: its digits as typed).
    nlohmann::ordered_json useData() const override;

    // The field of a BusinessInfo key; null for keys the form does not edit.
    toolkit::FormField *field(const QString &key) const { return m_fields.value(key); }
    const QStringList &keys() const { return m_keys; }
    LogoUploader *logo() const { return m_logo; }

private:
    void addField(const QString &key, toolkit::FormField *field);

    QPointer<ModuleController> m_uploader;
    QHash<QString, toolkit::FormField *> m_fields;
    QStringList m_keys;
    LogoUploader *m_logo = nullptr;
};

// "Presets Info": six switches of what the application and the server do by themselves.
class PresetsInfoForm : public BusinessProfileForm {
    Q_OBJECT
public:
    explicit PresetsInfoForm(const BusinessInfo &profile, QWidget *parent = nullptr);

    QString kind() const override { return QStringLiteral("Presets"); }
    bool validate() override { return true; }
    // The six switches under their keys, in the order shown.
    nlohmann::ordered_json useData() const override;

    QCheckBox *switchFor(const QString &key) const { return m_switches.value(key); }
    const QStringList &keys() const { return m_keys; }

private:
    QHash<QString, QCheckBox *> m_switches;
    QStringList m_keys;
};

// What the form page is opened with.
struct BusinessFormPage {
    QString formTitle;
    QString formMode = QStringLiteral("EDIT");
    // Owned by whoever shows it (the form page).
    QPointer<BusinessProfileForm> formFields;
    std::function<void()> saveButtonTrigger;
    std::function<void()> deleteButtonTrigger = [] {};
    bool showDelete = false;
};

namespace business_profile {

// The body of the "common/updateOne" PUT that saves a form of `kind` ("Business" or "Presets").
nlohmann::ordered_json updateOneBody(const QString &kind, nlohmann::ordered_json useData, const QString &businessId);

// The form "Business Info" on the current business profile, with the logo slot set from the profile. Nothing
// (and the warning "Limited Access!") without the edit right; nothing before the profile has loaded.
// `closeFormPage` closes the form page after a successful save.
std::optional<BusinessFormPage> businessInfoDisplay(GlobalController *global, ModuleController *uploader,
                                                    LogoActions actions, std::function<void()> closeFormPage);
// The form "Presets Info", likewise.
std::optional<BusinessFormPage> softwarePresetDisplay(GlobalController *global, std::function<void()> closeFormPage);

// Saves the open form: refused without the edit right ("Limited Access!"); a failed rule keeps the form open with
// its messages; otherwise one PUT of "common/updateOne" with GlobalController::isProcessing set while it runs. On
// success the form page is closed (while the form still exists), the reply's message shown as a success toast and
// the whole global state reloaded. A failed request leaves the form open as typed. `done` (may be empty) gets
// whether the profile was saved, while the global controller lives.
void saveBusinessInfo(GlobalController *global, BusinessProfileForm *form, std::function<void()> closeFormPage,
                      std::function<void(bool)> done = {});

} // namespace business_profile
