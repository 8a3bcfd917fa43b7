#include "modules/walkthrough/views/walkthrough_view.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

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
    // The Material symbol the page's picture is drawn from.
    char32_t symbol;
    const char16_t *text;
};

constexpr PageContent pageContents[WalkthroughController::pageCount] = {
    {0xE7FD, u"Very User \nfriendly"},      // person
    {0xE85C, u"Monthly report \n on hand"}, // assessment
    {0xE14F, u"Management made easy"},      // content_paste
};

// A page's picture, drawn rather than shipped as a bitmap so that it is always in the build, sharp at any scale
// and in the colours of the theme shown: the symbol on a round badge with two smaller rings about it.
class WalkthroughPicture : public QWidget {
public:
    WalkthroughPicture(char32_t symbol, QWidget *parent)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        setObjectName(QStringLiteral("walkthroughPicture"));
        setMinimumSize(160, 160);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(MaterialTheme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ColorScheme &scheme = MaterialTheme::active().colorScheme;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int side = std::min({width(), height(), 220});
        const QRectF badge((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(scheme.primaryContainer);
        painter.drawEllipse(badge);
        painter.setPen(QPen(scheme.primary, 3));
        painter.setBrush(Qt::NoBrush);
        const qreal ring = side * 0.16;
        painter.drawEllipse(QRectF(badge.right() - ring * 0.9, badge.top() + ring * 0.1, ring, ring));
        painter.drawEllipse(QRectF(badge.left() - ring * 0.2, badge.bottom() - ring * 1.2, ring * 0.7, ring * 0.7));
        const int glyph = int(side * 0.55);
        const QRect glyphRect(int(badge.center().x()) - glyph / 2, int(badge.center().y()) - glyph / 2, glyph, glyph);
        toolkit::IconFont::icon(toolkit::IconFont::Family::MaterialIcons, m_symbol, scheme.onPrimaryContainer)
            .paint(&painter, glyphRect);
    }

private:
    char32_t m_symbol;
};

// The three dots; a click on one shows its page.
class DotIndicator : public QWidget {
public:
    explicit DotIndicator(WalkthroughController *controller, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_controller(controller)
    {
        setObjectName(QStringLiteral("walkthroughDots"));
        setFixedHeight(40);
        controller->currentPage.subscribe(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QList<WalkthroughController::Dot> dots = m_controller->buildDotIndicator();
        int total = 0;
        for (const auto &dot : dots)
            total += dot.size + 8;
        int x = (width() - total) / 2;
        for (const auto &dot : dots) {
            x += 4;
            painter.setBrush(dot.current ? MaterialTheme::active().colorScheme.primary : QColor(Qt::gray));
            painter.drawEllipse(QRectF(x, (height() - dot.size) / 2.0, dot.size, dot.size));
            x += dot.size + 4;
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const int centre = width() / 2;
        const int step = 16;
        const int index = (int(event->position().x()) - centre + step * 3 / 2) / step;
        m_controller->setPage(std::clamp(index, 0, WalkthroughController::pageCount - 1));
    }

private:
    WalkthroughController *m_controller;
};

QWidget *makePage(const PageContent &content, QWidget *parent)
{
    const AppTheme &theme = MaterialTheme::active();
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->addStretch(1);
    layout->addWidget(new WalkthroughPicture(content.symbol, page), 3);
    layout->addSpacing(40);
    auto *text = new toolkit::TextLabel(QString::fromUtf16(content.text), page);
    text->setObjectName(QStringLiteral("walkthroughText"));
    text->setAlignment(Qt::AlignCenter);
    QFont font = text->font();
    font.setBold(true);
    font.setPixelSize(25);
    text->setFont(font);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, theme.colorScheme.primary);
    text->setPalette(palette);
    layout->addWidget(text);
    layout->addStretch(1);
    return page;
}

} // namespace

WalkthroughView::WalkthroughView(WalkthroughController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("walkthroughPage"));
    setFocusPolicy(Qt::StrongFocus);
    if (!m_controller) {
        // Built outside the application (no registry): the page keeps its own controller.
        m_controller = new WalkthroughController(AppDeps{});
        m_controller->setParent(this);
        m_controller->start();
    }

    const AppTheme &theme = MaterialTheme::active();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 20);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("walkthroughPages"));
    for (const PageContent &content : pageContents)
        m_pages->addWidget(makePage(content, m_pages));
    layout->addWidget(m_pages, 7);

    m_dots = new DotIndicator(m_controller, this);
    layout->addWidget(m_dots);
    layout->addStretch(2);

    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("walkthroughNext"));
    m_next->setText(QStringLiteral("→"));
    m_next->setFixedSize(50, 50);
    m_next->setStyleSheet(
        QStringLiteral("QToolButton { border-radius: 25px; background: %1; color: %2; font-size: "
                       "22px; }")
            .arg(theme.colorScheme.secondaryContainer.name(), theme.colorScheme.onSecondaryContainer.name()));
    connect(m_next, &QToolButton::clicked, this, [this] { m_controller->setPage(m_controller->currentPage() + 1); });
    layout->addWidget(m_next, 0, Qt::AlignHCenter);

    m_getStarted = new RmButton(
        QStringLiteral("Get Started"), [this] { m_controller->getStarted(); },
        &common_utils::sharedButtonState(m_controller->context()), 45, 0, 16, this);
    m_getStarted->setObjectName(QStringLiteral("getStarted"));
    layout->addWidget(m_getStarted);

    m_controller->currentPage.subscribe(this, [this] { showPage(m_controller->currentPage()); });
    showPage(m_controller->currentPage());
}

void WalkthroughView::showPage(int index)
{
    m_pages->setCurrentIndex(index);
    const bool last = index == WalkthroughController::pageCount - 1;
    m_next->setVisible(!last);
    m_getStarted->setVisible(last);
}

void WalkthroughView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Right)
        m_controller->setPage(m_controller->currentPage() + 1);
    else if (event->key() == Qt::Key_Left)
        m_controller->setPage(m_controller->currentPage() - 1);
    else
        QWidget::keyPressEvent(event);
}
