#pragma once

// The start-up helpers of dynamic_utils that reach the application's local containers (through AppContext), kept
// apart from the sign-out coordinator so the REST client links without them.
namespace dynamic_utils {

// Writes the preference defaults that are not stored yet, in this order: isDarkMode true, isSecondLanguage false,
// showDesktopSideBar true, isFirstLaunch false. Values already stored are left alone, so a user's choice survives
// restarts. False when a default could not be written.
bool setupDefaultStyleStorage();

} // namespace dynamic_utils
