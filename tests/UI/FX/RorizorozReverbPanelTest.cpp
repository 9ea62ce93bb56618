/*
 * Covers the reverb card and its nebula display, from audio envelope to drawn line. A reverb
 * module puts records in a ring; the card's tick() turns the newest into a frame of decibel levels
 * and pushes it to the display, which draws the input as a bright line and the output of recent
 * frames as history. The first tick after the card comes on screen only empties the ring, so a
 * frame needs that tick, then audio, then another tick. Level maths and drawing are tested without
 * a processor, the card itself with one.
 */
#include "UI/FX/RorizorozReverbPanel.h"

#include "FX/Modules/OrvaneReverb.h"
#include "FX/RorizorozEngine.h"
#include "Parameters/FxParameterIds.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/FX/FXModuleComponent.h"
#include "UI/FX/ReverbNebulaVisualizer.h"
#include "UI/Modulation/ModulatableKnob.h"

#include "FxTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
using Rorizoroz::ReverbNebulaVisualizer;
using Rorizoroz::RorizorozReverbPanel;
using R = juce::Rectangle<int>;

// Gives a side the same level in all its columns, so the drawn lines are horizontal and a pixel
// test may pick its x freely.
ReverbNebulaVisualizer::NebulaFrame flatFrame (float leftDb, float rightDb)
{
    ReverbNebulaVisualizer::NebulaFrame frame;
    frame.leftDb.fill (leftDb);
    frame.rightDb.fill (rightDb);
    frame.sampleRate = 48000.0;
    return frame;
}
} // namespace

TEST (ReverbNebula, LevelsColumnsAgesAndWhichLevelsEachLineDraws)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        std::array<float, 4> run;
        float db;
    };

    // A steady 0.5 gives 20 * log10 (0.5) = -6.0206 dB. Silence stops at the -100 dB floor instead
    // of reaching minus infinity, levels above full scale stop at 0 dB, and a single NaN sends the
    // whole run to the floor.
    for (const auto& c : { Case { { 0.5f, 0.5f, 0.5f, 0.5f }, -6.0206f }, Case { { 0.0f, 0.0f, 0.0f, 0.0f }, -100.0f },
                           Case { { 1.5f, 2.0f, 3.0f, 1.2f }, 0.0f }, Case { { 0.5f, nan, 0.5f, 0.5f }, -100.0f } })
        EXPECT_NEAR (RorizorozReverbPanel::segmentLevelDb (c.run.data(), 4), c.db, 1.0e-3f) << c.run[0] << " " << c.run[1];

    // The input envelope becomes the bright line's levels, the output the history's.
    ReverbVisualFrame record;
    record.inputEnvelope.fill (0.5f);
    record.outputEnvelope.fill (0.25f);
    record.sampleRate = 48000.0;
    const auto frame = RorizorozReverbPanel::computeNebulaFrame (record);
    EXPECT_NEAR (frame.leftDb[0], -6.02f, 0.01f);
    EXPECT_NEAR (frame.rightDb[127], -12.04f, 0.01f);
    EXPECT_EQ (frame.sampleRate, 48000.0);

    // The first four ages are taken one by one and then every second one, so ten frames give seven
    // ages ending at 9. For 64 frames that spacing would give 34 entries, but the list has 16.
    EXPECT_EQ (ReverbNebulaVisualizer::expandedAges (10), (std::vector<int> { 0, 1, 2, 3, 5, 7, 9 }));
    EXPECT_EQ (ReverbNebulaVisualizer::expandedAges (64).size(), 16u);
    EXPECT_EQ (ReverbNebulaVisualizer::expandedAges (1), (std::vector<int> { 0 }));

    // At 48 kHz column 1 (about 189 Hz) sits at 0.325 of the width, columns from 106 at the edge.
    const juce::Rectangle<float> screen (10.0f, 0.0f, 400.0f, 100.0f);
    const auto x = ReverbNebulaVisualizer::columnPositions (screen, 48000.0);
    EXPECT_EQ (x[0], 10.0f);
    // The figures fit a logarithmic axis from 20 Hz to 20 kHz: columns are 24000 / 127 = 189 Hz
    // apart, and log10 (189 / 20) / 3 = 0.325.
    EXPECT_NEAR ((x[1] - 10.0f) / 400.0f, 0.325f, 0.001f);
    // Column 105 is at about 19.84 kHz, just inside the axis; column 106, at about 20.03 kHz, is
    // past its end and held at the edge.
    EXPECT_LT (x[105], 410.0f);
    EXPECT_FLOAT_EQ (x[106], 410.0f);
    EXPECT_FLOAT_EQ (x[127], 410.0f);
}

