/*
 * Drives the unison mode strip at three levels: on its own, painted, and wired to a processor. The
 * plain tests call its mouse, key and timer handlers directly, so a slide advances by counted
 * ticks rather than by waiting. The paint tests render into an image and read pixels at computed
 * plate and meter positions. In the wired tests a click travels from the strip through a slider
 * attachment to OSC1_UNISON_MODE, or into a note's lock while write is armed, and the value-change
 * callback decides whether a bubble appears. Clicks are followed by a message pump before their
 * result is checked.
 */
#include "UI/Oscillator/UnisonModeStrip.h"

#include "OscillatorTestSupport.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/ActivityHost.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/ReadoutTestSupport.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Oscillator/UnisonModeFeedback.h"
#include "UI/Oscillator/UnisonModeStripLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;
using Apvts = juce::AudioProcessorValueTreeState;

// At this width each of the seven segments is 50 px wide. Tests that want round numbers widen the
// strip to 700 px, which gives 100 px each.
constexpr int stripWidth = 350, stripHeight = 40;

// Builds an event at height 20, the middle of the strip. A negative pressedX means the button went
// down at x itself, so a press left of the strip cannot be expressed; drags pass the original
// press position explicitly.
juce::MouseEvent at (juce::Component& c, float x, juce::ModifierKeys mods = leftButton, float pressedX = -1.0f)
{
    const juce::Point<float> p { x, 20.0f };
    return mouseEvent (c, p, mods, pressedX < 0.0f ? p : juce::Point<float> { pressedX, 20.0f });
}

struct StripFixture : ::testing::Test
{
    UnisonModeStrip strip;

    StripFixture() { strip.setSize (stripWidth, stripHeight); }

    // Press and release happen at the same x, so this is a click without any drag in between.
    void clickAt (float x)
    {
        strip.mouseDown (at (strip, x));
        strip.mouseUp (at (strip, x));
    }
};

TEST_F (StripFixture, APositionSelectsTheSegmentUnderIt)
{
    struct Case
    {
        // Each row carries its own width because the rule for narrow strips differs from the usual
        // one.
        int width;
        float x;
        int segment;
    };

    // Segments of 100 px in a 700 px strip, edges included; a strip under 7 px maps by x.
    for (const auto c : { Case { 700, 0.0f, 0 }, Case { 700, 99.9f, 0 }, Case { 700, 100.0f, 1 }, Case { 700, 350.0f, 3 },
                          Case { 700, 599.9f, 5 }, Case { 700, 600.0f, 6 }, Case { 700, 700.0f, 6 }, Case { 700, 900.0f, 6 },
                          Case { 700, -5.0f, 0 }, Case { 5, 0.5f, 0 }, Case { 5, 3.2f, 3 }, Case { 5, 4.9f, 4 } })
    {
        SCOPED_TRACE (juce::String (c.width) + " @ " + juce::String (c.x));
        // The width must be set before the query, as the segment size follows from it. In the 5 px
        // rows a segment would be 0.71 px, and dividing 3.2 by that would give 4; the expected 3
        // is the whole pixel under the pointer.
        strip.setSize (c.width, stripHeight);
        EXPECT_EQ (strip.segmentAt (c.x), c.segment);
    }
}

