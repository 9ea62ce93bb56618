#pragma once

#include "GlTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test
{

/** Whether the private display is up; the reason when not. */
bool virtualDisplayAvailable (juce::String& whyNot);

/** True when this run's display was started without GLX (ORVANE_GL_TESTS_WITHOUT_GLX set). */
bool displayHasNoGlx();

/** The run's one OpenGL surface on its private display, or null with the reason. */
GlTestSurface* sharedGlSurface (juce::String& whyNot);

/** Closes the shared surface's context (the next sharedGlSurface() makes a new one), for a
    test that makes a context of its own. Mesa's software driver, under load, may crash in the
    first make-current of a context that stayed open while another context on the same display
    was made and destroyed, so the program keeps one context at a time.
*/
void releaseSharedGlSurface();

/** Skips the test cleanly, with the reason, where no OpenGL 3.2 context can be made. */
class GlFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String whyNot;
        surface = sharedGlSurface (whyNot);
        if (surface == nullptr)
            GTEST_SKIP() << whyNot;
    }

    /** Runs the checks inside a render callback; fails the test on a timeout. */
    void onGlThread (std::function<void()> job)
    {
        ASSERT_TRUE (surface->run (std::move (job))) << "the render callback did not run in time";
    }

    GlTestSurface* surface = nullptr;
};

} // namespace orvane::test
