/*
 * Builds and saves the two business-profile forms, "Business Info" and "Presets Info". Each form's
 * constructor lays its fields out in titled cards and records every key in display order.
 * useData() later walks that same order to build the save payload. businessInfoDisplay and
 * softwarePresetDisplay check for a loaded profile and the edit right, then wrap a new form in a
 * BusinessFormPage whose save trigger calls saveBusinessInfo. That function validates the form,
 * wraps useData() with updateOneBody, and sends one PUT of "common/updateOne". While the request
 * runs, GlobalController::isProcessing is set.
 */
#include "modules/businessProfile/business_profile_forms.h"

#include "dynamicFiles/global_controller.h"
#include "dynamicFiles/project_constants.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/common_widgets_images.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "lockedFiles/forms/member_panel.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/searchable_drop_down.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using toolkit::IconFont;
namespace rules = form_validators;

// Every card title and field prefix icon in this file comes from the FontAwesome family, picked by
// code point.
QIcon awesome(char32_t codePoint)
{
    return IconFont::icon(IconFont::Family::FontAwesome, codePoint);
}

using record_form::Cell;
using record_form::inCell;

// The kit's fields, filled with the profile's value.
toolkit::FormField *filled(toolkit::FormField *field, const QString &value)
{
    // The value is written after the kit builds the field, so the field's rules are attached
    // before the text arrives.
    field->setText(value);
    return field;
}

toolkit::FormField *textField(const QString &label, const QString &value, QList<toolkit::ValidationRule> fieldRules,
                              const QString &hint = {})
{
    return filled(record_form::textField(label, std::move(fieldRules), hint), value);
}

toolkit::FormField *digitsField(const QString &label, const QString &value, QList<toolkit::ValidationRule> fieldRules)
{
    return filled(record_form::digitsField(label, std::move(fieldRules)), value);
}

// The rules of this form refuse an empty or blank field with their own message, so a field with any rule must
// be filled in.
toolkit::ValidationRule refusingBlank(toolkit::ValidationRule rule, const QString &message)
{
    // The blank test runs before the wrapped rule, so "   " gives this message rather than the
    // wrapped rule's own. Text that is not blank is judged by the wrapped rule alone.
    return [rule = std::move(rule), message](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return message;
        return rule(text);
    };
}

toolkit::ValidationRule emailRule()
{
    // An empty or whitespace-only email is refused with this message instead of reaching
    // rules::email().
    return refusingBlank(rules::email(), QStringLiteral("This field requires a valid email address."));
}

const QString sampleInvoiceMessage = QStringLiteral("Hello Ravi Kumar,\n\n"
                                                    "Thank you for buying from Sample Mobiles.\n"
                                                    "Your order INV-1024 of Rs. 15,499 is complete.\n"
                                                    "For any help call us at 9000000000.\n\n"
                                                    "Regards,\nSample Mobiles, Pune\n\n"
                                                    "Have a great day!");

} // namespace

// ---- BusinessInfoForm

