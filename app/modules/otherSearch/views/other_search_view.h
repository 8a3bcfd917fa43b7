#pragma once

#include "lockedFiles/kit/module_screen.h"

class OtherSearchController;

// The "Other Search" screen: one tab with its search box; no filter, no add button, no export.
class OtherSearchView : public ModuleScreen {
    Q_OBJECT
public:
    explicit OtherSearchView(OtherSearchController *controller, QWidget *parent = nullptr);
};
