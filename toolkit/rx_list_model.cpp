/*
 * Turns an RxList's notifier signals into QAbstractListModel's begin and end calls. Rows and data
 * are read through the count and data callbacks; the model holds no items of its own. Each
 * about-to signal opens a change and the matching after signal closes it, so views see the list's
 * mutation between the two.
 */
#include "toolkit/rx_list_model.h"

namespace toolkit {

RxListModel::RxListModel(RxListNotifier *notifier, CountFn count, DataFn data, QObject *parent)
    : QAbstractListModel(parent)
    , m_count(std::move(count))
    , m_data(std::move(data))
{
    connect(notifier, &RxListNotifier::aboutToReset, this, [this] { beginResetModel(); });
    connect(notifier, &RxListNotifier::resetDone, this, [this] { endResetModel(); });
    connect(notifier, &RxListNotifier::aboutToInsert, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(notifier, &RxListNotifier::inserted, this, [this](int, int) { endInsertRows(); });
    connect(notifier, &RxListNotifier::aboutToRemove, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(notifier, &RxListNotifier::removed, this, [this](int) { endRemoveRows(); });
    // No roles are passed, so views refresh every role of that row.
    connect(notifier, &RxListNotifier::itemChanged, this, [this](int row) {
        const QModelIndex at = index(row);
        emit dataChanged(at, at);
    });
    // The list is gone: nothing may be read from it any more.
    connect(notifier, &QObject::destroyed, this, [this] {
        // The callbacks are swapped for empty ones inside a reset, so views drop their rows and
        // never call into the destroyed list.
        beginResetModel();
        m_count = [] { return 0; };
        m_data = [](int, int) { return QVariant(); };
        endResetModel();
    });
}

void RxListModel::setRoleNames(QHash<int, QByteArray> names)
{
    m_roleNames = std::move(names);
}

int RxListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : m_count();
}

QVariant RxListModel::data(const QModelIndex &index, int role) const
{
    // Indexes from another model or past the count are rejected before the data callback sees the
    // row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return m_data(index.row(), role);
}

QHash<int, QByteArray> RxListModel::roleNames() const
{
    // With no names set, the default role names of QAbstractListModel are kept.
    return m_roleNames.isEmpty() ? QAbstractListModel::roleNames() : m_roleNames;
}

} // namespace toolkit
