#pragma once

#include "lockedFiles/master_records.h"
#include "lockedFiles/record_form.h"

// The name-and-remarks form of the master screens: an optional picture, the name (required, words capitalised)
// and the remarks, each across the whole width.
class NameRemarksForm : public RecordForm {
    Q_OBJECT
public:
    struct Labels {
        QString name;    // "Brand Name"
        QString nameKey; // "valueName" or "methodName"
        QString hint;    // "Samsung/Apple"
    };
    // `picture` (may be null) is put first and taken over.
    NameRemarksForm(const Labels &labels, QWidget *picture, QWidget *parent = nullptr);

    void load(const master_records::NameRemarks &values);
    master_records::NameRemarks values() const;

private:
    QString m_nameKey;
};
