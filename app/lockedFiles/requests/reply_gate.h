#pragma once

#include <QtGlobal>

// "Only the latest reply counts": every request takes a ticket, and a reply acts only while its ticket is still the
// newest. Starting a new request, or dropping every request in flight (a screen reset), makes older tickets stale,
// so a slow reply can never overwrite what a later one showed.
class LatestReplyGate {
public:
    using Ticket = quint64;

    // The ticket of a request about to be sent; every earlier ticket is stale from now on.
    Ticket next() { return ++m_latest; }
    // True while no later request has been started and nothing was dropped since `ticket` was taken.
    bool isCurrent(Ticket ticket) const { return ticket == m_latest; }
    // The newest ticket handed out, for a request that joins those already under way rather than overtaking them
    // (the pages of one list): it stays current exactly as long as they do.
    Ticket latest() const { return m_latest; }
    // Makes every ticket handed out so far stale.
    void dropAll() { ++m_latest; }

private:
    Ticket m_latest = 0;
};
