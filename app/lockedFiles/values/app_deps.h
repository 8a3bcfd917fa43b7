#pragma once

#include <QtContainerFwd>

class ApiEnvironment;
class GlobalController;
struct AppContext;
struct ConnectedScreen;

// What a screen controller is handed when it is built, instead of looking it up: the composition root fills it in
// (MainBinding passes it to every controller factory of the screen table), tests fill in their own. It owns nothing;
// the context and the REST environment outlive every screen controller, and the global controller lives for the run.
struct AppDeps {
    AppContext *context = nullptr;
    // The REST environment the controller's requests go to; null: they fail as not configured.
    ApiEnvironment *api = nullptr;
    // Null until the sign-in token has been read (the splash's controllers are built before that) and in tests that
    // run a screen without one.
    GlobalController *global = nullptr;
    // The dashboard menu's entries in order (the screen table's menu template, which lives for the run): the menu,
    // and the page access form that lists its keys. Null: no menu entries.
    const QList<ConnectedScreen> *menu = nullptr;
};
