#pragma once

struct AppContext;

// Switches the running application between the light and the dark theme and remembers the choice.
//
// Holds the stored isDarkMode as its creator read it just before the switch; the side menu's toggle creates one
// per press, so every press flips both the running theme and the stored preference.
class ThemeService {
public:
    // The choice is stored in the preference container of `context` (null: nowhere).
    ThemeService(const AppContext *context, bool isDarkMode)
        : m_context(context)
        , m_isDarkMode(isDarkMode)
    {}

    bool isDarkMode() const { return m_isDarkMode; }

    // Applies the light theme when the held value is true, else the dark one, on every open window at once (the old
    // look fading out over 200 ms); then stores the negation of the held value under isDarkMode in the preference
    // container.
    void changeThemeMode();

private:
    const AppContext *m_context;
    bool m_isDarkMode;
};
