/*
 * Builds the widgets of the Login Controls screen: the staff form, the level's name form, the page
 * and activity access forms, and the view that ties rows, forms and the level filter to
 * LoginControlsController. Each form pairs load(), which fills it from values the controller
 * decided, with values(), which reads what was typed back out for the controller's save methods.
 * The view's row builders reuse a recycled row of the right type and make and connect a new one
 * only otherwise, and its form factory asks the controller which form a tab shows. Every lambda
 * holds the controller in a QPointer and checks it first, so a row or form that outlives the
 * controller does nothing.
 */
#include "modules/loginControls/views/login_controls_view.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets_password.h"
#include "lockedFiles/forms/filter_fields.h"
#include "lockedFiles/forms/form_validators.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "modules/loginControls/views/login_controls_rows.h"

#include <QCheckBox>
#include <QLineEdit>

using record_form::Cell;

namespace {

// The cell keys of the staff form, one per member of StaffFormValues; load() and values() reach
// each field through them.
const QString levelKey = QStringLiteral("accessLevel");
const QString nameKey = QStringLiteral("staffName");
const QString contactKey = QStringLiteral("staffContact");
const QString changePasswordKey = QStringLiteral("enablePassword");
const QString passwordKey = QStringLiteral("staffPassword");
const QString removeLoginKey = QStringLiteral("removeLogin");

// Each offered level becomes an entry keyed by its "_id" and labelled by its name, with a
// lowercased copy of the name alongside.
QList<toolkit::DropDownEntry> levelEntries(const QList<LevelChoice> &levels)
{
    QList<toolkit::DropDownEntry> entries;
    for (const LevelChoice &level : levels)
        entries.append({level.id, level.name.toLower(), level.name, {}});
    return entries;
}

// The filter's choices: "All" first, then every listed level.
QList<toolkit::DropDownEntry> filterEntries(const LoginControlsController *controller)
{
    // The levels follow tab2Data's order, so the filter offers every listed level, not only the
    // ones the staff form offers.
    QList<toolkit::DropDownEntry> entries = {common_utils::toDropDownEntry(common_utils::allOption())};
    for (const AccessControls &level : controller->tab2Data.items())
        entries.append({level.id, level.accessName.toLower(), level.accessName, {}});
    return entries;
}

} // namespace

// ---- StaffForm

StaffForm::StaffForm(LoginControlsController *controller, const StaffFormSetup &setup, QWidget *parent)
    : RecordForm(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("staffForm"));
    putWidget(Cell::Full,
              new PictureUploader(controller, controller->global(), QString::fromUtf16(common_utils::firstImageSlot),
                                  QString::fromUtf16(common_utils::profilePictureFolder)));
    // Only the levels that staffForm() decided to offer appear, and one must be chosen.
    put(Cell::Full, levelKey,
        record_form::dropDownField(QStringLiteral("Staff Access Level"), levelEntries(setup.levels)))
        ->setRules({record_form::required()});
    put(Cell::Half, nameKey, record_form::wordsField(QStringLiteral("Name"), {record_form::required()}));
    // A contact must always be numeric; for a "91" business the equal minimum and maximum pin it
    // to ten digits, so "987654321" (nine) fails the minimum and "98765432100" (eleven) the
    // maximum.
    QList<toolkit::ValidationRule> contactRules = {form_validators::numeric()};
    if (setup.tenDigitContact)
        contactRules << form_validators::minLength(10) << form_validators::maxLength(10);
    auto *contact = put(Cell::Half, contactKey,
                        record_form::digitsField(QStringLiteral("Contact - Will Act as Username"), contactRules));
    contact->setHint(QStringLiteral("9876543210"));
    // "Change Password" exists only when editing; ticking it flips the controller's
    // showPasswordField, and the subscription below shows or hides the field.
    if (setup.isEdit) {
        auto *change = put(Cell::Full, changePasswordKey, new QCheckBox(QStringLiteral("Change Password")));
        // The form can outlive the controller, so the toggle goes through a checked QPointer.
        QPointer<LoginControlsController> guard(controller);
        connect(change, &QCheckBox::toggled, this, [guard] {
            if (guard)
                guard->togglePasswordField();
        });
    }
    // Masked while typed; unlike the sign-in field it has no button that shows it.
    m_password = put(Cell::Full, passwordKey, record_form::textField(QStringLiteral("Password"), {}));
    m_password->lineEdit()->setEchoMode(QLineEdit::Password);
    m_password->setHint(QStringLiteral("******"));
    if (setup.offersRemoveLogin)
        put(Cell::Full, removeLoginKey, new QCheckBox(QStringLiteral("Remove All Logins")));
    // Keeps the password field in step with the controller's flag; the call after it applies the
    // flag's current value right away.
    controller->showPasswordField.subscribe(this, [this] {
        if (m_controller)
            showPassword(m_controller->showPasswordField());
    });
    showPassword(controller->showPasswordField());
}

