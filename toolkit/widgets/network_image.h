#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QPointer>
#include <QTransform>
#include <QUrl>
#include <QWidget>

#include "toolkit/fetch_policy.h"

class QNetworkReply;

namespace toolkit {

// An image fetched from an address (http, https or file) and drawn into the widget, fitted or covering, optionally
// cut to a circle or to a rectangle with rounded corners. Nothing is cached: each address set is fetched again. The
// fetch and the decoding belong to the widget; destroying it aborts the fetch and any late result is dropped. A
// placeholder is drawn while loading and a crossed frame when the fetch or the decoding failed, the time-out passed or
// the picture was larger than the policy's cap. Every view fetches under one policy (setFetchPolicy), which the
// application sets to its REST client's; without one, a manager of the toolkit's own (owned by the QCoreApplication)
// and the policy's defaults.
class NetworkImageView : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Contain, Cover };
    enum class Status { Empty, Loading, Ready, Failed };

    explicit NetworkImageView(QWidget *parent = nullptr);
    ~NetworkImageView() override;

    QUrl url() const { return m_url; }
    // Starts fetching `url`, dropping a fetch in flight. An empty address shows the placeholder.
    void setUrl(const QUrl &url);
    Status status() const { return m_status; }
    QImage image() const { return m_image; }

    void setFit(Fit fit);
    void setCircular(bool circular);
    // Rounds the corners of the drawn area by `radius` pixels (0: square corners); a circle takes precedence.
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }

    // The policy of every fetch started from now on, in every view.
    static void setFetchPolicy(FetchPolicy policy);
    static const FetchPolicy &fetchPolicy();

signals:
    void statusChanged(toolkit::NetworkImageView::Status status);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Applied to the fitted image around the widget's centre; zooming views override it.
    virtual QTransform imageTransform() const { return {}; }
    // Where the fitted image lies before imageTransform().
    QRectF fittedRect() const;

private:
    void onFinished(QNetworkReply *reply, quint64 request);
    void setStatus(Status status);
    void dropReply();

    QUrl m_url;
    Status m_status = Status::Empty;
    QImage m_image;
    Fit m_fit = Fit::Contain;
    bool m_circular = false;
    qreal m_cornerRadius = 0;
    quint64 m_request = 0; // results of older requests are dropped
    qint64 m_maxBytes = 0; // the cap of the fetch in flight
    QPointer<QNetworkReply> m_reply;
};

} // namespace toolkit
