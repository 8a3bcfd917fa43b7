/*
 * Widget tests that drive the toolkit form controls with simulated mouse clicks and key presses on
 * shown windows. The searchable drop-down tests open the popup, type into its search box and read
 * what the popup list shows through shownRows. The type-ahead test answers the field's questions
 * by hand through PendingSource, so it controls the order in which replies arrive. The remaining
 * tests check that FormChanges counts only user edits made after its baseline, and that a
 * validation message does not move the widget laid out below it. Each test builds its own window,
 * so no state is shared between tests.
 */
#include "dynamicFiles/project_constants.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/forms/form_widget_helpers.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/searchable_drop_down.h"
#include "toolkit/widgets/type_ahead_field.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Reads the column-0 display text of every row in the popup list's current model, so the result
// reflects whatever filtering the popup has applied; the popup must be non-null.
QStringList shownRows(const toolkit::DropDownPopup *popup)
{
    QStringList rows;
    const QAbstractItemModel *model = popup->list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    return rows;
}

TEST(SearchableDropDownWidget, TypingFiltersTheEntriesAndAClickChoosesOne)
{
    QWidget window;
    auto *field = new toolkit::SearchableDropDownField(&window);
    field->setLabel(u"Product Type"_s);
    // The "All" entry from common_utils comes first; it is shown while the search is empty and
    // drops out once the typed text does not match it.
    QList<SearchableDropDown> entries{common_utils::allOption()};
    entries << SearchableDropDown{u"t1"_s, u"mobile phone"_s, u"Mobile Phone"_s, u"18%"_s}
            << SearchableDropDown{u"t2"_s, u"charger"_s, u"Charger"_s, u"28%"_s}
            << SearchableDropDown{u"t3"_s, u"phone cover"_s, u"Phone Cover"_s, u"12%"_s};
    common_utils::useEntryCallbacks(field, entries);
    window.show();
    // Simulated input only reaches an exposed window, so the test stops here if the window never
    // appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy selected(field, &toolkit::SearchableDropDownField::entrySelected);

    // Clicking the line edit opens the popup; popup() is null while the popup is closed, as the
    // later wait relies on.
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    toolkit::DropDownPopup *popup = field->popup();
    ASSERT_NE(popup, nullptr);
    // Fatal reporting makes any breach of the model contract during the filtering below abort the
    // test at once.
    QAbstractItemModelTester tester(popup->list()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(shownRows(popup), QStringList({u"All"_s, u"Mobile Phone"_s, u"Charger"_s, u"Phone Cover"_s}));

    // The match ignores case: "PHONE" keeps "Mobile Phone" and "Phone Cover" and drops "All" and
    // "Charger".
    QTest::keyClicks(popup->searchBox(), u"PHONE"_s);
    EXPECT_EQ(shownRows(popup), QStringList({u"Mobile Phone"_s, u"Phone Cover"_s}));
    // keyClicks appends, so the search becomes "PHONEx", which matches no entry.
    QTest::keyClicks(popup->searchBox(), u"x"_s);
    EXPECT_TRUE(shownRows(popup).isEmpty());
    popup->searchBox()->clear();
    QTest::keyClicks(popup->searchBox(), u"cover"_s);

    QListView *list = popup->list();
    // After filtering on "cover", only Phone Cover remains, so row 0 is that entry and the click
    // lands on the centre of its rectangle.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_EQ(selected.count(), 1);
    // The signal carries the whole DropDownEntry; its id "t3", not the display text, is what
    // formValue reports.
    EXPECT_EQ(selected.at(0).at(0).value<toolkit::DropDownEntry>().id, u"t3"_s);
    EXPECT_EQ(field->text(), u"Phone Cover"_s);
    EXPECT_EQ(field->formValue(), QVariant(u"t3"_s));
    // The popup closes after the choice without closing synchronously, so the test polls until
    // popup() becomes null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->popup() == nullptr; }));

    // Opened again, the chosen entry is the one marked selected.
    field->openPopup();
    const QAbstractItemModel *model = field->popup()->list()->model();
    QStringList marked;
    for (int row = 0; row < model->rowCount(); ++row) {
        // SelectedRole marks the current choice, and exactly one row is expected to carry it.
        if (model->index(row, 0).data(toolkit::DropDownModel::SelectedRole).toBool())
            marked << model->index(row, 0).data().toString();
    }
    EXPECT_EQ(marked, QStringList({u"Phone Cover"_s}));
}

TEST(SearchableDropDownWidget, StateListIsSearchedAsPlainTextsAndEnterChoosesTheOnlyMatch)
{
    QWidget window;
    auto *field = new toolkit::SearchableDropDownField(&window);
    // With plain texts, each string is both the shown text and the value, which is why formValue
    // later equals "Goa".
    common_utils::useBasicCallbacks(field, project_constants::stateNames());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    field->openPopup();
    toolkit::DropDownPopup *popup = field->popup();
    QTest::keyClicks(popup->searchBox(), u"PRADESH"_s);
    EXPECT_EQ(shownRows(popup), QStringList({u"Andhra Pradesh"_s, u"Arunachal Pradesh"_s, u"Himachal Pradesh"_s,
                                             u"Madhya Pradesh"_s, u"Uttar Pradesh"_s}));
    popup->searchBox()->clear();
    QTest::keyClicks(popup->searchBox(), u"goa"_s);
    // Return picks the single row left after filtering on "goa"; case is ignored, so it matches
    // "Goa".
    QTest::keyClick(popup->searchBox(), Qt::Key_Return);
    EXPECT_EQ(field->formValue(), QVariant(u"Goa"_s));
}

// A suggestion source that keeps its questions until the test answers them.
struct PendingSource {
    // asked records each text the field asked about, in order; replies holds the matching
    // callbacks at the same indexes.
    QStringList asked;
    QList<toolkit::TypeAheadField::Reply> replies;

    toolkit::TypeAheadField::Source source()
    {
        // The lambda captures this, so a PendingSource must outlive every field that uses its
        // source.
        return [this](const QString &text, toolkit::TypeAheadField::Reply reply) {
            asked << text;
            replies << std::move(reply);
        };
    }
};

TEST(TypeAheadWidget, AsksFromTheMinimumLengthAndDropsAStaleReply)
{
    QWidget window;
    auto *field = new toolkit::TypeAheadField(&window);
    PendingSource pending;
    field->setSuggestionSource(pending.source());
    // With a minimum of 6, the five digits typed next ask nothing, and the sixth digit asks for
    // "356789".
    field->setMinimumChars(6);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    field->lineEdit()->setFocus();

    QTest::keyClicks(field->lineEdit(), u"35678"_s);
    EXPECT_TRUE(pending.asked.isEmpty());
    QTest::keyClicks(field->lineEdit(), u"9"_s);
    // Each keystroke at or above the minimum asks again, which leaves two questions pending.
    QTest::keyClicks(field->lineEdit(), u"0"_s);
    EXPECT_EQ(pending.asked, QStringList({u"356789"_s, u"3567890"_s}));

    // The newer answer arrives first; the older one, arriving late, must not replace it.
    pending.replies[1]({u"35678901"_s, u"35678902"_s});
    pending.replies[0]({u"3567899"_s});
    // replies[1] answered the newer text "3567890", so its list stays, even though the "356789"
    // reply came later.
    EXPECT_EQ(field->suggestions(), QStringList({u"35678901"_s, u"35678902"_s}));

    QSignalSpy chosen(field, &toolkit::TypeAheadField::suggestionSelected);
    // Choosing a suggestion puts it in the line edit and emits suggestionSelected exactly once.
    field->chooseSuggestion(u"35678902"_s);
    EXPECT_EQ(field->text(), u"35678902"_s);
    EXPECT_EQ(chosen.count(), 1);

    // Back under the minimum: no question, no suggestions.
    field->lineEdit()->selectAll();
    // Typing "3" over the full selection leaves one character, under the minimum, so no third
    // question is asked and the suggestions are cleared.
    QTest::keyClicks(field->lineEdit(), u"3"_s);
    EXPECT_EQ(pending.asked.size(), 2);
    EXPECT_TRUE(field->suggestions().isEmpty());

    // An answer that comes after the field is gone is dropped.
    QTest::keyClicks(field->lineEdit(), u"45678"_s);
    // "3" followed by "45678" is "345678", six characters, so a third question is pending.
    ASSERT_EQ(pending.replies.size(), 3);
    delete field;
    // Answering after the field is deleted must not touch the destroyed field; the test has
    // nothing else to check here.
    pending.replies[2]({u"late"_s});
}

TEST(FormChangesWidget, OnlyWhatTheUserChangedSinceTheFirstTouchCounts)
{
    // Given a form loaded by code (a record for editing, defaults)
    QWidget form;
    auto *column = new QVBoxLayout(&form);
    auto *name = new toolkit::FormField(&form);
    name->setObjectName(u"name"_s);
    name->setText(u"Loaded"_s);
    auto *tick = new QCheckBox(u"Gst Billing"_s, &form);
    column->addWidget(name);
    column->addWidget(tick);
    // The baseline is taken after the code has loaded "Loaded", and setting the text in code
    // before any user touch still counts as no change.
    toolkit::FormChanges changes(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // When code fills in more before the user touches it, that is no change
    name->setText(u"Loaded later"_s);
    EXPECT_FALSE(changes.hasChanges());

    // When the user types, that is a change; typed back as it was, it is none again
    QTest::keyClicks(name->lineEdit(), u"x"_s);
    EXPECT_TRUE(changes.hasChanges());
    // Changes are compared with the baseline, so "x" typed and then erased leaves the form equal
    // to it again.
    QTest::keyClick(name->lineEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(changes.hasChanges());

    // A tick counts, and after a save what the form holds is the start again
    tick->click();
    EXPECT_TRUE(changes.hasChanges());
    // markUnchanged takes the current values, including the ticked box, as the new baseline.
    changes.markUnchanged();
    EXPECT_FALSE(changes.hasChanges());

    // A code the form refused (a scan of no unit to take) is no work while the field still holds it; once the user
    // types on, it counts again
    name->lineEdit()->selectAll();
    QTest::keyClicks(name->lineEdit(), u"NO-SUCH-SKU"_s);
    ASSERT_TRUE(changes.hasChanges());
    // markRefused excludes the refused text while the field still holds it; typing "2" makes it
    // "NO-SUCH-SKU2", which counts again.
    toolkit::FormChanges::markRefused(name);
    EXPECT_FALSE(changes.hasChanges());
    QTest::keyClicks(name->lineEdit(), u"2"_s);
    EXPECT_TRUE(changes.hasChanges());
}

TEST(FormFieldWidget, AMessageTakesTheLineKeptForItAndMovesNothingBelow)
{
    QWidget form;
    auto *column = new QVBoxLayout(&form);
    auto *checked = new toolkit::FormField(&form);
    // The rule returns a message for text shorter than 6 characters and std::nullopt otherwise.
    checked->setRules({[](const QString &text) -> std::optional<QString> {
        return text.size() < 6 ? std::optional<QString>(u"Minimum 6 Characters Required"_s) : std::nullopt;
    }});
    auto *below = new toolkit::FormField(&form);
    column->addWidget(checked);
    column->addWidget(below);
    column->addStretch();
    form.resize(400, 300);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Pending layout events are processed before the y baseline is read, so the first layout pass
    // cannot look like a shift.
    QCoreApplication::processEvents();
    const int before = below->y();

    // "abc" has 3 characters, so the rule's message appears.
    QTest::keyClicks(checked->lineEdit(), u"abc"_s);
    QCoreApplication::processEvents();
    ASSERT_EQ(checked->errorText(), u"Minimum 6 Characters Required"_s);
    EXPECT_EQ(below->y(), before) << "the message moved the field below";
    // Typing "def" makes the text "abcdef", six characters, which clears the message.
    QTest::keyClicks(checked->lineEdit(), u"def"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(checked->errorText().isEmpty());
    EXPECT_EQ(below->y(), before);
}

} // namespace
