/*
 * Returns the build's version, fixed at build time by the VARNELL_PACKAGE_VERSION macro.
 */
#include "toolkit/package_info.h"

namespace toolkit {

QString packageVersion()
{
    return QStringLiteral(VARNELL_PACKAGE_VERSION);
}

} // namespace toolkit
