#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/ActivityHost.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"
#include "UI/Prism/PrismOrreryHybrid.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Impl = PrismOrreryHybrid::Impl;
const juce::Colour orange (0xffe39a28), blue (0xff1ca3f7), teal (0xff37c9b1), violet (0xff8f7bff);

struct OrreryFixture : ::testing::Test
{
    PrismOrreryHybrid view;
    Impl& impl = view.getImpl();
    bool showing = true;
    double seconds = 100.0;

    OrreryFixture()
    {
        impl.isOnScreen = [this] { return showing; };
        impl.nowSeconds = [this] { return seconds; };
        view.setSize (340, 300);
        impl.updateAnimationState();
    }

    void tick (int count = 1, double step = 1.0 / 60.0)
    {
        for (int i = 0; i < count; ++i)
        {
            seconds += step;
            impl.tick();
        }
    }

    void showAtlas (int revision)
    {
        view.setAtlasPresentationRevision (revision);
        view.setAtlasVisible (true);
    }
};
} // namespace

TEST_F (OrreryFixture, TheCurrentModeChangesNothingAndVaFlashesForTwoThirdsOfASecondInTealAndViolet)
{
    EXPECT_TRUE (impl.isAnimating());
    EXPECT_FALSE (impl.isLabelFlashActive()); // no flash while it is built
    EXPECT_EQ (impl.getAccentPrimary(), orange);
    EXPECT_EQ (impl.getAccentSecondary(), blue);

    view.setDisplayMode (0);
    EXPECT_FALSE (impl.isLabelFlashActive());

    view.setDisplayMode (1);
    EXPECT_EQ (impl.getLabel(), "VA");
    EXPECT_TRUE (impl.isLabelFlashActive());
    EXPECT_EQ (impl.getAccentPrimary(), teal);
    EXPECT_EQ (impl.getAccentSecondary(), violet);
    EXPECT_EQ (impl.vaOrrery.primaryColour, teal);
    EXPECT_EQ (impl.mandalizer.impl->accentColour, violet);
    EXPECT_TRUE (impl.vaOrrery.isVisible());
    EXPECT_TRUE (impl.mandalizer.isVisible());
    EXPECT_FALSE (impl.mandala.isVisible());

    tick (41); // 0.683 s
    EXPECT_TRUE (impl.isLabelFlashActive());
    tick(); // 0.7 s
    EXPECT_FALSE (impl.isLabelFlashActive());

    view.setDisplayMode (0);
    EXPECT_EQ (impl.getLabel(), "WT");
    view.setVfoMode (true);
    EXPECT_EQ (impl.getLabel(), "VFO");
    EXPECT_EQ (impl.getAccentPrimary(), blue);
    EXPECT_EQ (impl.getAccentSecondary(), orange);

    tick (10);
    const auto time = impl.getLabelTime();
    view.setVfoMode (true); // the same again: colours only, no new flash
    EXPECT_EQ (impl.getLabelTime(), time);

    // The oscillator panel restates the mode on every feed: the same again repaints nothing.
    orvane::test::RepaintCounter repaints (impl);
    view.setVfoMode (true);
    view.setDisplayMode (0);
    EXPECT_EQ (repaints.take(), 0);
    view.setVfoMode (false);
    EXPECT_GT (repaints.take(), 0);
    EXPECT_EQ (impl.getAccentPrimary(), orange);
}

TEST_F (OrreryFixture, ModeTwoHidesEveryLayerStopsTheTimerAndOnlyCountsFrames)
{
    VisualizerFeatureFrame f;
    f.level = 0.4f;
    view.pushAudioFrame (f, orvane::test::makeWaveBlock (256));
    EXPECT_FLOAT_EQ (impl.getLevel(), 0.4f);

    view.setDisplayMode (1);
    view.setDisplayMode (2);

    for (auto* layer : std::initializer_list<juce::Component*> { &impl.mandala, &impl.mandalizer, &impl.vaOrrery, &impl.atlas })
        EXPECT_FALSE (layer->isVisible());

    EXPECT_FALSE (impl.isLabelFlashActive());
    EXPECT_FALSE (impl.isAnimating());
    EXPECT_EQ (impl.getLabel(), "VA"); // not re-labelled into mode 2

    f.level = 0.9f;
    view.pushAudioFrame (f, orvane::test::makeWaveBlock (256));
    view.pushAudioFrame (f, orvane::test::makeWaveBlock (256));
    const auto cadence = impl.atlas.getHostCadence();
    EXPECT_EQ (cadence.bypassedFrames, 2);
    EXPECT_EQ (cadence.skippedLayerFrames, 2);
    EXPECT_FLOAT_EQ (impl.getLevel(), 0.4f);

    // The accent pair of mode 2 is the wavetable default.
    EXPECT_EQ (impl.getAccentPrimary(), orange);
}

