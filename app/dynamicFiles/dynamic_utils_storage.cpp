#include "dynamicFiles/dynamic_utils_storage.h"

#include <QString>

#include "lockedFiles/common_utils_storage.h"

namespace dynamic_utils {

bool setupDefaultStyleStorage()
{
    // Every default is tried even when an earlier one could not be written.
    bool ok = common_utils::setMyStorageIfNull(QStringLiteral("isDarkMode"), true);
    ok = common_utils::setMyStorageIfNull(QStringLiteral("isSecondLanguage"), false) && ok;
    ok = common_utils::setMyStorageIfNull(QStringLiteral("showDesktopSideBar"), true) && ok;
    ok = common_utils::setMyStorageIfNull(QStringLiteral("isFirstLaunch"), false) && ok;
    return ok;
}

} // namespace dynamic_utils
