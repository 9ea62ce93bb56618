/*
 * Checks the Parallax card: how its knobs bind to parameters, where things sit in compact and
 * expanded view, what reaches its field display, and when its stored picture is redrawn. The
 * fixture runs a real editor and processor, so card, modules and audio share one parameter state.
 * Feed tests keep one order: add modules, prepare the processor, play notes, then call tick() by
 * hand, which moves waiting records and frames from a lane's rings into that card. Ticks use those
 * rings up, so the number of ticks between two play() calls matters.
 */
#include "UI/FX/RorizorozParallaxPanel.h"

#include "FX/Modules/Parallax.h"
#include "FX/RorizorozEngine.h"
#include "Parameters/FxParameterIds.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/FX/FXModuleComponent.h"
#include "UI/FX/ParallaxFieldVisualizer.h"
#include "UI/Modulation/ModulatableKnob.h"

#include "FxTestSupport.h"

namespace
{
using Rorizoroz::RorizorozParallaxPanel;
using Field = Rorizoroz::ParallaxFieldVisualizer::Field;
using R = juce::Rectangle<int>;

// Both references rest on members of the base fixture, which is built first. Panels from make()
// borrow them and must not outlive the fixture.
struct ParallaxPanelFixture : orvane::test::EditorFixture
{
    CopperWrenAudioProcessorEditor& shell = open();
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();

    std::unique_ptr<RorizorozParallaxPanel> make (int slot, int width = 300, int height = 200)
    {
        auto panel = std::make_unique<RorizorozParallaxPanel> (shell, &processor, state, slot);
        // The panel is never added to a window, and a card that counts as off screen takes no
        // feed, so the visibility check is replaced.
        panel->isOnScreen = [] { return true; };
        panel->setSize (width, height);
        return panel;
    }

    void setPlain (int lane, const char* suffix, float value)
    {
        auto* p = state.getParameter (makeRorizorozSlotParamId (lane, "Parallax", suffix));
        // ASSERT_NE leaves this helper only, not the test, and needs a void method to do so.
        ASSERT_NE (p, nullptr) << suffix;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    /** Plays notes through the processor for the given number of 256-sample blocks. */
    void play (int blocks)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        for (int block = 0; block < blocks; ++block)
        {
            // Notes start at blocks 0, 8, 16 and so on, at pitch 48 + block % 12, so play (24)
            // starts 48, 56 and 52. No note-off is sent.
            if (block % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block % 12, (juce::uint8) 110), 0);

            processor.processBlock (buffer, midi);
            midi.clear();
        }
    }
};

constexpr auto dot = " \xc2\xb7 ";
} // namespace

TEST_F (ParallaxPanelFixture, KnobsBindTheirLaneWithTheirDestinationNameAndTooltip)
{
    auto panel = make (2);
    // Lanes count from zero and shown names from one, so lane 2 reads "Parallax 3". Destinations
    // do not follow the knob order: mix is 158, after air's 157.
    const struct { RorizorozParallaxPanel::Knob knob; const char* suffix; int destination; const char* caption; const char* tooltipStart; } rows[] {
        { RorizorozParallaxPanel::widthKnob, "width", 153, "WIDTH", "Stereo span of the Parallax field." },
        { RorizorozParallaxPanel::depthKnob, "depth", 154, "DEPTH", "Front-to-back field depth" },
        { RorizorozParallaxPanel::mixKnob, "mix", 158, "MIX", "Dry/wet balance for the Parallax field." },
        { RorizorozParallaxPanel::bloomKnob, "bloom", 155, "BLOOM", "How far the widened field blooms" },
        { RorizorozParallaxPanel::airKnob, "air", 157, "AIR", "Upper-band sheen on the wet field." },
        { RorizorozParallaxPanel::skewKnob, "skew", 156, "SKEW", "Left/right field bias." },
        { RorizorozParallaxPanel::centerLockKnob, "center_lock", 239, "CENTER LOCK", "Preserve mono image" },
        { RorizorozParallaxPanel::precedenceKnob, "precedence", 240, "PRECEDENCE", "Micro-timing lead bias" },
        { RorizorozParallaxPanel::anchorKnob, "anchor", 241, "ANCHOR", "Center frequency where the field anchors" },
    };

    for (const auto& row : rows)
    {
        auto& knob = panel->getKnob (row.knob);
        // The literal pins the spelling of the id; the next check alone would still pass if helper
        // and knob changed together.
        EXPECT_EQ (knob.getParameterId(), "rorizoroz_2_parallax_" + juce::String (row.suffix));
        EXPECT_EQ (knob.getParameterId(), makeRorizorozSlotParamId (2, "Parallax", row.suffix));
        EXPECT_EQ (knob.getDestinationIndex(), row.destination);
        EXPECT_EQ (knob.getDisplayName(), "Parallax 3" + juce::String::fromUTF8 (dot) + row.caption);
        EXPECT_TRUE (knob.getTooltip().startsWith (row.tooltipStart)) << row.caption;
        EXPECT_EQ (panel->getKnobLabel (row.knob).getTooltip(), knob.getTooltip());
        EXPECT_EQ (panel->getKnobLabel (row.knob).getText(), row.caption);
    }

    // Bound: moving the knob moves its own lane's parameter.
    auto& width = panel->getKnob (RorizorozParallaxPanel::widthKnob);
    width.setValue (1.8, juce::sendNotificationSync);
    auto* parameter = state.getParameter (makeRorizorozSlotParamId (2, "Parallax", "width"));
    EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), 1.8f, 0.01f);
}

