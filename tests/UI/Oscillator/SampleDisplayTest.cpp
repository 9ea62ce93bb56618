#include "UI/Oscillator/SampleDisplayPalette.h"
#include "UI/Oscillator/SampleHexWaveformComponent.h"

#include "OscillatorTestSupport.h"
#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/RepaintCounter.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;
using Display = SampleHexWaveformComponent;

/** Puts the process-wide chrome colours back after a test that loads another skin's. */
struct ChromeScope
{
    ~ChromeScope() { applyChromeBlock (resolveSkinColourScheme (getSkinCatalogue().front())); }
};

TEST (SampleDisplayPalette, TheThreeColumns)
{
    ChromeScope restore;
    const auto base = makeBaseSampleDisplayPalette();
    const juce::uint32 dark[] = { 0xff131b26, 0xff071018, 0xff0a1017, 0xff03060a, 0xff23b8e3, 0xff4dd0f4, 0x2e23b8e3,
                                  0x1823b8e3, 0xfff48c1a, 0xffd16d14, 0xff23b8e3, 0xff4dd0f4, 0xfff48c1a, 0xff23b8e3,
                                  0xffffb547, 0xffd65b66, 0xf5111317, 0xf0cedee6 };

    for (int i = 0; i < 18; ++i)
        EXPECT_EQ (base[i].getARGB(), dark[i]) << i;

    // The chrome default follows whichever skin last filled the chrome colours.
    const auto& catalogue = getSkinCatalogue();
    applyChromeBlock (resolveSkinColourScheme (catalogue[0]));
    const auto first = makeSampleDisplayPalette();
    const auto& chrome = getChromePalette();
    struct Column
    {
        int entry, chromeIndex;
    };

    for (const auto c : { Column { 3, 22 }, Column { 4, 62 }, Column { 5, 32 }, Column { 8, 30 }, Column { 14, 72 }, Column { 15, 73 } })
        EXPECT_EQ (first[c.entry].withAlpha ((juce::uint8) 255), chrome[c.chromeIndex].withAlpha ((juce::uint8) 255)) << c.entry;

    EXPECT_EQ (first[3].getAlpha(), 0xf9);
    EXPECT_EQ (first[16].getARGB(), 0xf5111317u);
    EXPECT_EQ (first[17].getARGB(), 0xf0cedee6u);

    // Another skin's chrome colours in the process-wide palette (the light skin's differ) give
    // a dark skin's display another default on its next skin application.
    Display display (1);
    const auto darkScheme = findScheme (false);
    auto changed = false;

    for (const auto& skin : catalogue)
    {
        applyChromeBlock (resolveSkinColourScheme (skin));
        applySampleDisplaySkin (display, darkScheme);
        EXPECT_EQ (display.getPalette(), makeSampleDisplayPalette()) << skin.id;
        changed = changed || ! (display.getPalette() == first);
    }

    EXPECT_TRUE (changed);

    // The light skin: the scheme's highlight pair at 14 and 15, entry 17 always at alpha 0xf0.
    auto light = findScheme (true);
    light.visualizer.label = light.visualizer.label.withAlpha ((juce::uint8) 0x10);
    const auto lit = makeLightSampleDisplayPalette (light);
    EXPECT_EQ (lit[14], light.status.warning);
    EXPECT_EQ (lit[15], light.status.error);
    EXPECT_EQ (lit[17], light.visualizer.label.withAlpha ((juce::uint8) 0xf0));
    EXPECT_EQ (lit[0], light.visualizer.glowInner);
    EXPECT_EQ (lit[4], light.oscillatorPairs[7].withAlpha ((juce::uint8) 0xff));
    EXPECT_EQ (lit[9], light.oscillatorPairs[6]);
}

TEST (SampleDisplayPalette, TheSkinInstallsTheLightSetOrTheChromeDefault)
{
    ChromeScope restore;
    Display display (1);
    applySampleDisplaySkin (display, findScheme (true));
    EXPECT_EQ (display.getPalette(), makeLightSampleDisplayPalette (findScheme (true)));

    applySampleDisplaySkin (display, findScheme (false));
    EXPECT_EQ (display.getPalette(), makeSampleDisplayPalette());
}

TEST (SampleDisplay, TheChamferCutIsClamped)
{
    struct Case
    {
        juce::Rectangle<float> area;
        float requested, used;
    };

    for (const auto& c : { Case { { 0, 0, 10, 100 }, 8.0f, 3.2f }, Case { { 0, 0, 10, 100 }, 1.0f, 1.5f },
                           Case { { 5, 5, 100, 100 }, 6.0f, 6.0f }, Case { { 0, 0, 2, 2 }, 0.5f, 1.5f } })
    {
        SCOPED_TRACE (c.requested);
        const auto path = Display::makeChamferedRectPath (c.area, c.requested);
        EXPECT_TRUE (path.contains (c.area.getCentre()));
        // The top-left corner is cut along x + y = c; a point just inside the cut is outside.
        const auto cornerInside = c.area.getTopLeft() + juce::Point<float> (c.used * 0.45f, c.used * 0.45f);
        EXPECT_FALSE (path.contains (cornerInside)) << c.used;
        EXPECT_NEAR (path.getBounds().getWidth(), c.area.getWidth(), 1.0e-4f);

        juce::Path::Iterator it (path);
        ASSERT_TRUE (it.next());
        EXPECT_NEAR (it.x1, c.area.getX() + c.used, 1.0e-4f);
    }
}

TEST (SampleDisplay, TheRecordIsClampedAndAChangeOfWhatIsDrawnRepaints)
{
    Display display (7);
    EXPECT_EQ (display.getOscillator(), 2);
    display.setSize (200, 200);
    display.setVisible (true);
    RepaintCounter repaints (display);

    Display::SampleInfo info;
    info.state = 2;
    info.displayName = "Kick";
    info.playbackMode = 9;
    info.start = -0.5f;
    info.end = 3.0f;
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
    EXPECT_EQ (repaints.take(), 1);

    info = stored; // in range: only the crossfade differs
    info.loopCrossfadeMs = 40.0f;
    display.setSampleInfo (info);
    EXPECT_EQ (repaints.take(), 0) << "the crossfade is kept, not drawn";
    EXPECT_EQ (display.getSampleInfo().loopCrossfadeMs, 40.0f);

    info.statusText = "Converted";
    display.setSampleInfo (info);
    EXPECT_EQ (repaints.take(), 1);

    display.shownSampleRevision = 3;
    display.rebuildOverview();
    EXPECT_EQ (display.getOverviewBuilds(), 1);

    // The outline the panel places the grain field on: radius 0.41 x 200 about the centre.
    const auto outline = display.makeHexagonOutline().getBounds();
    EXPECT_NEAR (outline.getRight() - 100.0f, 82.0f, 1.0e-3f);
    EXPECT_FALSE (display.getGrainFieldView().isVisible()) << "the grain field starts hidden";
}

TEST (GrainFieldView, TheStateIsClampedToItsRanges)
{
    GrainFieldView view;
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
    EXPECT_FLOAT_EQ (s.position, 0.3f);

    GrainDisplaySnapshot snapshot {};
    snapshot.activeCount = 5;
    view.setGrainSnapshot (snapshot, true);
    EXPECT_EQ (view.getGrainSnapshot().activeCount, 5);
    EXPECT_TRUE (view.hasSnapshotData());

    view.setSample (nullptr, 12);
    EXPECT_EQ (view.getSampleKey(), 12);
}
} // namespace
