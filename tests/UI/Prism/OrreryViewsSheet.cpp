/*
 * Paints a contact sheet of seven captioned pictures in one skin. Each picture comes from a helper
 * that builds a fresh view, colours it, feeds it recorded frames or sets its fields by hand, and
 * returns an image one cell in size. The moving views run on fake clocks stepped in sixtieths of a
 * second, so a picture depends on the number of frames fed and not on when it is painted. The last
 * function resolves the skin's colours, collects the images and lays them out in two rows of four.
 */
#include "OrreryViewsSheet.h"

#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Prism/AdvancedOverlayLayer.h"
#include "UI/Prism/AlienCompassViz.h"
#include "UI/Prism/PrismOrreryHybrid.h"
#include "ViewTestSupport.h"

namespace orvane::test
{
namespace
{
constexpr int cell = 220, gap = 12, caption = 16;

/** One clock for a view and all its layers, as if on screen. */
struct SheetClock
{
    double seconds = 50.0;
    juce::uint32 ms = 50000;

    // The hooks keep this clock's address, so the clock must stay where it is for as long as the
    // view is ticked or painted.
    void attach (PrismOrreryHybrid& view)
    {
        auto& impl = view.getImpl();
        impl.isOnScreen = [] { return true; };
        impl.nowSeconds = [this] { return seconds; };
        impl.mandalizer.impl->clock.isOnScreen = [] { return true; };
        impl.mandalizer.impl->clock.nowSeconds = [this] { return seconds; };
        impl.vaOrrery.clock.isOnScreen = [] { return true; };
        impl.vaOrrery.clock.nowSeconds = [this] { return seconds; };
        impl.vaOrrery.captureMilliseconds = [this] { return ms; };
        impl.mandala.isOnScreen = [] { return true; };
        impl.mandala.clockMs = [this] { return ms; };
        // Comes last, so that the animation state is worked out from the replaced hooks and not
        // from a view that is on no screen.
        impl.updateAnimationState();
    }

    void step (PrismOrreryHybrid& view)
    {
        seconds += 1.0 / 60.0;
        // The millisecond clock gains slightly on the other, 1020 ms against 1 s after 60 steps.
        // 17 is above the VA orrery's 16 ms capture spacing, so every step's block is captured;
        // 16.67 cannot be held in an integer.
        ms += 17;
        auto& impl = view.getImpl();
        impl.tick();
        impl.mandalizer.impl->tick();
        impl.vaOrrery.tick();
    }
};

juce::Image orrery (const SkinColourScheme& scheme, int mode, int framesAfterSwitch)
{
    PrismOrreryHybrid view;
    view.setSize (cell, cell);
    view.setVisualState (scheme);
    SheetClock clock;
    clock.attach (view);
    const auto block = makeWaveBlock (480);
    const auto run = [&] (int frames, int from) {
        for (int k = 0; k < frames; ++k)
        {
            view.pushAudioFrame (recordedFrame (from + k), block);
            clock.step (view);
        }
    };

    // One second in the starting mode comes first, so the mode change happens in a view already in
    // motion. The second run goes on from recorded frame 60, which keeps the note continuous; 12
    // frames after the switch are 0.2 s.
    run (60, 0);
    view.setDisplayMode (mode);
    run (framesAfterSwitch, 60);
    return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
}

juce::Image compass (const SkinColourScheme& scheme)
{
    AlienCompassViz view;
    view.setSize (cell, cell);
    FakeTickClock time;
    time.attach (view.impl->clock);
    view.impl->setVisualState (scheme);
    const auto block = makeWaveBlock (480);

    for (int k = 0; k < 60; ++k)
    {
        view.impl->pushFeatureFrame (recordedFrame (k), block);
        time.seconds += 1.0 / 60.0;
        view.impl->tick();
    }

    return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
}

juce::Image overlay (const SkinColourScheme& scheme, int style)
{
    AdvancedOverlayLayer layer;
    layer.setSize (cell, cell);
    layer.setFeatures (recordedFrame (30));
    // Set after setFeatures, so that nothing taken from the recorded frame can replace it.
    layer.detune = 35.0f;
    layer.setOverlayIntensity (1.0f);
    layer.setOverlayStyle (style);
    // The layer is painted without ever being ticked, so its phase, marker and triangle are put in
    // place by hand to give the gauges something to show.
    layer.overlayPhase = 0.3f;
    layer.markerPosition = 0.2f;
    layer.triangleArmed = true;
    layer.showLevelPulse = layer.showDetuneSweep = layer.showCutoffArc = layer.showFmRose = layer.showWarpRing = true;
    layer.showMutateRing = layer.showVoiceRing = layer.showLfoOrbits = layer.showTriangle = true;

    juce::Image image (juce::Image::ARGB, cell, cell, true);
    juce::Graphics g (image);
    g.fillAll (scheme.visualizer.backgroundDeep);
    layer.paint (g);
    return image;
}
} // namespace

juce::Image paintOrreryViewsSheet (const SkinDescriptor& skin)
{
    const auto scheme = resolveSkinColourScheme (skin);
    struct Entry
    {
        juce::Image image;
        const char* name;
    };

    // The eighth cell holds a null image, which the drawing loop skips together with its caption.
    const Entry rows[2][4] {
        { { orrery (scheme, 0, 30), "ORRERY" }, { orrery (scheme, 1, 60), "VA" }, { orrery (scheme, 2, 30), "HIDDEN" }, { orrery (scheme, 1, 12), "AFTER THE SWITCH" } },
        { { compass (scheme), "ALIEN COMPASS" }, { overlay (scheme, 0), "ADVANCED HUD" }, { overlay (scheme, 1), "CLOCKWORK" }, { {}, "" } },
    };

    const auto width = gap + 4 * (cell + gap), rowHeight = cell + caption + gap;
    juce::Image sheet (juce::Image::ARGB, width, gap + 2 * rowHeight, true);
    juce::Graphics g (sheet);
    g.fillAll (scheme.panel.background);
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 12.0f, juce::Font::bold));
    g.setColour (scheme.panel.textPrimary);

    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
        {
            const auto& entry = rows[r][c];

            if (! entry.image.isValid())
                continue;

            // Cells repeat every 232 pixels across and 248 down: the third cell of the second row
            // starts at x = 12 + 2 x 232 = 476, y = 12 + 248 = 260, with its caption at y = 482.
            // The same sums make the sheet 940 x 508.
            const auto x = gap + c * (cell + gap), y = gap + r * rowHeight;
            g.drawImageAt (entry.image, x, y);
            g.drawFittedText (entry.name, x, y + cell + 2, cell, caption - 2, juce::Justification::centred, 1);
        }

    return sheet;
}
} // namespace orvane::test
