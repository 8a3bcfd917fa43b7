/*
 * Answers the host's save ask for this panel alone, after committing the edited field and checking
 * every field.
 */
#include "lockedFiles/forms/billing_form.h"

#include <QApplication>

BillingForm::BillingForm(int panel, QWidget *parent)
    : RecordForm(parent)
    , m_panel(panel)
{}

void BillingForm::answerSave(int panel)
{
    // Asks meant for another panel, or any ask before answerSavesOf wired a host, are ignored.
    if (!m_host || panel != m_panel)
        return;
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    if (!validate()) {
        refuseSave();
        return;
    }
    submitSave();
}