TEST_F (StripFixture, AClickAndADragChooseTheSegmentUnderThePointer)
{
    strip.setSize (700, stripHeight);

    // The rows jump back and forth between modes, so each click has to move the value and none
    // passes on what the previous one left behind.
    for (const auto& [x, mode] : { std::pair { 450.0f, 4 }, std::pair { 0.0f, 0 }, std::pair { 699.5f, 6 }, std::pair { 150.0f, 1 } })
    {
        clickAt (x);
        // The predicate never turns true, so the pump runs until its limit and gives queued work a
        // chance to arrive before the value is read.
        pumpMessagesUntil ([&] { return false; }, 5);
        EXPECT_EQ (strip.getValue(), mode) << x;
    }

    // One gesture: the press at 150 stays the mouse-down position while the pointer moves on. 560
    // lies in segment 5, and 1000 is past the 700 px edge, so it clamps to 6. The value is read
    // during the drag, before the release.
    strip.mouseDown (at (strip, 150.0f));
    strip.mouseDrag (at (strip, 560.0f, leftButton, 150.0f));
    EXPECT_EQ (strip.getValue(), 5.0);
    strip.mouseDrag (at (strip, 1000.0f, leftButton, 150.0f));
    EXPECT_EQ (strip.getValue(), 6.0) << "beyond the end stays on the last mode";
    strip.mouseUp (at (strip, 1000.0f, leftButton, 150.0f));

    // A right-button press opens the menu and chooses nothing.
    strip.mouseDown (at (strip, 50.0f, rightButton));
    // The value is still 6 from the drag, while x = 50 lies in segment 0, so a press that did
    // choose a mode would show up.
    strip.mouseUp (at (strip, 50.0f, rightButton));
    pumpMessagesUntil ([&] { return false; }, 5);
    EXPECT_EQ (strip.getValue(), 6.0);
}

TEST_F (StripFixture, AWheelNotchStepsOneMode)
{
    // Starts away from both ends so that the step has room. A wheel delta of 0.5 must still move a
    // whole mode, from 2 to 3, and not a fraction of one.
    strip.setValue (2.0);
    strip.mouseWheelMove (at (strip, 20.0f, {}), wheelNotch (0.5f));
    EXPECT_EQ (strip.getValue(), 3.0);
}

TEST_F (StripFixture, ArrowKeysStepAndStopAtBothEndsAndModifiersAreRefused)
{
    struct Case
    {
        double start;
        juce::KeyPress key;
        // The expected return of keyPressed: true means the strip consumed the key, false leaves
        // it to others.
        bool handled;
        double result;
    };

    // One key with each of three modifiers. All three would move the value if the modifier were
    // ignored.
    const auto shiftRight = juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0);
    const auto ctrlLeft = juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::ctrlModifier, 0);
    const auto altUp = juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::altModifier, 0);

    // At the ends the key still counts as handled although the value stays: left from 0 gives true
    // and 0, right from 6 gives true and 6. A modified arrow or a letter gives false and leaves 3
    // as it was.
    for (const auto& c : { Case { 3, juce::KeyPress (juce::KeyPress::rightKey), true, 4 }, Case { 3, juce::KeyPress (juce::KeyPress::upKey), true, 4 },
                           Case { 3, juce::KeyPress (juce::KeyPress::leftKey), true, 2 }, Case { 3, juce::KeyPress (juce::KeyPress::downKey), true, 2 },
                           Case { 0, juce::KeyPress (juce::KeyPress::leftKey), true, 0 }, Case { 0, juce::KeyPress (juce::KeyPress::downKey), true, 0 },
                           Case { 6, juce::KeyPress (juce::KeyPress::rightKey), true, 6 }, Case { 6, juce::KeyPress (juce::KeyPress::upKey), true, 6 },
                           Case { 3, shiftRight, false, 3 }, Case { 3, ctrlLeft, false, 3 }, Case { 3, altUp, false, 3 },
                           Case { 3, juce::KeyPress ('a'), false, 3 } })
    {
        SCOPED_TRACE (c.key.getTextDescription() + " from " + juce::String (c.start));
        // Each row sets its own start value, silently, so the rows do not depend on their order.
        strip.setValue (c.start, juce::dontSendNotification);
        EXPECT_EQ (strip.keyPressed (c.key), c.handled);
        EXPECT_EQ (strip.getValue(), c.result);
    }
}