TEST (ReverbNebula, CompactDrawsAtMostFiveHistoryLinesAndTheHistoryIsTheSecondLevels)
{
    ReverbNebulaVisualizer nebula;
    nebula.setSize (260, 73);

    for (int i = 0; i < 6; ++i)
        nebula.pushFrame (flatFrame (-100.0f, -100.0f));

    // The line count is read back from the last paint, so a render has to come first.
    orvane::test::renderComponent (nebula);
    EXPECT_EQ (nebula.getLastHistoryLines(), 5);

    // A loud history (second levels, -6 dB) near the top of the screen, the bright line (first
    // levels, -30 dB) across its middle: the one in the history's colour, the other white.
    ReverbNebulaVisualizer lines;
    lines.setSize (260, 73);
    lines.pushFrame (flatFrame (-30.0f, -6.0f));
    const auto image = orvane::test::renderComponent (lines);
    const auto screen = lines.getScreenArea();
    const auto x = (int) screen.getCentreX();
    // The two probe heights fit a linear scale with 0 dB at the top and -60 dB at the bottom: -6
    // dB lies at 6 / 60 = 0.1 and -30 dB at 30 / 60 = 0.5.
    const auto history = image.getPixelAt (x, (int) (screen.getY() + 0.1f * screen.getHeight()));
    EXPECT_GT (orvane::test::chroma (history), 60) << "the history line";
    const auto bright = image.getPixelAt (x, (int) (screen.getY() + 0.5f * screen.getHeight()));
    EXPECT_GT (bright.getBrightness(), 0.7f) << "the bright line";
    EXPECT_LT (orvane::test::chroma (bright), 40);

    // Expanded with ten frames draws the seven ages.
    for (int i = 0; i < 9; ++i)
        lines.pushFrame (flatFrame (-30.0f, -20.0f));

    lines.setStyle (1);
    lines.setSize (528, 216);
    orvane::test::renderComponent (lines);
    EXPECT_EQ (lines.getLastHistoryLines(), 7);
}

namespace
{
struct ReverbPanelFixture : orvane::test::EditorFixture
{
    CopperWrenAudioProcessorEditor& shell = open();
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();

    std::unique_ptr<RorizorozReverbPanel> make (int slot, int width = 300, int height = 200)
    {
        auto panel = std::make_unique<RorizorozReverbPanel> (shell, &processor, state, slot);
        panel->isOnScreen = [] { return true; };
        panel->setSize (width, height);
        return panel;
    }

    juce::RangedAudioParameter& parameter (int slot, const char* suffix)
    {
        auto* p = state.getParameter (makeRorizorozSlotParamId (slot, "Reverb", suffix));
        jassert (p != nullptr);
        return *p;
    }
};
} // namespace

