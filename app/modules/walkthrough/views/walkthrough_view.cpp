/*
 * Builds the walkthrough screen and animates it from the controller's current page. The view
 * subscribes to currentPage, and on each change it tells the page row to slide and swaps the
 * forward arrow for "Get Started" on the last page; the dots subscribe on their own and animate
 * their sizes and colours. Every way of changing page (the arrow, the arrow keys, a dot click, a
 * finished swipe) goes through WalkthroughController::setPage, so its range check is the one guard
 * and the subscriptions do the rest. Pictures come from asset files, with a drawn badge when a
 * file cannot be loaded.
 */
#include "modules/walkthrough/views/walkthrough_view.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "dynamicFiles/shared_state.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/kit/app_context.h"
#include "modules/walkthrough/controllers/walkthrough_controller.h"
#include "theme/material_theme.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/widgets/icon_font.h"
#include "toolkit/widgets/text_label.h"

namespace {

struct PageContent {
    // The page's picture in the assets folder.
    const char16_t *asset;
    // The Material symbol the picture is drawn from when its file is missing.
    char32_t symbol;
    const char16_t *text;
};

// One entry per page, in page order; the array is sized by pageCount, so each page needs an entry
// here.
constexpr PageContent pageContents[WalkthroughController::pageCount] = {
    {u"images/sduser.png", 0xE7FD, u"Very User \nfriendly"},        // person
    {u"images/sdreport.png", 0xE85C, u"Monthly report \n on hand"}, // assessment
    {u"images/sdclip.png", 0xE14F, u"Management made easy"},        // content_paste
};

// A page's picture: the shipped image, fitted inside the box; without the file, the same picture drawn in the colours
// of the theme shown (the symbol on a round badge with two smaller rings about it), so no page is ever empty.
class WalkthroughPicture : public QWidget {
public:
    WalkthroughPicture(const PageContent &content, QWidget *parent)
        : QWidget(parent)
        , m_symbol(content.symbol)
        , m_image(common_widgets::assetPath(QString::fromUtf16(content.asset)))
    {
        setObjectName(QStringLiteral("walkthroughPicture"));
        // Records as a dynamic property whether the file loaded.
        setProperty("fromAsset", !m_image.isNull());
        setMinimumSize(80, 80);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Only the drawn badge uses theme colours, so a theme change just repaints; a loaded image
        // looks the same either way.
        connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_image.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Fits the image inside the widget keeping its aspect ratio, then centres it: a 400 x
            // 200 image in a 300 x 300 box becomes 300 x 150, drawn from y 75.
            const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
            painter.drawPixmap(QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                               m_image);
            return;
        }
        const ColorScheme &scheme = MaterialTheme::active().colorScheme;
        // The badge is a square no larger than the widget's shorter side and never over 220
        // pixels, centred in the widget.
        const int side = std::min({width(), height(), 220});
        const QRectF badge((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(scheme.primaryContainer);
        painter.drawEllipse(badge);
        painter.setPen(QPen(scheme.primary, 3));
        painter.setBrush(Qt::NoBrush);
        // The rings scale with the badge: with side 220 a ring is 35.2 across; the first sits at
        // the top right, poking 0.1 ring past the edge, and the second, at 70 % of that size,
        // hangs past the bottom left.
        const qreal ring = side * 0.16;
        painter.drawEllipse(QRectF(badge.right() - ring * 0.9, badge.top() + ring * 0.1, ring, ring));
        painter.drawEllipse(QRectF(badge.left() - ring * 0.2, badge.bottom() - ring * 1.2, ring * 0.7, ring * 0.7));
        // The symbol fills 55 % of the badge, centred on it.
        const int glyph = int(side * 0.55);
        const QRect glyphRect(int(badge.center().x()) - glyph / 2, int(badge.center().y()) - glyph / 2, glyph, glyph);
        toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, m_symbol, scheme.onPrimaryContainer)
            .paint(&painter, glyphRect);
    }

private:
    char32_t m_symbol;
    QPixmap m_image;
};

} // namespace

