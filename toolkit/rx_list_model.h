#pragma once

#include <functional>

#include <QAbstractListModel>
#include <QHash>

#include "toolkit/rx.h"

namespace toolkit {

// Generic list model over an RxList: it follows the list's announcements with beginResetModel,
// beginInsertRows, beginRemoveRows and dataChanged, and asks a callback for the data of a row and role.
// The list must outlive the model or be destroyed before it is asked again: when the list's notifier goes,
// the model resets itself to empty.
class RxListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using CountFn = std::function<int()>;
    using DataFn = std::function<QVariant(int row, int role)>;

    RxListModel(RxListNotifier *notifier, CountFn count, DataFn data, QObject *parent = nullptr);

    void setRoleNames(QHash<int, QByteArray> names);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    CountFn m_count;
    DataFn m_data;
    QHash<int, QByteArray> m_roleNames;
};

// Model over list; roleData answers (item, role).
template <typename T, typename F>
RxListModel *makeRxListModel(const RxList<T> &list, F roleData, QObject *parent = nullptr)
{
    const RxList<T> *source = &list;
    return new RxListModel(
        list.notifier(), [source] { return int(source->size()); },
        [source, roleData](int row, int role) { return QVariant(roleData(source->at(row), role)); }, parent);
}

} // namespace toolkit
