// Every record read from a complete golden fixture and written back byte for byte: all keys once, in table order,
// numbers and date-times in the writer's form.

#include "testlib/record_test_support.h"

#include "dataModels/access_controls.h"
#include "dataModels/business_info.h"
#include "dataModels/current_stock.h"
#include "dataModels/dashboard_data.h"
#include "dataModels/member_info.h"
#include "dataModels/member_media.h"
#include "dataModels/member_transaction.h"
#include "dataModels/payment_methods.h"
#include "dataModels/pdf_buffer.h"
#include "dataModels/product_model.h"
#include "dataModels/product_type.h"
#include "dataModels/second_stock.h"
#include "dataModels/single_staff_info.h"
#include "dataModels/single_type.h"
#include "dataModels/staff_info.h"
#include "dataModels/stock_audit.h"
#include "dataModels/stock_product.h"

#include <gtest/gtest.h>

namespace {

// One fixture under dataModels/, with the function that parses its text and writes the result back
// as compact text.
struct Golden {
    const char *fixture;
    QByteArray (*writeBack)(const QByteArray &);
};

// Names each parameter by its fixture file in failure output.
std::ostream &operator<<(std::ostream &out, const Golden &golden)
{
    return out << golden.fixture;
}

using records_test::writeBackList;
using records_test::writeBackOne;

// Array fixtures go through writeBackList with that record's list parser. The last four hold a
// single object each and go through writeBackOne. Each template gets its parser as a template
// argument, which yields one plain function pointer per record.
const Golden kGoldens[] = {
    {"single_value.json", &writeBackList<&single_type::singleValueFromJson>},
    {"product_type.json", &writeBackList<&product_type::productTypeFromJson>},
    {"product_model.json", &writeBackList<&product_model::productModelFromJson>},
    {"payment_methods.json", &writeBackList<&payment_methods::paymentMethodsFromJson>},
    {"stock_product.json", &writeBackList<&stock_product::stockProductFromJson>},
    {"current_stock.json", &writeBackList<&current_stock::currentStockFromJson>},
    {"stock_audit.json", &writeBackList<&stock_audit::stockAuditFromJson>},
    {"second_stock.json", &writeBackList<&second_stock::secondStockFromJson>},
    {"member_info.json", &writeBackList<&member_info::memberInfoFromJson>},
    {"member_transaction.json", &writeBackList<&member_transaction::memberTransactionFromJson>},
    {"member_media.json", &writeBackList<&member_media::memberMediaFromJson>},
    {"access_controls.json", &writeBackList<&access_controls::accessControlsFromJson>},
    {"staff_info.json", &writeBackList<&staff_info::staffInfoFromJson>},
    {"single_staff_info.json", &writeBackOne<&single_staff_info::singleStaffInfoFromJson>},
    {"business_info.json", &writeBackOne<&business_info::businessInfoFromJson>},
    {"dashboard_data.json", &writeBackOne<&dashboard_data::dashboardDataFromJson>},
    {"pdf_buffer.json", &writeBackOne<&pdf_buffer::pdfBufferFromJson>},
};

class GoldenRecords : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenRecords, ReadAndWrittenBackByteExact)
{
    const QByteArray text = testlib::readFixture(QStringLiteral("dataModels/") + QLatin1String(GetParam().fixture));
    // A fixture that reads as empty stops the test here, before the comparison.
    ASSERT_FALSE(text.isEmpty());
    // The write-back must equal the fixture with its formatting compacted, so a dropped, reordered
    // or reformatted key fails the test.
    EXPECT_EQ(GetParam().writeBack(text), records_test::compact(text));
}

// Runs both checks once per row of kGoldens.
INSTANTIATE_TEST_SUITE_P(AllRecords, GoldenRecords, ::testing::ValuesIn(kGoldens));

} // namespace
