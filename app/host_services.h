#pragma once

#include "host/app_entry_abi.h"
#include "toolkit/services.h"

namespace host_services {

// The platform services the host program registered, found by registration name and type. A service the table
// lacks, or holds under an object of another type, stays null.
toolkit::Services fromTable(const VarnellServiceTable *table);

// The services of host, each null one taken from own.
toolkit::Services withFallback(const toolkit::Services &host, const toolkit::Services &own);

} // namespace host_services
