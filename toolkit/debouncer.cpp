/*
 * Holds at most one pending timer, with 0 meaning none; each poke cancels it and schedules
 * another, and the destructor cancels it.
 */
#include "toolkit/debouncer.h"

namespace toolkit {

Debouncer::Debouncer(Clock *clock, int quietMs, QObject *context, std::function<void()> action)
    : m_clock(clock)
    , m_quietMs(quietMs)
    , m_context(context)
    , m_action(std::move(action))
{}

Debouncer::~Debouncer()
{
    cancel();
}

void Debouncer::poke()
{
    cancel();
    // Without a clock or a living context, nothing is scheduled.
    if (!m_clock || !m_context)
        return;
    m_timer = m_clock->singleShot(m_quietMs, m_context, [this] {
        m_timer = 0;
        if (m_action)
            m_action();
    });
}

void Debouncer::cancel()
{
    if (m_timer != 0 && m_clock)
        m_clock->cancel(m_timer);
    m_timer = 0;
}

} // namespace toolkit
