#pragma once

#include <QString>

// The stages of the shared save button: waiting for a press, saving, saved, failed. One value is shared by every
// button bound to it, so a save started on one screen shows on all of them.
enum class ButtonState { Idle, Loading, Success, Fail };

// "idle", "loading", "success" and "fail"; the controllers name the stages by these texts.
inline QString buttonStateName(ButtonState state)
{
    switch (state) {
    case ButtonState::Idle:
        return QStringLiteral("idle");
    case ButtonState::Loading:
        return QStringLiteral("loading");
    case ButtonState::Success:
        return QStringLiteral("success");
    case ButtonState::Fail:
        return QStringLiteral("fail");
    }
    return QStringLiteral("idle");
}

// The stage named `name`; any other text is Idle, the state in which the button takes presses again.
inline ButtonState buttonStateFromName(const QString &name)
{
    if (name == u"loading")
        return ButtonState::Loading;
    if (name == u"success")
        return ButtonState::Success;
    if (name == u"fail")
        return ButtonState::Fail;
    return ButtonState::Idle;
}