TEST_F (ParallaxPanelFixture, LayoutsCompactAndFocused)
{
    auto panel = make (0);
    const auto knob = [&] (RorizorozParallaxPanel::Knob k) { return panel->getKnob (k).getBounds(); };
    const auto caption = [&] (RorizorozParallaxPanel::Knob k) { return panel->getKnobLabel (k).getBounds(); };
    // Runs before and after an expanded spell, so it also proves that collapsing restores the
    // layout. The knob row spans x 18 to 282: 264 less two gaps of 8 leaves 248, shared as 82, 82
    // and the remaining 84.
    const auto compact = [&] {
        EXPECT_EQ (panel->getScopeHeaderLabel().getBounds(), R (13, 38, 124, 20));
        EXPECT_EQ (panel->getScopeHeaderLabel().getText(), "STEREO FIELD");
        EXPECT_EQ (panel->getFieldVisualizer().getBounds(), R (14, 58, 272, 68));
        EXPECT_FALSE (panel->getFieldVisualizer().isExpanded());
        EXPECT_EQ (caption (RorizorozParallaxPanel::widthKnob), R (18, 132, 82, 15));
        EXPECT_EQ (knob (RorizorozParallaxPanel::widthKnob), R (18, 147, 82, 45));
        EXPECT_EQ (knob (RorizorozParallaxPanel::depthKnob), R (108, 147, 82, 45));
        EXPECT_EQ (knob (RorizorozParallaxPanel::mixKnob), R (198, 147, 84, 45));

        // Relies on the enum order: bloomKnob and everything after it show only in the expanded
        // view.
        for (auto k = (int) RorizorozParallaxPanel::bloomKnob; k < RorizorozParallaxPanel::numKnobs; ++k)
        {
            EXPECT_FALSE (panel->getKnob ((RorizorozParallaxPanel::Knob) k).isVisible()) << k;
            EXPECT_FALSE (panel->getKnobLabel ((RorizorozParallaxPanel::Knob) k).isVisible()) << k;
        }
    };

    compact();

    // The same card expanded leaves every knob 0 high; the captions keep their places.
    panel->setExpanded (true);
    EXPECT_EQ (knob (RorizorozParallaxPanel::widthKnob).getHeight(), 0);
    EXPECT_EQ (knob (RorizorozParallaxPanel::bloomKnob).getHeight(), 0);
    EXPECT_EQ (caption (RorizorozParallaxPanel::widthKnob).getY(), 28 + 8 + 96 + 4);
    panel->setExpanded (false);
    compact();

    panel->setSize (380, 320);
    panel->setExpanded (true);
    EXPECT_EQ (panel->getScopeHeaderLabel().getBounds(), R (13, 37, 132, 18));
    EXPECT_EQ (panel->getScopeHeaderLabel().getText(), "FIELD MONITOR");
    EXPECT_TRUE (panel->getScopeHeaderLabel().getTooltip().startsWith ("Live field monitor for expanded Parallax."));
    EXPECT_EQ (panel->getFieldVisualizer().getBounds(), R (14, 55, 352, 144));
    EXPECT_TRUE (panel->getFieldVisualizer().isExpanded());
    EXPECT_EQ (caption (RorizorozParallaxPanel::widthKnob).getY(), 208);
    // The columns now share 344 less two gaps of 8, giving 109, 109 and 110. Downwards, 226 + 17 +
    // 8 = 251 places the next row of captions.
    EXPECT_EQ (knob (RorizorozParallaxPanel::widthKnob), R (18, 226, 109, 17));
    EXPECT_EQ (knob (RorizorozParallaxPanel::depthKnob), R (135, 226, 109, 17));
    EXPECT_EQ (knob (RorizorozParallaxPanel::mixKnob), R (252, 226, 110, 17));
    EXPECT_EQ (caption (RorizorozParallaxPanel::bloomKnob).getY(), 251);
    EXPECT_EQ (knob (RorizorozParallaxPanel::bloomKnob).getHeight(), 8);
    EXPECT_EQ (caption (RorizorozParallaxPanel::centerLockKnob), R (20, 281, 108, 18));
    EXPECT_EQ (caption (RorizorozParallaxPanel::precedenceKnob), R (136, 281, 108, 18));
    EXPECT_EQ (caption (RorizorozParallaxPanel::anchorKnob), R (252, 281, 108, 18));
    // The last row holds 9-pixel squares centred under captions 108 wide: half of 99 is 49.5,
    // placed at 50, so 20 + 50 = 70.
    EXPECT_EQ (knob (RorizorozParallaxPanel::centerLockKnob), R (70, 301, 9, 9));
    EXPECT_EQ (knob (RorizorozParallaxPanel::precedenceKnob), R (186, 301, 9, 9));
    EXPECT_EQ (knob (RorizorozParallaxPanel::anchorKnob), R (302, 301, 9, 9));

    for (auto k = (int) RorizorozParallaxPanel::bloomKnob; k < RorizorozParallaxPanel::numKnobs; ++k)
        EXPECT_TRUE (panel->getKnob ((RorizorozParallaxPanel::Knob) k).isVisible()) << k;

    // The component is a temporary that lives to the end of the full expression, so its panel
    // pointer can be tested here but must not be kept.
    EXPECT_EQ (dynamic_cast<RorizorozParallaxPanel*> (Rorizoroz::FXModuleComponent (nullptr, &shell, &processor, &state, nullptr, 4, 6).getPanel())
                   != nullptr,
               true)
        << "rack type 6 builds the Parallax card";
}