TEST_F (OrreryFixture, FramesReachTheLayersInSightAndTheLevelClamps)
{
    VisualizerFeatureFrame f;
    f.level = 1.7f;
    view.pushAudioFrame (f, orvane::test::makeWaveBlock (256));
    EXPECT_EQ (impl.getLevel(), 1.0f);
    EXPECT_TRUE (impl.mandala.hasData());
    EXPECT_TRUE (impl.mandalizer.impl->hasWaveform());
    EXPECT_FALSE (impl.vaOrrery.hasCapturedAudio());

    f.level = -0.2f;
    view.setDisplayMode (1);
    view.pushAudioFrame (f, orvane::test::makeWaveBlock (256));
    EXPECT_EQ (impl.getLevel(), 0.0f);
    EXPECT_TRUE (impl.vaOrrery.hasCapturedAudio());

    // The atlas shown in mode 0 takes the mandala's place; its frames are skipped.
    view.setDisplayMode (0);
    view.setAtlasVisible (true);
    EXPECT_TRUE (impl.atlas.isVisible());
    EXPECT_FALSE (impl.mandala.isVisible());
    EXPECT_FALSE (impl.mandalizer.isVisible());
    view.pushAudioFrame (f, orvane::test::makeWaveBlock (256));
    EXPECT_EQ (impl.atlas.getHostCadence().skippedLayerFrames, 1);
}

TEST_F (OrreryFixture, OnlyRevisionsSevenAndEightLetTheAtlasOwnTheFrames)
{
    for (int revision = 1; revision <= 8; ++revision)
    {
        SCOPED_TRACE (revision);
        showAtlas (revision);
        const auto owns = revision >= 7;
        EXPECT_EQ (view.isAtlasLayerActive(), owns);

        const auto before = impl.atlas.getHostCadence();
        view.pushAudioFrame ({}, orvane::test::makeWaveBlock (64));
        const auto after = impl.atlas.getHostCadence();
        EXPECT_EQ (after.bypassedFrames - before.bypassedFrames, owns ? 1 : 0);
        EXPECT_EQ (after.atlasExclusive, owns);

        // Owning the frames, the view animates only for a label flash.
        EXPECT_EQ (impl.isAnimating(), ! owns || impl.isLabelFlashActive());
        EXPECT_TRUE (impl.atlas.atlasVisible);
    }

    view.countAtlasFrame();
    EXPECT_EQ (impl.atlas.getHostCadence().atlasFrames, 1);
    EXPECT_TRUE (impl.atlas.getHostCadence().atlasFrameCounted);
}

TEST_F (OrreryFixture, AnAltClickCallsBackOnlyInsideTheShownAtlasAndNotInModeOne)
{
    int calls = 0;
    const auto altUp = [this] (juce::Point<int> at, juce::ModifierKeys mods) { impl.mouseUp (orvane::test::mouseEvent (impl, at.toFloat(), mods, at.toFloat())); };
    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    const auto inside = impl.atlas.getBounds().getCentre();

    view.setAtlasVisible (true);
    altUp (inside, alt); // no callback yet: nothing happens
    view.setAtlasAltClickCallback ([&] { ++calls; });

    altUp (inside, alt);
    EXPECT_EQ (calls, 1);
    altUp (inside, orvane::test::leftButton);
    altUp ({ 1, 1 }, alt);
    EXPECT_EQ (calls, 1);

    view.setDisplayMode (1);
    altUp (inside, alt);
    EXPECT_EQ (calls, 1);

    view.setDisplayMode (0);
    view.setAtlasVisible (false);
    altUp (inside, alt);
    EXPECT_EQ (calls, 1);
}

TEST_F (OrreryFixture, AnimationStopsAndRestartsWithoutAJumpAndTheMarkerOrbitsEveryThirtySeconds)
{
    tick(); // the first tick after a start moves nothing
    EXPECT_EQ (impl.getSlowPhase(), 0.0);

    tick (300, 0.05);
    EXPECT_NEAR (impl.getSlowPhase(), 0.5, 1e-9);

    view.setAnimationActive (false);
    EXPECT_FALSE (impl.isAnimating());
    seconds += 20.0;
    impl.tick();
    EXPECT_NEAR (impl.getSlowPhase(), 0.5, 1e-9);

    view.setAnimationActive (true);
    EXPECT_TRUE (impl.isAnimating());
    tick (1, 10.0); // the first tick after the pause: no jump
    EXPECT_NEAR (impl.getSlowPhase(), 0.5, 1e-9);

    tick (301, 0.05); // another 15.05 s: round once and on by a 600th
    EXPECT_NEAR (impl.getSlowPhase(), 1.0 / 600.0, 1e-6);

    showing = false;
    impl.updateAnimationState();
    EXPECT_FALSE (impl.isAnimating());
}

