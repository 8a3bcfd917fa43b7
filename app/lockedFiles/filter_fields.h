#pragma once

#include "lockedFiles/date_range_field.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace toolkit {
class SearchableDropDownField;
}

// The fields of a list screen's filter drawer, each wired to what it filters.
namespace filter_fields {

// The "Date Range" over a screen controller's range: it shows the controller's `fromDate` and `toDate` as they
// change and hands each range the user picks to `chooseRange(from, to)`.
template <class Controller>
DateRangeField *dateRange(Controller *controller, QWidget *parent = nullptr)
{
    auto *field = new DateRangeField(parent);
    QPointer<Controller> guard(controller);
    QObject::connect(field, &DateRangeField::rangeChosen, field, [guard](const QString &from, const QString &to) {
        if (guard)
            guard->chooseRange(from, to);
    });
    const auto show = [field, guard] {
        if (guard)
            field->setRange(guard->fromDate(), guard->toDate());
    };
    controller->fromDate.subscribe(field, show);
    controller->toDate.subscribe(field, show);
    show();
    return field;
}

// A drop-down labelled `label` and named `name` that hands the id of each entry the user picks to `onPick`.
toolkit::SearchableDropDownField *dropDown(const QString &label, const QString &name,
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
