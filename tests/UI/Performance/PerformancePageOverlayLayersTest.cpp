/*
 * Checks that a page painting from the overlay layers it keeps looks the same as one that paints
 * them afresh. The test first shows that a repeated paint renders no layer again, then runs a list
 * of changes in order on one page and compares two images after each of them. The changes build on
 * one another, so their order matters. A last part repeats the comparison at larger pixel scales.
 */
#include "PerformancePageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using namespace orvane::performance;

/** An active page with a ready view (focus card, CAMERA STAGE box and the software card shown). */
struct OverlayLayersFixture : orvane::test::GenomePageFixture
{
    juce::Image paint (float scale = 1.0f)
    {
        // The size is rounded up so that a fractional scale keeps its last partial row and column:
        // 1101 x 777 at 1.5 gives 1651.5 x 1165.5, hence an image of 1652 x 1166.
        juce::Image image (juce::Image::ARGB, (int) std::ceil ((float) page.getWidth() * scale), (int) std::ceil ((float) page.getHeight() * scale),
                           true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        page.paintEntireComponent (g, false);
        return image;
    }

    /** The pixels where the page painted from its kept layers differs from a page painting them afresh. */
    int pixelsUnlikeAFreshPaint (float scale = 1.0f)
    {
        const auto kept = paint (scale);
        // The kept paint has to come first, because releasing the layers makes the next paint
        // render them. That second paint also leaves new layers behind, so the next change starts
        // from a page whose layers are filled and has to make them stale itself.
        page.releaseOverlayLayers();
        const auto fresh = paint (scale);
        const juce::Image::BitmapData a (kept, juce::Image::BitmapData::readOnly), b (fresh, juce::Image::BitmapData::readOnly);
        auto differing = 0;
        for (int y = 0; y < kept.getHeight(); ++y)
            for (int x = 0; x < kept.getWidth(); ++x)
                differing += a.getPixelColour (x, y) != b.getPixelColour (x, y) ? 1 : 0;
        return differing;
    }

    void hover (juce::Point<float> at) { page.mouseMove (mouseAt (at, 0)); }
};
} // namespace

TEST_F (OverlayLayersFixture, KeptLayersShowWhatAFreshPaintShowsAfterEveryChange)
{
    ASSERT_TRUE (page.isShowingFallbackCard());
    ASSERT_TRUE (page.getFocus().isSet());

    paint();
    const auto renders = page.getOverlayLayerRenders();
    paint();
    EXPECT_EQ (page.getOverlayLayerRenders(), renders) << "a paint with nothing new copies its layers only";

    const auto w = pageWidth;
    // A release needs the gesture or press begun in the row above it, and the new size comes last
    // because earlier rows use positions for the fixture's page width. The label row calls no
    // refresh, so the paint has to show the new text without one.
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "a macro value", [this] { page.beginMacroGesture (2); page.setMacroValue (2, 0.63f); page.refreshMacroState(); } },
        { "the macro's release", [this] { page.endMacroGesture (2); page.refreshMacroState(); } },
        { "a macro label", [this] { processor.getValueTreeState().state.setProperty ("MACRO5_LABEL", "wobble", nullptr); } },
        { "a hovered knob", [this] { hover (PerformancePagePanel::macroKnobCentre (6, pageWidth, pageHeight)); } },
        { "a hovered EXIT", [this, w] { hover ({ w - 76.0f, 48.0f }); } },
        { "a hovered star", [this, w] { hover ({ w / 2.0f, 66.0f }); } },
        { "a hovered BROWSE", [this, w] { hover ({ w / 2.0f, 156.0f }); } },
        { "a pressed previous button", [this, w] { page.mouseDown (mouseAt ({ w / 2.0f - 257.0f, 103.0f })); } },
        { "the press let go elsewhere", [this] { page.mouseUp (mouseAt ({ 670.0f, 600.0f }, 0)); } },
        { "a hovered stage button", [this, w] { hover (PerformancePagePanel::stageButtonBounds (2, w).getCentre()); } },
        { "a camera stage", [this] { page.setCameraStage (cameraInspection, false); } },
        { "the orbit toggle", [this] { page.toggleAutoOrbit(); } },
        { "a new focus", [this] { page.navigateToIndex (page.getFocus().index + 40, 1); } },
        { "a new patch title", [this]
          {
              processor.getValueTreeState().state.setProperty ("uiPresetName", "Glass Choir", nullptr);
              page.refreshMacroState();
              EXPECT_EQ (page.getPatchTitle(), "Glass Choir");
          } },
        { "a new size", [this] { page.setBounds (0, 0, 1101, 777); } },
    };
    for (const auto& [what, change] : changes)
    {
        change();
        EXPECT_EQ (pixelsUnlikeAFreshPaint(), 0) << what;
    }

    // From scale 1 to 2 and to 1.5 every layer is painted again at the new pixel size.
    paint();
    for (const auto scale : { 2.0f, 1.5f })
        EXPECT_EQ (pixelsUnlikeAFreshPaint (scale), 0) << "scale " << scale;
}
