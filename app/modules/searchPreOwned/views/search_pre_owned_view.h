#pragma once

#include "lockedFiles/kit/module_screen.h"
#include "modules/searchPreOwned/controllers/search_pre_owned_controller.h"

// "Search Pre-Owned": the search box over the found units; no add button, no filters.
class SearchPreOwnedView : public ModuleScreen {
    Q_OBJECT
public:
    explicit SearchPreOwnedView(SearchPreOwnedController *controller, QWidget *parent = nullptr);
};
