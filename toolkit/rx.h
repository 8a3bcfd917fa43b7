#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <utility>

#include <QList>
#include <QObject>

#include "toolkit/rx_notifier.h"

namespace toolkit {

// Observable value: views subscribe and redraw on changed(). Setting an equal value emits nothing.
// Not copyable: subscribers hold on to its notifier.
template <typename T>
class Rx {
public:
    Rx()
        : m_notifier(std::make_unique<RxNotifier>())
    {}
    explicit Rx(T initial)
        : m_value(std::move(initial))
        , m_notifier(std::make_unique<RxNotifier>())
    {}
    Rx(const Rx &) = delete;
    Rx &operator=(const Rx &) = delete;

    const T &value() const { return m_value; }
    const T &operator()() const { return m_value; }

    void set(T value)
    {
        if constexpr (std::equality_comparable<T>) {
            if (value == m_value)
                return;
        }
        m_value = std::move(value);
        emit m_notifier->changed();
    }

    // In-place change (for containers and records); always notifies.
    template <typename F>
    void update(F &&change)
    {
        std::forward<F>(change)(m_value);
        emit m_notifier->changed();
    }

    // Calls onChange after each change for as long as context lives; the connection dies with the context.
    template <typename F>
    QMetaObject::Connection subscribe(const QObject *context, F &&onChange) const
    {
        return QObject::connect(m_notifier.get(), &RxNotifier::changed, context, std::forward<F>(onChange));
    }

    RxNotifier *notifier() const { return m_notifier.get(); }

private:
    T m_value{};
    std::unique_ptr<RxNotifier> m_notifier;
};

// Observable list with the mutations list models need: reset (replace all), append a range (next page),
// change one, remove one, clear. Out-of-range rows are ignored.
template <typename T>
class RxList {
public:
    RxList()
        : m_notifier(std::make_unique<RxListNotifier>())
    {}
    RxList(const RxList &) = delete;
    RxList &operator=(const RxList &) = delete;

    const QList<T> &items() const { return m_items; }
    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const T &at(qsizetype row) const { return m_items.at(row); }

    void reset(QList<T> items)
    {
        emit m_notifier->aboutToReset();
        m_items = std::move(items);
        emit m_notifier->resetDone();
        emit m_notifier->changed();
    }

    void clear() { reset({}); }

    void append(QList<T> items)
    {
        if (items.isEmpty())
            return;
        const int first = int(m_items.size());
        const int last = first + int(items.size()) - 1;
        emit m_notifier->aboutToInsert(first, last);
        m_items.append(std::move(items));
        emit m_notifier->inserted(first, last);
        emit m_notifier->changed();
    }

    void append(T item) { append(QList<T>{std::move(item)}); }

    void replace(qsizetype row, T item)
    {
        if (row < 0 || row >= m_items.size())
            return;
        m_items[row] = std::move(item);
        emit m_notifier->itemChanged(int(row));
        emit m_notifier->changed();
    }

    template <typename F>
    void update(qsizetype row, F &&change)
    {
        if (row < 0 || row >= m_items.size())
            return;
        std::forward<F>(change)(m_items[row]);
        emit m_notifier->itemChanged(int(row));
        emit m_notifier->changed();
    }

    void removeAt(qsizetype row)
    {
        if (row < 0 || row >= m_items.size())
            return;
        emit m_notifier->aboutToRemove(int(row));
        m_items.removeAt(row);
        emit m_notifier->removed(int(row));
        emit m_notifier->changed();
    }

    template <typename F>
    QMetaObject::Connection subscribe(const QObject *context, F &&onChange) const
    {
        return QObject::connect(m_notifier.get(), &RxListNotifier::changed, context, std::forward<F>(onChange));
    }

    RxListNotifier *notifier() const { return m_notifier.get(); }

private:
    QList<T> m_items;
    std::unique_ptr<RxListNotifier> m_notifier;
};

} // namespace toolkit