TEST_F (StripFixture, TheVoiceCountClampsAndRunsTheTimerOnlyWhileSeveralVoicesPlay)
{
    // Counts are held within 1 to 16: 0 and -3 become 1, and 40 becomes 16. The rows alternate
    // between one voice and several, so the timer has to stop and restart. The last row leaves 9
    // voices playing, which the pulse check below relies on.
    for (const auto& [count, stored] : { std::pair { 0, 1 }, std::pair { 40, 16 }, std::pair { -3, 1 }, std::pair { 9, 9 } })
    {
        strip.setVoiceCount (count);
        EXPECT_EQ (strip.getVoiceCount(), stored) << count;
        EXPECT_EQ (strip.isTimerRunning(), stored > 1) << count;
    }

    // The callback is called by hand, so the check does not wait for the real timer.
    strip.timerCallback();
    EXPECT_GE (strip.getPulse(), 0.0f);

    strip.setVoiceCount (1);
    EXPECT_FALSE (strip.isTimerRunning());
    // Called although the timer has stopped, to show that a late tick with one voice leaves the
    // pulse at zero.
    strip.timerCallback();
    EXPECT_EQ (strip.getPulse(), 0.0f) << "one voice does not pulse";
}

TEST_F (StripFixture, AModeChangeSlidesToItsTargetInSixTicksThenTheTimerStops)
{
    EXPECT_FALSE (strip.isTimerRunning()) << "at rest after construction";
    // The synchronous notification makes the slider report the change before setValue returns, so
    // the timer can be checked on the next line.
    strip.setValue (6.0, juce::sendNotificationSync);
    EXPECT_TRUE (strip.isTimerRunning());

    // The position equals the tick number only because this slide covers six modes, 0 to 6, in six
    // equal steps. A shorter slide uses the same number of ticks with smaller steps.
    for (int tick = 1; tick <= UnisonModeStrip::slideSteps; ++tick)
    {
        // Checked before each tick, so the slide may not arrive early, not even before the last
        // step.
        EXPECT_LT (strip.getPosition(), 6.0f) << tick;
        strip.timerCallback();
        EXPECT_NEAR (strip.getPosition(), (float) tick, 1.0e-4f) << "one mode per tick";
    }

    EXPECT_FALSE (strip.isSliding());
    // The tick that ends the slide does not stop the timer. One more callback has to find nothing
    // left to do.
    EXPECT_TRUE (strip.isTimerRunning());
    strip.timerCallback();
    EXPECT_FALSE (strip.isTimerRunning()) << "nothing slides and one voice plays";
}

// The pulse is an ornament: it moves at the ornaments' frame rate and rests while they rest or
// while the strip is hidden; a mode change still slides to its end at its own pace.
TEST (UnisonModeStripPulse, MovesAtTheOrnamentsRateAndRestsWithThemOrWhileHidden)
{
    // Two separate causes of rest go through the same steps: first an editor that is not on
    // screen, then ornaments that have gone idle.
    for (const bool ornamentsRest : { false, true })
    {
        const auto why = ornamentsRest ? "the ornaments rest" : "the editor is not on screen";
        ActivityHost editor;
        UnisonModeStrip strip;
        editor.setBounds (0, 0, 400, 60);
        strip.setBounds (0, 0, stripWidth, stripHeight);
        editor.addAndMakeVisible (strip);

        // Moves the host's own clock one second past the rest limit, so nothing has to wait for
        // it.
        if (ornamentsRest)
            editor.now += EditorActivity::ornamentRestSeconds + 1.0;

        // Several voices start the timer at the pulse interval even though the strip is at rest.
        // The first callback notices the rest and stops it.
        strip.setVoiceCount (4);
        EXPECT_EQ (strip.getTimerInterval(), UnisonModeStrip::pulseIntervalMs) << why;
        strip.timerCallback();
        EXPECT_FALSE (strip.isTimerRunning()) << why;

        // A mode change has to restart the stopped timer, since the slide runs even while the
        // pulse rests.
        strip.setValue (3.0, juce::sendNotificationSync);

        for (int tick = 0; tick < UnisonModeStrip::slideSteps; ++tick)
        {
            // Read before every tick: the faster interval must hold for the whole slide, including
            // its last step.
            EXPECT_EQ (strip.getTimerInterval(), UnisonModeStrip::frameIntervalMs) << why << ", tick " << tick;
            strip.timerCallback();
        }

        EXPECT_FLOAT_EQ (strip.getPosition(), 3.0f) << why;
        // With the slide over, the timer falls back to the pulse interval, and the next callback
        // stops it again because the pulse is still resting.
        EXPECT_EQ (strip.getTimerInterval(), UnisonModeStrip::pulseIntervalMs) << why;
        strip.timerCallback();
        EXPECT_FALSE (strip.isTimerRunning()) << why;
    }
}

