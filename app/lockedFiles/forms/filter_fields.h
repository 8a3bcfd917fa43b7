#pragma once

#include "lockedFiles/forms/date_range_field.h"
#include "lockedFiles/values/searchable_drop_down.h"
#include "toolkit/rx.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace toolkit {
class SearchableDropDownField;
}

// The fields of a list screen's filter drawer, each wired to what it filters.
namespace filter_fields {

// The "Date Range" over two "y-MM-dd" values of a screen controller: it shows `from` and `to` as they change and
// hands each range the user picks to `choose(from, to)` while the controller lives.
template <class Controller, class From, class To, class Chooser>
DateRangeField *dateRange(Controller *controller, toolkit::Rx<QString> From::*from, toolkit::Rx<QString> To::*to,
                          void (Chooser::*choose)(const QString &, const QString &), QWidget *parent = nullptr)
{
    auto *field = new DateRangeField(parent);
    QPointer<Controller> guard(controller);
    QObject::connect(field, &DateRangeField::rangeChosen, field,
                     [guard, choose](const QString &first, const QString &last) {
                         if (guard)
                             (guard.data()->*choose)(first, last);
                     });
    const auto show = [field, guard, from, to] {
        if (guard)
            field->setRange((guard.data()->*from)(), (guard.data()->*to)());
    };
    (controller->*from).subscribe(field, show);
    (controller->*to).subscribe(field, show);
    show();
    return field;
}

// The "Date Range" over a screen controller's range: its `fromDate` and `toDate`, picked ranges handed to
// `chooseRange(from, to)`.
template <class Controller>
DateRangeField *dateRange(Controller *controller, QWidget *parent = nullptr)
{
    return dateRange(controller, &Controller::fromDate, &Controller::toDate, &Controller::chooseRange, parent);
}

// A drop-down labelled `label` and named `name` that hands the id of each entry the user picks to `onPick`. Its
// entries are set as the screen's values change (setEntries).
toolkit::SearchableDropDownField *dropDown(const QString &label, const QString &name,
                                           std::function<void(const QString &id)> onPick);
// The same over fixed `entries`, searched by their search keys (common_utils::useEntryCallbacks).
toolkit::SearchableDropDownField *dropDown(const QString &label, const QString &name,
                                           const QList<SearchableDropDown> &entries,
                                           std::function<void(const QString &id)> onPick);
// The same, handing the id to the controller's `pick` while the controller lives.
template <class Controller, class Owner>
toolkit::SearchableDropDownField *dropDown(const QString &label, const QString &name, Controller *controller,
                                           void (Owner::*pick)(const QString &))
{
    QPointer<Controller> guard(controller);
    return dropDown(label, name, [guard, pick](const QString &id) {
        if (guard)
            (guard.data()->*pick)(id);
    });
}

} // namespace filter_fields
