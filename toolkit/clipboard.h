/*
 * Reads and writes clipboard text: SystemClipboard goes to the application's clipboard, and
 * FakeClipboard keeps the text in a member for tests.
 */
#pragma once

#include <QString>

#include "toolkit/toolkit_export.h"

namespace toolkit {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString &text) = 0;
    virtual QString text() const = 0;
};

// The application's clipboard; needs a QGuiApplication.
class TOOLKIT_EXPORT SystemClipboard final : public Clipboard {
public:
    void setText(const QString &text) override;
    QString text() const override;
};

// Starts empty; text() returns whatever the last setText() stored.
class FakeClipboard final : public Clipboard {
public:
    void setText(const QString &text) override { m_text = text; }
    QString text() const override { return m_text; }

private:
    QString m_text;
};

} // namespace toolkit