// Shown, the field demands at least api_utils::minimumPasswordLength characters; hidden, it is
// emptied and has no rules, so it cannot block a save.
void StaffForm::showPassword(bool shown)
{
    // A hidden password field neither keeps what was typed nor holds the form back.
    if (!shown)
        m_password->reset();
    m_password->setRules(
        shown ? QList<toolkit::ValidationRule>{form_validators::minLength(api_utils::minimumPasswordLength)}
              : QList<toolkit::ValidationRule>{});
    // When put() wrapped the field in a cell of its own, that cell is hidden so its label goes
    // too; a field sitting straight on the form is hidden alone.
    if (QWidget *cell = m_password->parentWidget(); cell && cell != this)
        cell->setVisible(shown);
    else
        m_password->setVisible(shown);
}

void StaffForm::load(const StaffFormValues &values)
{
    // Selects the level by its "_id"; the password and the tick boxes are left as the form was
    // built.
    choose(levelKey, values.accessLevel);
    setText(nameKey, values.staffName);
    setText(contactKey, values.staffContact);
    // The password is never preset.
}

StaffFormValues StaffForm::values() const
{
    StaffFormValues values;
    values.accessLevel = chosenId(levelKey);
    values.staffName = text(nameKey);
    values.staffContact = text(contactKey);
    // The tick boxes come back in StaffFormValues so saveFormData1 can tell a password change and
    // a login removal from an untouched form.
    values.enablePassword = isChecked(changePasswordKey);
    // Empty while the field is hidden (it is emptied on hiding).
    values.staffPassword = m_password->text();
    values.removeLogin = isChecked(removeLoginKey);
    return values;
}

// ---- AccessNameForm

AccessNameForm::AccessNameForm(QWidget *parent)
    : RecordForm(parent)
{
    setObjectName(QStringLiteral("accessNameForm"));
    // The third argument is the field's example text.
    put(Cell::Full, QStringLiteral("accessName"),
        record_form::wordsField(QStringLiteral("Access Level Name"), {record_form::required()},
                                QStringLiteral("Admin/Manager/Reception")));
}

void AccessNameForm::load(const QString &accessName)
{
    setText(QStringLiteral("accessName"), accessName);
}

QString AccessNameForm::values() const
{
    return text(QStringLiteral("accessName"));
}

// ---- PageAccessForm

PageAccessForm::PageAccessForm(const QList<PageControlChoice> &choices, QWidget *parent)
    : RecordForm(parent)
{
    setObjectName(QStringLiteral("pageAccessForm"));
    // One toggle per menu entry, keyed by the page-control key; values() later returns the keys in
    // the form's order, which mergedControls keeps in the saved map.
    for (const PageControlChoice &choice : choices)
        put(Cell::Full, choice.key, new PageControlToggle(choice));
}

// Ticks each toggle from its entry's allowed flag; a key the form does not hold is not added.
void PageAccessForm::load(const QList<PageControlChoice> &choices)
{
    for (const PageControlChoice &choice : choices)
        setChecked(choice.key, choice.allowed);
}

QList<std::pair<QString, bool>> PageAccessForm::values() const
{
    QList<std::pair<QString, bool>> flags;
    for (const QString &key : keys())
        flags.append({key, isChecked(key)});
    return flags;
}

// ---- ActivityAccessForm

ActivityAccessForm::ActivityAccessForm(QWidget *parent)
    : RecordForm(parent)
{
    setObjectName(QStringLiteral("activityAccessForm"));
    // values() returns these three in ActivityControlValues' order: add, edit, delete.
    put(Cell::Full, QStringLiteral("add_data"), new QCheckBox(QStringLiteral("Allow Add Data")));
    put(Cell::Full, QStringLiteral("edit_data"), new QCheckBox(QStringLiteral("Allow Edit Data")));
    put(Cell::Full, QStringLiteral("delete_data"), new QCheckBox(QStringLiteral("Allow Delete Data")));
}

void ActivityAccessForm::load(const ActivityControlValues &values)
{
    setChecked(QStringLiteral("add_data"), values.addData);
    setChecked(QStringLiteral("edit_data"), values.editData);
    setChecked(QStringLiteral("delete_data"), values.deleteData);
}

ActivityControlValues ActivityAccessForm::values() const
{
    return {isChecked(QStringLiteral("add_data")), isChecked(QStringLiteral("edit_data")),
            isChecked(QStringLiteral("delete_data"))};
}

// ---- LoginControlsView

