/*
 * Fetches, decodes and draws a NetworkImageView's picture. setUrl() starts a GET under the shared
 * fetch policy and numbers each request, so onFinished() and the decoding watcher drop results of
 * requests that have since been replaced. The bytes are decoded on the thread pool, and the widget
 * repaints when its status or image changes. paintEvent clips to a circle, a rounded rectangle or
 * the widget. It then draws a placeholder, a crossed placeholder on failure, or the image placed
 * by fittedRect() and transformed by imageTransform() about the centre.
 */
#include "toolkit/widgets/network_image.h"

#include <algorithm>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent>

namespace toolkit {

namespace {

// One manager for every image view: a manager per view would start a network thread per thumbnail of a list.
// It belongs to the application and so outlives the views.
QNetworkAccessManager *imageNetwork()
{
    // Held through a QPointer so that, once the manager has been deleted, the next call notices it
    // and makes a new one.
    static QPointer<QNetworkAccessManager> network;
    if (!network)
        network = new QNetworkAccessManager(QCoreApplication::instance());
    return network;
}

FetchPolicy &currentPolicy()
{
    // One policy per process; setUrl() reads it at each start, so a replacement only affects later
    // fetches.
    static FetchPolicy policy;
    return policy;
}

} // namespace

void NetworkImageView::setFetchPolicy(FetchPolicy policy)
{
    currentPolicy() = std::move(policy);
}

const FetchPolicy &NetworkImageView::fetchPolicy()
{
    return currentPolicy();
}

NetworkImageView::NetworkImageView(QWidget *parent)
    : QWidget(parent)
{}

NetworkImageView::~NetworkImageView()
{
    dropReply();
}

void NetworkImageView::dropReply()
{
    // An aborted reply reports that it finished at once; this view must no longer hear it.
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

void NetworkImageView::setUrl(const QUrl &url)
{
    // Raising the number first makes a reply or decoding still under way for the old address
    // compare unequal and be ignored.
    ++m_request;
    dropReply();
    m_url = url;
    // The old picture is cleared at once so it is never shown under the new address.
    m_image = QImage();
    if (url.isEmpty()) {
        setStatus(Status::Empty);
        update();
        return;
    }
    const FetchPolicy &policy = fetchPolicy();
    QNetworkRequest request(url);
    // The network cache is neither read nor written, so every address set is fetched again.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(static_cast<int>(policy.transferTimeout.count()));
    // The policy's SSL configuration is applied only to https addresses (the scheme compared
    // case-insensitively), and only when the policy supplies one.
    if (url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 && policy.sslConfiguration)
        request.setSslConfiguration(policy.sslConfiguration());
    // The header is sent only when the policy's callback returns non-empty bytes for this address.
    if (policy.authorization) {
        const QByteArray authorization = policy.authorization(url);
        if (!authorization.isEmpty())
            request.setRawHeader("authorization", authorization);
    }
    // A manager held by the policy takes priority; otherwise the shared manager owned by the
    // application is used.
    QNetworkAccessManager *network = policy.network ? policy.network.data() : imageNetwork();
    QNetworkReply *reply = network->get(request);
    m_reply = reply;
    // Captured by value so that the finished handler can tell whether this fetch is still the
    // current one.
    const quint64 id = m_request;
    // The cap is stored with the fetch, so changing the policy during a fetch does not change the
    // limit applied to it.
    m_maxBytes = policy.maxBytes;
    connect(reply, &QNetworkReply::finished, this, [this, reply, id] { onFinished(reply, id); });
    // A picture larger than the cap is not received to its end: the announced or received size stops it.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        // e.g. with a 5 MB cap, a server that announces 8 MB is aborted at the first progress
        // report; when no length is announced (total -1), the fetch stops once the received count
        // passes the cap.
        if (received > m_maxBytes || total > m_maxBytes)
            reply->abort();
    });
    setStatus(Status::Loading);
    update();
}

void NetworkImageView::onFinished(QNetworkReply *reply, quint64 request)
{
    // Scheduled for deletion in every case, stale replies included, since nothing else holds them
    // afterwards.
    reply->deleteLater();
    if (request != m_request)
        return;
    m_reply = nullptr;
    // An aborted fetch ends with an error and shows as Failed; the size check also refuses a body
    // larger than the cap that was received before any progress report could stop it.
    if (reply->error() != QNetworkReply::NoError || reply->bytesAvailable() > m_maxBytes) {
        setStatus(Status::Failed);
        update();
        return;
    }
    // Decoding a large photo takes long enough to stall the window, so it runs on the pool; the watcher is the
    // widget's child, so a result arriving after the widget is gone goes nowhere.
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        // A newer setUrl() since this decoding began makes its result stale.
        if (request != m_request)
            return;
        m_image = watcher->result();
        // QImage::fromData gives a null image for bytes it cannot decode, which is drawn as the
        // crossed frame.
        setStatus(m_image.isNull() ? Status::Failed : Status::Ready);
        update();
    });
    // The bytes are copied into the task, so the reply can be deleted while the decoding runs.
    watcher->setFuture(QtConcurrent::run([bytes = reply->readAll()] { return QImage::fromData(bytes); }));
}

void NetworkImageView::setStatus(Status status)
{
    // Emits only on a real change, so a status set twice signals once.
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

void NetworkImageView::setCornerRadius(qreal radius)
{
    // Negative radii count as 0, that is, square corners.
    m_cornerRadius = std::max<qreal>(radius, 0);
    update();
}

QRectF NetworkImageView::fittedRect() const
{
    if (m_image.isNull())
        return rect();
    QSizeF size = m_image.size();
    // e.g. a 400×200 image in a 100×100 widget: Contain gives 100×50 at (0, 25); Cover gives
    // 200×100 at (-50, 0), and the clip crops it.
    size.scale(QSizeF(this->size()), m_fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    return {(width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height()};
}

void NetworkImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The circle is checked first, so it takes precedence over any corner radius.
    if (m_circular) {
        QPainterPath clip;
        clip.addEllipse(QRectF(rect()));
        painter.setClipPath(clip);
    } else if (m_cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.setClipPath(clip);
    } else {
        painter.setClipRect(rect());
    }

    if (m_status != Status::Ready) {
        const QColor placeholder = palette().color(QPalette::Mid);
        // Loading lightens the Mid colour by 30%; Failed keeps it as it is (factor 100) and adds a
        // cross over the middle third.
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
    // Moving to the centre and back makes imageTransform() scale or rotate about the widget's
    // centre; true combines the result with the painter's current transform.
    painter.setTransform(QTransform::fromTranslate(-centre.x(), -centre.y()) * imageTransform() *
                             QTransform::fromTranslate(centre.x(), centre.y()),
                         true);
    painter.drawImage(fittedRect(), m_image);
}

} // namespace toolkit
