#include "toolkit/widgets/network_image.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent>

namespace toolkit {

NetworkImageView::NetworkImageView(QWidget *parent)
    : QWidget(parent)
{}

NetworkImageView::~NetworkImageView()
{
    // An aborted reply reports that it finished at once; by now this object must no longer hear it.
    if (m_reply)
        m_reply->disconnect(this);
    delete m_network;
}

void NetworkImageView::setUrl(const QUrl &url)
{
    ++m_request;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_url = url;
    m_image = QImage();
    if (url.isEmpty()) {
        setStatus(Status::Empty);
        update();
        return;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    const quint64 id = m_request;
    connect(reply, &QNetworkReply::finished, this, [this, reply, id] { onFinished(reply, id); });
    setStatus(Status::Loading);
    update();
}

void NetworkImageView::onFinished(QNetworkReply *reply, quint64 request)
{
    reply->deleteLater();
    if (request != m_request)
        return;
    m_reply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        setStatus(Status::Failed);
        update();
        return;
    }
    // Decoding a large photo takes long enough to stall the window, so it runs on the pool; the watcher is the
    // widget's child, so a result arriving after the widget is gone goes nowhere.
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        if (request != m_request)
            return;
        m_image = watcher->result();
        setStatus(m_image.isNull() ? Status::Failed : Status::Ready);
        update();
    });
    watcher->setFuture(QtConcurrent::run([bytes = reply->readAll()] { return QImage::fromData(bytes); }));
}

void NetworkImageView::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged(status);
}

void NetworkImageView::setFit(Fit fit)
{
    m_fit = fit;
    update();
}

void NetworkImageView::setCircular(bool circular)
{
    m_circular = circular;
    update();
}

QRectF NetworkImageView::fittedRect() const
{
    if (m_image.isNull())
        return rect();
    QSizeF size = m_image.size();
    size.scale(QSizeF(this->size()), m_fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    return {(width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height()};
}

void NetworkImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_circular) {
        QPainterPath clip;
        clip.addEllipse(QRectF(rect()));
        painter.setClipPath(clip);
    } else {
        painter.setClipRect(rect());
    }

    if (m_status != Status::Ready) {
        const QColor placeholder = palette().color(QPalette::Mid);
        painter.fillRect(rect(), placeholder.lighter(m_status == Status::Failed ? 100 : 130));
        if (m_status == Status::Failed) {
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
            const QRectF mark = QRectF(rect()).adjusted(width() / 3.0, height() / 3.0, -width() / 3.0, -height() / 3.0);
            painter.drawLine(mark.topLeft(), mark.bottomRight());
            painter.drawLine(mark.topRight(), mark.bottomLeft());
        }
        return;
    }
    const QPointF centre = QRectF(rect()).center();
    painter.setTransform(QTransform::fromTranslate(-centre.x(), -centre.y()) * imageTransform() *
                             QTransform::fromTranslate(centre.x(), centre.y()),
                         true);
    painter.drawImage(fittedRect(), m_image);
}

} // namespace toolkit
