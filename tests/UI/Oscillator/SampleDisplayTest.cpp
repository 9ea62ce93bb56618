/*
 * Checks the oscillator's sample display from outside: the colours it takes from a skin, the
 * clamping of what it is told, its overview columns, its markers and buttons, file drops and the
 * pixels it paints. The earlier tests build what they need on the spot. The later ones share a
 * fixture that calls the mouse and timer handlers directly, replaces the clock and notes the
 * display's callbacks in one list, so that order and elapsed time can be checked. Tests that load
 * another skin hold a scope that puts the process-wide chrome colours back, or a later test would
 * start from the wrong ones.
 */
#include "UI/Oscillator/SampleDisplayPalette.h"
#include "UI/Oscillator/SampleHexWaveformComponent.h"

#include "OscillatorTestSupport.h"
#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"
#include "Support/MessagePump.h"
#include "Wavetables/SampleAsset.h"
#include "Wavetables/WavFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace orvane::test;
using Display = SampleHexWaveformComponent;

/** Puts the process-wide chrome colours back after a test that loads another skin's. */
struct ChromeScope
{
    // Works from the destructor so that it also runs when an ASSERT leaves the test early. It
    // loads the first skin of the catalogue; it does not remember what was loaded before.
    ~ChromeScope() { applyChromeBlock (resolveSkinColourScheme (getSkinCatalogue().front())); }
};

TEST (SampleDisplayPalette, TheThreeColumns)
{
    ChromeScope restore;
    const auto base = makeBaseSampleDisplayPalette();
    // Written as 0xAARRGGBB, so the comparison covers alpha too: 0x2e23b8e3 and 0xff23b8e3 are the
    // same blue at different opacity and must not be swapped.
    const juce::uint32 dark[] = { 0xff131b26, 0xff071018, 0xff0a1017, 0xff03060a, 0xff23b8e3, 0xff4dd0f4, 0x2e23b8e3,
                                  0x1823b8e3, 0xfff48c1a, 0xffd16d14, 0xff23b8e3, 0xff4dd0f4, 0xfff48c1a, 0xff23b8e3,
                                  0xffffb547, 0xffd65b66, 0xf5111317, 0xf0cedee6 };

    for (int i = 0; i < 18; ++i)
        EXPECT_EQ (base[i].getARGB(), dark[i]) << i;

    // The dark set comes from the scheme's own chrome colours, so that it is the same whichever
    // skin last filled the process-wide chrome palette (the light skin's differ).
    const auto& catalogue = getSkinCatalogue();
    const auto darkScheme = findScheme (false);
    const auto first = makeSampleDisplayPalette (darkScheme);
    struct Column
    {
        int entry, chromeIndex;
    };

    // Each pair names a palette entry and the chrome colour it is derived from. Both sides are
    // made opaque first because the palette may set its own alpha, as entry 3 does with 0xf9 just
    // below.
    for (const auto c : { Column { 3, 22 }, Column { 4, 62 }, Column { 5, 32 }, Column { 8, 30 }, Column { 14, 72 }, Column { 15, 73 } })
        EXPECT_EQ (first[c.entry].withAlpha ((juce::uint8) 255), darkScheme.chrome.getBlockEntry (c.chromeIndex).withAlpha ((juce::uint8) 255))
            << c.entry;

    EXPECT_EQ (first[3].getAlpha(), 0xf9);
    EXPECT_EQ (first[16].getARGB(), 0xf5111317u);
    EXPECT_EQ (first[17].getARGB(), 0xf0cedee6u);

    Display display (1);

    // The chrome palette is filled from a different skin each time while the scheme handed to the
    // display stays the dark one. A palette built from the process-wide colours instead of the
    // scheme would change here.
    for (const auto& skin : catalogue)
    {
        applyChromeBlock (resolveSkinColourScheme (skin));
        applySampleDisplaySkin (display, darkScheme);
        EXPECT_EQ (display.getPalette(), first) << skin.id;
    }

    // The light skin: the scheme's highlight pair at 14 and 15, entry 17 always at alpha 0xf0.
    auto light = findScheme (true);
    // The label gets a low alpha of 0x10 beforehand, so that finding 0xf0 at entry 17 proves the
    // alpha is replaced and not just carried over from the scheme.
    light.visualizer.label = light.visualizer.label.withAlpha ((juce::uint8) 0x10);
    const auto lit = makeLightSampleDisplayPalette (light);
    EXPECT_EQ (lit[14], light.status.warning);
    EXPECT_EQ (lit[15], light.status.error);
    EXPECT_EQ (lit[17], light.visualizer.label.withAlpha ((juce::uint8) 0xf0));
    EXPECT_EQ (lit[0], light.visualizer.glowInner);
    // Entry 4 is forced opaque, whereas entry 9 takes its scheme colour with the alpha it has.
    EXPECT_EQ (lit[4], light.oscillatorPairs[7].withAlpha ((juce::uint8) 0xff));
    EXPECT_EQ (lit[9], light.oscillatorPairs[6]);
}

