/*
 * Renders a PDF into page images on a worker thread and paints them in a scroll area as they
 * arrive. The worker reports one layout piece first (every page's size in points), then one piece
 * per page. onPieces takes these pieces on the UI thread through a QFutureWatcher, sizes the
 * canvas from the layout and stores each image. pageRect derives every page's place from those
 * sizes and the viewport width, so painting, canvas size and repaint regions agree. setDocument
 * always clears first, which cancels and disconnects any running render.
 */
#include "dynamicFiles/print/pdf_preview.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPromise>
#include <QResizeEvent>
#include <QScrollBar>
#include <QtConcurrent>

#include "dynamicFiles/print/print_sink.h"

using pdf_preview::Piece;

namespace {

// Runs in a worker thread: everything here touches only its own document.
void renderDocument(QPromise<Piece> &promise, const QByteArray &pdf, int pixelWidth, qreal ratio)
{
    // A non-PDF gives a single failed piece and no layout, so onPieces reports failure before
    // anything is sized.
    if (!pdf_pages::looksLikePdf(pdf)) {
        Piece piece;
        piece.failed = true;
        promise.addResult(piece);
        return;
    }
    const pdf_pages::Document document(pdf);
    if (!document.isReady()) {
        Piece piece;
        piece.failed = true;
        promise.addResult(piece);
        return;
    }
    Piece layout;
    for (int page = 0; page < document.pageCount(); ++page)
        layout.pageSizes.append(document.pagePointSize(page));
    promise.addResult(layout);

    for (int page = 0; page < document.pageCount(); ++page) {
        // Cancellation is checked only between pages; a page already rendering finishes first.
        if (promise.isCanceled())
            return;
        const QSizeF points = layout.pageSizes.at(page);
        Piece piece;
        piece.page = page;
        // A page with no size still sends a piece, with a null image, so it is painted as blank
        // paper.
        if (points.width() > 0 && points.height() > 0) {
            // Height keeps the page's aspect: a 612×792-point page at a pixelWidth of 1200 gives
            // 792 × 1200 / 612 ≈ 1552.9, rounded to 1553.
            const int height = std::max(1, int(std::lround(points.height() * pixelWidth / points.width())));
            const QImage rendered = document.render(page, QSize(pixelWidth, height));
            if (!rendered.isNull()) {
                // Flattened onto white paper here, so the UI thread only copies opaque pixels when it paints.
                piece.image = QImage(rendered.size(), QImage::Format_RGB32);
                piece.image.fill(Qt::white);
                QPainter painter(&piece.image);
                painter.drawImage(0, 0, rendered);
                painter.end();
                piece.image.setDevicePixelRatio(ratio);
            }
        }
        promise.addResult(piece);
    }
}

} // namespace

class PdfPreview::Canvas : public QWidget {
public:
    explicit Canvas(PdfPreview *preview)
        : QWidget(preview)
        , m_preview(preview)
    {
        // paintPages fills every exposed pixel, so Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        m_preview->paintPages(painter, event->rect());
    }

private:
    PdfPreview *m_preview;
};

PdfPreview::PdfPreview(QWidget *parent)
    : QScrollArea(parent)
    , m_canvas(new Canvas(this))
{
    setObjectName(QStringLiteral("pdfPreview"));
    // The canvas is sized by updateCanvasSize, not stretched to the viewport.
    setWidgetResizable(false);
    setWidget(m_canvas);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFrameShape(QFrame::NoFrame);
    verticalScrollBar()->setSingleStep(24);
}

PdfPreview::~PdfPreview()
{
    // The worker stops at its next page; its result has no one to go to.
    if (m_watcher)
        m_watcher->cancel();
}