//==============================================================================
TEST (UnisonModeStripColours, DarkAndLightColumnsWithTheLightChaosFollowingThePrimaryAccent)
{
    UnisonModeStrip strip;
    // The three tables are parallel and indexed by mode, so entry 4 in each of them is Chaos.
    // Reordering one means reordering all.
    const juce::uint32 dark[] = { 0xff3cc8ff, 0xffff8c00, 0xffe040fb, 0xff00e676, 0xffff1744, 0xff536dfe, 0xffffd740 };
    const juce::uint32 light[] = { 0xff567386, 0xffd84a3a, 0xffb46f4c, 0xff5f7d65, 0xffc92f2f, 0xff6b638c, 0xffa9893f };
    const juce::String names[] = { "Classic", "Hyper", "Diffused", "Binaural", "Chaos", "Shadow", "Fifth" };

    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (strip.getModeColour (i).getARGB(), dark[i]) << i;
        EXPECT_EQ (strip.getModeName (i), names[i]);
    }

    // A copy, because its accent colour is altered further down.
    auto scheme = findScheme (true);
    strip.applyModeColours (scheme);

    for (int i = 0; i < 7; ++i)
    {
        // Chaos is left out here: in the light column it takes its colour from the scheme and is
        // checked separately.
        if (i != 4)
        {
            EXPECT_EQ (strip.getModeColour (i).getARGB(), light[i]) << i;
        }
    }

    EXPECT_EQ (strip.getModeColour (4), scheme.oscillatorPairs[8]) << "the scheme's primary accent";
    // A fully transparent accent counts as not set, so the strip falls back to the light table's
    // own entry, 0xffc92f2f.
    scheme.oscillatorPairs[8] = juce::Colours::transparentBlack;
    strip.applyModeColours (scheme);
    EXPECT_EQ (strip.getModeColour (4).getARGB(), 0xffc92f2fu);

    // Going back to a dark scheme must bring back the dark column and keep nothing of the light
    // fallback.
    strip.applyModeColours (findScheme (false));
    EXPECT_EQ (strip.getModeColour (4).getARGB(), dark[4]);
}

TEST (UnisonModeStripLookAndFeel, DarkColoursAndTheLightColumnFromTheScheme)
{
    // No skin is applied yet, so these are the values the constructor sets.
    UnisonModeStripLookAndFeel lookAndFeel;
    EXPECT_EQ (lookAndFeel.outerFillTop.getARGB(), 0xff282a2fu);
    EXPECT_EQ (lookAndFeel.outerFillBottom.getARGB(), 0xff090b0fu);
    EXPECT_EQ (lookAndFeel.innerFillTop.getARGB(), 0xf2000000u);
    EXPECT_EQ (lookAndFeel.cellBackground.getARGB(), 0x66000000u);
    EXPECT_EQ (lookAndFeel.separatorLight.getARGB(), 0x0fffffffu);

    const auto light = findScheme (true);
    lookAndFeel.applySkin (light);
    EXPECT_EQ (lookAndFeel.outerFillBottom, light.visualizer.backgroundDeep);
    EXPECT_EQ (lookAndFeel.outerFillTop, light.visualizer.background.brighter (0.06f));
    // withAlpha has an 8-bit and a float overload, and the cast selects the 8-bit one. 0xb2 is 178
    // of 255, about 70 percent.
    EXPECT_EQ (lookAndFeel.cellBackground, light.visualizer.well.withAlpha ((juce::uint8) 0xb2));
    // The factor 1.1 can push alpha past its maximum, for example 240 * 1.1 = 264, so the result
    // is capped at 255. The 0.85 factor on the next line cannot overflow and needs no cap.
    EXPECT_EQ (lookAndFeel.outerOutline.getAlpha(), juce::jmin (255, juce::roundToInt (light.visualizer.grid.getAlpha() * 1.1f)));
    EXPECT_EQ (lookAndFeel.offsetInnerLine.getAlpha(), juce::roundToInt (light.panel.scrim.getAlpha() * 0.85f));
}

