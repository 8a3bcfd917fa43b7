#pragma once

#include <QColor>
#include <QWidget>

namespace toolkit {

// Letters on a coloured square or disc, standing in for a picture.
class InitialsAvatar : public QWidget {
    Q_OBJECT
public:
    enum class Shape { Rectangle, Circle };

    InitialsAvatar(const QString &letters, Shape shape, int size, QWidget *parent = nullptr);

    QString letters() const { return m_letters; }
    // For a widget recycled by a list to show another name.
    void setLetters(const QString &letters)
    {
        m_letters = letters;
        update();
    }
    Shape shape() const { return m_shape; }
    // The background is derived from the letters, so one name always gets the same colour.
    QColor background() const;
    void setFontPixelSize(int pixelSize);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_letters;
    Shape m_shape;
    int m_size;
    int m_fontPixelSize = 16;
};

} // namespace toolkit
