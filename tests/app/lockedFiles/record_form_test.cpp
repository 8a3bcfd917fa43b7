#include "lockedFiles/forms/record_form.h"

#include <QCheckBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "lockedFiles/forms/date_pick_field.h"
#include "testlib/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

TEST(RecordFormNumbers, FieldTextsBecomeTheNumbersTheServerStores)
{
    const struct {
        QString text;
        double decimal;
        qint64 whole;
    } cases[] = {
        {u"1250.50"_s, 1250.5, 1251}, // a whole number is rounded, halves away from zero
        {u" 42 "_s, 42, 42},
        {u"-7"_s, -7, -7},
        {u"2.4"_s, 2.4, 2},
        {u""_s, 0, 0},
        {u"abc"_s, 0, 0},
        {u"inf"_s, 0, 0},
        {u"12abc"_s, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(record_form::decimalOf(c.text), c.decimal);
        EXPECT_EQ(record_form::wholeOf(c.text), c.whole);
    }
}

// A form of one field of each kind, as a screen's form lays it out.
class SampleForm : public RecordForm {
public:
    SampleForm()
    {
        put(record_form::Cell::Half, u"name"_s, record_form::textField(u"Name"_s, {record_form::required()}));
        put(record_form::Cell::Half, u"brand"_s,
            record_form::dropDownField(u"Brand"_s,
                                       {{u"b1"_s, u"alpha"_s, u"Alpha"_s, {}}, {u"b2"_s, u"beta"_s, u"Beta"_s, {}}}));
        put(record_form::Cell::Full, u"active"_s, new QCheckBox(u"Active"_s));
    }
};

TEST(RecordForm, TypedAccessorsReachOnlyTheFieldsOfTheirKind)
{
    SampleForm form;
    EXPECT_EQ(form.keys(), (QStringList{u"name"_s, u"brand"_s, u"active"_s}));
    EXPECT_EQ(form.field(u"brand"_s)->objectName(), u"brand"_s);

    form.setText(u"name"_s, u"Galaxy"_s);
    form.choose(u"brand"_s, u"b2"_s);
    form.setChecked(u"active"_s, true);
    // Writes through the wrong accessor, or to a key the form lacks, change nothing.
    form.setText(u"active"_s, u"x"_s);
    form.choose(u"name"_s, u"b1"_s);
    form.setChecked(u"brand"_s, true);
    form.setText(u"nowhere"_s, u"x"_s);

    // The drop-down's text is what it shows; its value is the chosen id.
    const struct {
        QString key;
        QString text;
        QString chosenId;
        bool checked;
    } cases[] = {
        {u"name"_s, u"Galaxy"_s, {}, false},
        {u"brand"_s, u"Beta"_s, u"b2"_s, false},
        {u"active"_s, {}, {}, true},
        {u"nowhere"_s, {}, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(form.text(c.key), c.text);
        EXPECT_EQ(form.chosenId(c.key), c.chosenId);
        EXPECT_EQ(form.isChecked(c.key), c.checked);
    }

    // An id the drop-down does not offer leaves it empty.
    form.choose(u"brand"_s, u"b9"_s);
    EXPECT_EQ(form.chosenId(u"brand"_s), QString());
}

// Given a form with a field of every kind, each kind's accessor hands back the field under its key and nothing for a
// key of another kind or none; the date reads as the day it shows.
TEST(RecordForm, EachKindsAccessorHandsBackOnlyItsOwnFields)
{
    const QDateTime start(QDate(2026, 12, 15), QTime(10, 30));
    SampleForm form;
    auto *date = form.put(record_form::Cell::Full, u"invDate"_s, new DatePickField(start));

    const struct {
        QString key;
        bool formField;
        bool dropDown;
        bool datePick;
        bool checkBox;
    } cases[] = {
        // A drop-down and a date field are typed fields too.
        {u"name"_s, true, false, false, false},     {u"brand"_s, true, true, false, false},
        {u"invDate"_s, true, false, true, false},   {u"active"_s, false, false, false, true},
        {u"nowhere"_s, false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(form.formFieldAt(c.key) != nullptr, c.formField);
        EXPECT_EQ(form.dropDownAt(c.key) != nullptr, c.dropDown);
        EXPECT_EQ(form.datePickAt(c.key) != nullptr, c.datePick);
        EXPECT_EQ(form.checkBoxAt(c.key) != nullptr, c.checkBox);
    }
    EXPECT_EQ(form.datePickAt(u"invDate"_s), date);
    EXPECT_EQ(form.dateTimeAt(u"invDate"_s), start);
    EXPECT_FALSE(form.dateTimeAt(u"name"_s).isValid());
}

TEST(RecordForm, SaveIsAskedForOnlyWhenEveryRulePasses)
{
    const struct {
        const char *name;
        QString text;
        bool saved;
    } cases[] = {
        {"required field empty", {}, false},
        {"only spaces", u"   "_s, false},
        {"filled", u"Galaxy"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SampleForm form;
        QSignalSpy saves(&form, &RecordForm::saveRequested);
        form.setText(u"name"_s, c.text);
        EXPECT_EQ(form.requestSave(), c.saved);
        EXPECT_EQ(saves.count(), c.saved ? 1 : 0);
    }
}

// Given a whole-number field of 0 to 60 that must be filled, only such a number lets the form save, and the message
// under the field is the first rule that fails; its line edit takes digits alone.
TEST(RecordForm, AWholeNumberFieldSavesOnlyANumberOfItsRange)
{
    const struct {
        const char *name;
        QString text;
        QString message; // "" when the form saves
    } cases[] = {
        {"empty", {}, u"This field cannot be empty."_s},
        {"the lowest", u"0"_s, {}},
        {"the highest", u"60"_s, {}},
        {"above the range", u"61"_s, u"Value must be from 0 to 60."_s},
        {"no number", u"x"_s, u"Value must be a whole number."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordForm form;
        toolkit::FormField *months =
            form.put(record_form::Cell::Half, u"months"_s,
                     record_form::wholeNumberField(u"Months"_s, 0, 60, {record_form::required()}));
        QSignalSpy saves(&form, &RecordForm::saveRequested);
        // Set as code sets it: the validator of the line edit is checked on its own below.
        months->lineEdit()->setText(c.text);
        EXPECT_EQ(form.requestSave(), c.message.isEmpty());
        EXPECT_EQ(saves.count(), c.message.isEmpty() ? 1 : 0);
        EXPECT_EQ(months->errorText(), c.message);
    }
    RecordForm form;
    toolkit::FormField *months =
        form.put(record_form::Cell::Half, u"months"_s, record_form::wholeNumberField(u"Months"_s, 0, 60));
    QTest::keyClicks(months->lineEdit(), u"1a.2"_s);
    EXPECT_EQ(months->lineEdit()->text(), u"12");
}

} // namespace
