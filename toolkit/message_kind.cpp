/*
 * Maps each MessageKind to and from its lowercase name; a name other than "error", "warning" or
 * "info" reads as Success, so turning a kind into its name and back gives the same kind.
 */
#include "toolkit/message_kind.h"

namespace toolkit {

using namespace Qt::StringLiterals;

MessageKind messageKindFromName(const QString &name)
{
    if (name == "error"_L1)
        return MessageKind::Error;
    if (name == "warning"_L1)
        return MessageKind::Warning;
    if (name == "info"_L1)
        return MessageKind::Info;
    return MessageKind::Success;
}

QString messageKindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error:
        return u"error"_s;
    case MessageKind::Warning:
        return u"warning"_s;
    case MessageKind::Info:
        return u"info"_s;
    case MessageKind::Success:
        break;
    }
    return u"success"_s;
}

} // namespace toolkit
