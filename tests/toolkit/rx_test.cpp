/*
 * Tests cover the reactive value, the reactive list and the list model built on it. A subscriber
 * to a value runs only when a set or update actually changes the value, and only while its context
 * object lives. The list's notifier sends a signal before and after each change. The model turns
 * those into the matching row signals under QAbstractItemModelTester. The last test destroys the
 * list before the model and expects the model to end up with no rows.
 */
#include <memory>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include "toolkit/rx.h"
#include "toolkit/rx_list_model.h"

using namespace Qt::StringLiterals;

using toolkit::Rx;
using toolkit::RxList;
using toolkit::RxListModel;

TEST(Rx, NotifiesOnlyRealChangesAndOnlyWhileTheContextLives)
{
    Rx<int> value(1);
    auto context = std::make_unique<QObject>();
    QList<int> seen;
    // The lambda reads value() when it runs, so seen records the value after each change rather
    // than one captured at subscription.
    value.subscribe(context.get(), [&] { seen.append(value()); });

    value.set(1); // equal: nothing to redraw
    value.set(2);
    // update edits the value in place: 2 + 5 gives 7, the second and last entry in seen.
    value.update([](int &v) { v += 5; });
    // Destroying the context ends the subscription: the set to 9 still changes the value, as
    // checked below, but adds nothing to seen.
    context.reset();
    value.set(9);

    EXPECT_EQ(seen, (QList<int>{2, 7}));
    EXPECT_EQ(value.value(), 9);
}

TEST(RxList, AnnouncesEachMutationBeforeAndAfter)
{
    RxList<QString> list;
    QStringList log;
    QObject context;
    // The handlers log list.size() and list.at(row) at the moment each signal fires. The log
    // therefore shows that each "about to" signal comes before the list changes and each done
    // signal comes after it.
    auto *n = list.notifier();
    QObject::connect(n, &toolkit::RxListNotifier::aboutToReset, &context, [&] { log << u"aboutToReset"_s; });
    QObject::connect(n, &toolkit::RxListNotifier::resetDone, &context,
                     [&] { log << QStringLiteral("reset %1").arg(list.size()); });
    QObject::connect(n, &toolkit::RxListNotifier::aboutToInsert, &context, [&](int first, int last) {
        log << QStringLiteral("aboutToInsert %1-%2 size %3").arg(first).arg(last).arg(list.size());
    });
    QObject::connect(n, &toolkit::RxListNotifier::inserted, &context,
                     [&](int first, int last) { log << QStringLiteral("inserted %1-%2").arg(first).arg(last); });
    QObject::connect(n, &toolkit::RxListNotifier::itemChanged, &context,
                     [&](int row) { log << QStringLiteral("changed %1 %2").arg(row).arg(list.at(row)); });
    QObject::connect(n, &toolkit::RxListNotifier::aboutToRemove, &context,
                     [&](int row) { log << QStringLiteral("aboutToRemove %1 %2").arg(row).arg(list.at(row)); });
    QObject::connect(n, &toolkit::RxListNotifier::removed, &context,
                     [&](int row) { log << QStringLiteral("removed %1 size %2").arg(row).arg(list.size()); });
    int changes = 0;
    // The expected count of 6 is reset, the non-empty append, replace, update, the in-range
    // removeAt and clear. The empty append and the two out-of-range calls add none.
    list.subscribe(&context, [&] { ++changes; });

    list.reset({u"a"_s, u"b"_s});
    // Appending two items to a list of two gives rows 2-3, and the size is still 2 when
    // aboutToInsert fires.
    list.append({u"c"_s, u"d"_s});
    list.append(QList<QString>{}); // an empty page changes nothing
    list.replace(1, u"B"_s);
    list.update(0, [](QString &s) { s += u"!"_s; });
    list.removeAt(2);
    list.removeAt(7); // out of range: ignored
    // A negative row is ignored like row 7: neither call leaves a log entry.
    list.replace(-1, u"x"_s);
    // clear is reported as a reset to size 0, not as a series of removals.
    list.clear();

    EXPECT_EQ(log, (QStringList{u"aboutToReset"_s, u"reset 2"_s, u"aboutToInsert 2-3 size 2"_s, u"inserted 2-3"_s,
                                u"changed 1 B"_s, u"changed 0 a!"_s, u"aboutToRemove 2 c"_s, u"removed 2 size 3"_s,
                                u"aboutToReset"_s, u"reset 0"_s}));
    EXPECT_EQ(changes, 6);
}

TEST(RxListModel, FollowsTheListUnderTheModelTester)
{
    RxList<QString> list;
    // The role function gives the item for the display role and an invalid QVariant for every
    // other role.
    std::unique_ptr<RxListModel> model(toolkit::makeRxListModel(list, [](const QString &item, int role) -> QVariant {
        return role == Qt::DisplayRole ? QVariant(item) : QVariant();
    }));
    // Fatal mode aborts the test at the first breach of model consistency during any of the list
    // changes below.
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);

    // The reset gives one modelReset. The append of "three" gives rowsInserted for row 2 alone,
    // and the replace gives one dataChanged.
    list.reset({u"one"_s, u"two"_s});
    list.append({u"three"_s});
    list.replace(0, u"ONE"_s);
    list.removeAt(1);

    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0).data().toString(), u"ONE"_s);
    EXPECT_EQ(model->index(1).data().toString(), u"three"_s);
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(inserted.count(), 1);
    // rowsInserted carries parent, first and last, so both first (at(1)) and last (at(2)) are 2
    // for the single new row.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 2);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 2);
    ASSERT_EQ(changed.count(), 1);
    // The first argument of dataChanged is the top-left index, which is row 0 for replace(0).
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(removed.count(), 1);
}

TEST(RxListModel, BecomesEmptyWhenItsListIsDestroyedFirst)
{
    auto list = std::make_unique<RxList<int>>();
    list->reset({1, 2, 3});
    std::unique_ptr<RxListModel> model(toolkit::makeRxListModel(
        *list, [](int item, int role) { return role == Qt::DisplayRole ? QVariant(item) : QVariant(); }));
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    // The list is destroyed while the model lives, so the model must fall to zero rows rather than
    // read the items that are gone.
    list.reset();

    EXPECT_EQ(model->rowCount(), 0);
    // On an empty model index(0) is invalid, so its data is an invalid QVariant.
    EXPECT_FALSE(model->index(0).data().isValid());
}
