#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QPointer>
#include <QTransform>
#include <QUrl>
#include <QWidget>

class QNetworkReply;

namespace toolkit {

// An image fetched from an address (http, https or file) and drawn into the widget, fitted or covering, optionally
// cut to a circle. Nothing is cached: each address set is fetched again. The fetch and the decoding belong to the
// widget; destroying it aborts the fetch and any late result is dropped. A placeholder is drawn while loading and a
// crossed frame when the fetch or the decoding failed. Needs a QCoreApplication, which owns the shared manager.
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
    quint64 m_request = 0; // results of older requests are dropped
    QPointer<QNetworkReply> m_reply;
};

} // namespace toolkit
