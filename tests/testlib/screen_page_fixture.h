#pragma once

#include <memory>

#include <QSize>
#include <QString>

#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "testlib/frame_support.h"
#include "testlib/page_fixture.h"

namespace testlib {

// A screen whose pages open on a navigator: ScreenTest's signed-in global controller, the screen's `Controller`
// (made by the test, from deps() after showScreen() so that it holds the page's context), and after showScreen() a
// navigator with a blank "/dashboard" below the screen's pages and the form page's controller in the registry.
template <class Controller>
class ScreenPageTest : public PageTestOn<ScreenTest> {
protected:
    std::unique_ptr<Controller> controller;

    // Fill the global controller's lists first: the form page reads them when it opens.
    void showScreen(QSize size)
    {
        context.services = fakes.services();
        // The screen's controller, made after this, opens its pages on this context's navigator.
        depsContext = &context;
        registry->lazyPut<CommonAreaController>([this] {
            return new CommonAreaController(AppDeps{&context, nullptr, global.get()});
        });
        showOver(QStringLiteral("/dashboard"), size);
    }

    // The pages go before the controller they show, and the controller before the global controller it reads.
    void TearDown() override
    {
        server.endResponders();
        navigator.reset();
        registry.reset();
        controller.reset();
        global.reset();
        PageTestOn::TearDown();
    }
};

} // namespace testlib
