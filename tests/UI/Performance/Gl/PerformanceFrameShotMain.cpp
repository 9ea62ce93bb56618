// Writes the performance page as a musician sees it: the OpenGL frame read back from the
// window's framebuffer with the page's overlay painted over it, at scale 1 and 2.
//   orvane_performance_frame_shot <output folder>
// Component snapshots never hold OpenGL output, so this runs the page in a window on a private
// Xvfb with Mesa's software renderer. Without Xvfb or an OpenGL 3.2 context it says why and
// exits 0, so that the screenshot sheet still succeeds.

#include "VirtualDisplay.h"

#include "Presets/PresetManager.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"
#include "Support/TestSandbox.h"
#include "UI/Performance/PerformancePagePanel.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace
{
using namespace orvane::performance;
using namespace juce::gl;

/** The page, reading its default framebuffer back after a frame when asked. */
class CapturingPage final : public PerformancePagePanel
{
public:
    using PerformancePagePanel::PerformancePagePanel;

    void renderOpenGL() override
    {
        PerformancePagePanel::renderOpenGL();
        if (! captureRequested.load())
            return;

        const auto scale = getOpenGLContext().getRenderingScale();
        const auto w = juce::roundToInt (getWidth() * scale), h = juce::roundToInt (getHeight() * scale);
        std::vector<juce::uint8> rgba ((size_t) (w * h * 4));
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadPixels (0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

        const std::lock_guard<std::mutex> lock (captureLock);
        pixels = std::move (rgba);
        width = w;
        height = h;
        captureRequested = false;
        captured = true;
    }

    /** The last frame read back, rows flipped (the framebuffer's first row is the bottom). */
    juce::Image takeFrame()
    {
        const std::lock_guard<std::mutex> lock (captureLock);
        juce::Image image (juce::Image::ARGB, juce::jmax (width, 1), juce::jmax (height, 1), true);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto* p = pixels.data() + ((size_t) (height - 1 - y) * (size_t) width + (size_t) x) * 4;
                image.setPixelAt (x, y, juce::Colour (p[0], p[1], p[2]));
            }
        return image;
    }

    std::atomic<bool> captureRequested { false }, captured { false };

private:
    std::mutex captureLock;
    std::vector<juce::uint8> pixels;
    int width = 0, height = 0;
};

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

/** What a shot shows: the camera stage it glides to first, and whether Space holds SNIPE. */
struct View
{
    const char* name; // "" for the page as it opens
    int stage;        // -1 keeps the startup camera
    bool snipe;
};

/** One shot at a scale; an empty text when written, else why not. */
juce::String shoot (float scale, const View& view, const juce::File& file)
{
    juce::Desktop::getInstance().setGlobalScaleFactor (scale);
    CopperWrenAudioProcessor processor;
    juce::Component window;
    CapturingPage page (processor, processor.getPresetManager());
    window.setBounds (0, 0, 1340, 832);
    window.addAndMakeVisible (page);
    page.setBounds (window.getLocalBounds());
    window.addToDesktop (0);
    window.setVisible (true);

    page.activatePage();
    const auto settled = orvane::test::pumpMessagesUntil (
        [&] { return page.isShowingFallbackCard() || page.getRenderEngine().getStatus().framesRendered >= 24; }, 60000);

    juce::String problem;
    if (page.isShowingFallbackCard())
        problem = "no 3D view: " + page.getFallbackReason();
    else if (! settled)
        problem = "the frames did not come in time";
    else
    {
        // The stage's glide runs on the page's own clock; a few frames after it has landed the
        // pick frame knows where the focused node is, and SNIPE aims at it.
        if (view.stage >= 0)
            page.setCameraStage (view.stage, false);
        if (view.snipe)
        {
            page.setSpaceKeyQuery ([] { return true; });
            page.enterSnipe();
        }
        const auto frames = page.getRenderEngine().getStatus().framesRendered + 12;
        orvane::test::pumpMessagesUntil ([&] { return page.getRenderEngine().getStatus().framesRendered >= frames; }, 30000);
        orvane::test::pumpMessagesUntil ([] { return false; }, 400);
        page.captureRequested = true;
        page.getOpenGLContext().triggerRepaint();
        if (! orvane::test::pumpMessagesUntil ([&] { return page.captured.load(); }, 20000))
            problem = "the frame was not read back in time";
    }

    if (problem.isEmpty())
    {
        auto image = page.takeFrame();
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale ((float) image.getWidth() / (float) page.getWidth()));
            page.paintEntireComponent (g, false);
        }
        if (! writePng (image, file))
            problem = "could not write " + file.getFullPathName();
    }

    page.deactivatePage();
    window.removeFromDesktop();
    return problem;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }

    orvane::test::TestSandbox sandbox;
    orvane::test::VirtualDisplay display;
    if (! display.isAvailable())
    {
        std::printf ("The performance page's OpenGL frame is left out: %s\n", display.getProblem().c_str());
        return 0;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    // The page as it opens (the free camera), then each staged camera with its focus card and
    // the CAMERA STAGE box, and SNIPE with its reticle and card.
    const View views[] = { { "", -1, false },           { "-overview", 0, false },   { "-region", 1, false },
                           { "-detail", 2, false },     { "-inspection", 3, false }, { "-snipe", 2, true } };
    for (const auto& view : views)
        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto file = folder.getChildFile ("performance-gl" + juce::String (view.name) + "-scale" + juce::String ((int) scale) + ".png");
            if (const auto problem = shoot (scale, view, file); problem.isNotEmpty())
                std::printf ("The performance page's OpenGL frame%s at scale %d is left out: %s\n", view.name, (int) scale, problem.toRawUTF8());
            else
                std::printf ("Wrote %s\n", file.getFullPathName().toRawUTF8());
        }
    return 0;
}
