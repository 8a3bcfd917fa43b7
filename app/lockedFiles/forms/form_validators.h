#pragma once

#include <QString>

#include "toolkit/validation_rule.h"

// The validation rules of the application's forms, with the messages every form shows. Each rule checks the text
// of one field; a field with several rules shows the first failing one, so the order of the rules decides the
// message. `required`, `numeric`, `wholeNumber` and `minLength` refuse an empty text (an empty number is no number);
// `email`, `maxLength` and `between` let it pass, so an optional field may stay empty and a required one adds
// `required` first.
namespace form_validators {

// "This field cannot be empty." for an empty text or one of blanks only.
toolkit::ValidationRule required();
// "Value must be numeric." for a text that is not a finite decimal number ("12", "-3.5", "1e3"; blanks around it
// allowed), the empty text included.
toolkit::ValidationRule numeric();
// "This field requires a valid email address." for a text that is not of the form name@domain.tld.
toolkit::ValidationRule email();
// "Value must have a length greater than or equal to " followed by `length`, for a text shorter than `length`
// characters; an empty text counts as length 0 and fails.
toolkit::ValidationRule minLength(int length);
// "Value must have a length less than or equal to " followed by `length`, for a text longer than that.
toolkit::ValidationRule maxLength(int length);
// "Value must be a whole number." for a text that is not one ("12", "-3", "007"; blanks around it allowed), the empty
// text included.
toolkit::ValidationRule wholeNumber();
// "Value must be from `min` to `max`." for a whole number outside that range (a number too long to read included);
// a text that is no whole number passes, for `wholeNumber` (put first) to refuse.
toolkit::ValidationRule between(qint64 min, qint64 max);

} // namespace form_validators
