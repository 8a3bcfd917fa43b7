#pragma once

#include <QString>

// One entry of a searchable drop-down: `searchValue` is what a query is matched against (lower case), `mainValue`
// what is shown, `subText` the line under it. Two entries are the same when their ids are equal.
struct SearchableDropDown {
    QString id;
    QString searchValue;
    QString mainValue;
    QString subText;

    friend bool operator==(const SearchableDropDown &, const SearchableDropDown &) = default;
};