// The three dots; a click on one shows its page. A change of page grows the new page's dot and shrinks the old one,
// their colours changing with them, over 150 ms.
class WalkthroughDots : public QWidget {
public:
    explicit WalkthroughDots(WalkthroughController *controller, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_controller(controller)
        , m_shownPage(controller->currentPage())
    {
        setObjectName(QStringLiteral("walkthroughDots"));
        setFixedHeight(40);
        m_change.setDuration(150);
        m_change.setStartValue(0.0);
        m_change.setEndValue(1.0);
        connect(&m_change, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        // On each change the old page is remembered so that both dots can be blended, and a
        // running animation restarts from 0 rather than continuing.
        controller->currentPage.subscribe(this, [this] {
            m_previousPage = m_shownPage;
            m_shownPage = m_controller->currentPage();
            m_change.stop();
            m_change.start();
        });
    }

    // The side of each dot as drawn now (the animation's current step).
    QList<qreal> dotSides() const
    {
        QList<qreal> sides;
        const QList<WalkthroughController::Dot> dots = m_controller->buildDotIndicator();
        const qreal t = progress();
        for (int i = 0; i < dots.size(); ++i) {
            // Only the previous page's dot starts at 9. While m_previousPage is still -1 every dot
            // starts at 6, but progress() is 1 when idle, so the target sizes are drawn. Halfway
            // from page 0 to page 1 the sides are 7.5, 7.5 and 6.
            const qreal before = i == m_previousPage ? 9 : 6;
            sides.append(before + (dots.at(i).size - before) * t);
        }
        return sides;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QList<WalkthroughController::Dot> dots = m_controller->buildDotIndicator();
        const QList<qreal> sides = dotSides();
        const QColor current = MaterialTheme::active().colorScheme.primary;
        const QColor other(Qt::gray);
        const qreal t = progress();
        qreal total = 0;
        // Each dot takes its side plus 4 pixels on either side; with sides 9, 6 and 6 the row is
        // 45 wide, and it is centred in the widget.
        for (const qreal side : sides)
            total += side + 8;
        qreal x = (width() - total) / 2;
        for (int i = 0; i < dots.size(); ++i) {
            const qreal was = i == m_previousPage ? 1 : 0;
            const qreal now = dots.at(i).current ? 1 : 0;
            // Blends grey toward the primary colour by how current the dot is: the previous page's
            // dot fades from 1 to 0, the new page's dot from 0 to 1, and the others stay grey.
            const qreal mix = was + (now - was) * t;
            const QColor colour = QColor::fromRgbF(other.redF() + (current.redF() - other.redF()) * mix,
                                                   other.greenF() + (current.greenF() - other.greenF()) * mix,
                                                   other.blueF() + (current.blueF() - other.blueF()) * mix);
            x += 4;
            painter.setBrush(colour);
            painter.drawEllipse(QRectF(x, (height() - sides.at(i)) / 2.0, sides.at(i), sides.at(i)));
            x += sides.at(i) + 4;
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const int centre = width() / 2;
        const int step = 16;
        // Maps the click to a dot in 16-pixel steps, with the middle dot at the centre: a click at
        // the centre gives (0 + 24) / 16 = 1, and one 20 pixels left of it gives 4 / 16 = 0.
        // Clicks far to either side are clamped to the first or last page rather than ignored.
        const int index = (int(event->position().x()) - centre + step * 3 / 2) / step;
        m_controller->setPage(std::clamp(index, 0, WalkthroughController::pageCount - 1));
    }

private:
    qreal progress() const
    {
        // Outside an animation the dots are at their end state, so a finished or never-started
        // change draws the target sizes.
        return m_change.state() == QAbstractAnimation::Running ? m_change.currentValue().toReal() : 1.0;
    }

    WalkthroughController *m_controller;
    QVariantAnimation m_change;
    int m_shownPage = 0;
    int m_previousPage = -1;
};

// The pages side by side, each as wide as the view, one in view at a time. A change of page slides the row to it
// over 250 ms, easing in and out; a drag across the view swipes to the next or the previous page.
class WalkthroughPageRow : public QWidget {
public:
    WalkthroughPageRow(WalkthroughController *controller, QWidget *parent)
        : QWidget(parent)
        , m_controller(controller)
    {
        setObjectName(QStringLiteral("walkthroughPages"));
        m_slide.setDuration(250);
        QEasingCurve easeInOut(QEasingCurve::BezierSpline);
        // Control points (0.42, 0) and (0.58, 1) give the usual ease-in-out curve.
        easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        m_slide.setEasingCurve(easeInOut);
        connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_offset = value.toReal();
            placePages();
        });
    }

    void addPage(QWidget *page)
    {
        // The row takes the page as its child and places it at once.
        page->setParent(this);
        m_pages.append(page);
        placePages();
    }
    // Null for an index outside the list.
    QWidget *page(int index) const { return m_pages.value(index); }
    int count() const { return int(m_pages.size()); }
    // The page that fills the view; -1 while the row moves or is dragged.
    int pageInView() const
    {
        if (m_dragging || m_slide.state() == QAbstractAnimation::Running)
            return -1;
        // m_offset is the negative x of the row, so -offset / width is the page number: with width
        // 400, an offset of -800 gives page 2. Before the widget has a width, the target page is
        // reported.
        return width() > 0 ? int(std::lround(-m_offset / width())) : m_target;
    }

    void showPage(int index, bool animated)
    {
        m_target = index;
        // The end offset puts page `index` at x 0; for page 2 at width 400 it is -800.
        const qreal end = -qreal(index) * width();
        m_slide.stop();
        // Jumps instead of animating when asked to, when the row is hidden (as during
        // construction) or when it is already there; the 1 + form lets qFuzzyCompare handle an
        // offset of 0.
        if (!animated || !isVisible() || qFuzzyCompare(1 + m_offset, 1 + end)) {
            m_offset = end;
            placePages();
            return;
        }
        m_slide.setStartValue(m_offset);
        m_slide.setEndValue(end);
        m_slide.start();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // A new height (the button under the dots changing) leaves a slide on its way; a new width puts the page in
        // place at once.
        if (event->oldSize().width() != width()) {
            m_slide.stop();
            m_offset = -qreal(m_target) * width();
        }
        placePages();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // A press stops any slide so that the drag starts from where the row actually is.
        m_slide.stop();
        m_pressX = event->position().x();
        m_pressOffset = m_offset;
        m_dragging = true;
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_dragging)
            return;
        const qreal last = -qreal(count() - 1) * width();
        // The row follows the pointer, held between the first page (0) and the last; with width
        // 400 and three pages the offset stays within -800 to 0.
        m_offset = std::clamp(m_pressOffset + event->position().x() - m_pressX, last, 0.0);
        placePages();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!m_dragging)
            return;
        m_dragging = false;
        const qreal moved = event->position().x() - m_pressX;
        // A drag of a fifth of the view, or 50 pixels at least, turns the page; a shorter one springs back.
        const qreal enough = std::max<qreal>(50, width() / 5.0);
        // A swipe moves at most one page whatever its length; a leftward (negative) drag goes to
        // the next page. At width 400 it takes 80 pixels, and at width 200 it takes 50.
        int index = m_target;
        if (moved <= -enough)
            index = std::min(m_target + 1, count() - 1);
        else if (moved >= enough)
            index = std::max(m_target - 1, 0);
        // A new page goes through the controller, whose subscription in the view calls showPage;
        // when the page stays the same, the row slides itself back to it.
        if (index != m_controller->currentPage())
            m_controller->setPage(index);
        else
            showPage(index, true);
    }

