/*
 * Builds and fills the name-and-remarks form: an optional picture, the required name under the
 * screen's own key, and the remarks under the fixed key "remarks". load and values read and write
 * the same two keys, so m_nameKey must stay the key the form was built with.
 */
#include "lockedFiles/forms/master_forms.h"

using record_form::Cell;

NameRemarksForm::NameRemarksForm(const Labels &labels, QWidget *picture, QWidget *parent)
    : RecordForm(parent)
    , m_nameKey(labels.nameKey)
{
    if (picture)
        putWidget(Cell::Full, picture);
    put(Cell::Full, labels.nameKey, record_form::wordsField(labels.name, {record_form::required()}, labels.hint));
    put(Cell::Full, QStringLiteral("remarks"),
        labels.remarksInWords ? record_form::wordsField(QStringLiteral("Remarks"))
                              : record_form::textField(QStringLiteral("Remarks")));
}

void NameRemarksForm::load(const master_records::NameRemarks &values)
{
    setText(m_nameKey, values.name);
    setText(QStringLiteral("remarks"), values.remarks);
}

master_records::NameRemarks NameRemarksForm::values() const
{
    return {text(m_nameKey), text(QStringLiteral("remarks"))};
}
