/*
 * Exercises an equaliser graph without a window, from its pixel mapping and curves to its mouse
 * drags, badges and paint caching. Each test gets a fresh processor, parameter tree and graph from
 * the fixture, so the rebuild and render counters start from zero. Tests write the graph's state
 * fields directly, then either call rebuildCurves() and read the points, or paint into an image
 * and read pixels and glyphs. Drags run the other way: they enter as mouse events and are checked
 * through the parameter values and host gestures they leave.
 */
#include "UI/FX/OrvaneEQGraph.h"

#include "Parameters/OrvaneEqLaneParameters.h"
#include "Parameters/OrvaneEqSettings.h"
#include "Parameters/ParameterLayout.h"
#include "Support/BareProcessor.h"
#include "UI/FX/OrvaneEQResponseModel.h"
#include "UI/FX/OrvaneEqTestSupport.h"
#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

using namespace Rorizoroz;
using orvane::test::GlyphRecorder;

namespace
{
// The graph and the fixture's parameter accessors both use this lane, so a drag and the value read
// back meet on the same parameter.
constexpr int lane = 2;

/** Every band off but those the test turns on. */
OrvaneEqLaneSnapshot quiet()
{
    OrvaneEqLaneSnapshot settings;
    // The reset gives the other fields their starting values before the loop clears the on flags.
    // A test can then overwrite one band and know that no other band bends the curve.
    resetOrvaneEQBandSettings (settings);
    for (auto& band : settings.bands)
        band.on = false;
    return settings;
}

// Member order matters here. gui starts JUCE before the parameter tree and the graph exist, and as
// members are destroyed in reverse, the graph goes before the selections vector its callback
// writes to and before the state it was built on.
struct OrvaneEqGraphFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    orvane::test::BareProcessor processor;
    juce::AudioProcessorValueTreeState state { processor, nullptr, "PARAMS_V2", orvane::params::createLayout() };
    std::vector<int> selections;
    std::unique_ptr<OrvaneEQGraph> graph = std::make_unique<OrvaneEQGraph> (state, lane, [this] (int band) { selections.push_back (band); });

    // In the full layout this size leaves a plot of 957 by 203 px, which is 1000 - 43 by 240 - 37.
    // The pixel positions in the tests below build on it.
    void SetUp() override { graph->setSize (1000, 240); }

    // The lookup result is dereferenced unchecked, so the suffix must name a parameter the layout
    // has for this lane, such as "b2_freq".
    juce::RangedAudioParameter& parameter (const juce::String& suffix) { return *state.getParameter (makeOeqLaneParamId (lane, suffix)); }

    float value (const juce::String& suffix)
    {
        auto& p = parameter (suffix);
        return p.convertFrom0to1 (p.getValue());
    }

    void setValue (const juce::String& suffix, float v)
    {
        auto& p = parameter (suffix);
        // The host call takes a normalised 0 to 1 value, hence the conversion. No change gesture
        // is opened around it, so setting up a test this way does not look like a drag.
        p.setValueNotifyingHost (p.convertTo0to1 (v));
    }

    void showLive (const OrvaneEqLaneSnapshot& settings)
    {
        graph->liveSnapshot = buildTargetSnapshot (settings, 48000.0);
        graph->hasLiveSnapshot = true;
        // The snapshot is written straight into the graph, so the flag has to be raised by hand.
        // Without it the next paint could reuse the curves kept from the snapshot before.
        graph->curvesDirty = true;
    }

    juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods = {}) const
    {
        // The same position serves as the current and the mouse-down point, so the event itself
        // reports no travel. A drag's distance can only come from the start point the graph was
        // given earlier.
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 graph.get(), graph.get(), juce::Time(), position, juce::Time(), 1, false };
    }

    /** The graph painted through a glyph recorder; its kept backdrop (with the labels) first. */
    std::unique_ptr<GlyphRecorder> paintRecorded (juce::Image& image)
    {
        // A new image is made for each call and assigned to the caller's variable. A juce::Image
        // copied from that variable earlier shares the old pixels and keeps them, which lets a
        // test compare two paintings.
        image = juce::Image (juce::Image::ARGB, graph->getWidth(), graph->getHeight(), true, juce::SoftwareImageType());
        auto recorder = std::make_unique<GlyphRecorder> (image);
        juce::Graphics g (*recorder);
        graph->paintBackdrop (g);
        graph->paintEntireComponent (g, false);
        return recorder;
    }
};
} // namespace

