#include "dataModels/other_sale.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(other_sale::MemberId)
VARNELL_RECORD_DEFINE(other_sale::FinanceCompany)
VARNELL_RECORD_DEFINE(other_sale::Stock)
VARNELL_RECORD_DEFINE(OtherSale)

namespace {

// True when the text is the JSON literal null with only JSON whitespace around it: the one text besides an array
// that the server sends for a list of other sales.
bool isJsonNull(QByteArrayView json)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    qsizetype begin = 0;
    qsizetype end = json.size();
    while (begin < end && isSpace(json[begin]))
        ++begin;
    while (end > begin && isSpace(json[end - 1]))
        --end;
    return json.sliced(begin, end - begin) == QByteArrayView("null");
}

} // namespace

QList<OtherSale> other_sale::otherSaleFromJson(QByteArrayView json)
{
    if (isJsonNull(json))
        return {};
    return records::parseList<OtherSale>(json);
}

OtherSale other_sale::oneOtherSaleFromJson(QByteArrayView json)
{
    return records::parseOne<OtherSale>(json);
}
