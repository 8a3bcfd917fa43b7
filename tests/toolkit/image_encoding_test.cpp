/*
 * Tests the image helpers: the size threshold for JPEG quality, re-encoding to a decodable JPEG of
 * the same size where lower quality gives fewer bytes, the async variant choosing quality from the
 * input size, flattening transparency to white, errors on undecodable bytes, and scaling down to a
 * width. The local helpers build deterministic noisy pictures, encode them to in-memory bytes, and
 * decode JPEG while checking the detected format.
 */
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "toolkit/image_encoding.h"

using toolkit::ImageResult;

namespace {

// A photo-like picture: smooth colour with noise, so the JPEG quality shows in the size.
QImage noisyImage(int width, int height, bool alpha = false)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A fixed seed gives identical pixels on every run, so size comparisons are repeatable.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(64));
            // Noise in 0..63 is added to the x and y gradients, modulo 256. With alpha requested
            // every pixel is fully transparent, which the white-flattening test relies on.
            line[x] = qRgba((x + noise) % 256, (y + noise) % 256, (x + y) % 256, alpha ? 0 : 255);
        }
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage decodeJpeg(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Checks the bytes are detected as JPEG by content, not merely that some decoder reads them.
    EXPECT_EQ(reader.format(), "jpeg");
    return reader.read();
}

} // namespace

TEST(JpegQuality, LargeOriginalsAreCompressedHarder)
{
    // The boundary: 1,500,000 bytes still get quality 80, and one byte more gets 50.
    const QList<QPair<qint64, int>> table{{0, 80}, {1'499'999, 80}, {1'500'000, 80}, {1'500'001, 50}, {9'000'000, 50}};
    for (const auto &[size, quality] : table)
        EXPECT_EQ(toolkit::jpegQualityForSize(size), quality) << size;
}

TEST(JpegReencoding, OutputDecodesAndLowerQualityIsSmaller)
{
    const QImage original = noisyImage(400, 300);
    const QByteArray png = encoded(original, "PNG");

    const ImageResult q80 = toolkit::reencodeJpeg(png, 80);
    const ImageResult q50 = toolkit::reencodeJpeg(png, 50);

    ASSERT_TRUE(q80.ok) << q80.error.toStdString();
    ASSERT_TRUE(q50.ok) << q50.error.toStdString();
    EXPECT_EQ(decodeJpeg(q80.bytes).size(), original.size());
    EXPECT_EQ(decodeJpeg(q50.bytes).size(), original.size());
    EXPECT_LT(q50.bytes.size(), q80.bytes.size());
}

TEST(JpegReencoding, AsyncPicksTheQualityByInputSize)
{
    // Pure noise does not compress: a PNG above the threshold.
    QImage noise(900, 700, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < noise.height(); ++y)
        random.fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), noise.width());
    const QByteArray large = encoded(noise, "PNG");
    const QByteArray small = encoded(noisyImage(300, 200), "PNG");
    // Guards the premise that the two inputs fall on opposite sides of the threshold.
    ASSERT_GT(large.size(), 1'500'000);
    ASSERT_LE(small.size(), 1'500'000);

    for (const auto &[input, quality] : {std::pair{large, 50}, std::pair{small, 80}}) {
        QFuture<ImageResult> future = toolkit::reencodeJpegAsync(input);
        future.waitForFinished();
        const ImageResult result = future.result();
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        // The async result must match the synchronous one at the expected quality byte for byte.
        EXPECT_EQ(result.bytes, toolkit::reencodeJpeg(input, quality).bytes) << quality;
    }
}

TEST(JpegReencoding, TransparentBecomesWhiteAndGarbageIsAnError)
{
    // A 64×64 fully transparent picture; a near-white centre pixel after JPEG loss shows it was
    // flattened onto white.
    const ImageResult flattened = toolkit::reencodeJpeg(encoded(noisyImage(64, 64, true), "PNG"), 80);
    ASSERT_TRUE(flattened.ok);
    const QColor pixel = decodeJpeg(flattened.bytes).pixelColor(32, 32);
    EXPECT_GT(pixel.lightness(), 245);

    const ImageResult garbage = toolkit::reencodeJpeg(QByteArray("not an image at all"), 80);
    EXPECT_FALSE(garbage.ok);
    EXPECT_TRUE(garbage.bytes.isEmpty());
    EXPECT_FALSE(garbage.error.isEmpty());
}

TEST(ImageScaling, WideImagesShrinkToTheWidthOthersStayAsTheyAre)
{
    const QByteArray wide = encoded(noisyImage(1000, 500), "PNG");
    const QByteArray narrow = encoded(noisyImage(300, 500), "PNG");

    const ImageResult scaled = toolkit::scaleDownToWidth(wide, 450);
    ASSERT_TRUE(scaled.ok);
    const QImage result = QImage::fromData(scaled.bytes);
    // 1000×500 scaled to width 450 gives 450×225, keeping the 2:1 ratio.
    EXPECT_EQ(result.size(), QSize(450, 225));

    const ImageResult untouched = toolkit::scaleDownToWidth(narrow, 450);
    ASSERT_TRUE(untouched.ok);
    // Already no wider than 450, so the original PNG bytes come back unchanged.
    EXPECT_EQ(untouched.bytes, narrow);
    EXPECT_FALSE(toolkit::scaleDownToWidth("junk", 450).ok);
}
