/*
 * Keeps the installed AppContext in a function-local static pointer, which is null until
 * setCurrent() is called and is never deleted here.
 */
#include "lockedFiles/kit/app_context.h"

namespace {

AppContext *&installedContext()
{
    static AppContext *context = nullptr;
    return context;
}

} // namespace

AppContext *AppContext::current()
{
    return installedContext();
}

void AppContext::setCurrent(AppContext *context)
{
    installedContext() = context;
}
