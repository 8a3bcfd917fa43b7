/*
 * Reports the accent colour and the light or dark scheme found in the application palette. The
 * platform version reads them once at construction and rereads them on each application palette
 * change, emitting changed() only when either value differs. The fake emits on each setter call
 * that alters its value.
 */
#include "toolkit/system_colours.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace toolkit {

PlatformSystemColours::PlatformSystemColours(QObject *parent)
    : SystemColours(parent)
{
    // Read before the filter is installed, so the getters answer correctly before any palette
    // event arrives.
    read();
    // The application receives this event whenever its palette changes, the platform theme's changes included.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

bool PlatformSystemColours::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        // The old values are kept so that a palette change leaving both alone, such as a new
        // button colour, emits nothing.
        const QColor accent = m_accent;
        const Scheme scheme = m_scheme;
        read();
        if (accent != m_accent || scheme != m_scheme)
            emit changed();
    }
    // The event is passed on to the base filter rather than consumed, so other receivers still see
    // the palette change.
    return SystemColours::eventFilter(watched, event);
}

void PlatformSystemColours::read()
{
    const QPalette palette = QGuiApplication::palette();
    m_accent = palette.color(QPalette::Active, QPalette::Highlight);
    m_scheme = palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness()
                   ? Scheme::Dark
                   : Scheme::Light;
}

void FakeSystemColours::setAccentColour(const QColor &colour)
{
    if (colour == m_accent)
        return;
    m_accent = colour;
    emit changed();
}

void FakeSystemColours::setScheme(Scheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    emit changed();
}

} // namespace toolkit