void PdfPreview::clear()
{
    if (m_watcher) {
        // Disconnected and set to null, so results of the old document still arriving are never
        // applied to the new one.
        m_watcher->disconnect(this);
        m_watcher->cancel();
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
    m_pageSizes.clear();
    m_images.clear();
    m_failed = false;
    m_firstPaintReported = false;
    updateCanvasSize();
    m_canvas->update();
}

void PdfPreview::setDocument(const QByteArray &pdf)
{
    clear();
    const qreal ratio = devicePixelRatioF();
    // Rendered at maxPageWidth device pixels: at a ratio of 2, twice as many pixels, so pages stay
    // sharp on dense screens and are only scaled down when the view is narrower.
    const int pixelWidth = std::max(1, int(std::lround(maxPageWidth * ratio)));
    m_watcher = new QFutureWatcher<Piece>(this);
    connect(m_watcher, &QFutureWatcherBase::resultsReadyAt, this, &PdfPreview::onPieces);
    m_watcher->setFuture(QtConcurrent::run(renderDocument, pdf, pixelWidth, ratio));
}

void PdfPreview::onPieces(int begin, int end)
{
    // Results delivered after clear() are ignored.
    if (!m_watcher)
        return;
    for (int index = begin; index < end; ++index) {
        Piece piece = m_watcher->resultAt(index);
        if (piece.failed) {
            m_failed = true;
            emit failed();
            // The rest of the batch is dropped; m_failed stays set until the next clear().
            return;
        }
        // A negative page marks the layout piece.
        if (piece.page < 0) {
            m_pageSizes = piece.pageSizes;
            // One null image per page: until a page arrives it counts as unrendered and is painted
            // white.
            m_images = QList<QImage>(m_pageSizes.size());
            updateCanvasSize();
            emit layoutReady(pageCount());
            continue;
        }
        // A page beyond the layout is skipped.
        if (piece.page >= m_images.size())
            continue;
        m_images[piece.page] = std::move(piece.image);
        m_canvas->update(pageRect(piece.page));
        // Pieces come in page order, so the last page's piece means every page has been delivered.
        if (piece.page == m_images.size() - 1)
            emit allPagesRendered();
    }
}

int PdfPreview::renderedPageCount() const
{
    return int(std::count_if(m_images.cbegin(), m_images.cend(), [](const QImage &image) { return !image.isNull(); }));
}

QRect PdfPreview::pageRect(int page) const
{
    if (page < 0 || page >= m_pageSizes.size())
        return {};
    // The width is at most maxPageWidth, and otherwise the viewport minus spacing on both sides,
    // never below 1.
    const int available = std::max(1, viewport()->width() - 2 * pageSpacing);
    const int width = std::min(maxPageWidth, available);
    int y = pageSpacing;
    // Each call sums the heights of all earlier pages. The loop always ends, because `page` was
    // checked against the list above.
    for (int i = 0;; ++i) {
        const QSizeF points = m_pageSizes.at(i);
        const int height =
            points.width() > 0 ? std::max(1, int(std::lround(points.height() * width / points.width()))) : 0;
        if (i == page)
            return QRect((m_canvas->width() - width) / 2, y, width, height);
        y += height + pageSpacing;
    }
}

void PdfPreview::updateCanvasSize()
{
    const int width = viewport()->width();
    int height = 0;
    if (!m_pageSizes.isEmpty()) {
        // The width is set first because pageRect centres on the canvas width.
        m_canvas->resize(width, m_canvas->height());
        const QRect last = pageRect(int(m_pageSizes.size()) - 1);
        // The canvas ends one spacing below the last page. It is never shorter than the viewport,
        // so the opaque canvas covers the whole viewport.
        height = last.bottom() + 1 + pageSpacing;
    }
    m_canvas->resize(width, std::max(height, viewport()->height()));
}

void PdfPreview::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    updateCanvasSize();
}

void PdfPreview::paintPages(QPainter &painter, const QRect &exposed)
{
    // The whole exposed area is filled first, as the opaque-paint flag requires.
    painter.fillRect(exposed, palette().color(QPalette::Window));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    bool paintedFirst = false;
    for (int page = 0; page < m_pageSizes.size(); ++page) {
        const QRect rect = pageRect(page);
        // Pages are laid out top to bottom, so every page after this one is below the exposed area
        // too.
        if (rect.top() > exposed.bottom())
            break;
        if (!rect.intersects(exposed))
            continue;
        const QImage &image = m_images.at(page);
        if (image.isNull()) {
            painter.fillRect(rect, Qt::white);
        } else {
            painter.drawImage(rect, image);
            if (page == 0)
                paintedFirst = true;
        }
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    // Reported once per document, and only after page 0's real image has been drawn; clear()
    // resets the flag.
    if (paintedFirst && !m_firstPaintReported) {
        m_firstPaintReported = true;
        emit firstPagePainted();
    }
}
