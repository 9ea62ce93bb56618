#include "GlTestEnvironment.h"

#include "Support/TestSandbox.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <dlfcn.h>
#include <link.h>

namespace orvane::test
{
namespace
{
    VirtualDisplay* display = nullptr;
    std::unique_ptr<GlTestSurface> surface;
    juce::String problem;
    bool surfaceTried = false;

    /** Mesa loads its driver with the first OpenGL context and unloads it when JUCE closes its
        display connection; what the driver's globals still point to then counts as leaked, with
        stacks that end in the unmapped driver. Kept loaded until the program ends, the driver's
        own memory stays its own. */
    void keepGlDriversLoaded()
    {
        std::vector<std::string> drivers;
        dl_iterate_phdr (
            [] (dl_phdr_info* info, size_t, void* found) {
                if (info->dlpi_name != nullptr && std::string_view (info->dlpi_name).find ("/dri/") != std::string_view::npos)
                    static_cast<std::vector<std::string>*> (found)->emplace_back (info->dlpi_name);
                return 0;
            },
            &drivers);

        for (const auto& driver : drivers)
            dlopen (driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }

    class GlEnvironment final : public ::testing::Environment
    {
    public:
        void SetUp() override { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override
        {
            surface.reset();
            keepGlDriversLoaded();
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
