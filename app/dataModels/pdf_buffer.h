#pragma once

#include "dataModels/core/record_io.h"

#include <optional>

// A rendered document as the server sends it: one whole number per byte.
struct PdfServerBuffer {
    QString type;
    QList<qint64> data;

    static constexpr auto fields()
    {
        using R = PdfServerBuffer;
        using records::field;
        return records::fieldTable(field("type", &R::type), field("data", &R::data));
    }
    VARNELL_RECORD(PdfServerBuffer)
};

// The server's reply to a PDF request.
struct PdfBuffer {
    PdfServerBuffer pdfServerBuffer;

    static constexpr auto fields()
    {
        return records::fieldTable(records::field("pdfServerBuffer", &PdfBuffer::pdfServerBuffer));
    }
    VARNELL_RECORD(PdfBuffer)
};

namespace pdf_buffer {

// JSON object of the PDF reply → the record; throws records::ParseError.
PdfBuffer pdfBufferFromJson(QByteArrayView json);

// The document's bytes; nullopt when a number is not a byte (outside 0-255), because cutting it down would hand a
// corrupt document to the preview.
std::optional<QByteArray> toByteArray(const PdfServerBuffer &buffer);

} // namespace pdf_buffer