// Rack position and lane are separate numbers: the modules sit at positions 0 and 1 but feed lanes
// 2 and 6. Lane 5 has a card and no module, to show that such a card keeps no samples and a width
// target of 0.
TEST_F (ParallaxPanelFixture, EachCardsFieldGetsOnlyItsOwnModulesRecordsAndFrames)
{
    auto& engine = processor.getFxChain().getEngine();
    const auto second = engine.addModuleAtSlot (0, "Parallax", 2);
    const auto sixth = engine.addModuleAtSlot (1, "Parallax", 6);
    setPlain (2, "width", 0.6f);
    setPlain (6, "width", 1.9f);
    setPlain (2, "mix", 1.0f);
    setPlain (6, "mix", 1.0f);
    processor.prepareToPlay (48000.0, 256);

    auto card2 = make (2), card6 = make (6), empty = make (5);

    // The rings keep their oldest four records: the first ones still glide from the defaults.
    play (16);

    // These ticks use up the early records, and the next play() fills the rings with settled ones.
    // Without them the width checks would read values still on their way from the default.
    for (int i = 0; i < 4; ++i)
        for (auto* card : { card2.get(), card6.get(), empty.get() })
            card->tick();

    play (8);

    for (auto* card : { card2.get(), card6.get(), empty.get() })
        card->tick();

    const auto width = [] (RorizorozParallaxPanel& card) { return card.getFieldVisualizer().getTarget (Field::width); };
    // Widths 0.5 to 2.0 map onto 0 to 1, so 0.6 gives 0.067 and 1.9 gives 0.933. The tolerance is
    // far below that gap, so a card reading the other lane would fail.
    EXPECT_NEAR (width (*card2), (0.6f - 0.5f) / 1.5f, 0.05f);
    EXPECT_NEAR (width (*card6), (1.9f - 0.5f) / 1.5f, 0.05f);
    EXPECT_EQ (card2->getFieldVisualizer().getAudioSnapshot().getNumSamples(), 512);
    EXPECT_EQ (card6->getFieldVisualizer().getAudioSnapshot().getNumSamples(), 512);
    EXPECT_EQ (empty->getFieldVisualizer().getAudioSnapshot().getNumSamples(), 0);
    EXPECT_EQ (width (*empty), 0.0f);

    // The lane-2 card empties its own rings; the lane-6 module's are untouched by it.
    for (int i = 0; i < 4; ++i)
        card2->tick();

    ParallaxVisualState left;
    // Since the last play() lane 2 has had five ticks and lane 6 one. Only the return value
    // matters: it tells whether the ring had a record.
    EXPECT_FALSE (processor.getParallaxVisualState (2, left)) << "the lane-2 ring was the lane-2 card's";
    EXPECT_TRUE (processor.getParallaxVisualState (6, left)) << "the lane-6 ring still holds its records";

    // Removing the lane-2 module leaves the lane-6 feed intact.
    engine.removeModule (second);
    play (24);
    card2->tick();
    card6->tick();
    EXPECT_NEAR (width (*card6), (1.9f - 0.5f) / 1.5f, 0.05f);
    FxScopeFrame frame;
    EXPECT_FALSE (processor.getParallaxScopeFrame (2, frame));
    EXPECT_TRUE (processor.getParallaxScopeFrame (6, frame)) << "frames keep coming on lane 6";
    juce::ignoreUnused (sixth);
}