BusinessInfoForm::BusinessInfoForm(const BusinessInfo &profile, ModuleController *uploader, GlobalController *global,
                                   LogoActions actions, QWidget *parent)
    : BusinessProfileForm(parent)
    , m_uploader(uploader)
{
    // Field object names are the profile keys (see addField); this name lets the form itself be
    // found among its parent's children.
    setObjectName(QStringLiteral("businessInfoForm"));
    // India ("91"): the state list and ten-digit contacts.
    const bool india = project_constants::offersStateList(profile.countryCode);
    // Zero margins leave the spacing to the cards themselves.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    // Cards are appended to the column in the order this lambda is called, which fixes their order
    // on screen.
    auto section = [&](const QString &title, char32_t icon) {
        auto *card = new MyCard(true, title, awesome(icon), {});
        column->addWidget(card);
        return card;
    };
    // addField runs before the field is placed, so m_keys grows in the order fields are put. That
    // order is the key order useData() later writes.
    auto put = [&](MyCard *card, Cell cell, const QString &key, toolkit::FormField *field) {
        addField(key, field);
        card->addChild(inCell(cell, field));
    };

    // The logo tile works on the uploader's first image slot inside the profile-picture folder.
    // The display function has already set that slot from the profile.
    m_logo = new LogoUploader(uploader, global, QString::fromUtf16(common_utils::firstImageSlot),
                              QString::fromUtf16(common_utils::profilePictureFolder), std::move(actions));
    section(QStringLiteral("Business Logo [Best Fit 160px * 80px]"), 0xf03e)->addChild(new OnePart(m_logo));

    MyCard *info = section(QStringLiteral("Business Information"), 0xf1ad);
    put(info, Cell::Third, QStringLiteral("businessName"),
        textField(QStringLiteral("Business Name"), profile.businessName, {rules::required()}));
    QList<toolkit::ValidationRule> contactRules{rules::numeric()};
    // With both length rules a contact must have exactly ten digits: "98765" fails minLength(10)
    // and "98765432100" fails maxLength(10). Outside the state-list countries only the numeric
    // rule applies.
    if (india)
        contactRules << rules::maxLength(10) << rules::minLength(10);
    put(info, Cell::Third, QStringLiteral("businessContact"),
        digitsField(QStringLiteral("Business Contact"), profile.businessContact, contactRules));
    put(info, Cell::Third, QStringLiteral("businessAdditionalContact"),
        textField(QStringLiteral("Additional Contact"), profile.businessAdditionalContact, {rules::required()}));
    put(info, Cell::Third, QStringLiteral("businessWebsite"),
        textField(QStringLiteral("Business Website"), profile.businessWebsite, {}));
    put(info, Cell::Third, QStringLiteral("businessEmail"),
        textField(QStringLiteral("Business Email-Id"), profile.businessEmail, {emailRule()},
                  QStringLiteral("shop@example.com")));
    put(info, Cell::Third, QStringLiteral("ownerName"),
        textField(QStringLiteral("Business Owner Name"), profile.ownerName, {rules::required()}));

    MyCard *address = section(QStringLiteral("Address"), 0xf041);
    put(address, Cell::Third, QStringLiteral("address"),
        textField(QStringLiteral("Business Address"), profile.address, {rules::required()}));
    put(address, Cell::Third, QStringLiteral("pinCode"),
        digitsField(QStringLiteral("Postcode"), profile.pinCode, {rules::numeric()}));
    put(address, Cell::Third, QStringLiteral("city"),
        textField(QStringLiteral("City"), profile.city, {rules::required()}));
    if (india) {
        // The state list is a searchable drop-down, opened according to the width class of its
        // panel.
        auto *state = new toolkit::SearchableDropDownField;
        common_utils::useBasicCallbacks(state, project_constants::stateNames());
        state->setLabel(QStringLiteral("State"));
        state->setHint(QStringLiteral("Select State"));
        // The profile's state is pre-selected only when it appears in the list. Otherwise the
        // drop-down starts empty and the required rule refuses it until a state is chosen.
        if (project_constants::stateNames().contains(profile.state))
            state->setSelectedEntry(toolkit::DropDownEntry{profile.state, profile.state.toLower(), profile.state, {}});
        state->setRules({rules::required()});
        member_panel::opensByWidthClass(state);
        put(address, Cell::Third, QStringLiteral("state"), state);
    } else {
        // A typed state takes capitals at the start of each word, as every form's typed state does.
        put(address, Cell::Third, QStringLiteral("state"),
            filled(record_form::wordsField(QStringLiteral("State"), {rules::required()}), profile.state));
    }
    put(address, Cell::Third, QStringLiteral("country"),
        textField(QStringLiteral("Country"), profile.country, {rules::required()}));
    put(address, Cell::Third, QStringLiteral("mapLocation"),
        textField(QStringLiteral("Map Location - \"Location URL\""), profile.mapLocation, {},
                  QStringLiteral("https://maps.google.com/?q=shop")));

    MyCard *social = section(QStringLiteral("Social"), 0xf1e0);
    // Each entry holds a pointer into `profile`, which is only read inside this constructor while
    // the profile is alive.
    struct Social {
        const char16_t *label;
        const char16_t *key;
        const QString *value;
        char32_t icon;
        const char16_t *hint;
    };
    const Social socials[] = {
        {u"Twitter", u"twitterBusiness", &profile.twitterBusiness, 0xf099, u"https://twitter.com/"},
        {u"Facebook", u"facebookBusiness", &profile.facebookBusiness, 0xf09a, u"https://facebook.com/"},
        {u"Instagram", u"instagramBusiness", &profile.instagramBusiness, 0xf16d, u"https://instagram.com/"},
        {u"Whatsapp", u"whatsappBusiness", &profile.whatsappBusiness, 0xf232, u"https://wa.me/919876543210"},
    };
    // The four links share one layout: the same label, hint and prefix icon pattern, and two per
    // row.
    for (const Social &entry : socials) {
        toolkit::FormField *field =
            textField(QString::fromUtf16(entry.label), *entry.value, {}, QString::fromUtf16(entry.hint));
        field->setPrefixIcon(awesome(entry.icon));
        put(social, Cell::Half, QString::fromUtf16(entry.key), field);
    }

    MyCard *helper = section(QStringLiteral("Helper"), 0xf085);
    // stockAge is a number in the profile, so it is shown as its decimal text. minLength(1)
    // together with numeric() demands at least one digit.
    put(helper, Cell::Half, QStringLiteral("stockAge"),
        digitsField(QStringLiteral("Stock Age"), QString::number(profile.stockAge),
                    {rules::numeric(), rules::minLength(1)}));
    put(helper, Cell::Half, QStringLiteral("regPrefix"),
        textField(QStringLiteral("Registration Prefix"), profile.regPrefix, {}));

    MyCard *bank = section(QStringLiteral("Bank Information"), 0xf19c);
    put(bank, Cell::Third, QStringLiteral("bankName"), textField(QStringLiteral("Bank Name"), profile.bankName, {}));
    put(bank, Cell::Third, QStringLiteral("bankBranchName"),
        textField(QStringLiteral("Bank Branch Name"), profile.bankBranchName, {}));
    // The account type is picked from two fixed choices, seeded with the profile's stored text.
    auto *bankType = new PickListField({QStringLiteral("Saving"), QStringLiteral("Current")});
    bankType->setLabel(QStringLiteral("Account Type"));
    bankType->setText(profile.bankType);
    bankType->setRules({rules::required()});
    put(bank, Cell::Third, QStringLiteral("bankType"), bankType);
    put(bank, Cell::Third, QStringLiteral("bankHolder"),
        textField(QStringLiteral("Account Holder Name"), profile.bankHolder, {}));
    put(bank, Cell::Third, QStringLiteral("bankNumber"),
        textField(QStringLiteral("Account Number"), profile.bankNumber, {}));
    put(bank, Cell::Third, QStringLiteral("bankIfsc"), textField(QStringLiteral("Account IFSC"), profile.bankIfsc, {}));

    MyCard *invoice = section(QStringLiteral("Invoice Info"), 0xf15c);
    put(invoice, Cell::Half, QStringLiteral("businessGst"),
        textField(QStringLiteral("Business GST"), profile.businessGst, {}));
    put(invoice, Cell::Half, QStringLiteral("invoiceWishes"),
        textField(QStringLiteral("Wishes"), profile.invoiceWishes, {}));
    put(invoice, Cell::Full, QStringLiteral("businessTagline"),
        textField(QStringLiteral("Business Tagline"), profile.businessTagline, {}));
    // The terms field is multi-line with six visible lines and no rules, so it may be left empty.
    auto *terms = new toolkit::FormField(toolkit::FormField::Kind::MultiLine);
    terms->setLabel(QStringLiteral("Terms and Conditions (use <br/> to break line)"));
    terms->setLineCount(6);
    terms->setText(profile.termsConditions);
    put(invoice, Cell::Full, QStringLiteral("termsConditions"), terms);
    // The stretch holds the cards at the top when the form is taller than its content.
    column->addStretch(1);
}