TEST (SampleDisplayPalette, TheSkinInstallsTheLightSetOrTheDarkSetOfItsScheme)
{
    ChromeScope restore;
    Display display (1);
    applySampleDisplaySkin (display, findScheme (true));
    EXPECT_EQ (display.getPalette(), makeLightSampleDisplayPalette (findScheme (true)));

    // The same display is used again, so the dark set has to replace the light one completely.
    applySampleDisplaySkin (display, findScheme (false));
    EXPECT_EQ (display.getPalette(), makeSampleDisplayPalette (findScheme (false)));
}

// A skin change gives the display the new skin's colours: after the light skin and back it paints
// as it did, although painting in the light skin left the light colours in the process-wide
// chrome palette.
TEST (SampleDisplayPalette, ARoundTripThroughTheLightSkinPaintsAsBefore)
{
    // Declared first and so destroyed last, after the components and the look and feel that this
    // test paints with are gone.
    ChromeScope restore;
    CustomLookAndFeel lookAndFeel;
    juce::Component panel;
    panel.setLookAndFeel (&lookAndFeel);
    Display display (1);
    panel.addAndMakeVisible (display);
    panel.setSize (400, 230);
    display.setSize (400, 230);

    // The order matters: the look and feel takes the skin first, because the display's palette is
    // then made from the scheme it reports. Rendering comes last, with both in step.
    const auto paintIn = [&] (const char* skinId)
    {
        lookAndFeel.applySkin (*findSkin (skinId));
        applySampleDisplaySkin (display, lookAndFeel.getColourScheme());
        return renderComponent (display);
    };

    const auto before = paintIn ("orvane.pro");
    // Without this check the last comparison would prove little, as a display that ignored skins
    // would also paint the same picture twice.
    EXPECT_FALSE (sameImage (paintIn ("orvane.albino"), before));
    EXPECT_TRUE (sameImage (paintIn ("orvane.pro"), before));
    // JUCE expects a look and feel to be released by its components before it is deleted, so the
    // panel lets go of it while both still exist.
    panel.setLookAndFeel (nullptr);
}

TEST (SampleDisplay, TheChamferCutIsClamped)
{
    struct Case
    {
        juce::Rectangle<float> area;
        float requested, used;
    };

    // The cut has a floor of 1.5 and a ceiling that depends on the area: in a box 10 wide a
    // request of 8 is held to 3.2, while 6 passes unchanged in a box of 100. In the 2 by 2 box the
    // floor still applies, although it is three quarters of the side.
    for (const auto& c : { Case { { 0, 0, 10, 100 }, 8.0f, 3.2f }, Case { { 0, 0, 10, 100 }, 1.0f, 1.5f },
                           Case { { 5, 5, 100, 100 }, 6.0f, 6.0f }, Case { { 0, 0, 2, 2 }, 0.5f, 1.5f } })
    {
        SCOPED_TRACE (c.requested);
        const auto path = Display::makeChamferedRectPath (c.area, c.requested);
        EXPECT_TRUE (path.contains (c.area.getCentre()));
        // The top-left corner is cut along x + y = c; a point just inside the cut is outside.
        const auto cornerInside = c.area.getTopLeft() + juce::Point<float> (c.used * 0.45f, c.used * 0.45f);
        // For a cut of 3.2 the point lies 1.44 in from both edges; the sum of 2.88 is short of
        // 3.2, so it falls in the piece cut off. With a cut that came out too small the path would
        // contain it.
        EXPECT_FALSE (path.contains (cornerInside)) << c.used;
        EXPECT_NEAR (path.getBounds().getWidth(), c.area.getWidth(), 1.0e-4f);

        // The outline starts on the top edge where the cut ends, so the x of its first element
        // shows the cut actually used. The iterator has no element to read until next() has
        // succeeded.
        juce::Path::Iterator it (path);
        ASSERT_TRUE (it.next());
        EXPECT_NEAR (it.x1, c.area.getX() + c.used, 1.0e-4f);
    }
}

