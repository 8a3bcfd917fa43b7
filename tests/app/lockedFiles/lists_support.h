#pragma once

#include <QApplication>
#include <QLabel>
#include <QStringList>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_tabs_handler.h"

// A row of a fake module's list.
struct FakeRecord {
    QString name;
};

// A module controller with two list tabs whose records the tests set directly. Fetches are only written down;
// with loadsOnFetch a fetch also marks its tab as loading, as a real page request does.
class FakeModule : public TabbedModuleController<FakeRecord, FakeRecord> {
public:
    static constexpr int rowHeight = 60;

    QStringList fetches;
    bool loadsOnFetch = true;
    int rowsBuilt = 0;

    FakeModule()
    {
        tab1Title.set(QStringLiteral("Sales"));
        tab2Title.set(QStringLiteral("Holds"));
        totalTabs = 2;
    }

    // The row builder a view would give the list area of a tab (0 or 1): a fixed-height label per record.
    ListArea::RowBuilder rows(int tab)
    {
        return [this, tab](int index, QWidget *recycled) {
            return row(tab == 0 ? tab1Data.at(index) : tab2Data.at(index), recycled);
        };
    }

    void fetchDataTab1(const QString &reason) override { fetched(0, reason); }
    void fetchDataTab2(const QString &reason) override { fetched(1, reason); }

    static QList<FakeRecord> records(int count, int from = 0)
    {
        QList<FakeRecord> list;
        for (int i = 0; i < count; ++i)
            list.append({QStringLiteral("record %1").arg(from + i)});
        return list;
    }

    // A page reply in the order the paging helper takes it in.
    void deliverPage(int count, bool more)
    {
        tab1MoreData.set(more);
        tab1UsePage.set(tab1UsePage.value() + 1);
        tab1Data.append(records(count, int(tab1Data.size())));
        isLoadingTab1.set(false);
    }

private:
    void fetched(int tab, const QString &reason)
    {
        fetches << QStringLiteral("%1 %2").arg(tab + 1).arg(reason);
        if (loadsOnFetch)
            this->tab(tab).isLoading->set(true);
    }

    QWidget *row(const FakeRecord &record, QWidget *recycled)
    {
        auto *label = qobject_cast<QLabel *>(recycled);
        if (!label) {
            label = new QLabel;
            label->setFixedHeight(rowHeight);
            ++rowsBuilt;
        }
        label->setText(record.name);
        return label;
    }
};

// A global controller that is never started: the tests set its values directly.
inline GlobalControllerSeams idleSeams()
{
    return {};
}