// In an editor the orrery's timer rests with the ornaments and wakes with its layers' timers,
// so that all of them tick in step.
TEST_F (OrreryFixture, ItsTimerRestsWithTheOrnamentsAndWakesWithThem)
{
    orvane::test::ActivityHost editor;
    editor.setBounds (0, 0, 400, 400);
    editor.addAndMakeVisible (view);
    ASSERT_TRUE (impl.isAnimating());
    tick (3);
    EXPECT_TRUE (impl.isTicking());

    editor.now += EditorActivity::ornamentRestSeconds + 1.0;
    const auto phase = impl.getSlowPhase();
    tick (3);
    EXPECT_FALSE (impl.isTicking());
    EXPECT_EQ (impl.getSlowPhase(), phase) << "the motes hold still";

    editor.activity.noteInput();
    EXPECT_TRUE (impl.isTicking());
    tick (1, 5.0); // the first tick after the rest: no jump
    EXPECT_EQ (impl.getSlowPhase(), phase);
    tick (2);
    EXPECT_GT (impl.getSlowPhase(), phase);
    editor.removeChildComponent (&view);
}

// The mandala's transform is in the view's coordinates: its wobble turns it about its own
// centre, which stays where it is, by at most 0.015 rad.
TEST_F (OrreryFixture, TheMandalaWobblesAboutItsOwnCentre)
{
    ASSERT_TRUE (impl.mandala.isVisible());
    ASSERT_GT (impl.mandala.getX(), 0);
    const auto centre = impl.mandala.getBounds().toFloat().getCentre();
    auto widest = 0.0f;

    for (int i = 0; i < 40; ++i)
    {
        tick (1, 0.1);
        const auto turn = impl.mandala.getTransform();
        EXPECT_LT (centre.transformedBy (turn).getDistanceFrom (centre), 1.0e-3f);
        widest = juce::jmax (widest, std::abs (std::asin (turn.mat10)));
    }

    EXPECT_GT (widest, 0.01f);
    EXPECT_LE (widest, 0.0151f);
}

TEST_F (OrreryFixture, TheLightSkinGivesItsPairsAndADarkOneTheDefaultsAgain)
{
    const auto light = orvane::test::lightSkinScheme();
    view.setVisualState (light);
    EXPECT_EQ (impl.getAccentPrimary(), light.oscillatorPairs[2]); // the wavetable pair
    view.setDisplayMode (1);
    EXPECT_EQ (impl.getAccentPrimary(), light.oscillatorPairs[0]); // the VA pair
    view.setDisplayMode (2);
    EXPECT_EQ (impl.getAccentSecondary(), light.oscillatorPairs[7]); // the idle pair

    view.setVisualState (SkinColourScheme {});
    EXPECT_EQ (impl.getAccentPrimary(), orange);
}

//==============================================================================
TEST (OrreryBackdrop, TheMotesAreTheSameInEveryViewAndFollowTheSeedsDraws)
{
    PrismOrreryHybrid first, second;
    const auto& motes = first.getImpl().getMotes();
    ASSERT_EQ (motes.size(), (size_t) Impl::numMotes);

    std::mt19937 draws (2985318306u);
    const auto u = [&draws] { return (float) (draws() >> 8) * (1.0f / 16777216.0f); };
    int shapes[3] {};

    for (size_t i = 0; i < motes.size(); ++i)
    {
        const auto& m = motes[i];
        EXPECT_EQ (m.x, u());
        EXPECT_EQ (m.y, u());
        EXPECT_EQ (m.s, 0.2f + 0.8f * u());
        EXPECT_EQ (m.alpha, 0.14f + 0.22f * u());
        EXPECT_EQ (m.x, second.getImpl().getMotes()[i].x);
        ++shapes[Impl::moteShape (m.x)];
    }

    for (int shape = 0; shape < 3; ++shape)
        EXPECT_GT (shapes[shape], 20) << shape;

    EXPECT_EQ (Impl::moteShape (0.03f), 0);  // 100 x is 3 in float: a triangle
    EXPECT_EQ (Impl::moteShape (0.015f), 1); // a hexagon
    EXPECT_EQ (Impl::moteShape (0.029f), 2); // a cross
}