struct StripPaintFixture : ::testing::Test
{
    UnisonModeStripLookAndFeel lookAndFeel;

    /** The centre of a segment's plate and of a meter cell, for a 350 x 40 strip. */
    static juce::Point<float> plateCentre (int segment) { return { (float) (segment + 0.5f) * stripWidth / 7.0f, 15.0f }; }
    // The meter has 16 cells between side margins of 5.5 px, with a gap of 0.7 px inside each
    // pitch. At 350 px the pitch is 339 / 16 = 21.19, which puts the centre of cell 0 at x = 15.74
    // and that of cell 15 at 333.56. The constants must follow the meter's drawing, or the tests
    // sample gaps.
    static juce::Point<float> cellCentre (int cell)
    {
        const auto pitch = ((float) stripWidth - 5.0f - 6.0f) / 16.0f;
        return { 2.5f + 3.0f + (float) cell * pitch + (pitch - 0.7f) * 0.5f, 32.5f };
    }

    // Sets the standard size itself, so a caller's own size is lost. The look and feel is lent for
    // the drawing only and taken off again before the image is returned.
    juce::Image render (juce::Slider& slider)
    {
        slider.setLookAndFeel (&lookAndFeel);
        slider.setSize (stripWidth, stripHeight);
        auto image = renderComponent (slider, juce::Colours::black);
        slider.setLookAndFeel (nullptr);
        return image;
    }
};

TEST_F (StripPaintFixture, TheActivePlateGlowsInItsModeColourAndTheMeterLightsOneCellPerVoice)
{
    UnisonModeStrip strip;
    strip.setVoiceCount (4);
    strip.setValue (3.0, juce::sendNotificationSync); // Binaural, green; the slide is run out

    // A slide takes six ticks whatever its distance, so six calls finish this one over three
    // modes. Without them the plate would still be drawn on its way to segment 3.
    for (int i = 0; i < 6; ++i)
        strip.timerCallback();

    const auto image = render (strip);
    // Binaural is 0xff00e676, with no red and strong green, so a lead of 60 leaves room for
    // shading on the plate.
    const auto plate = image.getPixelAt ((int) plateCentre (3).x, (int) plateCentre (3).y);
    EXPECT_GT (plate.getGreen(), plate.getRed() + 60) << "Binaural green";
    EXPECT_LT (chroma (image.getPixelAt ((int) plateCentre (0).x, (int) plateCentre (0).y)), 30) << "an idle segment";

    // Four voices light cells 0 to 3 in the mode's colour; cells 4 to 15 must stay nearly grey.
    for (int cell = 0; cell < 16; ++cell)
    {
        const auto c = image.getPixelAt ((int) cellCentre (cell).x, (int) cellCentre (cell).y);

        if (cell < 4)
            EXPECT_GT (c.getGreen(), c.getRed() + 50) << cell;
        else
            EXPECT_LT (chroma (c), 30) << cell;
    }
}

TEST_F (StripPaintFixture, AHoveredSegmentIsOutlinedAndNothingElseChanges)
{
    UnisonModeStrip strip;
    // The reference picture is taken first, with no segment hovered, so that what differs later
    // comes from the hover.
    const auto before = render (strip);
    // Empty modifiers make this a move without a button. The centre of segment 5 is at 5.5 * 50 =
    // 275.
    strip.mouseMove (at (strip, plateCentre (5).x, {}));
    EXPECT_EQ (strip.getHoverIndex(), 5);
    const auto after = render (strip);

    const auto segment = (float) stripWidth / 7.0f;
    // The outline runs along the top of segment 5's plate, and nowhere else.
    EXPECT_GT (peakDifferenceNear (before, after, { 5.0f * segment + segment * 0.5f, 4.6f }, 1), 20);
    // Segment 3 is neither hovered nor selected. The strip still stands at mode 0, so this spot
    // should hardly change.
    EXPECT_LT (peakDifferenceNear (before, after, { 3.0f * segment + segment * 0.5f, 4.6f }, 1), 8);

    // -2 is neither a segment nor the -1 for no hover, so the check fails if the callback is never
    // called.
    int hovered = -2;
    strip.onHoverChanged = [&] (int index) { hovered = index; };
    strip.mouseExit (at (strip, 400.0f, {}));
    EXPECT_EQ (hovered, -1);
    EXPECT_EQ (strip.getHoverIndex(), -1);
}

