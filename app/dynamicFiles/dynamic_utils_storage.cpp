#include "dynamicFiles/dynamic_utils_storage.h"

#include <QString>

#include "lockedFiles/common_utils_storage.h"

namespace dynamic_utils {

bool setupDefaultStyleStorage(const AppContext *context)
{
    // One write for all of them: on a first start each would otherwise be a write and sync of its own before the
    // first frame.
    return common_utils::setMyStorageIfNull(context, QJsonObject{{QStringLiteral("isDarkMode"), true},
                                                                 {QStringLiteral("isSecondLanguage"), false},
                                                                 {QStringLiteral("showDesktopSideBar"), true},
                                                                 {QStringLiteral("isFirstLaunch"), false}});
}

} // namespace dynamic_utils
