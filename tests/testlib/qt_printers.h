#pragma once

#include <ostream>

#include <QString>

// Lets GoogleTest print QString values as text in failure messages. It must sit in QString's own (global) namespace
// so that the printer finds it.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
