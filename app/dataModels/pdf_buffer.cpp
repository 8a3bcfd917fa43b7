/*
 * Reads the server's PDF reply and converts its one-number-per-byte list into raw document bytes.
 */
#include "dataModels/pdf_buffer.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(PdfServerBuffer)
VARNELL_RECORD_DEFINE(PdfBuffer)

PdfBuffer pdf_buffer::pdfBufferFromJson(QByteArrayView json)
{
    return records::parseOne<PdfBuffer>(json);
}

std::optional<QByteArray> pdf_buffer::toByteArray(const PdfServerBuffer &buffer)
{
    QByteArray bytes;
    bytes.reserve(buffer.data.size());
    for (const qint64 value : buffer.data) {
        // Any out-of-range value rejects the whole buffer: for [37, 80, 256] the loop stops at 256
        // and returns nullopt, with no partial bytes.
        if (value < 0 || value > 255)
            return std::nullopt;
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}
