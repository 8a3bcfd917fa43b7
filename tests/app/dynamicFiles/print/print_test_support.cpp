/*
 * Builds and reads PDFs in memory for the print tests. makePdf draws numbered A4 pages into a byte
 * array, and pdfReply wraps those bytes in the JSON shape of a server PDF reply. pageCountOf loads
 * bytes back and counts their pages. RecordingPrintSink stands in for the print dialog: it hands
 * the job a PDF writer over a shared in-memory buffer, or a null device when told to cancel.
 */
#include "print_test_support.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

QByteArray print_test::makePdf(int pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in this inner scope, so both are destroyed and the PDF is
        // finished before buffer.data() is read below.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // At 72 dpi one device unit is one PDF point, so an A4 page is about 595 by 842 units and
        // both drawn rects fit on it.
        writer.setResolution(72);
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPixelSize(120);
        painter.setFont(font);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.fillRect(QRect(40, 40, 200, 200), Qt::black);
            painter.drawText(QRect(40, 300, 400, 200), Qt::AlignLeft, QString::number(page + 1));
        }
    }
    return buffer.data();
}

std::string print_test::pdfReply(const QByteArray &pdf)
{
    nlohmann::ordered_json numbers = nlohmann::ordered_json::array();
    for (const char byte : pdf)
        numbers.push_back(static_cast<unsigned char>(byte));
    nlohmann::ordered_json reply;
    reply["message"] = "PDF";
    reply["data"]["pdfServerBuffer"]["type"] = "Buffer";
    reply["data"]["pdfServerBuffer"]["data"] = std::move(numbers);
    return reply.dump();
}

int print_test::pageCountOf(const QByteArray &pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Returns -1 for bytes that do not load as a PDF, so tests can tell a broken file from an
    // empty one.
    return document.status() == QPdfDocument::Status::Ready ? document.pageCount() : -1;
}

void print_test::RecordingPrintSink::choose(const QString &jobName, int, QWidget *,
                                            std::function<void(Device)> onChosen)
{
    ++asked;
    lastJobName = jobName;
    if (cancel) {
        // A cancelled dialog gets a null device and no new buffer, so printed() still returns the
        // previous job's bytes, or nothing.
        onChosen(nullptr);
        return;
    }
    m_buffer = std::make_shared<QBuffer>();
    m_buffer->open(QIODevice::WriteOnly);
    // The writer keeps the buffer alive for as long as the job holds the device.
    auto buffer = m_buffer;
    auto *writer = new QPdfWriter(buffer.get());
    writer->setPageSize(QPageSize(QPageSize::A4));
    writer->setResolution(150);
    // The deleter captures the shared buffer, so the buffer stays alive until the job releases and
    // deletes the writer.
    onChosen(Device(writer, [buffer](QPagedPaintDevice *device) { delete device; }));
}
