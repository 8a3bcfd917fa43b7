#pragma once

#include <memory>

#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include "lockedFiles/app_context.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/navigation/navigator.h"

namespace testlib {

// A page's small application: a navigator with a blank page below the page under test, the registry the page takes
// its controller from, and the app context naming both, as the composition root wires them.
class PageTest : public ::testing::Test {
protected:
    std::unique_ptr<toolkit::Navigator> navigator = std::make_unique<toolkit::Navigator>();
    std::unique_ptr<toolkit::ControllerRegistry> registry =
        std::make_unique<toolkit::ControllerRegistry>(navigator.get());
    AppContext context;

    // Makes the context current and shows the navigator with a blank page at `bottomRoute`; fill the context's
    // other parts and the registry's factories first.
    void showOver(const QString &bottomRoute)
    {
        context.navigator = navigator.get();
        context.registry = registry.get();
        AppContext::setCurrent(&context);
        navigator->resize(800, 600);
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
    }

    // Lets queued work run, the deferred deletes included.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

} // namespace testlib
