/*
 * Moves a controller through Created, Initialised, Ready and Closed; each step checks the state
 * first, so repeated or late calls do nothing.
 */
#include "toolkit/controller.h"

#include <QTimer>

namespace toolkit {

Controller::Controller(QObject *parent)
    : QObject(parent)
{}

void Controller::start()
{
    if (m_state != State::Created)
        return;
    m_state = State::Initialised;
    onInit();
    // Deferred to the next event-loop turn; an earlier dispose() leaves it skipped.
    QTimer::singleShot(0, this, [this] {
        if (m_state != State::Initialised)
            return;
        m_state = State::Ready;
        onReady();
    });
}

void Controller::dispose()
{
    if (m_state == State::Closed)
        return;
    const bool wasStarted = m_state != State::Created;
    m_state = State::Closed;
    if (wasStarted)
        onClose();
    deleteLater();
}

} // namespace toolkit
