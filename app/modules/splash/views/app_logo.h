#pragma once

#include <QString>

class QWidget;

// The application's logo, centred: the picture of common_utils::splashImage() scaled to `maxHeight`, or the
// application's name in large type when the picture is not installed.
QWidget *makeAppLogo(int maxHeight, QWidget *parent = nullptr);