TEST (SampleDisplay, TheRecordIsClampedAndAChangeOfWhatIsDrawnRepaints)
{
    // The oscillator number is limited as well: 7 becomes 2.
    Display display (7);
    EXPECT_EQ (display.getOscillator(), 2);
    display.setSize (200, 200);
    display.setVisible (true);
    // Attached after the size and visibility are set, so that the repaints those cause stay out of
    // the counts. The later checks of 0 and 1 rely on take() starting a new count each time.
    RepaintCounter repaints (display);

    Display::SampleInfo info;
    info.state = 2;
    info.displayName = "Kick";
    info.playbackMode = 9;
    info.start = -0.5f;
    info.end = 3.0f;
    // NaN compares false with everything, so a limit made of plain comparisons may let it through.
    // The record has to turn it into 0 before it reaches any drawing arithmetic.
    info.loopStart = std::nanf ("");
    info.lengthSamples = -4;
    info.sampleRate = -48000.0;
    display.setSampleInfo (info);

    const auto& stored = display.getSampleInfo();
    EXPECT_EQ (stored.playbackMode, 2);
    EXPECT_EQ (stored.start, 0.0f);
    EXPECT_EQ (stored.end, 1.0f);
    EXPECT_EQ (stored.loopStart, 0.0f);
    EXPECT_EQ (stored.lengthSamples, 0);
    EXPECT_EQ (stored.sampleRate, 0.0);
    // Several fields changed at once, yet the whole record costs a single repaint.
    EXPECT_EQ (repaints.take(), 1);

    // Starting from the stored, already clamped record matters: sending the raw values again would
    // leave it unclear which field caused a repaint.
    info = stored; // in range: only the crossfade differs
    info.loopCrossfadeMs = 40.0f;
    display.setSampleInfo (info);
    EXPECT_EQ (repaints.take(), 0) << "the crossfade is kept, not drawn";
    EXPECT_EQ (display.getSampleInfo().loopCrossfadeMs, 40.0f);

    info.statusText = "Converted";
    display.setSampleInfo (info);
    EXPECT_EQ (repaints.take(), 1);

    // The outline the panel places the grain field on: radius 0.41 x 200 about the centre.
    const auto outline = display.makeHexagonOutline().getBounds();
    EXPECT_NEAR (outline.getRight() - 100.0f, 82.0f, 1.0e-3f);
    EXPECT_FALSE (display.getGrainFieldView().isVisible()) << "the grain field starts hidden";
}

TEST (GrainFieldView, TheStateIsClampedToItsRanges)
{
    GrainFieldView view;
    // The arguments run position, spray, size in ms, scan rate, coherence, anchor, direction,
    // frozen, active. This call and the next push size and scan rate past opposite ends, which
    // gives 5 to 500 ms and -4 to 4; direction is held to 0 to 3 and the others to 0 to 1.
    view.setGrainState (1.4f, -0.2f, 2.0f, 9.0f, 1.5f, -1.0f, 7, true, true);
    auto s = view.getGrainState();
    EXPECT_EQ (s.position, 1.0f);
    EXPECT_EQ (s.spray, 0.0f);
    EXPECT_EQ (s.sizeMs, 5.0f);
    EXPECT_EQ (s.scanRate, 4.0f);
    EXPECT_EQ (s.coherence, 1.0f);
    EXPECT_EQ (s.anchor, 0.0f);
    EXPECT_EQ (s.direction, 3);
    EXPECT_TRUE (s.frozen && s.active);

    view.setGrainState (0.3f, 0.5f, 900.0f, -9.0f, 0.2f, 0.4f, -2, false, false);
    s = view.getGrainState();
    EXPECT_EQ (s.sizeMs, 500.0f);
    EXPECT_EQ (s.scanRate, -4.0f);
    EXPECT_EQ (s.direction, 0);
    // A value inside its range must come through untouched, not merely end up within the limits.
    EXPECT_FLOAT_EQ (s.position, 0.3f);

    GrainDisplaySnapshot snapshot {};
    snapshot.activeCount = 5;
    view.setGrainSnapshot (snapshot, true);
    EXPECT_EQ (view.getGrainSnapshot().activeCount, 5);
    EXPECT_TRUE (view.hasSnapshotData());

    // The key is kept even when there is no sample to go with it.
    view.setSample (nullptr, 12);
    EXPECT_EQ (view.getSampleKey(), 12);
}
} // namespace

//==============================================================================
// The display's behaviour: overview, markers, buttons, drops, painting.

namespace
{
// Makes a sine of 0.05 radians per sample, about 126 samples a cycle, starting at exactly 0. Only
// channel 0 is written, so the tests that look at sample values use mono. The peak is set to the
// level given, which the overview divides by; a caller that overwrites samples has to keep the two
// consistent.
std::shared_ptr<ORVANE::Sampling::SampleAsset> makeDisplaySample (int channels, int length, double rate, float level = 0.5f)
{
    auto s = std::make_shared<ORVANE::Sampling::SampleAsset>();
    s->buffer.setSize (channels, length);
    s->numChannels = channels;
    s->lengthSamples = length;
    s->sampleRate = rate;
    s->peak = level;

    for (int i = 0; i < length; ++i)
        s->buffer.setSample (0, i, level * std::sin ((float) i * 0.05f));

    return s;
}

// A visible 400 by 230 display of oscillator 1 whose callbacks write to one shared list. Because
// presses, marker moves and button actions all land in that list, a test can compare the order
// across different callbacks and notice an unexpected extra one.
struct DisplayFixture : ::testing::Test
{
    Display display { 1 };
    juce::uint32 clock = 1000;
    std::vector<juce::String> calls;