private:
    void placePages()
    {
        for (int i = 0; i < m_pages.size(); ++i)
            m_pages.at(i)->setGeometry(int(std::lround(m_offset)) + i * width(), 0, width(), height());
    }

    WalkthroughController *m_controller;
    QList<QWidget *> m_pages;
    QVariantAnimation m_slide;
    // Horizontal position of page 0: zero or negative.
    qreal m_offset = 0;
    // The page the row is at or sliding to; resize and swipe work from it rather than from the
    // current offset.
    int m_target = 0;
    bool m_dragging = false;
    qreal m_pressX = 0;
    qreal m_pressOffset = 0;
};

namespace {

// Builds one page: a picture with its text under it, spaced by layout stretches so the proportions
// follow the page's height.
QWidget *makePage(const PageContent &content, QWidget *parent)
{
    const AppTheme &theme = MaterialTheme::active();
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    // The page is 70 % of the window's height: the picture's box starts 10 % of the window's height from the top
    // and is 30 % high; the text comes 40 pixels under it.
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    layout->addStretch(10);
    layout->addWidget(new WalkthroughPicture(content, page), 30);
    auto *below = new QWidget(page);
    auto *belowLayout = new QVBoxLayout(below);
    belowLayout->setContentsMargins(0, 40, 0, 0);
    belowLayout->setSpacing(0);
    layout->addWidget(below, 30);
    auto *text = new toolkit::TextLabel(QString::fromUtf16(content.text), page);
    text->setObjectName(QStringLiteral("walkthroughText"));
    text->setAlignment(Qt::AlignCenter);
    QFont font = text->font();
    font.setBold(true);
    font.setPixelSize(25);
    text->setFont(font);
    QPalette palette = text->palette();
    // The text colour is read from the theme once, when the page is built.
    palette.setColor(QPalette::WindowText, theme.colorScheme.primary);
    text->setPalette(palette);
    belowLayout->addWidget(text);
    // The stretch keeps the text at the top of its part, 40 pixels under the picture.
    belowLayout->addStretch(1);
    return page;
}

} // namespace

