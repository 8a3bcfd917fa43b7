#pragma once

#include <memory>

#include <QImage>
#include <QWidget>

class QTimer;

namespace toolkit {

struct LottieAnimation;

// Plays a Lottie vector animation, looping, scaled to the widget with its aspect ratio kept. Frames are drawn
// only while the widget is shown. A file that cannot be read or parsed leaves the widget empty. The player itself is
// a module loaded with the first animation (lazy_module.h); without it every view stays empty.
class LottieView : public QWidget {
    Q_OBJECT
public:
    explicit LottieView(QWidget *parent = nullptr);
    ~LottieView() override;

    // False when the file cannot be read or is not a Lottie animation.
    bool load(const QString &file);
    bool loadFromData(const QByteArray &json);
    bool isLoaded() const { return m_animation != nullptr; }

    int frameCount() const { return m_frameCount; }
    double frameRate() const { return m_frameRate; }
    int currentFrame() const { return m_frame; }
    // Shows the next frame, back to the first after the last.
    void advanceFrame();
    // One frame at `size`; a null image when nothing is loaded.
    QImage renderFrame(int frame, const QSize &size) const;

    QSize sizeHint() const override { return {250, 250}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Hands the animation back to the module that made it.
    struct Release {
        void operator()(LottieAnimation *animation) const;
    };
    bool take(LottieAnimation *animation);
    void updateTimer();

    std::unique_ptr<LottieAnimation, Release> m_animation;
    int m_frameCount = 0;
    double m_frameRate = 0;
    int m_frame = 0;
    QTimer *m_timer;
};

} // namespace toolkit
