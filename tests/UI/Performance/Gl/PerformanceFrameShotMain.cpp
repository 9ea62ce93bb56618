// Writes the performance page as a musician sees it: the OpenGL frame read back from the
// window's framebuffer with the page's overlay painted over it, at scale 1 and 2.
//   orvane_performance_frame_shot <output folder> [part of a view's name, to shoot only those]
// Component snapshots never hold OpenGL output, so this runs the page in a window on a private
// Xvfb with Mesa's software renderer. Without Xvfb or an OpenGL 3.2 context it says why and
// exits 0, so that the screenshot sheet still succeeds.

#include "VirtualDisplay.h"

#include "Presets/PresetManager.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"
#include "Support/PngFile.h"
#include "Support/TestSandbox.h"
#include "UI/Performance/PerformancePagePanel.h"

#include <atomic>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace
{
using orvane::test::writePng;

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

/** What the pointer does before a shot. */
enum class Pointer
{
    none,
    macroDrag, // holds the third macro dragged up
    hover,     // rests on the node nearest the view's centre
    pin,       // clicks that node (focused and pinned)
    settings,  // opens the SETTINGS menu and rests on its HIGH chip
    sections,  // opens the section list from the focused-node card and rests on its second row
    inspector  // shows the function inspector and the engine's statistics
};

/** What a shot shows: the camera stage it glides to first, whether Space holds SNIPE, and what
    the pointer does once the frames have come in.
*/
struct View
{
    const char* name; // "" for the page as it opens
    int stage;        // -1 keeps the startup camera
    bool snipe;
    Pointer pointer = Pointer::none;
    int qualityTier = -1; // -1 keeps the stored tier
};

juce::MouseEvent pointerEvent (juce::Component& page, juce::Point<float> at, juce::ModifierKeys mods)
{
    const auto time = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &page, &page, time, at, time, 1, false };
}

/** The page point of the pick frame's node nearest the view's centre that is big enough to
    point at, or nothing without a frame.
*/
std::optional<juce::Point<float>> nodeNearTheCentre (PerformancePagePanel& page)
{
    GenomePickFrame frame;
    if (! page.getRenderEngine().readPickFrame (frame) || frame.viewportWidth < 2 || frame.viewportHeight < 2)
        return {};
    const juce::Point<float> centre ((float) frame.viewportWidth / 2.0f, (float) frame.viewportHeight / 2.0f);
    std::optional<juce::Point<float>> best;
    auto bestDistance = std::numeric_limits<float>::max();
    for (const auto& ring : frame.rings)
    {
        const juce::Point<float> at (ring.screenX, ring.screenY);
        if (ring.viewDepth > 0.0f && ring.screenRadius >= 12.0f && at.getDistanceFrom (centre) < bestDistance)
        {
            bestDistance = at.getDistanceFrom (centre);
            best = juce::Point<float> (at.x * (float) page.getWidth() / (float) frame.viewportWidth,
                                       at.y * (float) page.getHeight() / (float) frame.viewportHeight);
        }
    }
    return best;
}

/** Does what the view asks of the pointer; false when there was no node to point at. */
bool movePointer (PerformancePagePanel& page, Pointer pointer)
{
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    if (pointer == Pointer::macroDrag)
    {
        const auto centre = PerformancePagePanel::macroKnobCentre (2, (float) page.getWidth(), (float) page.getHeight());
        page.mouseDown (pointerEvent (page, centre, left));
        page.mouseDrag (pointerEvent (page, centre.translated (0.0f, -150.0f), left));
        return true;
    }
    if (pointer == Pointer::settings)
    {
        page.performOverlayAction (overlaySettings);
        page.mouseMove (pointerEvent (page, page.settingsChipBounds (overlayQualityHigh).getCentre(), {}));
        return true;
    }
    if (pointer == Pointer::sections)
    {
        page.performOverlayAction (overlayFocusCard);
        page.mouseMove (pointerEvent (page, page.sectionListRowBounds (1).getCentre(), {}));
        return page.isSectionListOpen();
    }
    if (pointer == Pointer::inspector)
    {
        page.performOverlayAction (overlayInspector);
        page.performOverlayAction (overlayDebugOverlay);
        return true;
    }
    if (pointer == Pointer::hover || pointer == Pointer::pin)
    {
        const auto at = nodeNearTheCentre (page);
        if (! at.has_value())
            return false;
        if (pointer == Pointer::pin)
        {
            page.mouseDown (pointerEvent (page, *at, left));
            page.mouseUp (pointerEvent (page, *at, {}));
        }
        page.mouseMove (pointerEvent (page, *at, {}));
    }
    return true;
}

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

    const auto storedTier = page.getQualityTier();
    if (view.qualityTier >= 0)
        page.setQualityTier (view.qualityTier);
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
        const auto waitForFrames = [&page] (int count)
        {
            const auto frames = page.getRenderEngine().getStatus().framesRendered + (std::uint64_t) count;
            orvane::test::pumpMessagesUntil ([&] { return page.getRenderEngine().getStatus().framesRendered >= frames; }, 30000);
            orvane::test::pumpMessagesUntil ([] { return false; }, 400); // the glides land, a hover readout shows
        };
        waitForFrames (12);
        if (view.pointer != Pointer::none)
        {
            if (! movePointer (page, view.pointer))
                problem = "no node to point at";
            waitForFrames (6);
        }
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

    if (view.pointer == Pointer::macroDrag)
        page.mouseUp (pointerEvent (page, page.getLocalBounds().getCentre().toFloat(), {}));

    page.deactivatePage();
    if (view.qualityTier >= 0)
        page.setQualityTier (storedTier); // the tier is a setting: the next shots keep their own
    window.removeFromDesktop();
    return problem;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <output folder> [part of a view's name]\n", argv[0]);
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
    // the CAMERA STAGE box, SNIPE with its reticle and card, a macro held in a drag, a hovered
    // node's readout and a clicked (pinned) node; last, the page as it opens at the other
    // quality tiers (it opens at Standard).
    const View views[] = { { "", -1, false },           { "-overview", 0, false },   { "-region", 1, false },
                           { "-detail", 2, false },     { "-inspection", 3, false }, { "-snipe", 2, true },
                           { "-macro-drag", -1, false, Pointer::macroDrag },         { "-hover", 2, false, Pointer::hover },
                           { "-pinned", 2, false, Pointer::pin },                    { "-settings", 1, false, Pointer::settings },
                           { "-section-list", 1, false, Pointer::sections },         { "-inspector", 1, false, Pointer::inspector },
                           { "-low", -1, false, Pointer::none, 0 },                  { "-high", -1, false, Pointer::none, 2 },
                           { "-ultra", -1, false, Pointer::none, 3 } };
    const juce::String only = argc > 2 ? argv[2] : "";
    for (const auto& view : views)
        for (const auto scale : { 1.0f, 2.0f })
        {
            if (only.isNotEmpty() && ! juce::String (view.name).contains (only))
                continue;
            const auto file = folder.getChildFile ("performance-gl" + juce::String (view.name) + "-scale" + juce::String ((int) scale) + ".png");
            if (const auto problem = shoot (scale, view, file); problem.isNotEmpty())
                std::printf ("The performance page's OpenGL frame%s at scale %d is left out: %s\n", view.name, (int) scale, problem.toRawUTF8());
            else
                std::printf ("Wrote %s\n", file.getFullPathName().toRawUTF8());
        }
    return 0;
}