LoginControlsView::LoginControlsView(LoginControlsController *controller, QWidget *parent)
    : ModuleScreen(controller, controller ? controller->global() : nullptr,
                   {{{true, true}, {true, false}}, QStringLiteral("Add New")}, parent)
{
    setObjectName(QStringLiteral("LoginControlsView"));
    // Without a controller the screen stays bare: no rows, no forms and no filter.
    if (!controller)
        return;
    QPointer<LoginControlsController> guard(controller);

    // Tab 0 lists staff. Signals are connected only on a fresh row; a recycled row keeps its
    // connections, which read row->values() when clicked, so they act on whichever member
    // setValues() last put there.
    setRowBuilder(0, [guard](int index, QWidget *recycled) -> QWidget * {
        auto *row = qobject_cast<StaffRow *>(recycled);
        if (!row) {
            row = new StaffRow;
            connect(row, &StaffRow::editRequested, row, [guard, row] {
                if (guard)
                    common_utils::prepareInputForm(guard, FormMode::Edit, row->values().id);
            });
            connect(row, &StaffRow::callRequested, row, [guard, row] {
                if (guard)
                    callOrCopy(guard->global(), row->values().staffContact);
            });
        }
        // With the controller gone the row is drawn empty.
        row->setValues(guard ? guard->staffRow(index) : StaffRowValues{});
        return row;
    });
    setRowBuilder(1, [guard](int index, QWidget *recycled) -> QWidget * {
        auto *row = qobject_cast<LevelRow *>(recycled);
        if (!row) {
            row = new LevelRow;
            connect(row, &LevelRow::optionChosen, row, [guard, row](const QString &option) {
                if (!guard)
                    return;
                // "Edit" opens the level's name form through the shared form path;
                // "PAGE_EDIT_CONTROLS" and "EDIT_CONTROLS" go to initControlsForm, which picks the
                // access form.
                if (option == u"Edit")
                    common_utils::prepareInputForm(guard, FormMode::Edit, row->values().id);
                else
                    guard->initControlsForm(row->values().id, option);
            });
        }
        row->setValues(guard ? guard->levelRow(index) : LevelRowValues{});
        return row;
    });

    // Tab 1 gets whichever level form the controller has open; every other tab gets the staff
    // form, built from one staffForm() call so its fields and preset values agree, with "Delete
    // Data" only where the setup offers it.
    setFormFactory([this, guard](int tab, FormMode) -> FormContent {
        if (!guard)
            return {};
        if (tab == 1)
            return levelFormContent(guard);
        const StaffFormSetup setup = guard->staffForm();
        FormContent content = loadedForm(new StaffForm(guard, setup), guard.data(), setup.values,
                                         &LoginControlsController::saveFormData1);
        content.offersDelete = setup.offersDelete;
        return content;
    });

    // The drawer at the start side: the level whose staff are listed.
    m_levelFilter = filter_fields::dropDown(QStringLiteral("Access Level"), QStringLiteral("filter1AccessLevel"),
                                            controller, &LoginControlsController::filterHelper);
    m_levelFilter->setEntries(filterEntries(controller));
    // Rebuilds the filter's entries from the level list and reselects the controller's level; it
    // runs when either changes, so a reloaded level list keeps the choice shown, and once now.
    const auto showFilter = [this, guard] {
        if (!guard)
            return;
        m_levelFilter->setEntries(filterEntries(guard));
        record_form::showChoice(m_levelFilter, guard->staffFilterAccessLevel());
    };
    controller->staffFilterAccessLevel.subscribe(this, showFilter);
    controller->tab2Data.subscribe(this, showFilter);
    showFilter();
    setDrawer(filterPanel({m_levelFilter}), DrawerSide::Start);
}

ModuleScreen::FormContent LoginControlsView::levelFormContent(LoginControlsController *controller)
{
    // The controller's levelForm() picks the form; LevelForm::Name leaves the switch and falls to
    // the name form below.
    switch (controller->levelForm()) {
    case LoginControlsController::LevelForm::PageAccess: {
        // The choices are read once and used both to build the toggles and to tick them, so every
        // ticked key has a toggle.
        const QList<PageControlChoice> choices = controller->pageControlsForm();
        auto *form = new PageAccessForm(choices);
        form->load(choices);
        QPointer<LoginControlsController> guard(controller);
        // load() takes the choices but values() returns key-flag pairs, so the save is given here
        // as a lambda on the shown form.
        FormContent content = formContent(form, [guard](PageAccessForm &shown) {
            if (guard)
                guard->savePageControls(shown.values());
        });
        content.title = QStringLiteral("Page Access Controls");
        // Access forms edit a level's settings, never remove it, so no delete is offered.
        content.offersDelete = false;
        return content;
    }
    case LoginControlsController::LevelForm::ActivityAccess: {
        FormContent content = loadedForm(new ActivityAccessForm, controller, controller->activityControlsForm(),
                                         &LoginControlsController::saveActivityControls);
        content.title = QStringLiteral("Activity Access Controls");
        content.offersDelete = false;
        return content;
    }
    case LoginControlsController::LevelForm::Name:
        break;
    }
    return loadedForm(new AccessNameForm, controller, controller->accessNameForm(),
                      &LoginControlsController::saveFormData2);
}