void BusinessInfoForm::addField(const QString &key, toolkit::FormField *field)
{
    // The key becomes the field's object name, so a field can be found by its profile key.
    field->setObjectName(key);
    // m_fields answers lookups by key, while m_keys keeps the display order; each key is put once
    // by the constructor.
    m_fields.insert(key, field);
    m_keys << key;
}

bool BusinessInfoForm::validate()
{
    bool valid = true;
    // validate() is called before the && so every field runs its rules and shows its message.
    // Short-circuiting would stop at the first failure and leave later fields unmarked.
    for (const QString &key : std::as_const(m_keys))
        valid = m_fields.value(key)->validate() && valid;
    return valid;
}

nlohmann::ordered_json BusinessInfoForm::useData() const
{
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    // m_uploader is a QPointer, so an uploader destroyed before the save yields an empty
    // "profileImage" rather than a dangling read.
    data["profileImage"] = m_uploader ? m_uploader->firstImageName.toStdString() : std::string();
    // Every field as the form holds it, "Stock Age" too: the server reads that text as its whole number of days.
    for (const QString &key : m_keys)
        data[key.toStdString()] = m_fields.value(key)->text().toStdString();
    return data;
}

// ---- PresetsInfoForm

PresetsInfoForm::PresetsInfoForm(const BusinessInfo &profile, QWidget *parent)
    : BusinessProfileForm(parent)
{
    setObjectName(QStringLiteral("presetsInfoForm"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto section = [&](const QString &title, char32_t icon) {
        auto *card = new MyCard(true, title, awesome(icon), {});
        column->addWidget(card);
        return card;
    };
    // Each switch is registered under its key in m_switches and m_keys, in the order toggle is
    // called. useData() writes the switches in that same order.
    auto toggle = [&](MyCard *card, Cell cell, const QString &label, const QString &key, bool value,
                      QWidget *leading = nullptr) {
        auto *box = new QCheckBox(label);
        box->setObjectName(key);
        box->setChecked(value);
        m_switches.insert(key, box);
        m_keys << key;
        QWidget *content = box;
        // A leading widget sits to the left of the box in a row, and the box takes the remaining
        // width through stretch 1.
        if (leading) {
            content = new QWidget;
            auto *row = new QHBoxLayout(content);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(leading);
            row->addWidget(box, 1);
        }
        card->addChild(inCell(cell, content));
    };

    toggle(section(QStringLiteral("General Preset"), 0xf1de), Cell::Third, QStringLiteral("Create SKU on Add to Cart"),
           QStringLiteral("autoSkuOnAddToCart"), profile.autoSkuOnAddToCart);

    auto *sample = new QToolButton;
    sample->setObjectName(QStringLiteral("whatsAppSample"));
    sample->setIcon(awesome(0xf232));
    sample->setAutoRaise(true);
    // Connected with `this` as the context, so the slot is dropped once the form is destroyed.
    connect(sample, &QToolButton::clicked, this, [this] {
        // The title is drawn in the box too: a window title alone is not seen where no window manager draws one.
        auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("New Invoice"),
                                    QStringLiteral("New Invoice"), QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("whatsAppSampleDialog"));
        // Plain text keeps the box from reading the title as rich text.
        box->setTextFormat(Qt::PlainText);
        box->setInformativeText(sampleInvoiceMessage);
        // The message box's internal labels are looked up by name. When a label is not found, that
        // step is skipped and the box still opens.
        if (auto *sample = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            sample->setTextFormat(Qt::PlainText);
        if (auto *title = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
        }
        // The box is non-modal to the event loop (open(), not exec()), and it deletes itself once
        // closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box->open();
    });
    toggle(section(QStringLiteral("WHATSAPP RULES"), 0xf232), Cell::Full, QStringLiteral("Share Invoice on Sale"),
           QStringLiteral("whatsAppOnSale"), profile.whatsAppOnSale, sample);

    MyCard *email = section(QStringLiteral("EMAIL Rules"), 0xf0e0);
    toggle(email, Cell::Third, QStringLiteral("Staff Login"), QStringLiteral("emailOnLogin"), profile.emailOnLogin);
    toggle(email, Cell::Third, QStringLiteral("New Member Registration"), QStringLiteral("emailOnRegister"),
           profile.emailOnRegister);

    MyCard *printing = section(QStringLiteral("PRINTING Rules"), 0xf02f);
    toggle(printing, Cell::Third, QStringLiteral("Logo"), QStringLiteral("printLogo"), profile.printLogo);
    toggle(printing, Cell::Third, QStringLiteral("Bank Info"), QStringLiteral("printBankDetails"),
           profile.printBankDetails);
    column->addStretch(1);
}

nlohmann::ordered_json PresetsInfoForm::useData() const
{
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    // Only the switches are sent: each key maps to a JSON boolean.
    for (const QString &key : m_keys)
        data[key.toStdString()] = m_switches.value(key)->isChecked();
    return data;
}

// ---- operations

namespace business_profile {

// Example: kind "Presets" produces useMessage "Presets Info", and the update targets the record
// whose id is `businessId`.
nlohmann::ordered_json updateOneBody(const QString &kind, nlohmann::ordered_json useData, const QString &businessId)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = "BusinessInfo";
    body["useWhere"] = {{"status", 1}};
    body["useMessage"] = QString(kind + QStringLiteral(" Info")).toStdString();
    body["useData"] = std::move(useData);
    body["useUpdateWhere"] = businessId.toStdString();
    return body;
}

namespace {

// Each QPointer lets the save trigger do nothing once the global controller or the form has been
// destroyed before Save is pressed.
BusinessFormPage pageFor(GlobalController *global, BusinessProfileForm *form, const QString &title,
                         std::function<void()> closeFormPage)
{
    BusinessFormPage page;
    page.formTitle = title;
    page.formFields = form;
    QPointer<GlobalController> guardedGlobal(global);
    QPointer<BusinessProfileForm> guardedForm(form);
    page.saveButtonTrigger = [guardedGlobal, guardedForm, closeFormPage] {
        if (guardedGlobal && guardedForm)
            saveBusinessInfo(guardedGlobal, guardedForm, closeFormPage);
    };
    return page;
}

} // namespace

std::optional<BusinessFormPage> businessInfoDisplay(GlobalController *global, ModuleController *uploader,
                                                    LogoActions actions, std::function<void()> closeFormPage)
{
    // The profile holds the shop's bank account, GST number and invoice texts: editing it is an edit of data.
    if (!global->businessInfo || !global->isEditAllowed())
        return std::nullopt;
    // The profile is read by reference, so the form copies each value into its fields at build
    // time and keeps no link to the profile.
    const BusinessInfo &profile = *global->businessInfo;
    // The slot is emptied first so a logo left from an earlier form does not carry over. It is
    // then refilled only when the profile has an image, before the form is built.
    common_utils::removeImage(uploader, QString::fromUtf16(common_utils::firstImageSlot));
    if (!profile.profileImage.isEmpty()) {
        uploader->firstImageName = profile.profileImage;
        uploader->isFileSelected.set(true);
    }
    auto *form = new BusinessInfoForm(profile, uploader, global, std::move(actions));
    return pageFor(global, form, QStringLiteral("Business Info"), std::move(closeFormPage));
}

// Unlike the business form, the presets form has no logo slot to prepare.
std::optional<BusinessFormPage> softwarePresetDisplay(GlobalController *global, std::function<void()> closeFormPage)
{
    if (!global->businessInfo || !global->isEditAllowed())
        return std::nullopt;
    // The form has no parent here; the page that shows it is its owner.
    auto *form = new PresetsInfoForm(*global->businessInfo);
    return pageFor(global, form, QStringLiteral("Presets Info"), std::move(closeFormPage));
}

void saveBusinessInfo(GlobalController *global, BusinessProfileForm *form, std::function<void()> closeFormPage,
                      std::function<void(bool)> done)
{
    // `done` may be empty, so every exit reports through this wrapper.
    auto finish = [done](bool saved) {
        if (done)
            done(saved);
    };
    // Focus is taken from the widget being edited before the fields are validated and read.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    // Refused without a loaded profile or the edit right, before any rule runs or the busy flag is
    // touched.
    if (!global->businessInfo || !global->isEditAllowed()) {
        finish(false);
        return;
    }
    // A failed rule leaves the fields marking their own messages; the busy flag is cleared in case
    // it was left set.
    if (!form->validate()) {
        global->isProcessing.set(false);
        finish(false);
        return;
    }
    global->isProcessing.set(true);
    // The payload is taken now, while the form exists; the callbacks below do not read the form
    // again.
    const nlohmann::ordered_json body = updateOneBody(form->kind(), form->useData(), global->businessInfo->id);
    // The form may be closed while the request runs; this pointer tells the reply whether it still
    // exists.
    QPointer<BusinessProfileForm> guardedForm(form);
    // The global controller receives the reply: it lives for the whole run, so the busy flag is cleared even when
    // the form page was closed while the request ran.
    BasicApiProvider(global->apiEnvironment())
        .jsonApi(
            QStringLiteral("common/updateOne"), HttpMethod::Put, body, true, global,
            [global, guardedForm, closeFormPage, finish](const ApiReply &reply) {
                // The page is closed only while the form still exists and a close callback was
                // given.
                if (guardedForm && closeFormPage)
                    closeFormPage();
                global->showToast(reply.message(), toolkit::MessageKind::Success);
                // Every module's shared data is refetched, so the saved profile reaches the rest
                // of the application.
                global->fetchInitData();
                global->isProcessing.set(false);
                finish(true);
            },
            [global, finish](const ApiFailure &) {
                // "Failed" on Save for 2 s before the busy flag goes, so the button never looks ready between.
                common_utils::apiFailButtonWork(global, QStringLiteral("Save"));
                // Clearing the flag follows the failed-button step.
                global->isProcessing.set(false);
                finish(false);
            });
}

} // namespace business_profile
