// The save guard of the module kit: one save at a time, the busy flag and the button state on the global controller.
#include <gtest/gtest.h>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/requests/save_guard.h"
#include "toolkit/services.h"

namespace {

TEST(SaveGuard, OneSaveAtATimeAndAFailureShowsOnTheButtonForTwoSeconds)
{
    toolkit::FakeServices fakes;
    GlobalControllerSeams seams;
    seams.services = fakes.services();
    GlobalController global(seams);
    global.isProcessing.set(false);

    SaveGuard guard(&global);
    ASSERT_TRUE(guard.begin());
    EXPECT_TRUE(global.isProcessing());
    EXPECT_FALSE(guard.begin()) << "a second press while the first save runs";
    guard.failed();
    EXPECT_FALSE(global.isProcessing());
    EXPECT_EQ(global.buttonState(), ButtonState::Fail);
    fakes.clock.advance(2000);
    EXPECT_EQ(global.buttonState(), ButtonState::Idle);

    ASSERT_TRUE(guard.begin());
    guard.succeeded();
    EXPECT_FALSE(guard.isRunning());
    EXPECT_FALSE(global.isProcessing());
}

} // namespace
