#include "toolkit/widgets/form_scope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>

#include "toolkit/widgets/form_field.h"

namespace toolkit {

namespace {

QHash<quint64, QPointer<QWidget>> &boundForms()
{
    static QHash<quint64, QPointer<QWidget>> forms;
    return forms;
}

// Every scroll area around the field brings it into view, innermost first.
void scrollIntoView(QWidget *field)
{
    for (QWidget *parent = field->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(parent))
            area->ensureWidgetVisible(field);
    }
}

} // namespace

void bindFormKey(quint64 key, QWidget *form)
{
    auto &forms = boundForms();
    // Drop entries of widgets that are gone, so the table never grows with the forms opened over a run.
    for (auto it = forms.begin(); it != forms.end();)
        it = it.value().isNull() ? forms.erase(it) : std::next(it);
    if (form)
        forms.insert(key, form);
    else
        forms.remove(key);
}

QWidget *formForKey(quint64 key)
{
    return boundForms().value(key).data();
}

bool validateForm(QWidget *form)
{
    if (!form)
        return false;
    FormField *firstInvalid = nullptr;
    const QList<FormField *> fields = form->findChildren<FormField *>();
    for (FormField *field : fields) {
        if (!field->validate() && !firstInvalid)
            firstInvalid = field;
    }
    if (!firstInvalid)
        return true;
    if (QWidget *editor = firstInvalid->lineEdit() ? static_cast<QWidget *>(firstInvalid->lineEdit())
                                                   : static_cast<QWidget *>(firstInvalid->textEdit()))
        editor->setFocus(Qt::OtherFocusReason);
    scrollIntoView(firstInvalid);
    return false;
}

QList<QWidget *> tabStops(QWidget *container)
{
    QList<QWidget *> stops;
    if (!container)
        return stops;
    // The chain runs through the whole window and back to where it started.
    for (QWidget *widget = container->nextInFocusChain(); widget && widget != container;
         widget = widget->nextInFocusChain()) {
        if (!container->isAncestorOf(widget) || widget->focusProxy())
            continue;
        if ((widget->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || stops.contains(widget))
            continue;
        stops.append(widget);
    }
    return stops;
}

void chainTabOrder(const QList<QWidget *> &stops)
{
    QWidget *previous = nullptr;
    for (QWidget *stop : stops) {
        if (!stop)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

bool focusFirstStop(QWidget *container, Qt::FocusReason reason)
{
    for (QWidget *stop : tabStops(container)) {
        if (focusField(stop, reason))
            return true;
    }
    return false;
}

bool focusField(QWidget *field, Qt::FocusReason reason)
{
    if (!field)
        return false;
    QWidget *target = field;
    if (auto *formField = qobject_cast<FormField *>(field))
        target = formField->lineEdit() ? static_cast<QWidget *>(formField->lineEdit())
                                       : static_cast<QWidget *>(formField->textEdit());
    if (!target || !target->isVisible() || !target->isEnabled() || target->focusPolicy() == Qt::NoFocus)
        return false;
    target->setFocus(reason);
    scrollIntoView(target);
    return true;
}

QVariantMap formValues(QWidget *form)
{
    QVariantMap values;
    if (!form)
        return values;
    const QList<FormField *> fields = form->findChildren<FormField *>();
    for (FormField *field : fields) {
        if (field->objectName().isEmpty())
            continue;
        if (const auto *provider = dynamic_cast<const FormValueProvider *>(field))
            values.insert(field->objectName(), provider->formValue());
        else
            values.insert(field->objectName(), field->text());
    }
    return values;
}

FormChanges::FormChanges(QWidget *form)
    : QObject(form)
    , m_form(form)
{
    // Presses reach the widget under the pointer or in focus, seldom the form itself: they are seen on their way.
    qApp->installEventFilter(this);
}

QVariantMap FormChanges::snapshot() const
{
    QVariantMap values;
    if (!m_form)
        return values;
    // By position as well as name: fields without a name (a tick box beside the fields) count too.
    int index = 0;
    for (FormField *field : m_form->findChildren<FormField *>()) {
        const QString key = QStringLiteral("%1/%2").arg(index++).arg(field->objectName());
        if (const auto *provider = dynamic_cast<const FormValueProvider *>(field))
            values.insert(key, provider->formValue());
        else
            values.insert(key, field->text());
    }
    for (QAbstractButton *button : m_form->findChildren<QAbstractButton *>()) {
        if (button->isCheckable())
            values.insert(QStringLiteral("%1/%2").arg(index++).arg(button->objectName()), button->isChecked());
    }
    // Choices that are no field of text but give the form a value (the chips of a model's colours).
    for (QWidget *widget : m_form->findChildren<QWidget *>()) {
        if (qobject_cast<FormField *>(widget))
            continue;
        if (const auto *provider = dynamic_cast<const FormValueProvider *>(widget))
            values.insert(QStringLiteral("%1/%2").arg(index++).arg(widget->objectName()), provider->formValue());
    }
    return values;
}

namespace {
// The property holding the text a field's form refused.
constexpr char refusedTextProperty[] = "formChangesRefusedText";
} // namespace

void FormChanges::markRefused(FormField *field)
{
    if (field)
        field->setProperty(refusedTextProperty, field->text());
}

bool FormChanges::hasChanges() const
{
    if (!m_touched || !m_form)
        return false;
    QVariantMap now = snapshot();
    // A field still holding the text its form refused stands as it started.
    int index = 0;
    for (FormField *field : m_form->findChildren<FormField *>()) {
        const QString key = QStringLiteral("%1/%2").arg(index++).arg(field->objectName());
        const QVariant refused = field->property(refusedTextProperty);
        if (!refused.isValid() || refused.toString() != field->text())
            continue;
        if (m_start.contains(key))
            now.insert(key, m_start.value(key));
        else
            now.remove(key);
    }
    return now != m_start;
}

void FormChanges::markUnchanged()
{
    m_start = snapshot();
}

bool FormChanges::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_touched && m_form && watched->isWidgetType() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget == m_form || m_form->isAncestorOf(widget)) {
            m_start = snapshot();
            m_touched = true;
            // Nothing more to learn from the presses of the whole application.
            qApp->removeEventFilter(this);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace toolkit