    DisplayFixture()
    {
        display.setSize (400, 230);
        display.setVisible (true);
        // Time stands still until a test moves the clock, so expiry can be checked to the
        // millisecond.
        display.clockMilliseconds = [this] { return clock; };

        // Builds a callback that records a fixed word. Only the pointer is captured, which is fine
        // for string literals because they last as long as the program.
        const auto note = [this] (const char* name) { return [this, name] { calls.push_back (name); }; };
        display.onLoadRequested = note ("load");
        display.onContextMenuRequested = note ("menu");
        display.onCyclePlaybackMode = note ("mode");
        display.onToggleReverse = note ("reverse");
        display.onClassicEngineSelected = note ("classic");
        display.onGrainEngineSelected = note ("grain");
        display.onCycleGrainDirection = note ("direction");
        display.onToggleFreeze = note ("freeze");
        display.onMarkerDragStarted = [this] (Display::MarkerKind k) { calls.push_back ("start " + juce::String ((int) k)); };
        // The marker kind is written as its number and the value with three decimals, so a move of
        // START to 0.4 reads "move 1 0.400".
        display.onMarkerMoved = [this] (Display::MarkerKind k, float v) { calls.push_back ("move " + juce::String ((int) k) + " " + juce::String (v, 3)); };
        display.onMarkerDragEnded = [this] (Display::MarkerKind k) { calls.push_back ("end " + juce::String ((int) k)); };
    }

    // Sends a record in the loaded state without handing over a sample, which is enough for
    // markers and buttons. Fields not set here, such as reverse, go back to their defaults on each
    // call.
    void loaded (std::int64_t length, int mode = 1, float start = 0.0f, float end = 1.0f, float loopStart = 0.0f, float loopEnd = 1.0f)
    {
        Display::SampleInfo info;
        info.state = 2;
        info.playbackMode = mode;
        info.start = start;
        info.end = end;
        info.loopStart = loopStart;
        info.loopEnd = loopEnd;
        info.lengthSamples = length;
        info.sampleRate = 48000.0;
        display.setSampleInfo (info);
    }

    // Turns a marker value of 0 to 1 into an x in the display: 0 is the left edge of the waveform
    // area, 0.5 its middle. Using the display's own area keeps the tests independent of its
    // margins.
    float xAt (float value) { return display.getWaveformArea().getX() + value * display.getWaveformArea().getWidth(); }
    juce::Point<float> at (float value) { return { xAt (value), display.getWaveformArea().getCentreY() }; }

    // Calls the handler directly, with the press position also given as the place where the mouse
    // went down.
    void press (juce::Point<float> p, juce::ModifierKeys mods = leftButton) { display.mouseDown (mouseEvent (display, p, mods, p)); }
    void pressButton (Display::Button b, juce::ModifierKeys mods = leftButton) { press (display.getButtonArea (b).toFloat().getCentre(), mods); }
};
} // namespace

TEST_F (DisplayFixture, TheOverviewHasTheDisplaysColumnsAndKeepsThemUntilANewRevision)
{
    // The column count is the display's width held to 96 to 256, so widths of 80, 400 and 200 give
    // 96, 256 and 200.
    const struct
    {
        int width, columns;
    } widths[] { { 80, 96 }, { 400, 256 }, { 200, 200 } };

    for (const auto& w : widths)
    {
        Display d (1);
        d.setSize (w.width, 230);
        d.setSampleAsset (makeDisplaySample (1, 48000, 48000.0), 1);
        EXPECT_EQ ((int) d.getOverview().size(), w.columns) << w.width;

        // The columns belong to the sample's revision, not to the size. With 300 px more, these
        // displays are 380, 700 and 500 wide, so revision 2 gives 256 columns in all three cases.
        d.setSize (w.width + 300, 230);
        EXPECT_EQ ((int) d.getOverview().size(), w.columns) << "a resize keeps the columns";
        d.setSampleAsset (makeDisplaySample (1, 48000, 48000.0), 2);
        EXPECT_EQ ((int) d.getOverview().size(), juce::jlimit (96, 256, w.width + 300)) << "a new revision takes the width";
    }

    // Scaled by the peak level; a short sample repeats its samples; a mono sample is both sides.
    auto tiny = makeDisplaySample (1, 3, 48000.0, 0.5f);
    tiny->buffer.setSample (0, 0, 0.5f);
    tiny->buffer.setSample (0, 1, -0.25f);
    tiny->buffer.setSample (0, 2, 0.0f);
    // Three samples spread over 100 columns: column 0 reads sample 0, and column 50 reads sample
    // 1, since 50 x 3 / 100 is 1.5. Divided by the peak of 0.5, the values 0.5 and -0.25 become 1
    // and -0.5.
    const auto columns = Display::computeOverview (*tiny, 100);
    ASSERT_EQ (columns.size(), 100u);
    EXPECT_FLOAT_EQ (columns[0].leftMax, 1.0f);
    EXPECT_FLOAT_EQ (columns[50].leftMin, -0.5f);
    EXPECT_FLOAT_EQ (columns[50].rightMin, -0.5f);

    // An unusable sample (length not the buffer's) gives no overview.
    auto broken = makeDisplaySample (1, 100, 48000.0);
    // The sample now claims 200 frames while its buffer holds 100; reading it by its stated length
    // would run past the end.
    broken->lengthSamples = 200;
    display.setSampleAsset (broken, 9);
    EXPECT_TRUE (display.getOverview().empty());
}

