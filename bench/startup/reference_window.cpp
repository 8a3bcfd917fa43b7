// The reference of the start-up benchmark: the least a Qt Widgets program does to put a window on screen. Its first
// paint writes the same marker as the application's splash (VARNELL_BENCH_FIRST_PAINT) and ends the run.
#include <chrono>

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

namespace {

class MarkedWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        if (m_marked)
            return;
        m_marked = true;
        const QString path = qEnvironmentVariable("VARNELL_BENCH_FIRST_PAINT");
        if (path.isEmpty())
            return;
        const auto now =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QByteArray::number(qint64(now)));
        file.close();
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }

private:
    bool m_marked = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    MarkedWindow window;
    window.setWindowTitle(QStringLiteral("VARNELL"));
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
