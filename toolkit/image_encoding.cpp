/*
 * Decodes image bytes with QImageReader and encodes them again with QImageWriter, all in memory
 * through QBuffer. reencodeJpeg flattens transparency onto white before writing JPEG.
 * scaleDownToWidth returns the input untouched when it fits, and otherwise rescales and writes the
 * same format, or PNG when that format cannot be written. The async overloads run reencodeJpeg on
 * a QtConcurrent thread.
 */
#include "toolkit/image_encoding.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace toolkit {

namespace {

constexpr qint64 kLargeOriginal = 1'500'000;

// error must point to a string; format is optional and gets the reader's detected format of the
// input.
bool decode(const QByteArray &input, QImage *image, QByteArray *format, QString *error)
{
    QBuffer buffer;
    buffer.setData(input);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the image, so the decoded pixels are upright.
    reader.setAutoTransform(true);
    if (format)
        *format = reader.format();
    if (!reader.read(image)) {
        *error = reader.errorString();
        return false;
    }
    return true;
}

// On failure the partial bytes are cleared, so bytes is non-empty only when ok is true.
ImageResult encode(const QImage &image, const QByteArray &format, int quality)
{
    ImageResult result;
    QBuffer buffer(&result.bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        result.bytes.clear();
        result.error = writer.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

int jpegQualityForSize(qint64 inputBytes)
{
    // For example, 2,000,000 bytes gives 50, and exactly 1,500,000 gives 80 because the test is
    // strictly greater.
    return inputBytes > kLargeOriginal ? 50 : 80;
}

ImageResult reencodeJpeg(const QByteArray &input, int quality)
{
    QImage image;
    QString error;
    if (!decode(input, &image, nullptr, &error))
        return {false, {}, error};
    // Painting onto a white RGB32 canvas removes the alpha channel, so transparent areas come out
    // white in the JPEG.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    // Quality outside 0..100 is clamped; for example, 150 becomes 100.
    return encode(image, QByteArrayLiteral("jpeg"), std::clamp(quality, 0, 100));
}

QFuture<ImageResult> reencodeJpegAsync(QByteArray input)
{
    const int quality = jpegQualityForSize(input.size());
    return reencodeJpegAsync(std::move(input), quality);
}

QFuture<ImageResult> reencodeJpegAsync(QByteArray input, int quality)
{
    return QtConcurrent::run([input = std::move(input), quality] { return reencodeJpeg(input, quality); });
}

ImageResult scaleDownToWidth(const QByteArray &input, int maxWidth)
{
    QImage image;
    QByteArray format;
    QString error;
    if (!decode(input, &image, &format, &error))
        return {false, {}, error};
    // A non-positive width means no limit; the original bytes are returned as they are, not
    // re-encoded.
    if (maxWidth <= 0 || image.width() <= maxWidth)
        return {true, input, {}};
    const QImage scaled = image.scaledToWidth(maxWidth, Qt::SmoothTransformation);
    // Formats Qt reads but cannot write (gif) are written as PNG.
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = QByteArrayLiteral("png");
    // A quality of -1 leaves the writer at its default quality.
    return encode(scaled, format, -1);
}

} // namespace toolkit
