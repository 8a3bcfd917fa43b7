#pragma once

// The start-up helpers of dynamic_utils that reach the application's local containers (through the AppContext they
// are handed), kept apart from the sign-out coordinator so the REST client links without them.
struct AppContext;

namespace dynamic_utils {

// Writes the preference defaults that are not stored yet, in this order: isDarkMode true, isSecondLanguage false,
// showDesktopSideBar true, isFirstLaunch false. Values already stored are left alone, so a user's choice survives
// restarts. False when a default could not be written.
bool setupDefaultStyleStorage(const AppContext *context);

} // namespace dynamic_utils
