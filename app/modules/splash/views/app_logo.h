#pragma once

#include <QString>

class QWidget;

namespace common_utils {
// The logo asset for the theme preference: "images/logoDark.png" when isDarkMode is set, else "images/logo.png",
// relative to the assets folder.
QString splashImage();
} // namespace common_utils

// The application's logo, centred: the picture of common_utils::splashImage() scaled to `maxHeight`, or the
// application's name in large type when the picture is not installed.
QWidget *makeAppLogo(int maxHeight, QWidget *parent = nullptr);
