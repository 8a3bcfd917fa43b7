#pragma once

#include <QWidget>

class SplashController;

// The splash screen: the logo centred on the page over a 50-pixel footer band with "Powered By" and the maker's
// name. Its controller, handed in by the screen table as the page is built, belongs to the splash route and decides
// where to go after 3 s.
//
// For the start-up benchmark: with VARNELL_BENCH_FIRST_PAINT set to a file path, the first painted splash frame
// writes the wall-clock time (nanoseconds since 1970, as text) to that file and ends the run.
class SplashView : public QWidget {
    Q_OBJECT
public:
    // `controller` null: the page shows, and leads nowhere.
    explicit SplashView(SplashController *controller, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SplashController *m_controller = nullptr;
};
