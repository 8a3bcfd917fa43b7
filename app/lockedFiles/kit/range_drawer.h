#pragma once

#include <functional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "toolkit/rx.h"

class DateRangeField;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The filter drawer of an invoice list that is filtered by a date range: "Filters", the "Date Range" bound to the
// controller's two dates, the screen's own fields (addField) and, for a list exported from its drawer, "Download
// Excel", with a progress bar in its place while an export runs. The drawer shows the controller's values and keeps
// none of its own.
class RangeDrawer : public QWidget {
    Q_OBJECT
public:
    // What the drawer is bound to. `from`, `to` and `rangeChanged` belong to `owner` (the screen's controller) and
    // are used only while it lives; `processing` belongs to `processingOwner` (the global controller) likewise.
    struct Binding {
        QPointer<QObject> owner;
        toolkit::Rx<QString> *from = nullptr;
        toolkit::Rx<QString> *to = nullptr;
        // Run after a range the user picked is set: the list starts over.
        std::function<void()> rangeChanged;
        // "Download Excel"; left empty, the drawer offers no download (the list exports from elsewhere).
        std::function<void()> download;
        QPointer<QObject> processingOwner;
        const toolkit::Rx<bool> *processing = nullptr;
    };

    explicit RangeDrawer(Binding binding, QWidget *parent = nullptr);

    // Puts a field of the screen's below the range, above "Download Excel".
    void addField(QWidget *field);

    DateRangeField *range() const { return m_range; }
    QPushButton *downloadButton() const { return m_download; }
    QProgressBar *progress() const { return m_progress; }

private:
    void rangePicked(const QString &from, const QString &to);
    void showRange();
    void showProcessing();

    Binding m_binding;
    QVBoxLayout *m_column;
    DateRangeField *m_range;
    QPushButton *m_download;
    QProgressBar *m_progress;
};
