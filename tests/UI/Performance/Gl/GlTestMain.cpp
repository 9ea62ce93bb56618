#include "GlTestEnvironment.h"

#include "Support/TestSandbox.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvane::test
{
namespace
{
    VirtualDisplay* display = nullptr;
    std::unique_ptr<GlTestSurface> surface;
    juce::String problem;
    bool surfaceTried = false;

    class GlEnvironment final : public ::testing::Environment
    {
    public:
        void SetUp() override { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override
        {
            surface.reset();
            gui.reset();
        }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    };
} // namespace

bool displayHasNoGlx() { return std::getenv ("ORVANE_GL_TESTS_WITHOUT_GLX") != nullptr; }

bool virtualDisplayAvailable (juce::String& whyNot)
{
    if (display != nullptr && display->isAvailable())
        return true;
    whyNot = "no X display: " + juce::String (display != nullptr ? display->getProblem() : "none");
    return false;
}

GlTestSurface* sharedGlSurface (juce::String& whyNot)
{
    if (! surfaceTried)
    {
        surfaceTried = true;
        if (displayHasNoGlx())
        {
            problem = "this run's display has no GLX";
        }
        else if (display == nullptr || ! display->isAvailable())
        {
            problem = "no X display for OpenGL: " + juce::String (display != nullptr ? display->getProblem() : "none");
        }
        else
        {
            surface = std::make_unique<GlTestSurface>();
            if (! surface->waitForContext (problem))
                surface.reset();
        }
    }
    whyNot = problem;
    return surface.get();
}

void releaseSharedGlSurface()
{
    surface.reset();
    problem.clear();
    surfaceTried = false;
}

} // namespace orvane::test

int main (int argc, char** argv)
{
    orvane::test::TestSandbox sandbox;
    // The server must be up before JUCE opens its display connection.
    orvane::test::VirtualDisplay display (orvane::test::displayHasNoGlx() ? "-extension GLX" : "");
    orvane::test::display = &display;
    if (! display.isAvailable())
        std::fprintf (stderr, "OpenGL tests will be skipped: %s\n", display.getProblem().c_str());

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new orvane::test::GlEnvironment());
    return RUN_ALL_TESTS();
}
