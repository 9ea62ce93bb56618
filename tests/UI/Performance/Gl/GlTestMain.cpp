#include "GlTestEnvironment.h"

#include "Support/TestSandbox.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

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

GlTestSurface* sharedGlSurface (juce::String& whyNot)
{
    if (! surfaceTried)
    {
        surfaceTried = true;
        if (display == nullptr || ! display->isAvailable())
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

} // namespace orvane::test

int main (int argc, char** argv)
{
    orvane::test::TestSandbox sandbox;
    // The server must be up before JUCE opens its display connection.
    orvane::test::VirtualDisplay display;
    orvane::test::display = &display;
    if (! display.isAvailable())
        std::fprintf (stderr, "OpenGL tests will be skipped: %s\n", display.getProblem().c_str());

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new orvane::test::GlEnvironment());
    return RUN_ALL_TESTS();
}
