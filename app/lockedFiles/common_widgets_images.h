#pragma once

#include <functional>

#include <QDialog>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

#include "toolkit/clock.h"
#include "toolkit/rx.h"
#include "toolkit/widgets/liquid_gauge.h"
#include "toolkit/widgets/network_image.h"
#include "toolkit/widgets/zoomable_image_view.h"

// The image parts of the module forms and lists: the three upload tiles, zoomable images and thumbnails.

// Shows `child`; a click opens a dialog with an enlarged copy: the widget `makeEnlarged` builds, or a picture of the
// child when none is given. The dialog is as wide as the window, or half of it on windows wider than 1000 pixels, and
// grows to its size as it opens.
class ZoomImage : public QWidget {
    Q_OBJECT
public:
    explicit ZoomImage(QWidget *child, std::function<QWidget *()> makeEnlarged = {}, QWidget *parent = nullptr);

    // Opens the dialog (window-modal, not blocking) and returns it; it deletes itself when closed.
    QDialog *openEnlarged();
    // Width of the enlarged view in a window `windowWidth` wide.
    static int enlargedWidth(int windowWidth);
    // Size of the enlarged view in a window of that size: as wide as enlargedWidth(), in the proportions of the
    // picture shown (or of the child), no taller than the window less 80 pixels.
    QSize enlargedSize(int windowWidth, int windowHeight) const;
    static constexpr int scaleInMs = 200;
    // How an enlarged picture appears: `dialog`, shown already, grows around its centre from a fifth of `target` to
    // `target` in scaleInMs.
    static void scaleIn(QDialog *dialog, const QSize &target);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_child;
    std::function<QWidget *()> m_makeEnlarged;
};

// The tile that asks for an image: an outlined 300 × 80 button with an add-a-photo symbol.
class UploadImageArea : public QPushButton {
    Q_OBJECT
public:
    explicit UploadImageArea(std::function<void()> pick, QWidget *parent = nullptr);
};

// The tile shown while an image uploads: a 120 × 120 liquid gauge following the upload's percentage.
class UploadingImageArea : public toolkit::LiquidGauge {
    Q_OBJECT
public:
    // `progress` (0 to 100) must outlive the tile.
    explicit UploadingImageArea(const toolkit::Rx<double> &progress, QWidget *parent = nullptr);
};

// The tile of an uploaded image: the stored image, 200 wide, enlarging on click, with a cancel button over its
// top-left corner that runs `remove`. `imageUrl` is the stored file's media address (common_utils::prepareMediaPath).
class UploadedImageArea : public QWidget {
    Q_OBJECT
public:
    UploadedImageArea(std::function<void()> remove, const QUrl &imageUrl, QWidget *parent = nullptr);

    toolkit::NetworkImageView *image() const { return m_image; }

private:
    toolkit::NetworkImageView *m_image;
};

// A network image to look at closely: fitted inside a box as wide as the window (half on windows wider than 1000
// pixels), zoomed by gestures and by double clicks (200 ms animations on `clock`, which must outlive it).
class ZoomDoubleTapImage : public toolkit::ZoomableImageView {
    Q_OBJECT
public:
    static constexpr int animationMs = 200;

    ZoomDoubleTapImage(const QUrl &imageUrl, toolkit::Clock *clock, QWidget *parent = nullptr);

    QSize sizeHint() const override;
};

// A round network image of `size` × `size`, covering its circle; rows pass 40.
class MyThumbnail : public toolkit::NetworkImageView {
    Q_OBJECT
public:
    explicit MyThumbnail(const QUrl &imageUrl, int size = 40, QWidget *parent = nullptr);
};