TEST_F (OrvaneEqGraphFixture, GeometryAndMappings)
{
    // The compact plot measures 188 by 126 px even though the component is still 1000 px wide
    // here. Its 40 dB, from +16 to -24, take 3.15 px each.
    graph->compact = true;
    const auto compact = graph->getPlotGeometry();
    EXPECT_EQ (compact.getBounds(), juce::Rectangle<float> (15.0f, 6.0f, 188.0f, 126.0f));
    EXPECT_FLOAT_EQ (compact.topGainDb, 16.0f);
    EXPECT_FLOAT_EQ (compact.bottomGainDb, -24.0f);

    graph->compact = false;
    EXPECT_EQ (graph->getPlotGeometry().getBounds(), juce::Rectangle<float> (32.0f, 12.0f, 957.0f, 203.0f));
    // The margins would leave 600 - 43 = 557 px, but the full plot stays 788 px wide. It therefore
    // runs to x = 820, beyond the component's right edge.
    graph->setSize (600, 240);
    const auto full = graph->getPlotGeometry();
    EXPECT_FLOAT_EQ (full.width, 788.0f);

    EXPECT_FLOAT_EQ (full.xForFrequency (20.0), 32.0f);
    EXPECT_FLOAT_EQ (full.xForFrequency (20000.0), 820.0f);
    // Frequencies outside 20 Hz to 20 kHz land on the nearer edge and NaN lands on the left one,
    // so a bad frequency still gives a usable coordinate.
    EXPECT_FLOAT_EQ (full.xForFrequency (5.0), 32.0f);
    EXPECT_FLOAT_EQ (full.xForFrequency (1.0e6), 820.0f);
    EXPECT_FLOAT_EQ (full.xForFrequency (std::nan ("")), 32.0f);
    // The axis is logarithmic, so its middle is the geometric mean: sqrt (20 * 20000) is about
    // 632.46 Hz, and half of 788 px is 394.
    EXPECT_NEAR (full.xForFrequency (632.455532), 32.0f + 394.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (full.yForGain (15.5), 12.0f);
    EXPECT_FLOAT_EQ (full.yForGain (-24.5), 215.0f);

    // With equal top and bottom gains the dB range is zero and a plain division would fail. The
    // mapping answers with the plot's top, y = 10.
    OrvaneEQPlotGeometry flat { 0, 10, 100, 50, 3.0f, 3.0f };
    EXPECT_FLOAT_EQ (flat.yForGain (-12.0), 10.0f);
}

TEST_F (OrvaneEqGraphFixture, CurvesFollowTheModelAndTheBandsTintThem)
{
    auto settings = quiet();
    // The first six values are type, frequency, q, gain, on and slope. Type 4 is the peak, so this
    // is +9 dB at 1 kHz, while the target below differs only in its gain of -6 dB. That keeps the
    // two curves apart if one were read for the other.
    settings.bands[1] = { 4, 1000.0f, 1.0f, 9.0f, true, 1, false, -12.0f, 0.0f };
    auto target = settings;
    target.bands[1].gain = -6.0f;

    for (const bool compact : { true, false })
    {
        graph->compact = compact;
        showLive (settings);
        graph->targetSnapshot = buildTargetSnapshot (target, 48000.0);
        graph->hasTargetSnapshot = true;
        graph->rebuildCurves();

        const auto& curves = graph->getCurves();
        const auto n = compact ? 150 : 340;
        ASSERT_EQ ((int) curves.x.size(), n);
        const auto geometry = graph->getPlotGeometry();

        for (const int i : { 0, n / 3, n / 2, n - 1 })
        {
            // Points are spaced evenly in log frequency from 20 Hz at index 0 to 20 kHz at n - 1.
            // In the full graph, index 170 of 340 gives 20 * 1000^(170/339), about 639 Hz.
            const auto f = 20.0 * std::pow (1000.0, i / (double) (n - 1));
            EXPECT_FLOAT_EQ (curves.liveY[(size_t) i], geometry.yForGain (evaluateSnapshotResponseDb (graph->liveSnapshot, f, -160.0)));
            EXPECT_FLOAT_EQ (curves.targetY[(size_t) i], geometry.yForGain (evaluateSnapshotResponseDb (graph->targetSnapshot, f, -160.0)));
        }

        // Where the band shapes the curve it tints it in its own colour; the kernel reaches R
        // points (11 full, 5 compact) and no further.
        const auto reach = compact ? 5 : 11;
        for (int i = 0; i < n; ++i)
        {
            // A smoothed weight may be positive exactly when some raw weight within reach is, so
            // both a kernel that is too wide and one that is too narrow fail. The window is cut at
            // the ends: in compact mode, point 2 looks at points 0 to 7.
            bool near = false;
            for (int j = std::max (0, i - reach); j <= std::min (n - 1, i + reach); ++j)
                near = near || curves.rawWeight[(size_t) j] > 0.0f;
            EXPECT_EQ (curves.smoothedWeight[(size_t) i] > 0.0f, near) << i;
            if (curves.rawWeight[(size_t) i] > 0.0f)
            {
                // Band colours start at palette entry 59, so band 1 has entry 60 and band 4,
                // further down, has 63. The colour is checked only where the weight is positive,
                // as a weight of zero makes it irrelevant.
                EXPECT_EQ (curves.rawColour[(size_t) i], graph->palette[60]) << i;
            }
        }
        // The middle point lies near 640 Hz, well inside the skirt of the wide 1 kHz peak, and
        // already has full weight. Point 0 is at 20 Hz, where the band has almost no effect.
        EXPECT_FLOAT_EQ (curves.rawWeight[(size_t) n / 2], 1.0f);
        EXPECT_LT (curves.rawWeight[0], 0.01f) << "far from the band";
    }

    // A notch exactly on a curve point tints it fully; a band without stages adds nothing.
    graph->compact = false;
    auto notch = quiet();
    // Point 200 of the full graph is at about 1177 Hz. With a q of 18 the notch is only about 65
    // Hz wide and the points there are some 24 Hz apart, so its centre is put exactly on one. The
    // band's gain is 0, so the full weight has to come from the response, not from the gain
    // setting.
    const auto onPoint = 20.0 * std::pow (1000.0, 200.0 / 339.0);
    notch.bands[4] = { 5, (float) onPoint, 18.0f, 0.0f, true, 1, false, -12.0f, 0.0f };
    showLive (notch);
    graph->rebuildCurves();
    EXPECT_FLOAT_EQ (graph->getCurves().rawWeight[200], 1.0f);
    EXPECT_EQ (graph->getCurves().rawColour[200], graph->palette[63]);

    graph->liveSnapshot.bands[4].currentSection.stageCount = 0;
    graph->rebuildCurves();
    for (const auto w : graph->getCurves().rawWeight)
        ASSERT_FLOAT_EQ (w, 0.0f);
}

TEST_F (OrvaneEqGraphFixture, TheGlowKeepsItsStrengthWhateverIsDrawnBeforeIt)
{
    // A +9 dB peak at 1 kHz against a flat target: 20 px under the peak the glow is far from the
    // target's dashes on the 0 dB line, and it must look the same with or without them.
    auto settings = quiet();
    settings.bands[1] = { 4, 1000.0f, 1.0f, 9.0f, true, 1, false, -12.0f, 0.0f };
    showLive (settings);
    graph->targetSnapshot = buildTargetSnapshot (quiet(), 48000.0);
    const auto geometry = graph->getPlotGeometry();
    // With 203 px for 40 dB, the +9 dB peak is at y = 45 and the 0 dB line near y = 91. The probe
    // at about (574, 65) is thus under the peak and some 26 px above the dashes.
    const juce::Point<int> probe (juce::roundToInt (geometry.xForFrequency (1000.0)), juce::roundToInt (geometry.yForGain (9.0)) + 20);

    const auto paintWith = [this] (bool target, bool live)
    {
        graph->hasTargetSnapshot = target;
        graph->hasLiveSnapshot = live;
        graph->curvesDirty = true;
        return orvane::test::renderComponent (*graph);
    };

    const auto alone = paintWith (false, true).getPixelAt (probe.x, probe.y);
    const auto withTarget = paintWith (true, true).getPixelAt (probe.x, probe.y);
    // Without a live snapshot there is no glow, which makes this the baseline. The first check
    // proves that the probe really sees glow; otherwise the comparison after it could pass on two
    // empty backgrounds.
    const auto bare = paintWith (true, false).getPixelAt (probe.x, probe.y);
    EXPECT_GT (orvane::test::colourDistance (alone, bare), 10) << "the glow shows under the peak";
    EXPECT_LE (orvane::test::colourDistance (alone, withTarget), 1);
}

TEST_F (OrvaneEqGraphFixture, TintCallbackFiresOnlyPastItsThreshold)
{
    int calls = 0;
    graph->onResponseTintChanged = [&calls] { ++calls; };

    auto settings = quiet();
    settings.bands[0] = { 4, 200.0f, 1.0f, 6.0f, true, 1, false, -12.0f, 0.0f };
    showLive (settings);
    graph->rebuildCurves();
    // The first build counts as a change, as there was no earlier tint to compare with.
    EXPECT_EQ (calls, 1);

    graph->rebuildCurves();
    // At 200 a float can still hold this small step, so the rebuild does receive a different
    // snapshot. The callback must stay silent because the resulting tint is too close, not because
    // the input is equal.
    settings.bands[0].frequency = 200.0001f;
    showLive (settings);
    graph->rebuildCurves();
    EXPECT_EQ (calls, 1) << "the same tint, or one too close to tell";

    settings.bands[3] = { 4, 5000.0f, 1.0f, -6.0f, true, 1, false, -12.0f, 0.0f };
    showLive (settings);
    graph->rebuildCurves();
    EXPECT_EQ (calls, 2);
}

TEST_F (OrvaneEqGraphFixture, HandlesAreHitAsThePartSaysAndDragsWriteInsideOneGesturePair)
{
    auto settings = quiet();
    settings.bands[1] = { 4, 1000.0f, 1.0f, 6.0f, true, 1, false, -12.0f, 0.0f };
    settings.bands[2] = { 4, 1000.0f, 1.0f, 6.0f, true, 1, false, -12.0f, 0.0f };
    settings.bands[4] = { 5, 4000.0f, 2.0f, 0.0f, true, 1, false, -12.0f, 0.0f };
    showLive (settings);

    // Two handles on one spot: the lower band.
    const auto twin = graph->getHandlePosition (1);
    EXPECT_EQ (twin, graph->getHandlePosition (2));
    // One press must both set selectedBand and call the selection callback once, which is why the
    // whole vector is compared and not just its last entry.
    graph->mouseDown (event (twin));
    EXPECT_EQ (graph->selectedBand, 1);
    EXPECT_EQ (selections, std::vector<int> { 1 });
    graph->mouseUp (event (twin));

    // 8 px off: a hit at radius 10 (full), a miss at radius 7 (compact).
    graph->mouseDown (event (graph->getHandlePosition (4) + juce::Point<float> (8.0f, 0.0f)));
    EXPECT_EQ (graph->getDragBand(), 4);
    graph->mouseUp ({ event ({}) });
    graph->compact = true;
    graph->mouseDown (event (graph->getHandlePosition (4) + juce::Point<float> (8.0f, 0.0f)));
    EXPECT_EQ (graph->getDragBand(), -1);
    graph->compact = false;

    // vertical names the parameter that up and down movement writes. A peak changes its gain, or
    // its q with shift held; band 4 is a notch, where gain has no use, so q is written without
    // shift as well.
    struct Case { int band; bool shift; const char* vertical; };
    for (const auto& c : { Case { 1, false, "_gain" }, Case { 1, true, "_q" }, Case { 4, false, "_q" } })
    {
        const juce::String prefix = "b" + juce::String (c.band + 1);
        // The starting values are set before the gesture log exists, so the log sees the drag
        // alone. Frequency starts at its 20 Hz minimum to leave the whole range for the movement
        // to the right.
        setValue (prefix + "_type", (float) settings.bands[(size_t) c.band].type);
        setValue (prefix + "_freq", 20.0f);
        setValue (prefix + "_q", 1.0f);
        setValue (prefix + "_gain", 0.0f);
        const auto untouched = c.shift || c.band == 4 ? "_gain" : "_q";
        const auto before = value (prefix + untouched);

        orvane::test::HostGestureLog gestures (processor);
        const auto geometry = graph->getPlotGeometry();
        const juce::Point<float> start (300.0f, 100.0f);
        // The drag is started directly, so no handle has to lie at (300, 100). Moving by one full
        // plot width covers the axis from 20 Hz to 20 kHz, and as y grows downwards, -20 px means
        // a higher value.
        graph->beginBandDrag (c.band, c.shift, start);
        graph->mouseDrag (event (start + juce::Point<float> (geometry.width, -20.0f)));

        EXPECT_NEAR (value (prefix + "_freq"), 20000.0f, 1.0f) << prefix;
        // Having a juce::String on one side makes this a comparison of text. Two char pointers
        // would be compared by address.
        EXPECT_GT (value (prefix + c.vertical), c.vertical == juce::String ("_q") ? 1.0f : 0.0f) << prefix << c.vertical;
        EXPECT_FLOAT_EQ (value (prefix + untouched), before) << prefix;
        if (! c.shift && c.band == 1)
        {
            // At 203 / 40 = 5.075 px per dB, 20 px are about 3.94 dB. The tolerance leaves room
            // for a value rounded to the nearest 0.1 dB.
            EXPECT_NEAR (value (prefix + "_gain"), 20.0f / (geometry.height / 40.0f), 0.051f);
        }

        graph->mouseUp (event (start));
        // The two gestures belong to the frequency and to the one vertical parameter. The
        // parameter that stays untouched must not open one, and both must end in the order they
        // began.
        EXPECT_EQ (gestures.begun.size(), 2u) << prefix;
        EXPECT_EQ (gestures.ended, gestures.begun) << prefix;
    }

    // A second drag closes the first; deleting the graph mid-drag closes the last.
    orvane::test::HostGestureLog gestures (processor);
    graph->beginBandDrag (1, false, { 100.0f, 100.0f });
    // No mouseUp comes between the two drags, so the second start has to end the first pair
    // itself. A gesture left open would leave the host believing that the control is still held.
    graph->beginBandDrag (2, false, { 100.0f, 100.0f });
    EXPECT_EQ (gestures.ended.size(), 2u);
    // The log is tied to the processor, so it still hears the two gestures ended by the graph's
    // destructor. From here on graph is null and must not be used.
    graph.reset();
    EXPECT_EQ (gestures.begun.size(), 4u);
    EXPECT_EQ (gestures.ended.size(), 4u);
}

TEST_F (OrvaneEqGraphFixture, BadgesAndLabels)
{
    const auto badgeFont = [] (bool compact) { return OrvaneEQVisuals::makeFont (compact ? 7.0f : 11.5f, OrvaneEQVisuals::semiBold, 0.08f); };
    const auto labelFont = OrvaneEQVisuals::makeFont (13.4f, OrvaneEQVisuals::medium, 0.0f);
    showLive (quiet());
    juce::Image image;

    // The analyzer on with no fresh frame: idle, no spectra.
    graph->analyzerEnabled = true;
    graph->hasAnalyzerFrame = true;
    graph->analyzerFrame.inputLevels.fill (0.0f);
    graph->analyzerFrame.outputLevels.fill (0.0f);
    graph->analyzerFrame.fresh = false;
    auto idle = paintRecorded (image);
    EXPECT_TRUE (idle->drew ("ANALYZER IDLE", badgeFont (false)));
    // This is 0.4 of the way down the plot, at y = 12 + 81.2, rounded to 93. The same pixel is
    // read in the idle and the fresh picture, so only the spectra can make the difference.
    const auto probe = juce::Point<int> (500, juce::roundToInt (graph->getPlotGeometry().y + 0.4f * graph->getPlotGeometry().height));
    const auto idleImage = image;

    graph->analyzerFrame.fresh = true;
    auto fresh = paintRecorded (image);
    EXPECT_FALSE (fresh->drew ("ANALYZER IDLE", badgeFont (false)));
    EXPECT_GT (orvane::test::colourDistance (image.getPixelAt (probe.x, probe.y), idleImage.getPixelAt (probe.x, probe.y)), 10)
        << "the spectra fill the plot below a 0 dB level";

    graph->compact = true;
    graph->analyzerFrame.fresh = false;
    graph->curvesDirty = true;
    EXPECT_TRUE (paintRecorded (image)->drew ("IDLE", badgeFont (true)));
    graph->compact = false;
    // The layout mode was switched by a plain field write, so the curves built for 150 compact
    // points must be marked stale again before the full graph is painted.
    graph->curvesDirty = true;

    // Bypassed: only that badge, and the veil.
    graph->bypassed = true;
    auto bypassed = paintRecorded (image);
    EXPECT_TRUE (bypassed->drew ("BYPASSED", badgeFont (false)));
    EXPECT_FALSE (bypassed->drew ("ANALYZER IDLE", badgeFont (false)));
    graph->bypassed = false;

    graph->stereoMode = 1;
    EXPECT_TRUE (paintRecorded (image)->drew ("MID CHANNEL RESPONSE", badgeFont (false)));
    graph->stereoMode = 2;
    EXPECT_TRUE (paintRecorded (image)->drew ("SIDE CHANNEL RESPONSE", badgeFont (false)));
    graph->compact = true;
    EXPECT_TRUE (paintRecorded (image)->drew ("SIDE", badgeFont (true)));
    graph->compact = false;

    // "Hz" fits beside "20k" in the full graph; in the compact one it would crowd "10k".
    graph->stereoMode = 0;
    graph->setSize (1400, 240);
    auto wide = paintRecorded (image);
    EXPECT_TRUE (wide->drew ("20k", labelFont));
    EXPECT_TRUE (wide->drew ("Hz", labelFont));
    EXPECT_TRUE (wide->drew ("10k", labelFont));
    graph->compact = true;
    // The labels 10k and 20k are log10 (2) / 3 of the width apart. That is about 136 px in the
    // 1357 px plot above but only 19 px in the compact 188 px one, which leaves no space for "Hz"
    // between them.
    graph->setSize (218, 150);
    const auto compactLabels = OrvaneEQVisuals::makeFont (7.6f, OrvaneEQVisuals::medium, 0.0f);
    auto narrow = paintRecorded (image);
    EXPECT_TRUE (narrow->drew ("20k", compactLabels));
    EXPECT_TRUE (narrow->drew ("10k", compactLabels));
    EXPECT_FALSE (narrow->drew ("Hz", compactLabels));
}

TEST_F (OrvaneEqGraphFixture, CurvesAndGlowAreRebuiltOnlyWhenSomethingChanged)
{
    auto settings = quiet();
    settings.bands[2] = { 4, 800.0f, 1.0f, 9.0f, true, 1, false, -12.0f, 0.0f };
    showLive (settings);
    graph->targetSnapshot = graph->liveSnapshot;
    graph->hasTargetSnapshot = true;

    const auto first = orvane::test::renderComponent (*graph);
    EXPECT_EQ (graph->getCurveRebuildCount(), 1);
    EXPECT_EQ (graph->getGlowRenderCount(), 1);

    const auto again = orvane::test::renderComponent (*graph);
    EXPECT_EQ (graph->getCurveRebuildCount(), 1);
    EXPECT_EQ (graph->getGlowRenderCount(), 1);
    EXPECT_TRUE (orvane::test::sameImage (first, again));

    // A scale-2 snapshot re-renders the glow at the device scale, without new curves.
    const auto doubled = graph->createComponentSnapshot (graph->getLocalBounds(), true, 2.0f);
    EXPECT_EQ (doubled.getWidth(), 2000);
    EXPECT_EQ (graph->getGlowRenderCount(), 2);
    EXPECT_EQ (graph->getCurveRebuildCount(), 1);

    graph->setSize (1100, 240);
    orvane::test::renderComponent (*graph);
    EXPECT_EQ (graph->getCurveRebuildCount(), 2);

    // Non-finite input falls to the floor: nothing breaks and the curve is drawn.
    graph->liveSnapshot.outputGainDb = std::numeric_limits<float>::quiet_NaN();
    graph->analyzerEnabled = graph->hasAnalyzerFrame = graph->analyzerFrame.fresh = true;
    graph->analyzerFrame.inputLevels.fill (std::numeric_limits<float>::infinity());
    graph->analyzerFrame.outputLevels.fill (std::numeric_limits<float>::quiet_NaN());
    graph->curvesDirty = true;
    orvane::test::renderComponent (*graph);
    for (const auto y : graph->getCurves().liveY)
        ASSERT_FLOAT_EQ (y, graph->getPlotGeometry().yForGain (-160.0));
}
