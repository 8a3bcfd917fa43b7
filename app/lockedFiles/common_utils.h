#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// Small helpers shared by the screens and the services.
namespace common_utils {

// An amount as Indian rupees: the rupee sign, two decimals (halves away from zero on the exact value) and Indian
// digit grouping — the last three digits, then groups of two: "1234567.5" → "₹12,34,567.50", "-1000" →
// "-₹1,000.00". The text is read as a plain decimal number ("12.5", "-3", "1e3"; surrounding blanks allowed, no
// group separators). A text that is not a finite number is returned unchanged, so a screen shows what it was given
// instead of a made-up amount.
QString indianPriceFormat(const QString &amount);
// The same for an amount already held as a number; NaN and infinities give "NaN", "Infinity" and "-Infinity".
QString indianPriceFormat(double amount);

// `text` with every regular-expression metacharacter (. * + ? ^ $ { } ( ) | [ ] \ /) escaped, so a `$regex` filter
// built from what a user typed matches that text literally: "+9198" searches for a plus sign, "(" is no syntax
// error. Every filter that puts typed text into a pattern goes through this.
QString escapeRegex(const QString &text);

// {field: {"$regex": the text, escaped to match literally, "$options": "i"}}: the one way a text the user typed goes
// into a server filter, so "+9198" or "(" search for themselves instead of failing or matching something else. The
// case is left as typed: "$options" "i" makes the server's match ignore it. (A type-ahead field's suggestions are
// asked for with its text in lower case: api_utils::typeAheadSource does that before its filter is built.)
nlohmann::ordered_json regexFilter(const QString &field, const QString &typed);

} // namespace common_utils
