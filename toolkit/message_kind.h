#pragma once

#include <QString>

namespace toolkit {

// What a message reports (a toast, a banner); decides its colour and symbol.
enum class MessageKind { Success, Error, Warning, Info };

// "error", "warning" and "info" name those kinds; "success" and any other text give Success.
MessageKind messageKindFromName(const QString &name);
QString messageKindName(MessageKind kind);

} // namespace toolkit
