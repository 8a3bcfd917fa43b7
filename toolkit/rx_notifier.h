#pragma once

#include <QObject>

namespace toolkit {

// The signal side of Rx<T>. Templates cannot carry signals, so every reactive value owns one of these.
class RxNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

// The signal side of RxList<T>. Each mutation is announced before it happens ("about to") and after it
// happened, so a list model can keep the begin/end discipline; changed() follows every mutation for views
// that simply redraw.
class RxListNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void aboutToReset();
    void resetDone();
    void aboutToInsert(int first, int last);
    void inserted(int first, int last);
    void itemChanged(int row);
    void aboutToRemove(int row);
    void removed(int row);
    void changed();
};

} // namespace toolkit
