/*
 * Builds the image widgets of the module forms and lists. ZoomImage wraps a child and, on a left
 * click released inside it, opens a window-modal dialog sized by enlargedSize that grows in
 * through scaleIn. UploadedImageArea puts its network image inside a ZoomImage whose factory loads
 * the same URL afresh, and sets the tile's height once the picture arrives. UploadImageArea and
 * UploadingImageArea are the tiles shown before that. ZoomDoubleTapImage takes its width from
 * ZoomImage::enlargedWidth, so the inline viewer and the dialog share one width rule.
 */
#include "lockedFiles/common_widgets_images.h"

#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "lockedFiles/common_widgets.h"
#include "theme/app_responsive_widget.h"
#include "toolkit/widgets/text_label.h"

// ---- ZoomImage

ZoomImage::ZoomImage(QWidget *child, std::function<QWidget *()> makeEnlarged, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_makeEnlarged(std::move(makeEnlarged))
{
    // With zero margins the child fills the whole widget; a null child leaves the widget empty,
    // and enlargedSize then uses a 1 × 1 shape.
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    if (child)
        box->addWidget(child);
    setCursor(Qt::PointingHandCursor);
}

int ZoomImage::enlargedWidth(int windowWidth)
{
    // The comparison is strict: a 1200-pixel window gives 600, but a 1000-pixel window keeps the
    // full 1000.
    return windowWidth > 1000 ? windowWidth / 2 : windowWidth;
}

QSize ZoomImage::enlargedSize(int windowWidth, int windowHeight) const
{
    // A picture shown cropped (a tile covering its box) opens whole: the enlarged view takes the picture's own
    // proportions once it is in, else the child's.
    QSizeF shape = m_child ? QSizeF(m_child->size()) : QSizeF(1, 1);
    // The loaded picture's own size beats the widget's box, so a tile cropped by Cover still opens
    // whole and uncropped.
    if (const auto *image = qobject_cast<const toolkit::NetworkImageView *>(m_child); image && !image->image().isNull())
        shape = image->image().size();
    qreal width = enlargedWidth(windowWidth);
    // Example: a window 800 × 500 and a 400 × 300 picture give 800 × 600. The room is 420, so the
    // width becomes 800 × 420 / 600 = 560 and the height 420. A zero shape width gives a square.
    qreal height = shape.width() > 0 ? width * shape.height() / shape.width() : width;
    // A tall picture fits the window's height, narrower in proportion.
    const qreal room = windowHeight - 80;
    if (room > 0 && height > room) {
        width *= room / height;
        height = room;
    }
    // Rounding and the floor of 1 keep the dialog non-empty even when the window leaves no room.
    return QSize(qMax(1, qRound(width)), qMax(1, qRound(height)));
}

void ZoomImage::scaleIn(QDialog *dialog, const QSize &target)
{
    // The animation is parented to the dialog, so closing the dialog (deleted on close) ends it
    // too. DeleteWhenStopped frees it after a normal finish.
    auto *grow = new QVariantAnimation(dialog);
    grow->setDuration(scaleInMs);
    grow->setStartValue(0.2);
    grow->setEndValue(1.0);
    grow->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(grow, &QVariantAnimation::valueChanged, dialog, [dialog, target](const QVariant &value) {
        // Each step scales the target and keeps the current centre. For a 600 × 450 target the
        // first frame is 120 × 90.
        const QSize size = (QSizeF(target) * value.toReal()).toSize().expandedTo(QSize(1, 1));
        const QPoint centre = dialog->geometry().center();
        dialog->resize(size);
        dialog->move(centre - QPoint(size.width() / 2, size.height() / 2));
    });
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

void ZoomImage::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release inside the widget counts, so pressing and dragging off the image opens
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openEnlarged();
    QWidget::mouseReleaseEvent(event);
}

QDialog *ZoomImage::openEnlarged()
{
    // The dialog is parented to the top-level window, so window modality blocks that window.
    auto *dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("zoomImageDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *box = new QVBoxLayout(dialog);
    box->setContentsMargins(0, 0, 0, 0);
    // Without a factory, or when the factory returns null, the dialog shows a snapshot of the
    // child scaled to fill it. A null child gives an empty pixmap.
    QWidget *content = m_makeEnlarged ? m_makeEnlarged() : nullptr;
    if (!content) {
        auto *picture = new toolkit::TextLabel;
        picture->setAlignment(Qt::AlignCenter);
        picture->setScaledContents(true);
        picture->setPixmap(m_child ? m_child->grab() : QPixmap());
        content = picture;
    }
    box->addWidget(content);

    // The responsive window width and the real window height feed enlargedSize.
    const QSize target = enlargedSize(AppResponsiveWidget::windowWidth(this), window()->height());
    dialog->resize(target);
    // Over the middle of the window, where it grows from.
    dialog->move(window()->geometry().center() - QPoint(target.width() / 2, target.height() / 2));

    dialog->setWindowModality(Qt::WindowModal);
    // open() returns at once, unlike exec(). The dialog is already shown when scaleIn starts
    // resizing it.
    dialog->open();
    scaleIn(dialog, target);
    return dialog;
}

// ---- UploadImageArea

UploadImageArea::UploadImageArea(std::function<void()> pick, QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("uploadImageArea"));
    setFixedSize(300, 80);
    setIcon(common_widgets::symbol(common_widgets::Symbol::AddPhoto));
    setIconSize(QSize(32, 32));
    setFlat(true);
    setStyleSheet(QStringLiteral("QPushButton { border: 1px solid palette(dark); border-radius: 20px; }"));
    // An empty `pick` makes the click do nothing.
    connect(this, &QPushButton::clicked, this, [pick = std::move(pick)] {
        if (pick)
            pick();
    });
}

// ---- UploadingImageArea

UploadingImageArea::UploadingImageArea(const toolkit::Rx<double> &progress, QWidget *parent)
    : LiquidGauge(parent)
{
    setObjectName(QStringLiteral("uploadingImageArea"));
    setFixedSize(120, 120);
    const QColor pink(0xE9, 0x1E, 0x63);
    setColours(Qt::white, pink, pink, Qt::black);
    setTextPixelSize(25);
    setProgress(progress.value());
    // The current value is shown first, then each change is followed. The lambda holds a reference
    // to `progress`, which is why it must outlive the tile.
    progress.subscribe(this, [this, &progress] { setProgress(progress.value()); });
}

// ---- UploadedImageArea

UploadedImageArea::UploadedImageArea(std::function<void()> remove, const QUrl &imageUrl, QWidget *parent)
    : QWidget(parent)
    , m_image(new toolkit::NetworkImageView)
{
    setObjectName(QStringLiteral("uploadedImageArea"));
    // 200 wide; as tall as the picture makes it once it is in, a 200 × 150 placeholder until then.
    m_image->setFit(toolkit::NetworkImageView::Fit::Cover);
    // Example: an 800 × 600 picture gives a height of 200 × 600 / 800 = 150. A failed or empty
    // load keeps the 150 placeholder.
    m_image->setFixedSize(200, 150);
    connect(m_image, &toolkit::NetworkImageView::statusChanged, this, [this](toolkit::NetworkImageView::Status s) {
        const QImage picture = m_image->image();
        if (s == toolkit::NetworkImageView::Status::Ready && picture.width() > 0)
            m_image->setFixedHeight(qMax(1, qRound(200.0 * picture.height() / picture.width())));
    });
    m_image->setUrl(imageUrl);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // The enlarged view loads the URL into a new view instead of grabbing the small cropped tile.
    box->addWidget(new ZoomImage(m_image, [imageUrl] {
        auto *large = new toolkit::NetworkImageView;
        large->setUrl(imageUrl);
        return large;
    }));

    // The button is a plain child outside the layout, so move(0, 0) puts it over the image's
    // corner. raise() keeps it above the ZoomImage added earlier.
    auto *cancel = new QToolButton(this);
    cancel->setObjectName(QStringLiteral("removeImage"));
    cancel->setIcon(common_widgets::symbol(common_widgets::Symbol::Cancel, Qt::red));
    cancel->setIconSize(QSize(24, 24));
    cancel->setAutoRaise(true);
    cancel->move(0, 0);
    cancel->raise();
    connect(cancel, &QToolButton::clicked, this, [remove = std::move(remove)] {
        if (remove)
            remove();
    });
}

// ---- ZoomDoubleTapImage

ZoomDoubleTapImage::ZoomDoubleTapImage(const QUrl &imageUrl, toolkit::Clock *clock, QWidget *parent)
    : ZoomableImageView(clock, animationMs, parent)
{
    setObjectName(QStringLiteral("zoomDoubleTapImage"));
    setFit(Fit::Contain);
    setUrl(imageUrl);
    // Each status change makes layouts ask sizeHint again, so the height follows the picture once
    // it is in.
    connect(this, &NetworkImageView::statusChanged, this, [this] { updateGeometry(); });
}

QSize ZoomDoubleTapImage::sizeHint() const
{
    const int width = ZoomImage::enlargedWidth(AppResponsiveWidget::windowWidth(this));
    const QImage shown = image();
    // Example: a 1200-pixel window and a 1000 × 500 picture give 600 × 300, using integer
    // division. Until a picture is in, the box is square.
    const int height = shown.isNull() || shown.width() == 0 ? width : width * shown.height() / shown.width();
    return {width, height};
}

// ---- MyThumbnail

MyThumbnail::MyThumbnail(const QUrl &imageUrl, int size, QWidget *parent)
    : NetworkImageView(parent)
{
    setObjectName(QStringLiteral("myThumbnail"));
    setFit(Fit::Cover);
    setCircular(true);
    setFixedSize(size, size);
    setUrl(imageUrl);
}