TEST_F (DisplayFixture, ALongSampleIsReadOnAWorkerAndPublishedForItsRevision)
{
    auto longSample = makeDisplaySample (2, 48000 * 12, 48000.0);
    // 12 seconds at 48 kHz is 576000 frames per channel. The one-second samples of the previous
    // test have their columns as soon as the call returns; this one is left pending.
    display.setSampleAsset (longSample, 4);
    EXPECT_TRUE (display.isOverviewPending());
    EXPECT_TRUE (display.getOverview().empty()) << "the message thread does not read it";
    // The finished columns arrive through the message queue, so the test has to run the message
    // loop for them to appear.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! display.getOverview().empty(); }));
    EXPECT_EQ (display.getOverview().size(), 256u);

    // A result that arrives after a newer sample is dropped.
    display.setSampleAsset (longSample, 5);
    // Revision 6 is short and read at once, while the work for revision 5 may still be running.
    display.setSampleAsset (makeDisplaySample (1, 480, 48000.0), 6);
    EXPECT_EQ (display.getOverview().size(), 256u);
    // The condition is never true, so this runs for the full 300 ms and gives the outdated result
    // time to arrive.
    pumpMessagesUntil ([] { return false; }, 300);
    EXPECT_FALSE (display.isOverviewPending());
    EXPECT_EQ (display.getOverview().size(), 256u);
    // The column count is 256 for both samples, so the content has to tell them apart. Column 0 of
    // the short sample holds its first frame, which is 0, whereas a column of the long one spans
    // 2250 frames, many whole cycles, and would reach about 1.
    EXPECT_LT (std::abs (display.getOverview()[0].leftMax), 0.01f) << "the short sample's columns stay";
}