TEST_F (ParallaxPanelFixture, TheVeilFollowsTheBypassButtonAndABypassedOrHiddenCardFeedsNothing)
{
    auto& engine = processor.getFxChain().getEngine();
    engine.addModuleAtSlot (0, "Parallax", 3);
    processor.prepareToPlay (48000.0, 256);
    auto card = make (3);
    play (12);

    // Set without a notification, so no listener can pass the change on; the tick itself has to
    // read the button.
    card->getBypassButton().setToggleState (true, juce::dontSendNotification);
    card->tick();
    EXPECT_TRUE (card->getFieldVisualizer().isBypassed()) << "within one tick";
    EXPECT_EQ (card->getFieldVisualizer().getAudioSnapshot().getNumSamples(), 0) << "nothing fed while bypassed";
    EXPECT_EQ (card->getTickInterval(), RorizorozParallaxPanel::idleIntervalMs);

    card->getBypassButton().setToggleState (false, juce::dontSendNotification);
    card->tick();
    EXPECT_FALSE (card->getFieldVisualizer().isBypassed());
    // No audio was played since the bypassed tick, so this frame was already waiting: a bypassed
    // tick does not empty the ring.
    EXPECT_EQ (card->getFieldVisualizer().getAudioSnapshot().getNumSamples(), 512);
    EXPECT_EQ (card->getTickInterval(), RorizorozParallaxPanel::timerIntervalMs);

    auto hidden = make (3);
    hidden->isOnScreen = [] { return false; };
    play (12);
    hidden->tick();
    EXPECT_EQ (hidden->getFieldVisualizer().getAudioSnapshot().getNumSamples(), 0);
    EXPECT_EQ (hidden->getTickInterval(), RorizorozParallaxPanel::idleIntervalMs);

    hidden->isOnScreen = [] { return true; };
    // On screen again, so being disabled is the one reason left to take nothing.
    hidden->setEnabled (false);
    hidden->tick();
    EXPECT_EQ (hidden->getFieldVisualizer().getAudioSnapshot().getNumSamples(), 0) << "a disabled card feeds nothing";
}

// Every change is followed by a render before the count is read, so the numbers tell which paints
// had to redraw the card and which could reuse it.
TEST_F (ParallaxPanelFixture, TheCardIsOnePictureUntilItsSizeViewOrSkinChanges)
{
    auto panel = make (1, 380, 320);
    const auto first = orvane::test::renderComponent (*panel);
    EXPECT_EQ (panel->getNumCardRenders(), 1);
    panel->getFieldVisualizer().setVisualState (ParallaxVisualState { 0.8f, 0.6f });
    // Jumps past the glide, so the very next picture already differs.
    panel->getFieldVisualizer().snapToTargets();
    EXPECT_FALSE (orvane::test::sameImage (first, orvane::test::renderComponent (*panel))) << "the field moved";
    EXPECT_EQ (panel->getNumCardRenders(), 1) << "the card did not";

    panel->setExpanded (true);
    orvane::test::renderComponent (*panel);
    EXPECT_EQ (panel->getNumCardRenders(), 2);

    shell.applyTheme (orvane::test::findLightSkin().id, 1, false);
    orvane::test::renderComponent (*panel);
    EXPECT_EQ (panel->getNumCardRenders(), 3) << "another skin";
}
