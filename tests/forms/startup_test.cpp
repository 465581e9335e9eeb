/*
 * Runs the program's startup against FakeServices and checks the calls it makes, the state it
 * leaves and what a failure partway through prevents. Showing Form2 sets everything off: its load
 * handler shows Form1, whose own load runs inside that call. Started wires the handlers to the
 * form and the services, and the tests then read the services' log and the form's fields.
 */
#include "forms/startup.h"

#include <gtest/gtest.h>

#include "input/handlers.h"
#include "tests/support/fake_services.h"

namespace kelmoth {
namespace {

using testing::FakeServices;

struct Started {
    Form1 form;
    FakeServices services{FakeServices::Unstarted{}};
    Started() {
        // The load handler must be in place before start, because showing a window is what runs
        // it.
        services.on_load = bind_handlers(form, services).load;
    }
    void start() { services.show_window(Window::Form2); }
};

TEST(Startup, RunsItsStepsInOrder) {
    Started app;
    app.start();
    // A call is logged before the load it triggers, so nested calls come after the one that caused
    // them. Form2 is disabled last, once Form1 is up.
    EXPECT_EQ(app.services.log, (std::vector<std::string>{
                                    "show_window Form2",  // the platform creates the backdrop
                                    "show_window Form2",  // its load handler shows it
                                    "show_window Form1",  // creates Form1: its load runs inside
                                    "drawing_area_size Form1",
                                    "drawing_area_size Form1",
                                    "show_window Form1",
                                    "enable_window Form2 false",
                                }));
}

TEST(Startup, LeavesFormOneIdleWithItsCentreAndAZeroChain) {
    Started app;
    app.start();
    const Form1& form = app.form;
    EXPECT_EQ(form.CentreX, 400.0f);
    EXPECT_EQ(form.CentreY, 300.0f);
    EXPECT_EQ(form.OrbitPhase, 0.0);
    EXPECT_EQ(form.OrbitAngle, 0.0f);
    EXPECT_EQ(form.MoonX, 0.0f);
    EXPECT_EQ(form.MoonY, 0.0f);
    EXPECT_FALSE(form.Tracking);
    EXPECT_EQ(form.RunTicks, 0);
    // Stops the test on a wrong size, since the loop below would pass without checking anything on
    // an empty chain.
    ASSERT_EQ(form.Chain.size(), 31u);
    for (const ChainLink& link : form.Chain) {
        EXPECT_EQ(link.Follows, 0);
        EXPECT_EQ(link.Radius, 0.0f);
        EXPECT_EQ(link.Lag, 0.0f);
        EXPECT_EQ(link.Colour, 0);
        EXPECT_EQ(link.TargetX, 0.0f);
        EXPECT_EQ(link.TargetY, 0.0f);
        EXPECT_EQ(link.X, 0.0f);
        EXPECT_EQ(link.Y, 0.0f);
    }
    EXPECT_TRUE(app.services.calls("set_timer_enabled").empty())
        << "startup switches no timer: only the design's Timer2 runs";
    EXPECT_FALSE(app.services.enabled_window[Window::Form2]);
}

TEST(Startup, AFailedSizeReadLeavesTheChainUncreatedAndTheBackdropEnabled) {
    Started app;
    // The error leaves Form1's load and passes out through both show_window calls to start, so
    // neither the second showing of Form1 nor the disabling of Form2 is reached.
    app.services.failing = {"drawing_area_size"};
    EXPECT_THROW(app.start(), RaisedError);
    EXPECT_TRUE(app.form.Chain.empty());
    EXPECT_TRUE(app.services.calls("enable_window").empty());
    EXPECT_EQ(app.services.calls("show_window Form1").size(), 1u);
}

}  // namespace
}  // namespace kelmoth