TEST_F (DisplayFixture, MarkersKeepTheirGapAndAPressPicksTheMarkerMeant)
{
    // The figures fit a gap of 64 samples, written as a fraction of the length and held to 0.002
    // to 0.05: 64 / 6400 is 0.01, 10 samples would give 6.4 and are capped, a million would give
    // 0.000064 and are raised. An empty sample gets the lower limit.
    const struct
    {
        std::int64_t length;
        float gap;
    } gaps[] { { 6400, 0.01f }, { 10, 0.05f }, { 0, 0.002f }, { 1000000, 0.002f } };

    for (const auto& g : gaps)
    {
        loaded (g.length, 1, 0.2f, 0.6f);
        EXPECT_FLOAT_EQ (display.markerGap(), g.gap) << g.length;
    }

    using K = Display::MarkerKind;
    loaded (6400, 2, 0.2f, 0.6f, 0.3f, 0.5f);
    // START stops one gap before END, 0.6 - 0.01. The loop markers may go right up to END and
    // START, with no gap to them, and NaN puts END at its lowest place, 0.2 + 0.01.
    EXPECT_FLOAT_EQ (display.constrainMarkerValue (K::start, 0.9f), 0.59f);
    EXPECT_FLOAT_EQ (display.constrainMarkerValue (K::loopEnd, 0.9f), 0.6f);
    EXPECT_FLOAT_EQ (display.constrainMarkerValue (K::loopStart, 0.1f), 0.2f);
    EXPECT_FLOAT_EQ (display.constrainMarkerValue (K::end, std::nanf ("")), 0.21f);

    // Hit order: START beats END at equal distance; the loop markers only in LOOP mode; a
    // loop marker pressed within half a pixel wins.
    EXPECT_EQ (display.markerAt (at (0.3f)), K::loopStart);
    EXPECT_EQ (display.markerAt (at (0.3f).translated (3.0f, 0.0f)), K::loopStart);
    loaded (6400, 1, 0.2f, 0.6f, 0.3f, 0.5f);
    EXPECT_EQ (display.markerAt (at (0.3f)), K::none) << "no loop markers outside LOOP mode";

    // START and END share one line here, so the side of the press decides: 0.3 px to the left
    // takes START, to the right END. Each can thus be pulled away from the other.
    loaded (6400, 2, 0.5f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ (display.markerAt (at (0.5f).translated (-0.3f, 0.0f)), K::start);
    EXPECT_EQ (display.markerAt (at (0.5f).translated (0.3f, 0.0f)), K::end);

    loaded (6400, 2, 0.2f, 0.6f, 0.4f, 0.6f);
    EXPECT_EQ (display.markerAt (at (0.6f)), K::end) << "END outweighs LOOP OUT at the same line";
    // The x is exactly on START, but 20 px below the waveform area no marker is hit.
    EXPECT_EQ (display.markerAt ({ xAt (0.2f), display.getWaveformArea().getBottom() + 20.0f }), K::none);
}

TEST_F (DisplayFixture, ADragReportsStartChangesAndEndInOrder)
{
    loaded (6400, 1, 0.2f, 0.6f);
    const auto from = at (0.2f);
    press (from);
    display.mouseDrag (mouseEvent (display, at (0.4f), leftButton, from));
    // Repeats the position of the event before it; the expected list further down has a single
    // 0.400.
    display.mouseDrag (mouseEvent (display, at (0.4f), leftButton, from)); // no change, no report
    display.mouseDrag (mouseEvent (display, at (0.95f), leftButton, from));
    // While the drag lasts, the display shows its own value, clamped from 0.95 to 0.59, although
    // the record still says 0.2.
    EXPECT_FLOAT_EQ (display.markerValue (Display::MarkerKind::start), 0.59f) << "drawn at its drag value";
    display.mouseUp (mouseEvent (display, at (0.95f), leftButton, from));

    // The whole list is compared, so a report missing, doubled or out of order fails.
    EXPECT_EQ (calls, (std::vector<juce::String> { "start 1", "move 1 0.400", "move 1 0.590", "end 1" }));
    EXPECT_FALSE (display.isDragging());
    EXPECT_FLOAT_EQ (display.markerValue (Display::MarkerKind::start), 0.2f) << "the panel's value comes back through the record";

    // With Alt held the marker moves a fifth of the way.
    calls.clear();
    press (from);
    // From 0.2 to 0.4 is a way of 0.2; a fifth of it is 0.04, which puts the marker at 0.24.
    display.mouseDrag (mouseEvent (display, at (0.4f), leftButton.withFlags (juce::ModifierKeys::altModifier), from));
    EXPECT_EQ (calls.back(), "move 1 0.240");
}

TEST_F (DisplayFixture, ButtonsShowTheirMessageThenCallAndARightPressOnlyAsksForTheMenu)
{
    loaded (6400, 2);
    pressButton (Display::Button::lowerLeft);
    // The message names the mode that comes next, and after LOOP, mode 2, it wraps round to ONE
    // SHOT. The display only asks for the change: its record stays at LOOP, which is why the
    // tooltip further down still says so.
    EXPECT_EQ (display.getFlashText(), "ONE SHOT");
    EXPECT_EQ (calls, (std::vector<juce::String> { "mode" }));
    EXPECT_TRUE (display.isTimerRunning());

    // The message lasts 850 ms: still there after 849, gone at 850. The timer handler is called by
    // hand, and it stops the timer once there is nothing left to take down.
    clock += 849;
    display.timerCallback();
    EXPECT_EQ (display.getFlashText(), "ONE SHOT");
    clock += 1;
    display.timerCallback();
    EXPECT_EQ (display.getFlashText(), "");
    EXPECT_FALSE (display.isTimerRunning());

    calls.clear();
    for (auto b : { Display::Button::upperLeft, Display::Button::upperRight, Display::Button::lowerLeft, Display::Button::lowerRight })
        pressButton (b, rightButton);
    EXPECT_EQ (calls, (std::vector<juce::String> (4, "menu")));
    EXPECT_EQ (display.getFlashText(), "");

    // Tooltips per engine.
    const auto tip = [this] (Display::Button b) { return display.getTooltipAt (display.getButtonArea (b).toFloat().getCentre()); };
    EXPECT_EQ (tip (Display::Button::upperLeft), "Classic Sample");
    EXPECT_EQ (tip (Display::Button::lowerLeft), "Playback: Loop");
    loaded (6400, 1);
    EXPECT_EQ (tip (Display::Button::lowerLeft), "Playback: Gate");
    EXPECT_EQ (tip (Display::Button::lowerRight), "Playback: Forward");
    EXPECT_EQ (display.getTooltipAt ({ 200.0f, 115.0f }), "Drop WAV, AIFF, or FLAC sample");

    // In the grain engine the two lower buttons change their job, from playback mode and reverse
    // to direction and freeze.
    display.setEngineMode (true);
    display.setGrainDisplay (2, true);
    EXPECT_TRUE (display.getGrainFieldView().isVisible());
    EXPECT_EQ (display.getGrainFieldView().getBounds(), display.getWaveformArea().toNearestInt());
    EXPECT_EQ (tip (Display::Button::lowerLeft), "Direction: Alternate");
    EXPECT_EQ (tip (Display::Button::lowerRight), "Freeze: On");

    calls.clear();
    pressButton (Display::Button::lowerLeft);
    // Direction 2 is Alternate, so the message announces the next one. In the same way a frozen
    // grain field answers with UNFREEZE: the text says what the press does, not the present state.
    EXPECT_EQ (display.getFlashText(), "RANDOM");
    pressButton (Display::Button::lowerRight);
    EXPECT_EQ (display.getFlashText(), "UNFREEZE");
    pressButton (Display::Button::upperLeft);
    EXPECT_EQ (calls, (std::vector<juce::String> { "direction", "freeze", "classic" }));

    // Near the left edge the bubble stays at 4 px.
    Display narrow (1);
    narrow.setSize (60, 230);
    // This display has no callbacks set, so the press also has to get by with nobody to call.
    narrow.mouseDown (mouseEvent (narrow, narrow.getButtonArea (Display::Button::lowerLeft).toFloat().getCentre(), leftButton,
                                  narrow.getButtonArea (Display::Button::lowerLeft).toFloat().getCentre()));
    EXPECT_FLOAT_EQ (narrow.getFlashBubbleArea().getX(), 4.0f);
}

TEST_F (DisplayFixture, DropsTakeTheFirstSampleFileAndReportOnlyTheFirstOtherFile)
{
    const ScratchFolder folder;
    const auto notes = folder["notes.txt"], kick = folder["kick.WAV"], other = folder["other.doc"];

    // The files hold a single letter, so the choice between them cannot rest on their content. The
    // capital letters in kick.WAV show that case does not matter.
    for (auto f : { notes, kick, other })
        ASSERT_TRUE (f.replaceWithText ("x"));

    std::vector<juce::String> dropped, refused;
    display.onSampleFileDropped = [&] (const juce::File& f) { dropped.push_back (f.getFileName()); };
    display.onUnsupportedFileDropped = [&] (const juce::File& f) { refused.push_back (f.getFileName()); };

    display.fileDragEnter ({ notes.getFullPathName(), kick.getFullPathName() }, 0, 0);
    EXPECT_TRUE (display.isFileDragAcceptable());
    display.filesDropped ({ notes.getFullPathName(), kick.getFullPathName() }, 0, 0);
    EXPECT_EQ (dropped, (std::vector<juce::String> { "kick.WAV" }));
    EXPECT_TRUE (refused.empty());
    EXPECT_FALSE (display.isFileDragOver());

    // The empty path and the folder are passed over without a report, and other.doc goes
    // unreported because notes.txt came first.
    display.filesDropped ({ "", folder.get().getFullPathName(), notes.getFullPathName(), other.getFullPathName() }, 0, 0);
    EXPECT_EQ (refused, (std::vector<juce::String> { "notes.txt" }));

    refused.clear();
    display.filesDropped ({ folder.get().getFullPathName() }, 0, 0);
    EXPECT_TRUE (refused.empty()) << "a folder is ignored";
    EXPECT_FALSE (display.isInterestedInFileDrag ({ folder.get().getFullPathName() }));
}

TEST_F (DisplayFixture, PaintingFollowsTheState)
{
    const auto shot = [this] { return renderComponent (display); };
    const auto a = display.getWaveformArea();
    const auto centre = a.getCentre();

    const auto empty = shot();

    // A tone that swells from silence, so that mirroring shows.
    auto swell = makeDisplaySample (1, 4800, 48000.0);
    // Each sample is scaled by its place in the file, from 0 at the start to nearly 1 at the end,
    // so the two halves differ clearly.
    for (int i = 0; i < 4800; ++i)
        swell->buffer.setSample (0, i, swell->buffer.getSample (0, i) * (float) i / 4800.0f);
    display.setSampleAsset (swell, 1);
    loaded (4800, 1, 0.25f, 0.75f);
    const auto wave = shot();

    // Counts pixels that changed by more than 40, so that slight shifts in shade do not pass for a
    // waveform.
    int changed = 0;
    for (int y = (int) a.getY(); y < (int) a.getBottom(); ++y)
        for (int x = (int) a.getX(); x < (int) a.getRight(); ++x)
            changed += colourDistance (empty.getPixelAt (x, y), wave.getPixelAt (x, y)) > 40 ? 1 : 0;
    EXPECT_GT (changed, 300) << "the drop zone gives way to the waveform";
    juce::ignoreUnused (centre);

    // Outside START..END is shaded; a drag brightens its range and shows the readout.
    EXPECT_LT (wave.getPixelAt ((int) xAt (0.1f), (int) (a.getY() + 1)).getBrightness(),
               wave.getPixelAt ((int) xAt (0.5f), (int) (a.getY() + 1)).getBrightness());
    press (at (0.25f));
    display.mouseDrag (mouseEvent (display, at (0.3f), leftButton, at (0.25f)));
    // Rendered before the mouse is released, because the readout belongs to the running drag. It
    // is looked for 14 px above the waveform area at the marker's dragged place, 0.3.
    const auto dragged = shot();
    EXPECT_GT (peakDifferenceNear (wave, dragged, { xAt (0.3f), a.getY() - 14.0f }, 3), 60) << "the readout";
    display.mouseUp (mouseEvent (display, at (0.3f), leftButton, at (0.25f)));

    // A file drag highlights; reverse mirrors the waveform; the grain engine hides it.
    display.fileDragEnter ({ "/nowhere/x.wav" }, 0, 0);
    EXPECT_FALSE (sameImage (shot(), wave));
    // Ends the highlight, or the comparison for reverse would find a difference whatever reverse
    // did.
    display.fileDragExit ({});

    auto info = display.getSampleInfo();
    info.reverse = true;
    display.setSampleInfo (info);
    EXPECT_FALSE (sameImage (shot(), wave));

    // The buttons sit on their rails in both engines.
    const auto button = display.getButtonArea (Display::Button::upperLeft).getCentre().toFloat();
    EXPECT_GT (peakChromaNear (wave, button, 3), 20);

    // The palette changes with the skin.
    ChromeScope scope;
    const auto* albino = findSkin ("orvane.albino");
    ASSERT_NE (albino, nullptr);
    display.setPalette (makeLightSampleDisplayPalette (resolveSkinColourScheme (*albino)));
    EXPECT_GT (largestDifference (shot(), wave), 60);
}

// The body with its honeycomb and the buttons are kept as pictures between paints: after every change of
// what they show, the display paints what a display made afresh in that state paints.
TEST_F (DisplayFixture, TheKeptBackdropFollowsEveryChangeOfTheButtonsAndColours)
{
    const auto sample = makeDisplaySample (1, 4800, 48000.0);
    display.setSampleAsset (sample, 1);
    loaded (4800, 0, 0.1f, 0.9f);
    // These mirror what the display has been told about its engine and grain settings, since a
    // fresh display must be given the same. A step that changes one of them has to assign it here
    // as well.
    bool grain = false, frozen = false;
    int direction = 0;
    auto palette = display.getPalette();

    // Builds the reference: a new display that has never painted, so it cannot hold an old
    // picture. Size and record are read from the display under test, the rest from the variables
    // above.
    const auto freshShot = [&]
    {
        Display fresh { 1 };
        fresh.setSize (display.getWidth(), display.getHeight());
        fresh.setVisible (true);
        fresh.setSampleAsset (sample, 1);
        fresh.setSampleInfo (display.getSampleInfo());
        fresh.setEngineMode (grain);
        fresh.setGrainDisplay (direction, frozen);
        fresh.setPalette (palette);
        return renderComponent (fresh);
    };

    // Changes one field of the current record and keeps the others, so the steps build on each
    // other.
    const auto withInfo = [this] (auto change)
    {
        auto info = display.getSampleInfo();
        change (info);
        display.setSampleInfo (info);
    };

    const auto light = makeLightSampleDisplayPalette (resolveSkinColourScheme (*findSkin ("orvane.albino")));
    // The order counts, as each step starts from the state the last one left. Direction and freeze
    // come while the grain engine is on, since the lower buttons show them only then, and the
    // sample is loaded again after the empty step.
    const struct
    {
        const char* what;
        std::function<void()> change;
    } steps[] {
        { "gate", [&] { withInfo ([] (auto& i) { i.playbackMode = 1; }); } },
        { "loop", [&] { withInfo ([] (auto& i) { i.playbackMode = 2; }); } },
        { "reverse", [&] { withInfo ([] (auto& i) { i.reverse = true; }); } },
        { "empty", [&] { withInfo ([] (auto& i) { i.state = 0; }); } },
        { "loaded again", [&] { withInfo ([] (auto& i) { i.state = 2; }); } },
        { "grain engine", [&] { display.setEngineMode (grain = true); } },
        { "grain direction", [&] { display.setGrainDisplay (direction = 2, frozen); } },
        { "frozen", [&] { display.setGrainDisplay (direction, frozen = true); } },
        { "classic engine", [&] { display.setEngineMode (grain = false); } },
        { "light colours", [&] { display.setPalette (palette = light); } },
        { "resized", [&] { display.setSize (360, 220); } },
    };

    auto before = renderComponent (display);
    ASSERT_TRUE (sameImage (before, freshShot()));

    for (const auto& step : steps)
    {
        step.change();
        const auto after = renderComponent (display);
        // Two checks for each step: the picture must differ from the one before, which proves the
        // change can be seen, and must equal the fresh display's, which proves nothing old was
        // left in it.
        EXPECT_FALSE (sameImage (after, before)) << step.what;
        EXPECT_TRUE (sameImage (after, freshShot())) << step.what;
        before = after;
    }
}
