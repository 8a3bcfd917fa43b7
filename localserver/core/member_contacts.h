#pragma once

#include "core/json.h"

#include <string>

namespace localserver {

class Repository;

// A member's contact is the number a bill, a purchase or the member form finds the member by, so one person is one
// member of each type only while every writer keeps the contact in one form: its ASCII digits, nothing else.
namespace member_contacts {

// `text` without the spaces, tabs and line breaks around it.
std::string trimmed(const std::string &text);

// A contact as it is kept: the text trimmed, made only of the digits 0 to 9, as many as the numbers of the shop's
// country have (the business profile's country code decides): 10 for India (91), 1 to 15 elsewhere (the most E.164
// allows). Throws ApiError (400) "Invalid Contact Number : …" for anything else: an invisible character (a
// zero-width space), the digits of another script, letters or signs, a wrong length.
std::string checked(Repository &repo, const Json &value);

// The digits two contacts are compared by when older records are looked into: blanks and invisible format
// characters dropped, the decimal digits of any script read as 0 to 9 ("9000012345\u200b" and the Arabic-Indic
// digits of 9000012345 both give "9000012345"). Anything else is kept as it is.
std::string normalised(const std::string &text);

} // namespace member_contacts
} // namespace localserver
