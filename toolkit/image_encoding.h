#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

namespace toolkit {

struct ImageResult {
    bool ok = false;
    QByteArray bytes;
    QString error;
};

// Quality for re-encoding a picked document as JPEG: large originals are compressed harder.
// 50 above 1,500,000 bytes, else 80.
int jpegQualityForSize(qint64 inputBytes);

// Decodes any image Qt can read (applying its orientation tag) and encodes it as JPEG with quality 0..100.
// Transparent parts become white. Fails on bytes that are not an image.
ImageResult reencodeJpeg(const QByteArray &input, int quality);

// The same off the UI thread (QtConcurrent); the quality chosen by jpegQualityForSize() unless given.
QFuture<ImageResult> reencodeJpegAsync(QByteArray input);
QFuture<ImageResult> reencodeJpegAsync(QByteArray input, int quality);

// An image no wider than maxWidth: the input as it is when it fits, else scaled down (aspect kept) and
// encoded again in its own format.
ImageResult scaleDownToWidth(const QByteArray &input, int maxWidth);

} // namespace toolkit
