#pragma once

#include <QString>

namespace toolkit {

// A value from the records as it is put beside other text in one line ("<brand> | <model> | <colour> | 18%",
// "Contact: <number>"). A value that can turn the direction of its neighbours (right-to-left letters, or a direction
// control such as U+202E RIGHT-TO-LEFT OVERRIDE) comes back wrapped in U+2068 FIRST STRONG ISOLATE … U+2069 POP
// DIRECTIONAL ISOLATE, so it is laid out on its own and the rest of the line keeps its order; an isolate the value
// closes without opening is dropped and one it leaves open is closed, so nothing inside reaches past the wrapping.
// Any other value (left-to-right letters, digits, punctuation) comes back as it is: it cannot move its neighbours.
QString isolated(const QString &value);

// Whether isolated() wraps `value`.
bool turnsDirection(const QString &value);

} // namespace toolkit
