#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QScrollArea>
#include <QSizeF>

class QElapsedTimer;

namespace pdf_preview {

// One piece of a rendering: first the layout of the document (page == -1, with every page's size in points),
// then one image per page in page order. A document that cannot be read gives a single piece with `failed`.
struct Piece {
    int page = -1;
    QList<QSizeF> pageSizes;
    QImage image;
    bool failed = false;
};

} // namespace pdf_preview

// Shows the pages of a PDF one under the other, each at most maxPageWidth pixels wide and centred.
//
// All the PDF work (loading, page sizes, rendering) runs off the UI thread on a document of its own, so the page
// keeps taking input while a document loads; pages are shown as they arrive, the first one first, with a blank
// sheet in place of those still being rendered. Setting another document cancels the rendering of the previous one.
class PdfPreview : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int maxPageWidth = 700;
    static constexpr int pageSpacing = 16;

    explicit PdfPreview(QWidget *parent = nullptr);
    ~PdfPreview() override;

    void setDocument(const QByteArray &pdf);
    void clear();

    int pageCount() const { return int(m_pageSizes.size()); }
    int renderedPageCount() const;
    // Where a page is drawn inside the scrolled area; empty before the layout is known.
    QRect pageRect(int page) const;
    bool hasFailed() const { return m_failed; }

signals:
    void layoutReady(int pageCount);
    // The first page has been painted on screen (once per document).
    void firstPagePainted();
    void allPagesRendered();
    // The bytes are not a PDF the preview can read.
    void failed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Canvas;
    friend class Canvas;

    void onPieces(int begin, int end);
    void updateCanvasSize();
    void paintPages(QPainter &painter, const QRect &exposed);

    Canvas *m_canvas;
    QFutureWatcher<pdf_preview::Piece> *m_watcher = nullptr;
    QList<QSizeF> m_pageSizes;
    QList<QImage> m_images;
    bool m_failed = false;
    bool m_firstPaintReported = false;
};