TEST (OrreryBackdrop, TheEnvelopeOfTheFlashAndTheMarkerAlpha)
{
    EXPECT_FLOAT_EQ (Impl::labelEnvelope (0.05f), 0.5f);
    EXPECT_FLOAT_EQ (Impl::labelEnvelope (0.24f), 1.0f);
    EXPECT_NEAR (Impl::labelEnvelope (0.465f), 0.5f, 1e-6f);
    EXPECT_NEAR (Impl::labelEnvelope (0.69f), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ (Impl::markerAlpha (0.0f), 0.16f);
    EXPECT_FLOAT_EQ (Impl::markerAlpha (1.0f), 0.22f);
}

TEST_F (OrreryFixture, TheDarkPlateIsCachedAndModeTwoPaintsOnlyThePlate)
{
    view.setDisplayMode (2);
    auto image = orvane::test::makeCanvas (340, 300);
    {
        juce::Graphics g (image);
        impl.paint (g);
        impl.paint (g);
    }
    EXPECT_EQ (impl.getPlateBuilds(), 1);

    // Inside: #ff111213 under the inner shadow (black at alpha 128).
    const auto centre = image.getPixelAt (170, 150);
    EXPECT_LE (orvane::test::colourDistance (centre, juce::Colour (0xff111213).overlaidWith (juce::Colour (0x80000000))), 2)
        << centre.toDisplayString (true);

    // The outer plate just inside its flat top edge: the dark blue-grey gradient.
    const auto r = 150.0f;
    const auto top = image.getPixelAt (170, juce::roundToInt (150.0f - r * std::sqrt (3.0f) / 2.0f) + 1);
    const auto c1 = juce::Colour::fromHSV (0.62f, 0.08f, 0.08f, 1.0f), c2 = juce::Colour::fromHSV (0.62f, 0.06f, 0.14f, 1.0f);
    EXPECT_GE (top.getBlue(), c1.getBlue());
    EXPECT_LE (top.getBlue(), c2.getBlue());
    EXPECT_GT (top.getBlue(), top.getRed());
    EXPECT_EQ (image.getPixelAt (2, 150).getAlpha(), 0); // outside the hexagon

    view.setSize (300, 300);
    view.setVisualState (SkinColourScheme {});
    {
        juce::Graphics g (image);
        impl.paint (g);
    }
    EXPECT_EQ (impl.getPlateBuilds(), 2);
}

// The plate is kept until what it shows changes, and what is kept is what painting it afresh
// shows, at both pixel scales; an owner that paints it leaves the view to paint only what
// lies on it.
TEST_F (OrreryFixture, ThePlateIsKeptUntilWhatItShowsChangesAndAnOwnerMayPaintIt)
{
    view.setDisplayMode (2); // the plate alone
    auto scale = 1.0f;
    const auto canvas = [&] {
        auto image = orvane::test::makeCanvas (juce::roundToInt ((float) view.getWidth() * scale),
                                               juce::roundToInt ((float) view.getHeight() * scale));
        return image;
    };
    const auto paintInto = [&] (juce::Image& image, auto&& painter) {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        painter (g);
    };
    const auto light = orvane::test::lightSkinScheme();
    auto otherLight = light;
    otherLight.visualizer.well = juce::Colours::darkred;

    struct Change
    {
        const char* name;
        std::function<void()> apply;
        bool paintsAgain;
    };
    const Change changes[] {
        { "first", [] {}, true },
        { "nothing", [] {}, false },
        { "the same dark skin again", [&] { view.setVisualState (SkinColourScheme {}); }, false },
        { "size", [&] { view.setSize (300, 280); }, true },
        { "light skin", [&] { view.setVisualState (light); }, true },
        { "its well", [&] { view.setVisualState (otherLight); }, true },
        { "scale", [&] { scale = 2.0f; }, true },
        { "dark skin", [&] { view.setVisualState (SkinColourScheme {}); }, true },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        const auto before = impl.getPlateBuilds();
        change.apply();
        auto kept = canvas(), fresh = canvas();
        paintInto (kept, [&] (juce::Graphics& g) { impl.paint (g); });
        paintInto (fresh, [&] (juce::Graphics& g) { view.paintPlate (g); });
        EXPECT_EQ (impl.getPlateBuilds(), before + (change.paintsAgain ? 1 : 0));
        EXPECT_TRUE (orvane::test::sameImage (kept, fresh));
    }

    view.setPlatePaintedByOwner (true);
    auto bare = canvas();
    paintInto (bare, [&] (juce::Graphics& g) { impl.paint (g); });
    EXPECT_FALSE (orvane::test::hasInk (bare));
}

// The motes drawn without the inner frame's clip are those well inside it: away from the
// frame's edge the backdrop looks as it does painted wholly under that clip, at any size and
// wherever the motes drift.
TEST_F (OrreryFixture, MotesDrawnWithoutTheFramesClipStayInsideIt)
{
    view.setPlatePaintedByOwner (true); // the motes, ring and marker alone

    for (const auto& [width, height] : { std::pair { 340, 300 }, { 300, 340 }, { 120, 90 } })
        for (const auto at : { 3.0, 47.25, 1000.5 })
        {
            SCOPED_TRACE (juce::String (width) + " x " + juce::String (height) + " at " + juce::String (at));
            view.setSize (width, height);
            seconds = at;
            auto split = orvane::test::makeCanvas (width, height, juce::Colours::black);
            auto clipped = split.createCopy(), frame = orvane::test::makeCanvas (width, height);
            {
                juce::Graphics g (split);
                impl.paint (g);
            }
            {
                juce::Graphics g (clipped);
                g.reduceClipRegion (impl.getInnerFrame());
                impl.paint (g);
            }
            {
                juce::Graphics g (frame);
                g.setColour (juce::Colours::white);
                g.fillPath (impl.getInnerFrame());
            }

            // Pixels the frame's edge crosses are clipped twice in the second picture.
            auto largest = 0;

            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (const auto cover = frame.getPixelAt (x, y).getAlpha(); cover == 0 || cover == 255)
                        largest = std::max (largest, orvane::test::colourDistance (split.getPixelAt (x, y), clipped.getPixelAt (x, y)));

            EXPECT_LE (largest, 1);
        }
}

// Copied from their sprites at the nearest quarter pixel, the motes look as they do filled
// where they lie: at any size, wherever they drift, in a new accent colour (their sprites are
// made again in it) and with the view's own plate and rings under them. The nearest quarter
// pixel moves a mote's edges by an eighth of a pixel at most: at the motes' alpha (0.18 at
// most) up to 7 levels in an edge pixel, where a mote a pixel off would differ by 40 or more.
TEST_F (OrreryFixture, MotesCopiedFromSpritesLookAsTheyDoFilled)
{
    struct Case
    {
        int width, height;
        double at;
        bool vfo, ownPlate;
    };

    for (const auto& c : { Case { 340, 300, 3.0, false, false }, Case { 170, 170, 47.3, false, true },
                           Case { 170, 170, 47.3, true, true }, Case { 120, 90, 1000.55, true, false } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " at " + juce::String (c.at));
        view.setSize (c.width, c.height);
        view.setVfoMode (c.vfo);
        view.setPlatePaintedByOwner (! c.ownPlate);
        seconds = c.at;
        const auto paint = [&] (bool sprites) {
            impl.motesFromSprites = sprites;
            auto image = orvane::test::makeCanvas (c.width, c.height, juce::Colours::black);
            juce::Graphics g (image);
            impl.paint (g);
            return image;
        };
        const auto filled = paint (false), copied = paint (true);
        EXPECT_FALSE (orvane::test::sameImage (filled, orvane::test::makeCanvas (c.width, c.height, juce::Colours::black)));
        EXPECT_LE (orvane::test::largestDifference (filled, copied), 7);
    }
}

// An animation step changes the view only inside its inner frame: it repaints that frame's
// bounds, and outside them the picture stays the same from step to step.
TEST_F (OrreryFixture, AnAnimationStepRepaintsOnlyTheInnerFramesArea)
{
    const auto area = impl.getAnimatedArea();
    EXPECT_TRUE (impl.getLocalBounds().contains (area));
    EXPECT_LT (area.getHeight(), impl.getHeight() - 30) << "the plate's top and bottom are left out";

    for (const auto mode : { 0, 1 })
    {
        SCOPED_TRACE (mode);
        view.setDisplayMode (mode); // mode 1 flashes its label as well
        tick (2);
        const auto before = orvane::test::renderComponent (view);
        juce::Rectangle<int> repainted;
        {
            orvane::test::RepaintCounter repaints (impl);
            tick (20, 0.05);
            repainted = repaints.takeAreas().getBounds();
        }
        const auto after = orvane::test::renderComponent (view);

        if (mode == 1) // without the mandala's wobble, which repaints the mandala's own bounds
        {
            EXPECT_TRUE (area.contains (repainted)) << repainted.toString();
        }

        int outside = 0, inside = 0;

        for (int y = 0; y < view.getHeight(); ++y)
            for (int x = 0; x < view.getWidth(); ++x)
                if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                    ++(area.contains (x, y) ? inside : outside);

        EXPECT_EQ (outside, 0);
        EXPECT_GT (inside, 0);
    }
}
