/*
 * Paints nine wavetable atlas views into one image. makeMorphingTable builds the preview data,
 * real or analytic, and paintAtlasSheet lays out a 3 x 3 grid in which each entry of the views
 * table gives a caption and its settings. For each entry a new WavetableAtlasVisualizer is set up,
 * sized and drawn through a snapshot, so no state passes from one view to the next. The layout is
 * written in unscaled coordinates; the scale comes in through the image size, one transform and
 * the snapshots.
 */
#include "AtlasSheet.h"

#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Oscillator/WavetableAtlasVisualizer.h"

#include <cmath>

namespace orvane::test
{
namespace
{
constexpr int viewWidth = 400, viewHeight = 300, margin = 16, captionHeight = 18;

/** A real table of 16 frames x 128 samples morphing from a sine to a bright saw, of the
    given structural class.
*/
WavetableAtlasPreview makeMorphingTable (bool analytic, int atlasClass = 2)
{
    WavetableAtlasPreview p;
    p.previewRevision = 11;
    p.frameCount = 16;
    p.samplesPerFrame = p.sourceSamplesPerFrame = 128;
    p.samples.resize (16 * 128);

    for (int f = 0; f < 16; ++f)
        for (int i = 0; i < 128; ++i)
        {
            const auto phase = (float) i / 128.0f;
            // Frame 0 is a pure sine and frame 15, where mix is 1, a pure saw. Frame 15 starts at
            // 0.8 x (0 - 1) = -0.8, and no phase reaches 1, as 127 / 128 is the last.
            const auto mix = (float) f / 15.0f;
            const auto sine = std::sin (phase * juce::MathConstants<float>::twoPi);
            p.samples[(size_t) (f * 128 + i)] = 0.8f * ((1.0f - mix) * sine + mix * (2.0f * phase - 1.0f));
        }

    // The metrics are computed from the samples, so this has to follow the loop that fills them.
    p.recomputeFrameMetrics();
    p.kind = analytic ? 2 : 1;
    p.isAnalytic = analytic;
    p.confidence = analytic ? 0.3f : 1.0f;
    p.hasRealFrames = p.fromProcessor = p.hasSelectedFrame = p.hasMorphAxis = ! analytic;
    p.fresh = p.populated = true;
    p.slot = 1;
    p.selectedFrame = 5;
    p.selectionState = analytic ? 0 : 2;
    p.sourceLabel = "Sheet Table";

    // An analytic table keeps its default analysis, so atlasClass has no effect on it.
    if (! analytic)
    {
        p.analysis.analysisValid = true;
        p.analysis.atlasClass = atlasClass;
        p.analysis.confidence = p.analysis.shellWorthiness = 0.8f;
        p.analysis.continuity = 0.8f;
        p.analysis.analysisRevision = 3;
        // The analysis has to name the preview's own revision, or the classification does not
        // count as usable.
        p.analysis.sourcePreviewRevision = p.previewRevision;
    }

    return p;
}
} // namespace

juce::Image paintAtlasSheet (const SkinDescriptor& skin, float scale)
{
    const auto scheme = resolveSkinColourScheme (skin);
    constexpr int columns = 3, rows = 3;
    // Three views of 400 and four margins of 16 make 1264; three rows of 318, the margins and 24
    // for the title make 1042.
    const int width = columns * viewWidth + (columns + 1) * margin;
    const int height = rows * (viewHeight + captionHeight) + (rows + 1) * margin + 24;
    juce::Image sheet (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true);
    juce::Graphics g (sheet);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (scheme.panel.background);
    g.setColour (scheme.panel.textPrimary);
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f, juce::Font::bold));
    g.drawText ("Wavetable atlas - " + skin.displayName, margin, 6, width - 2 * margin, 20, juce::Justification::centredLeft);

    struct View
    {
        const char* caption;
        int shape;
        bool aids;
        int table; // 0 none, 1 real, 2 analytic
        int atlasClass = 2, revision = 4, camera = 0;
        bool guard = false;
    };

    // The entries fill the grid row by row; values left out take the defaults of View, so the
    // first four use class 2, revision 4, camera 0 and no guard.
    const View views[] = { { "No data, rectangle, aids on", 0, true, 0 },
                           { "No data, Prism hexagon", 1, false, 0 },
                           { "Real table, analyzer aids on", 0, true, 1 },
                           { "Analytic fallback, aids on", 0, true, 2 },
                           { "Hero table, FullHero, hexagon, revision 4", 1, false, 1, 0, 4 },
                           { "Hero table, rectangle, revision 7, guard on", 0, false, 1, 0, 7, 0, true },
                           { "Dense table with its density field", 0, false, 1, 3, 7 },
                           { "Structured table, true isometric", 0, false, 1, 1, 7, 1 },
                           { "Analytic fallback, sculpted ribs", 0, false, 2, 2, 6 } };

    for (int i = 0; i < (int) std::size (views); ++i)
    {
        const auto& v = views[i];
        const int x = margin + (i % columns) * (viewWidth + margin);
        const int y = 30 + (i / columns) * (viewHeight + captionHeight + margin);

        g.setColour (scheme.panel.textSecondary);
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f));
        g.drawText (v.caption, x, y, viewWidth, captionHeight, juce::Justification::centredLeft);

        orvane::ui::WavetableAtlasVisualizer atlas;
        atlas.showingTest = [] { return false; };
        atlas.setVisualState (scheme);
        atlas.analyzerAids = v.aids;
        atlas.presentationRevision = v.revision;
        atlas.setPresentationFlags (makeAtlasPresentationFlags (v.revision));
        atlas.cameraOverride = v.camera;
        atlas.setPerformanceGuard (v.guard);

        if (v.shape == 1)
        {
            atlas.setHostProfile (1);
            atlas.setFrameShape (1);
            atlas.setFrameGeometry (0.0f, 0.994f, 0.975f);
        }

        if (v.table != 0)
            atlas.setAtlasFrame (makeMorphingTable (v.table == 2, v.atlasClass));

        atlas.setSize (viewWidth, viewHeight);
        g.setOpacity (1.0f); // images are drawn at the current colour's opacity, here a caption's
        // The snapshot has scale times the pixels, and drawing it at 1 / scale under the sheet's
        // own transform puts one snapshot pixel on one sheet pixel: at scale 2, 800 x 600 pixels
        // cover 400 x 300 units.
        g.drawImageTransformed (atlas.createComponentSnapshot (atlas.getLocalBounds(), true, scale),
                                juce::AffineTransform::scale (1.0f / scale).translated ((float) x, (float) (y + captionHeight)));
    }

    return sheet;
}
} // namespace orvane::test