WalkthroughView::WalkthroughView(WalkthroughController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("walkthroughPage"));
    // Takes keyboard focus by tab or click so that the arrow keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    if (!m_controller) {
        // Built outside the application (no registry): the page keeps its own controller.
        m_controller = new WalkthroughController(AppDeps{});
        m_controller->setParent(this);
        m_controller->start();
    }

    const AppTheme &theme = MaterialTheme::active();
    auto *layout = new QVBoxLayout(this);
    // Leaves 20 pixels clear at the bottom, under "Get Started".
    layout->setContentsMargins(0, 0, 0, 20);

    m_pages = new WalkthroughPageRow(m_controller, this);
    for (const PageContent &content : pageContents)
        m_pages->addPage(makePage(content, m_pages));
    // 70 % of the window's height (resizeEvent).
    layout->addWidget(m_pages);

    m_dots = new WalkthroughDots(m_controller, this);
    layout->addWidget(m_dots);
    layout->addStretch(1);

    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("walkthroughNext"));
    m_next->setToolTip(QStringLiteral("Next"));
    m_next->setIcon(toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, 0xE5C8 /* arrow_forward */,
                                            theme.colorScheme.onSecondaryContainer));
    m_next->setIconSize({24, 24});
    m_next->setFixedSize(50, 50);
    m_next->setStyleSheet(
        QStringLiteral("QToolButton { border-radius: 25px; background: %1; color: %2; font-size: "
                       "22px; }")
            .arg(theme.colorScheme.secondaryContainer.name(), theme.colorScheme.onSecondaryContainer.name()));
    // No bound check here: on the last page the arrow is hidden, and setPage ignores an index past
    // the end.
    connect(m_next, &QToolButton::clicked, this, [this] { m_controller->setPage(m_controller->currentPage() + 1); });
    layout->addWidget(m_next, 0, Qt::AlignHCenter);

    // The button's state is the shared one reached through the controller's context, which the
    // controller's onInit sets to idle.
    m_getStarted = new RmButton(
        QStringLiteral("Get Started"), [this] { m_controller->getStarted(); },
        &common_utils::sharedButtonState(m_controller->context()), 45, 0, 16, this);
    m_getStarted->setObjectName(QStringLiteral("getStarted"));
    layout->addWidget(m_getStarted);

    // Every later page change, whatever its source, slides the row and swaps the buttons; the call
    // below places the starting page without animating.
    m_controller->currentPage.subscribe(this, [this] { showPage(m_controller->currentPage(), true); });
    showPage(m_controller->currentPage(), false);
}

int WalkthroughView::pageInView() const
{
    return m_pages->pageInView();
}

QList<qreal> WalkthroughView::dotSides() const
{
    return m_dots->dotSides();
}

void WalkthroughView::showPage(int index, bool animated)
{
    m_pages->showPage(index, animated);
    // Only one of the arrow and "Get Started" is visible: the arrow on pages 0 and 1, the button
    // on page 2.
    const bool last = index == WalkthroughController::pageCount - 1;
    m_next->setVisible(!last);
    m_getStarted->setVisible(last);
}

void WalkthroughView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The pages take 70 % of the view's height, for example 560 of 800; the row's own resizeEvent
    // then places them again.
    m_pages->setFixedHeight(qRound(height() * 0.7));
}

void WalkthroughView::keyPressEvent(QKeyEvent *event)
{
    // The arrow keys step one page; at either end setPage ignores the index, so the page stays.
    // Other keys go on to QWidget.
    if (event->key() == Qt::Key_Right)
        m_controller->setPage(m_controller->currentPage() + 1);
    else if (event->key() == Qt::Key_Left)
        m_controller->setPage(m_controller->currentPage() - 1);
    else
        QWidget::keyPressEvent(event);
}
