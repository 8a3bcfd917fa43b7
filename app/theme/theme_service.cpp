/*
 * Flips the running theme to the opposite of the held isDarkMode, then stores that opposite value.
 */
#include "theme/theme_service.h"

#include <QString>

#include "lockedFiles/common_utils_storage.h"
#include "theme/material_theme.h"

void ThemeService::changeThemeMode()
{
    const MaterialTheme themes;
    MaterialTheme::switchTo(m_isDarkMode ? themes.light() : themes.dark());
    common_utils::setStyleStorage(m_context, QStringLiteral("isDarkMode"), !m_isDarkMode);
}
