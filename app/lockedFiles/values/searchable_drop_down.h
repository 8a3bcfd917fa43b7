#pragma once

#include <QString>

// One entry of a searchable drop-down. Two entries are the same entry when they stand for the same record.
struct SearchableDropDown {
    QString id;          // `_id` of the record
    QString searchValue; // lower-case text the search filter looks in
    QString mainValue;   // shown in the list and as the chosen value
    QString subText;     // second line, e.g. "18%" for a product type

    friend bool operator==(const SearchableDropDown &a, const SearchableDropDown &b) { return a.id == b.id; }
    friend bool operator!=(const SearchableDropDown &a, const SearchableDropDown &b) { return !(a == b); }
};
