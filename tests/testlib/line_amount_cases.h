#pragma once

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include "toolkit/widgets/form_field.h"

// The money fields of the bills' item forms keep the line-amount rule the server also keeps: anything that is no
// plain number is "Value must be numeric.", and an amount below 0 or above the ₹10 crore a line may carry is refused
// by name. One table for every form that has such a field.
namespace testlib {

struct TypedAmount {
    QString typed;
    QString error; // empty: taken
};

inline QList<TypedAmount> lineAmountCases()
{
    using namespace Qt::StringLiterals;
    const QString numeric = u"Value must be numeric."_s;
    const QString negative = u"Value must be 0 or more."_s;
    const QString ceiling = u"Value must be at most ₹10,00,00,000.00."_s;
    return {
        {u""_s, numeric},
        {u"."_s, numeric},
        {u"12a"_s, numeric},
        {u"1e3"_s, numeric},
        {u"1,180"_s, numeric},
        {u"NaN"_s, numeric},
        {u"Infinity"_s, numeric},
        {u"-5"_s, negative},
        {u"-0.01"_s, negative},
        {u"100000000.01"_s, ceiling},
        {u"99999999999999999999"_s, ceiling},
        {u"0"_s, {}},
        {u" 1180.5 "_s, {}},
        {u" 499.99 "_s, {}},
        {u"100000000"_s, {}},
    };
}

// Types every case into the field `key` of `form` (a RecordForm) and checks the error the field shows.
template <class Form>
void expectLineAmountField(Form &form, const QString &key)
{
    auto *field = qobject_cast<toolkit::FormField *>(form.field(key));
    ASSERT_NE(field, nullptr) << key.toStdString();
    for (const TypedAmount &c : lineAmountCases()) {
        SCOPED_TRACE(key.toStdString() + " " + c.typed.toStdString());
        form.setText(key, c.typed);
        form.validate();
        EXPECT_EQ(field->errorText(), c.error);
    }
}

} // namespace testlib
