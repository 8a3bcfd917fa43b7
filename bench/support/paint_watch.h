#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace bench_support {

// Notes the first paint of the target or of anything inside it (installed on the application).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *target)
        : m_target(target)
    {}
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget == m_target || m_target->isAncestorOf(widget))
                painted = true;
        }
        return false;
    }

private:
    QWidget *m_target;
};

} // namespace bench_support
