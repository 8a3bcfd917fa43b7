#pragma once

#include <memory>

#include <QCoreApplication>
#include <QSize>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include "lockedFiles/kit/app_context.h"
#include "routes/app_pages.h"
#include "testlib/events.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/navigation/navigator.h"

namespace testlib {

// A page's small application: a navigator with a blank page below the page under test, the registry the page takes
// its controller from, and the app context naming both, as the composition root wires them. `Base` is the fixture
// it stands on (e.g. ScreenTest for controllers on the loopback server); its TearDown runs after this one's.
template <class Base = ::testing::Test>
class PageTestOn : public Base {
protected:
    std::unique_ptr<toolkit::Navigator> navigator = std::make_unique<toolkit::Navigator>();
    std::unique_ptr<toolkit::ControllerRegistry> registry =
        std::make_unique<toolkit::ControllerRegistry>(navigator->routeStack());
    AppContext context;

    // Makes the context current and shows the navigator, `size` large, with a blank page at `bottomRoute`; fill the
    // context's other parts and the registry's factories first.
    void showOver(const QString &bottomRoute, QSize size = QSize(800, 600))
    {
        context.navigator = navigator.get();
        // The application's route table, so what a controller opens by name (the form page, the print page) opens.
        navigator->setRoutes(AppPages::routes(), AppPages::splash());
        context.routes = navigator->routeStack();
        context.registry = registry.get();
        AppContext::setCurrent(&context);
        navigator->resize(size);
        navigator->show();
        navigator->push(bottomRoute, [] { return new QWidget; });
    }

    // The pages and their controllers go before the context they were made in.
    void TearDown() override
    {
        navigator.reset();
        registry.reset();
        AppContext::setCurrent(nullptr);
        settle();
        Base::TearDown();
    }

    // Lets queued work run, the deferred deletes included.
    static void settle() { settleEvents(); }
};

using PageTest = PageTestOn<>;

} // namespace testlib
