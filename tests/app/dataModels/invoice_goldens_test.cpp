// Every invoice and entry record read from a complete golden fixture and written back byte for byte: all keys once,
// in table order (nested shapes in their own orders), numbers and date-times in the writer's form.

#include "testlib/record_test_support.h"

#include "dataModels/barter_info.h"
#include "dataModels/on_hold.h"
#include "dataModels/other_sale.h"
#include "dataModels/purchase_invoice.h"
#include "dataModels/sale_invoice.h"

#include <gtest/gtest.h>

namespace {

using records_test::writeBackList;
using records_test::writeBackOne;

// One invoice-like fixture with two write-backs of the same record type: one for the whole array
// and one for a single object.
struct Golden {
    const char *fixture;
    QByteArray (*writeBack)(const QByteArray &);
    QByteArray (*writeBackFirst)(const QByteArray &); // element 0 through the one-record parser
};

std::ostream &operator<<(std::ostream &out, const Golden &golden)
{
    return out << golden.fixture;
}

// Every row pairs a record's list parser with its one-record parser, so both read the same
// fixture.
const Golden kGoldens[] = {
    {"sale_invoice.json", &writeBackList<&sale_invoice::saleInvoiceFromJson>,
     &writeBackOne<&sale_invoice::oneSaleInvoiceFromJson>},
    {"purchase_invoice.json", &writeBackList<&purchase_invoice::purchaseInvoiceFromJson>,
     &writeBackOne<&purchase_invoice::onePurchaseInvoiceFromJson>},
    {"other_sale.json", &writeBackList<&other_sale::otherSaleFromJson>,
     &writeBackOne<&other_sale::oneOtherSaleFromJson>},
    {"barter_info.json", &writeBackList<&barter_info::barterInfoFromJson>,
     &writeBackOne<&barter_info::oneBarterInfoFromJson>},
    {"on_hold.json", &writeBackList<&on_hold::onHoldFromJson>, &writeBackOne<&on_hold::oneOnHoldFromJson>},
};

class InvoiceGoldens : public ::testing::TestWithParam<Golden> {};

TEST_P(InvoiceGoldens, ReadAndWrittenBackByteExact)
{
    const QByteArray text = testlib::readFixture(QStringLiteral("dataModels/") + QLatin1String(GetParam().fixture));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(GetParam().writeBack(text), records_test::compact(text));
}

// nlohmann's ordered parser cuts element 0 out of the fixture with its key order kept, and the
// element is then compacted. The one-record parser must write it back unchanged and must throw on
// the whole array.
TEST_P(InvoiceGoldens, OneRecordParserReadsAnObjectAndRefusesAList)
{
    const QByteArray text = testlib::readFixture(QStringLiteral("dataModels/") + QLatin1String(GetParam().fixture));
    const auto list = nlohmann::ordered_json::parse(text.begin(), text.end());
    const QByteArray first = records::toCompactText(list.at(0));
    EXPECT_EQ(GetParam().writeBackFirst(first), first);
    EXPECT_THROW(GetParam().writeBackFirst(text), records::ParseError);
}

// Whitespace around an empty array is allowed, and the output is a bare []. An object root, a
// non-object element and truncated JSON each throw ParseError.
TEST_P(InvoiceGoldens, EmptyArrayIsAnEmptyPageAndAnObjectFails)
{
    EXPECT_EQ(GetParam().writeBack("[]"), "[]");
    EXPECT_EQ(GetParam().writeBack(" [ ] \n"), "[]");
    EXPECT_THROW(GetParam().writeBack(R"({"docs":[]})"), records::ParseError);
    EXPECT_THROW(GetParam().writeBack("[1]"), records::ParseError);
    EXPECT_THROW(GetParam().writeBack("[{}"), records::ParseError);
}

INSTANTIATE_TEST_SUITE_P(AllInvoiceRecords, InvoiceGoldens, ::testing::ValuesIn(kGoldens));

} // namespace