TEST_F (StripPaintFixture, APlainSliderDrawsTheClassicColourWithoutMeterInEverySkin)
{
    // A plain slider has no mode colours and no voice count to offer. The look and feel then uses
    // the dark Classic colour in every skin, even where the strip itself would use its light
    // column.
    for (const auto& skin : getSkinCatalogue())
    {
        SCOPED_TRACE (skin.id);
        lookAndFeel.applySkin (resolveSkinColourScheme (skin));
        juce::Slider plain (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        plain.setRange (0.0, 6.0, 1.0);
        // Value 2 moves the plate to segment 2, but the colour must remain Classic's and not turn
        // into Diffused's.
        plain.setValue (2.0);

        const auto image = render (plain);
        const auto plate = image.getPixelAt ((int) plateCentre (2).x, (int) plateCentre (2).y);
        EXPECT_GT (plate.getBlue(), plate.getRed() + 60) << "#ff3cc8ff";

        // The first cell, one in the middle and the last stand for the whole meter.
        for (const auto cell : { 0, 7, 15 })
            EXPECT_LT (chroma (image.getPixelAt ((int) cellCentre (cell).x, (int) cellCentre (cell).y)), 40) << "no lit cells";
    }
}

TEST_F (StripPaintFixture, TheKeptBarPictureMatchesDirectPaintingAtEveryScaleSkinAndSize)
{
    // A plain slider paints its bar directly; the strip copies its kept picture. Away from the
    // plate and the meter (which only the strip draws) the two must agree, and the picture must
    // follow the scale, the skin and the size rather than show a stale or blurred copy.
    const auto paintAt = [this] (juce::Slider& slider, int width, float scale) {
        slider.setLookAndFeel (&lookAndFeel);
        slider.setSize (width, stripHeight);
        // The canvas is sized in device pixels: 350 x 40 at scale 1.5 becomes 525 x 60. The
        // transform below then lets the slider paint in its own coordinates, as on a scaled
        // display.
        auto image = makeCanvas (juce::roundToInt ((float) width * scale), juce::roundToInt ((float) stripHeight * scale),
                                 juce::Colours::black);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        slider.paintEntireComponent (g, false);
        slider.setLookAndFeel (nullptr);
        return image;
    };

    // The strip lives outside the loop so that the picture it keeps survives from row to row.
    // After the first row, each one changes the scale, the skin or the width, so reusing an
    // outdated picture would show as a difference.
    UnisonModeStrip strip;
    juce::Slider plain (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    plain.setRange (0.0, 6.0, 1.0);

    struct Case
    {
        bool light;
        int width;
        float scale;
    };

    for (const auto c : { Case { false, stripWidth, 1.0f }, Case { false, stripWidth, 2.0f }, Case { true, stripWidth, 2.0f },
                          Case { true, stripWidth, 1.5f }, Case { true, 280, 1.0f }, Case { false, 280, 1.0f } })
    {
        SCOPED_TRACE (juce::String (c.light ? "light " : "dark ") + juce::String (c.width) + " x" + juce::String (c.scale));
        lookAndFeel.applySkin (findScheme (c.light));
        const auto kept = paintAt (strip, c.width, c.scale);
        const auto direct = paintAt (plain, c.width, c.scale);

        // From past the first segment's glow to the end, above the meter.
        const auto area = juce::Rectangle<float> (1.3f * (float) c.width / 7.0f, 0.0f, (float) c.width, 28.0f) * c.scale;
        // Keeps the largest difference found, not an average, so one badly wrong pixel is enough
        // to fail.
        int worst = 0;

        for (int y = (int) area.getY(); y < (int) area.getBottom(); ++y)
            for (int x = (int) area.getX(); x < (int) area.getRight(); ++x)
                worst = std::max (worst, colourDistance (kept.getPixelAt (x, y), direct.getPixelAt (x, y)));

        EXPECT_LE (worst, 4);
    }
}

TEST_F (StripPaintFixture, TooSmallAStripDrawsNothing)
{
    UnisonModeStrip strip;
    // Set by hand because render() would resize the strip to 350 x 40.
    strip.setLookAndFeel (&lookAndFeel);
    strip.setSize (10, 40); // W = 9 < 10
    // On a transparent background with zero tolerance, even a faint painted pixel is counted.
    EXPECT_EQ (countDifferentPixels (renderComponent (strip, juce::Colours::transparentBlack), { 0, 0, 10, 40 },
                                     juce::Colours::transparentBlack, 0),
               0);
    strip.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (UnisonModeBubble, TextRunsInRajdhaniWithTheModeInBoldInItsColour)
{
    const auto text = makeUnisonModeBubbleText ("Binaural", juce::Colour (0xff00e676), 4, juce::Colours::white);
    EXPECT_EQ (text.getText(), "UNISON: Binaural  x4");
    // Three runs: the prefix, the mode name and the voice count. The assertion stops the test
    // before the loop reads a run that does not exist.
    ASSERT_EQ (text.getNumAttributes(), 3);

    const juce::Colour colours[] = { juce::Colours::white, juce::Colour (0xff00e676), juce::Colours::white };

    for (int i = 0; i < 3; ++i)
    {
        const auto& run = text.getAttribute (i);
        EXPECT_EQ (run.font.getTypefaceName(), "Rajdhani") << i;
        EXPECT_EQ (run.font.getHeight(), 14.0f);
        // Only the middle run, the mode name, is bold.
        EXPECT_EQ (run.font.isBold(), i == 1);
        EXPECT_EQ (run.colour, colours[i]);
    }

    EXPECT_EQ (text.getJustification(), juce::Justification::centred);
    EXPECT_EQ (text.getWordWrap(), juce::AttributedString::byWord);
}

/** A processor, its parameter state, an editor-like host and the Note DNA service over both,
    with a strip attached to oscillator 1's unison mode as the oscillator panel attaches it.
*/
struct WiredStripFixture : ::testing::Test
{
    ManualReadoutClock clock;
    CopperWrenAudioProcessor processor;
    // Refers into the processor, which therefore has to be declared first. The attachment and the
    // bubble likewise come after the strip and the host they work on.
    Apvts& state = processor.getValueTreeState();
    juce::Component host;
    std::unique_ptr<NoteDnaInteractionService> service;
    UnisonModeStrip strip;
    std::unique_ptr<Apvts::SliderAttachment> attachment;
    std::unique_ptr<juce::BubbleMessageComponent> bubble;
    SkinColourScheme scheme = findScheme (false);
    int bubblesShown = 0;
    juce::uint32 changeDelayMs = 0; // how long after the last interaction a change lands

    WiredStripFixture()
    {
        host.setSize (900, 600);
        service = std::make_unique<NoteDnaInteractionService> (processor, &host);
        // 700 px gives segments of 100 px, which clickSegment relies on.
        strip.setBounds (100, 100, 700, stripHeight);
        host.addAndMakeVisible (strip);
        strip.onValueChange = [this] {
            // The time handed over is the strip's last interaction plus a chosen delay. That lets
            // a test make a change look like part of a click or like something much later, without
            // waiting. A true result means a bubble was shown.
            if (handleUnisonModeChange (strip, host, bubble, &scheme, strip.getLastInteractionMs() + changeDelayMs))
                ++bubblesShown;
        };
        attachment = std::make_unique<Apvts::SliderAttachment> (state, "OSC1_UNISON_MODE", strip);
        strip.setNoteDnaBinding (&processor, &state, "OSC1_UNISON_MODE");
    }

    ~WiredStripFixture() override
    {
        // The attachment goes first, while the strip and the parameter state both still exist. The
        // service follows, ahead of the processor and host it was built on.
        attachment.reset();
        service.reset();
    }

    float mode() { return state.getRawParameterValue ("OSC1_UNISON_MODE")->load(); }

    void setModeAsHost (int index)
    {
        // setValueNotifyingHost expects a value from 0 to 1, so the mode index is converted
        // through the parameter's own range.
        auto* parameter = state.getParameter ("OSC1_UNISON_MODE");
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
    }

    void clickSegment (int segment)
    {
        // The middle of the segment: segment 3 is clicked at x = 350.
        const auto x = (float) segment * 100.0f + 50.0f;
        strip.mouseDown (at (strip, x));
        strip.mouseUp (at (strip, x));
        pumpMessagesUntil ([] { return false; }, 10);
    }
};

TEST_F (WiredStripFixture, OnlyAUserChangeShowsTheBubbleNotAutomationOrUndo)
{
    // Makes the change arrive 5000 ms after the last interaction, so it does not count as the
    // user's.
    changeDelayMs = 5000;
    setModeAsHost (2);
    EXPECT_EQ (strip.getValue(), 2.0) << "automation reaches the strip";
    EXPECT_TRUE (strip.isSliding()) << "and animates it";
    EXPECT_EQ (bubblesShown, 0);
    EXPECT_EQ (bubble, nullptr);

    // With no delay, the coming click and its value change share one moment and count as a user
    // change.
    changeDelayMs = 0;
    strip.setVoiceCount (4);
    clickSegment (3);
    EXPECT_EQ (mode(), 3.0f);
    EXPECT_EQ (bubblesShown, 1);
    ASSERT_NE (bubble, nullptr);
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_EQ (bubble->getParentComponent(), &host) << "on the top level of the owner's hierarchy";

    // Kept only to compare addresses: the second click must show the same bubble object again.
    const auto* first = bubble.get();
    clickSegment (5);
    EXPECT_EQ (bubblesShown, 2);
    EXPECT_EQ (bubble.get(), first) << "one bubble, reused";

    // Undo lands long after the click: no bubble.
    changeDelayMs = unisonUserChangeWindowMs + 1;
    const auto steps = processor.getUndoHistory().getNumUndoSteps();
    // With an empty history the undo would change nothing and the checks below would test nothing.
    ASSERT_GT (steps, 0);
    processor.getUndoHistory().undo();
    // Waits for the parameter to leave 5. The test does not fix which mode undo returns to, only
    // that the strip and the parameter agree afterwards.
    pumpMessagesUntil ([&] { return mode() != 5.0f; });
    EXPECT_NE (mode(), 5.0f);
    EXPECT_EQ (strip.getValue(), (double) mode());
    EXPECT_EQ (bubblesShown, 2);
}

TEST_F (WiredStripFixture, WithWriteArmedAClickStoresTheNotesLockAndLeavesTheModeAlone)
{
    using namespace ORVANE::NoteDNA;
    // Write must be armed and a note selected before the click. Together they turn the click into
    // a lock for note 60 instead of a parameter change.
    service->toggleWrite();
    service->setSelectedNote (60);
    // Remembered so that the check does not depend on the parameter's default.
    const auto before = mode();

    clickSegment (3);

    auto& model = processor.getNoteDnaAuthoring();
    EXPECT_EQ (model.getNoteTargetIndex (60, findNoteDnaTarget ("OSC1_UNISON_MODE")->id), 3);
    EXPECT_EQ (mode(), before) << "the parameter is untouched";
    EXPECT_EQ (strip.getValue(), (double) before) << "the strip shows the parameter again";
    // The release has to close the write gesture; one left open would carry on past the click.
    EXPECT_FALSE (service->getGesture().isActive());
    EXPECT_EQ (bubblesShown, 0) << "no mode change happened";
}
} // namespace