TEST_F (ReverbPanelFixture, ControlsBindTheirLaneAndCaptionsAndTooltipsFollowTheAlgorithm)
{
    auto panel = make (2);

    struct Case
    {
        RorizorozReverbPanel::Knob knob;
        const char* suffix;
        int destination;
        const char* ending;
    };

    // Mix has destination 141 and tone 142, so a number can't be derived from the position in this
    // list.
    for (const auto& c : { Case { RorizorozReverbPanel::sizeKnob, "size", 140, "Size" }, Case { RorizorozReverbPanel::toneKnob, "tone", 142, "Tone" },
                           Case { RorizorozReverbPanel::mixKnob, "mix", 141, "Mix" },
                           Case { RorizorozReverbPanel::preDelayKnob, "pre_delay", 143, "Pre Delay" },
                           Case { RorizorozReverbPanel::widthKnob, "width", 144, "Width" },
                           Case { RorizorozReverbPanel::lowDecayKnob, "low_decay", 145, "Low Decay" },
                           Case { RorizorozReverbPanel::characterKnob, "character", 146, "Character" } })
    {
        auto& knob = panel->getKnob (c.knob);
        EXPECT_EQ (knob.getParameterId(), makeRorizorozSlotParamId (2, "Reverb", c.suffix));
        EXPECT_EQ (knob.getDestinationIndex(), c.destination);
        EXPECT_EQ (knob.getDisplayName(), "Reverb 3" + juce::String::fromUTF8 (" \xc2\xb7 ") + c.ending);
        knob.setValue (knob.getMaximum(), juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (parameter (2, c.suffix).getValue(), 1.0f) << c.suffix;
    }

    // The knobs, the menu, Freeze and the ids the editor lists elsewhere are every parameter of the lane.
    auto covered = RorizorozReverbPanel::unboundParameterIds (2);
    for (int k = 0; k < RorizorozReverbPanel::numKnobs; ++k)
        covered.add (panel->getKnob ((RorizorozReverbPanel::Knob) k).getParameterId());
    covered.add (makeRorizorozSlotParamId (2, "Reverb", "algorithm"));
    covered.add (makeRorizorozSlotParamId (2, "Reverb", "freeze"));
    // Both lists are sorted because they are collected in different orders. Equality compares size
    // and sequence, so a missing, extra or doubly bound id fails here, and a new reverb parameter
    // needs a control or an entry in unboundParameterIds.
    covered.sort (false);
    juce::StringArray all;
    for (const auto& id : getRorizorozSlotParamIds ("Reverb", 2))
        all.add (id);
    all.sort (false);
    EXPECT_EQ (covered, all);

    panel->getFreezeButton().setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (parameter (2, "freeze").getValue(), 1.0f);
    EXPECT_EQ (panel->getFreezeButton().getButtonText(), juce::String::fromUTF8 ("\xe2\x88\x9e"));

    // Legacy captions; with TT off no knob has a tooltip.
    EXPECT_EQ (panel->getCaption (RorizorozReverbPanel::sizeKnob).getText(), "Room Size");
    EXPECT_EQ (panel->getCaption (RorizorozReverbPanel::mixKnob).getText(), "MIX");

    const auto tooltipsShown = [&panel] {
        int shown = 0;
        for (int k = 0; k < RorizorozReverbPanel::numKnobs; ++k)
            shown += panel->getKnob ((RorizorozReverbPanel::Knob) k).getTooltip().isNotEmpty() ? 1 : 0;
        return shown;
    };

    // The algorithm is changed through the parameter and not through the menu, as host automation
    // would do it. The checks follow at once, so menu text and captions must be updated within
    // this call.
    auto& algorithm = parameter (2, "algorithm");
    algorithm.setValueNotifyingHost (algorithm.convertTo0to1 (2.0f));
    EXPECT_EQ (panel->getAlgorithmBox().getText(), "Prism");
    EXPECT_EQ (panel->getCaption (RorizorozReverbPanel::sizeKnob).getText(), "Crystal Size");
    EXPECT_EQ (panel->getCaption (RorizorozReverbPanel::toneKnob).getText(), "Sheen");
    EXPECT_EQ (panel->getCaption (RorizorozReverbPanel::characterKnob).getText(), "Shift");
    EXPECT_EQ (tooltipsShown(), 0);

    // Imitates a click: the state flips first and onClick runs afterwards, so the handler reads
    // the new state.
    const auto clickTooltips = [&panel] {
        auto& button = panel->getTooltipsButton();
        button.setToggleState (! button.getToggleState(), juce::dontSendNotification);
        button.onClick();
    };

    clickTooltips();
    EXPECT_EQ (tooltipsShown(), 7);
    EXPECT_EQ (panel->getKnob (RorizorozReverbPanel::characterKnob).getTooltip(), "Shimmer pitch macro inside the feedback loop");
    clickTooltips();
    EXPECT_EQ (tooltipsShown(), 0);
}

TEST_F (ReverbPanelFixture, LayoutsCollapsedAndFocused)
{
    auto panel = make (0);
    EXPECT_EQ (panel->getNebula().getBounds(), R (20, 44, 260, 73));
    EXPECT_EQ (panel->getNebula().getStyle(), 0);

    // The 260 pixels split into cells of 86, 86 and 88, the last taking the remainder, with knobs
    // inset by 4 on both sides: 20 + 86 + 4 = 110, and 88 - 8 = 80.
    for (auto [knob, x, w] : { std::tuple { RorizorozReverbPanel::sizeKnob, 24, 78 }, std::tuple { RorizorozReverbPanel::toneKnob, 110, 78 },
                               std::tuple { RorizorozReverbPanel::mixKnob, 196, 80 } })
        EXPECT_EQ (panel->getKnob (knob).getBounds(), R (x, 129, w, 35));

    for (auto* c : std::initializer_list<juce::Component*> { &panel->getAlgorithmBox(), &panel->getFreezeButton(), &panel->getTooltipsButton(),
                                                             &panel->getBanner(), &panel->getKnob (RorizorozReverbPanel::widthKnob),
                                                             &panel->getCaption (RorizorozReverbPanel::widthKnob) })
        EXPECT_FALSE (c->isVisible());

    panel->setSize (560, 420);
    panel->setExpanded (true);
    EXPECT_EQ (panel->getNebula().getStyle(), 1);
    EXPECT_EQ (panel->getBanner().getBounds(), R (14, 34, 350, 22));
    EXPECT_EQ (panel->getBanner().getText(), "E.H.R  //  EVENT HORIZON REVERB");
    EXPECT_EQ (panel->getAlgorithmBox().getBounds(), R (374, 35, 144, 20));
    EXPECT_EQ (panel->getTooltipsButton().getBounds(), R (524, 36, 26, 18));
    EXPECT_EQ (panel->getNebula().getBounds(), R (16, 64, 528, 216));

    // Cells are 61 wide with knobs inset by 5, so the knobs are 51 wide and the first starts at 16
    // + 5 = 21.
    const std::pair<RorizorozReverbPanel::Knob, int> row[] { { RorizorozReverbPanel::preDelayKnob, 21 }, { RorizorozReverbPanel::sizeKnob, 82 }, { RorizorozReverbPanel::toneKnob, 143 }, { RorizorozReverbPanel::lowDecayKnob, 204 }, { RorizorozReverbPanel::characterKnob, 265 } };

    for (auto [knob, x] : row)
        EXPECT_EQ (panel->getKnob (knob).getBounds(), R (x, 299, 51, 68));

    // The sixth cell starts at 16 + 5 * 61 = 321 and is 3 pixels wider than the five before it,
    // which makes this knob 54 wide.
    EXPECT_EQ (panel->getKnob (RorizorozReverbPanel::widthKnob).getBounds(), R (326, 299, 54, 68));
    EXPECT_EQ (panel->getFreezeButton().getBounds(), R (499, 299, 40, 104));
    EXPECT_EQ (panel->getKnob (RorizorozReverbPanel::mixKnob).getBounds(), R (415, 324, 49, 54));
    EXPECT_TRUE (panel->getCaption (RorizorozReverbPanel::widthKnob).isVisible());
}

TEST_F (ReverbPanelFixture, EachCardPrimesThenTakesTheNewestRecordOfItsOwnReverb)
{
    auto& engine = processor.getFxChain().getEngine();
    engine.addModuleAtSlot (0, "Reverb", 1);
    engine.addModuleAtSlot (1, "Reverb", 5);
    parameter (1, "mix").setValueNotifyingHost (0.2f);
    parameter (5, "mix").setValueNotifyingHost (0.9f);
    processor.prepareToPlay (48000.0, 256);

    // The names count from one: second is lane 1 and sixth is lane 5. Lane 3 has no reverb.
    auto second = make (1), sixth = make (5), none = make (3);
    auto* secondReverb = dynamic_cast<OrvaneReverb*> (engine.findModule ("Reverb", 1));
    auto* sixthReverb = dynamic_cast<OrvaneReverb*> (engine.findModule ("Reverb", 5));
    ASSERT_NE (secondReverb, nullptr);
    ASSERT_NE (sixthReverb, nullptr);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    const auto play = [&] (int blocks) {
        for (int block = 0; block < blocks; ++block)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block % 12, (juce::uint8) 110), 0);
            processor.processBlock (buffer, midi);
            midi.clear();
        }
    };

    // Two records waiting in each ring: the first tick after showing only empties the card's own.
    play (8);
    second->tick();
    EXPECT_TRUE (second->isFeedPrimed());
    EXPECT_EQ (second->getNebula().getFrameCount(), 0);
    ReverbVisualFrame probe;
    EXPECT_FALSE (secondReverb->readVisualFrame (probe)) << "the card empties its own reverb's ring";
    // The probe itself takes a record out of this ring, which does not matter because the sixth
    // card's first tick empties it anyway.
    EXPECT_TRUE (sixthReverb->readVisualFrame (probe)) << "and leaves the other's alone";

    // Then several records give one frame, the newest; an empty ring gives none.
    play (12);
    second->tick();
    EXPECT_EQ (second->getNebula().getFrameCount(), 1);
    second->tick();
    EXPECT_EQ (second->getNebula().getFrameCount(), 1);

    // This tick only primes the sixth card and drops what has gathered so far; its frame comes
    // from the four blocks after it.
    sixth->tick();
    play (4);
    sixth->tick();
    EXPECT_EQ (sixth->getNebula().getFrameCount(), 1);
    // Ticked twice, because the first tick gives no frame even to a card that has a reverb.
    none->tick();
    none->tick();
    EXPECT_EQ (none->getNebula().getFrameCount(), 0);

    // The controls and the bypass reach the display; hidden, the card polls slowly and primes again.
    second->getBypassButton().setToggleState (true, juce::dontSendNotification);
    second->tick();
    EXPECT_TRUE (second->getNebula().isBypassed());

    const auto framesBeforeHiding = second->getNebula().getFrameCount();
    second->isOnScreen = [] { return false; };
    second->tick();
    EXPECT_FALSE (second->isFeedPrimed());
    EXPECT_EQ (second->getPollInterval(), RorizorozReverbPanel::hiddenIntervalMs);
    second->isOnScreen = [] { return true; };
    // Put a fresh record in the ring before the tick; with an empty ring the unchanged count would
    // say nothing about priming.
    play (4);
    second->tick();
    EXPECT_EQ (second->getNebula().getFrameCount(), framesBeforeHiding) << "the first tick after showing again pushes nothing";
    EXPECT_EQ (second->getPollInterval(), RorizorozReverbPanel::timerIntervalMs);

    // The last argument chooses the kind of card and the one before it is the lane.
    Rorizoroz::FXModuleComponent component (nullptr, &shell, &processor, &state, nullptr, 3, 3);
    EXPECT_NE (dynamic_cast<RorizorozReverbPanel*> (component.getPanel()), nullptr);
}
