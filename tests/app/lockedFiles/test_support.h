/*
 * Test doubles for timed and sign-out code. VirtualScheduler hands out a scheduler that queues
 * single-shot tasks on its own virtual clock, and advance() runs them. RecordingSink keeps every
 * error message it is shown. RecordingLogout wires a LogoutCoordinator to steps that write to a
 * journal, gives it the virtual scheduler, and makes it the current coordinator on construction.
 */
#pragma once

#include "dynamicFiles/dynamic_utils.h"
#include "lockedFiles/api_service.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

// Single-shot timers on virtual time: nothing runs until advance() passes its due time.
class VirtualScheduler {
public:
    dynamic_utils::SingleShotScheduler scheduler()
    {
        return [this](int ms, QObject *context, std::function<void()> task) {
            m_entries.push_back({m_now + ms, context, std::move(task)});
        };
    }

    void advance(qint64 ms)
    {
        m_now += ms;
        // The search starts over after each task, since a task may queue more entries and
        // invalidate iterators. A task queued with 0 ms during advance() runs in the same call.
        // Due entries run in the order they were queued, not by due time.
        for (;;) {
            auto due =
                std::find_if(m_entries.begin(), m_entries.end(), [this](const Entry &e) { return e.due <= m_now; });
            if (due == m_entries.end())
                return;
            // The entry is taken out before it runs, so a task that schedules again cannot disturb
            // it.
            Entry entry = std::move(*due);
            m_entries.erase(due);
            // The QPointer is null once its context is destroyed, so that task is dropped without
            // running.
            if (entry.context)
                entry.task();
        }
    }

    std::size_t pending() const { return m_entries.size(); }
    std::vector<qint64> dueTimes() const
    {
        std::vector<qint64> times;
        for (const Entry &entry : m_entries)
            times.push_back(entry.due);
        return times;
    }

private:
    struct Entry {
        qint64 due;
        QPointer<QObject> context;
        std::function<void()> task;
    };
    qint64 m_now = 0;
    std::vector<Entry> m_entries;
};

class RecordingSink : public ApiFailureSink {
public:
    QStringList shown;
    void showError(const QString &message) override { shown << message; }
};

// A sign-out coordinator whose steps write into a journal, with a token that erasing the main container clears.
struct RecordingLogout {
    QString token = QStringLiteral("tok-123");
    QStringList journal;
    VirtualScheduler clock;
    dynamic_utils::LogoutCoordinator coordinator;

    RecordingLogout()
    {
        dynamic_utils::LogoutSteps steps;
        steps.eraseMainContainer = [this] {
            journal << QStringLiteral("erase");
            token.clear();
        };
        steps.resetButtonState = [this] { journal << QStringLiteral("button idle"); };
        steps.dashboardLogOutHelper = [this] { journal << QStringLiteral("dashboard"); };
        steps.showSplash = [this] { journal << QStringLiteral("splash"); };
        steps.showErrorToast = [this](const QString &message) { journal << QStringLiteral("toast ") + message; };
        // A token that is empty or only spaces counts as signed out, so the erase step ends the
        // session.
        steps.isLoggedIn = [this] { return !token.trimmed().isEmpty(); };
        coordinator.setSteps(std::move(steps));
        coordinator.setScheduler(clock.scheduler());
        dynamic_utils::LogoutCoordinator::setCurrent(&coordinator);
    }

    int signOutCount() const { return static_cast<int>(journal.count(QStringLiteral("splash"))); }
};
