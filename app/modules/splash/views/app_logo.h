#pragma once

#include <QString>

class QWidget;
struct AppContext;

// The application's logo, centred: the picture of common_utils::splashImage(context) scaled to `maxHeight`, or the
// application's name in large type when the picture is not installed.
QWidget *makeAppLogo(const AppContext *context, int maxHeight, QWidget *parent = nullptr);
