// Feeds any bytes to one list parser. A parser may refuse its input only with records::ParseError; anything else
// (another exception, a sanitizer report, a hang, a leak) is a crash. What it accepts must be written back as text
// that reads again and writes the very same text.

#include VARNELL_FUZZ_HEADER

#include "dataModels/core/record_codec.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray readAndWrite(QByteArrayView text)
{
    return records::toCompactText(records::toJsonArray(VARNELL_FUZZ_PARSER(text)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QByteArray written;
    try {
        written = readAndWrite(text);
    } catch (const records::ParseError &) {
        return 0;
    }
    // Not caught: the writer's own output must always read.
    const QByteArray again = readAndWrite(written);
    if (again != written) {
        std::fprintf(stderr, "written text does not read back the same:\n%s\n%s\n", written.constData(),
                     again.constData());
        std::abort();
    }
    return 0;
}
