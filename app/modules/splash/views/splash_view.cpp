/*
 * Lays out the splash page, with the logo centred by stretches above and below it and the footer
 * band pinned at the bottom. Each paint calls a once-per-process hook for the start-up benchmark.
 */
#include "modules/splash/views/splash_view.h"

#include <chrono>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "modules/splash/controllers/splash_controller.h"
#include "modules/splash/views/app_logo.h"
#include "theme/material_theme.h"
#include "toolkit/widgets/text_label.h"

namespace {

// Once per process: the first splash frame is what the start-up benchmark waits for.
void markFirstPaint()
{
    // The flag is set before the environment is read, so even without the benchmark variable the
    // check runs only on the first paint.
    static bool marked = false;
    if (marked)
        return;
    marked = true;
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
    // The exit is queued on the event loop with no delay instead of being called during the paint.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

} // namespace

SplashView::SplashView(SplashController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("splashPage"));

    const AppTheme &theme = MaterialTheme::active();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    // 160 pixels is the logo's upper bound; smaller pictures keep their own size.
    layout->addWidget(makeAppLogo(m_controller ? m_controller->context() : nullptr, 160, this));
    layout->addStretch();

    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("splashFooter"));
    footer->setFixedHeight(50);
    footer->setAutoFillBackground(true);
    QPalette footerPalette = footer->palette();
    footerPalette.setColor(QPalette::Window, theme.colorScheme.secondaryContainer);
    footerPalette.setColor(QPalette::WindowText, theme.colorScheme.onSecondaryContainer);
    footer->setPalette(footerPalette);
    auto *footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(0, 4, 0, 4);
    footerLayout->setSpacing(0);
    auto *powered = new toolkit::TextLabel(QStringLiteral("Powered By"), footer);
    powered->setAlignment(Qt::AlignCenter);
    // poweredBy is copied into the label once, when the page is built, and a later change of the
    // field does not show. A null controller leaves the name empty.
    auto *maker = new toolkit::TextLabel(m_controller ? m_controller->poweredBy : QString(), footer);
    maker->setObjectName(QStringLiteral("poweredBy"));
    maker->setAlignment(Qt::AlignCenter);
    QFont makerFont = maker->font();
    makerFont.setBold(true);
    makerFont.setPixelSize(16);
    maker->setFont(makerFont);
    footerLayout->addWidget(powered);
    footerLayout->addWidget(maker);
    layout->addWidget(footer);
}

void SplashView::paintEvent(QPaintEvent *event)
{
    // The base class paints first; the hook does nothing after its first call.
    QWidget::paintEvent(event);
    markFirstPaint();
}
