#include <gtest/gtest.h>

#include "toolkit/lazy/xlsx_module.h"
#include "toolkit/lazy_module.h"

namespace {

// Modules are found beside the toolkit's own library, whatever the working directory, and loaded once.
TEST(LazyModule, AModuleBesideTheToolkitLoadsOnceAndAMissingOneOrEntryIsNull)
{
    const auto *first = toolkit::loadModule<toolkit::XlsxModule>(toolkit::xlsxModuleName, toolkit::xlsxModuleEntry);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->writeFile, nullptr);
    EXPECT_EQ(toolkit::loadModule<toolkit::XlsxModule>(toolkit::xlsxModuleName, toolkit::xlsxModuleEntry), first);

    EXPECT_EQ(toolkit::loadModuleTable("toolkit_no_such_module", "varnell_no_such_entry"), nullptr);
    EXPECT_EQ(toolkit::loadModuleTable("toolkit_lottie", "varnell_no_such_entry"), nullptr);
}

} // namespace
