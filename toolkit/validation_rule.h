#pragma once

#include <functional>
#include <optional>

#include <QString>

namespace toolkit {

// One check of a field's text: no value when the text passes, else the message to show under the field.
using ValidationRule = std::function<std::optional<QString>(const QString &text)>;

} // namespace toolkit
