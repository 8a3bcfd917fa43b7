#pragma once

#include <QString>

// Why a save is refused before anything is sent: the message shown, and the key of the form's field at fault (the
// key the form files the field under), empty when no one field is. No message: nothing is refused.
struct SaveRefusal {
    QString message;
    QString field;

    bool refuses() const { return !message.isEmpty(); }
    friend bool operator==(const SaveRefusal &, const SaveRefusal &) = default;
};
