#pragma once

#include <utility>

// A controller's request for a page that a view opens: the controller emits its signal inside ask(), and the first
// view to claim() the request opens the page, so two views following one controller never open two pages for one
// request, and a claim outside a request finds nothing. Lives on the UI thread.
class PageRequest {
public:
    template <class Emit>
    void ask(Emit emitRequest)
    {
        m_open = true;
        emitRequest();
        m_open = false;
    }
    // True once per request, and only while it is being asked.
    bool claim() { return std::exchange(m_open, false); }
    // Whether a request is being asked and not yet claimed (for a view that decides only after opening its page).
    bool pending() const { return m_open; }

private:
    bool m_open = false;
};
