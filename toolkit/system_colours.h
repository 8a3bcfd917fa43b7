#pragma once

#include <QColor>
#include <QObject>

#include "toolkit/toolkit_export.h"

namespace toolkit {

// The colours the user chose for the system: its accent (highlight) colour and whether it prefers dark or light.
// changed() is emitted when either of them changes, not for other palette changes.
class TOOLKIT_EXPORT SystemColours : public QObject {
    Q_OBJECT
public:
    enum class Scheme { Light, Dark };
    Q_ENUM(Scheme)

    using QObject::QObject;

    virtual QColor accentColour() const = 0;
    virtual Scheme scheme() const = 0;

signals:
    void changed();
};

// The application palette of the platform theme: its highlight colour, and dark when the window background is
// darker than the text on it. Follows the application's palette changes. Needs a QGuiApplication.
class TOOLKIT_EXPORT PlatformSystemColours final : public SystemColours {
    Q_OBJECT
public:
    explicit PlatformSystemColours(QObject *parent = nullptr);

    QColor accentColour() const override { return m_accent; }
    Scheme scheme() const override { return m_scheme; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void read();

    QColor m_accent;
    Scheme m_scheme = Scheme::Light;
};

// Answers what a test sets; each setter emits changed() when the value differs.
class FakeSystemColours final : public SystemColours {
    Q_OBJECT
public:
    using SystemColours::SystemColours;

    QColor accentColour() const override { return m_accent; }
    Scheme scheme() const override { return m_scheme; }
    void setAccentColour(const QColor &colour);
    void setScheme(Scheme scheme);

private:
    QColor m_accent = QColor(0x19, 0x76, 0xd2);
    Scheme m_scheme = Scheme::Light;
};

} // namespace toolkit
