#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "toolkit/toolkit_export.h"

class QPagedPaintDevice;
class QPainter;

namespace toolkit {

// Prints a document the caller draws page by page.
class TOOLKIT_EXPORT Printer : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Printed, Cancelled, Failed };
    Q_ENUM(Outcome)

    // Draws the document: painter is active on device and on its first page; device.newPage() starts each further
    // page. Returns false when the document could not be drawn in full.
    using PagesRenderer = std::function<bool(QPainter &painter, QPagedPaintDevice &device)>;
    using Done = std::function<void(Outcome)>;

    using QObject::QObject;

    // Lets the user choose the printer, then prints the pages under documentName (the name the print queue shows).
    // Asynchronous: done runs on the UI thread once the job is handed to the printer or cancelled, and neither
    // done nor renderer runs once context is gone.
    virtual void print(const QString &documentName, PagesRenderer renderer, QObject *context, Done done) = 0;
};

// QPrintDialog, opened window-modal on the given window (or the active one), then QPrinter.
class TOOLKIT_EXPORT DialogPrinter final : public Printer {
    Q_OBJECT
public:
    explicit DialogPrinter(QWidget *window = nullptr, QObject *parent = nullptr);
    void print(const QString &documentName, PagesRenderer renderer, QObject *context, Done done) override;

private:
    QPointer<QWidget> m_window;
};

// Draws each job into an in-memory PDF instead of asking for a printer, or cancels as a user would; answers on the
// next turn of the event loop.
class FakePrinter final : public Printer {
    Q_OBJECT
public:
    struct Job {
        QString documentName;
        Outcome outcome = Outcome::Printed;
        int pages = 0;  // pages drawn; 0 when cancelled
        QByteArray pdf; // what was drawn
    };

    using Printer::Printer;
    void print(const QString &documentName, PagesRenderer renderer, QObject *context, Done done) override;

    // The next jobs are cancelled (the renderer is not called) while set.
    void setCancelling(bool cancelling) { m_cancelling = cancelling; }
    const QList<Job> &jobs() const { return m_jobs; }

private:
    QList<Job> m_jobs;
    bool m_cancelling = false;
};

} // namespace toolkit
