/*
 * Checks the display host that the Phaser and Chorus cards both use, then the two cards
 * themselves. The host tests push audio blocks and modulation values straight in and compare the
 * feature frame, the phase and the feed counts with numbers worked out by hand. The card tests go
 * the longer way: modules on chosen lanes, audio through the processor, then tick(), which hands
 * one waiting frame and one set of working values to the card's host. A view is fed only while
 * shown, so tests that count weaver blocks switch to view 0 first.
 */
#include "UI/FX/RorizorozPhaserPanel.h"

#include "FX/RorizorozEngine.h"
#include "Parameters/FxParameterIds.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/FX/FXModuleComponent.h"
#include "UI/FX/FXVisualizerHost.h"
#include "UI/FX/PhaseWeaverVisualizer.h"
#include "UI/Modulation/ModulatableKnob.h"
#include "UI/Oscillator/MandalaVisualizer.h"
#include "UI/Prism/Mandalizer_V2.h"

#include "FxTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
using Rorizoroz::RorizorozPhaserPanel;

// A constant signal has an RMS and a peak equal to its value, so expected levels can be worked out
// by hand. The buffer's constructor leaves the samples undefined, hence the fill of each channel
// in full.
juce::AudioBuffer<float> constantBlock (float value, int channels = 2, int samples = 512)
{
    juce::AudioBuffer<float> block (channels, samples);

    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), value, samples);

    return block;
}
} // namespace

TEST (FXVisualizerHost, LevelOnsetsPhaseAndCutoffFollowTheFeed)
{
    FXVisualizerHost host;
    host.setSize (300, 200);

    // Each push closes 15 percent of the gap to 0.6, three times the block's value: 0.6 x 0.15 =
    // 0.09, then 0.09 + 0.51 x 0.15 = 0.1665, and so on.
    const float levels[] = { 0.09f, 0.1665f, 0.2315f, 0.2868f };
    // The level's rise shrinks from 0.09 to 0.0765, 0.065 and 0.0553, and the flag goes out on the
    // fourth block, so a steady tone stops counting as an onset.
    const float onsets[] = { 1.0f, 1.0f, 1.0f, 0.0f };

    for (int i = 0; i < 4; ++i)
    {
        host.pushAudioBlock (constantBlock (0.2f));
        EXPECT_NEAR (host.getFeatureFrame().level, levels[i], 1.0e-4f) << i;
        EXPECT_EQ (host.getFeatureFrame().transient, onsets[i]) << i;
    }

    // Loud blocks saturate at 1.
    FXVisualizerHost loud;
    // Three times 0.4 is 1.2, above the limit, and 200 pushes leave no visible gap to the end
    // value.
    for (int i = 0; i < 200; ++i)
        loud.pushAudioBlock (constantBlock (0.4f));
    EXPECT_NEAR (loud.getFeatureFrame().level, 1.0f, 1.0e-4f);

    // 6 Hz advances the phase by a tenth per record, 60 Hz by whole turns.
    host.pushModulationState ({ 6.0f, 0.5f, 0.2f, 0.0f });
    // Each record counts as a sixtieth of a second, so 6 / 60 = 0.1. At 60 Hz the step is one full
    // turn, and the phase wraps back to 0.2 instead of growing to 1.2. The audio pushed earlier
    // did not move it.
    EXPECT_NEAR (host.getPhase(), 0.1f, 1.0e-6f);
    host.pushModulationState ({ 6.0f, 0.5f, 0.2f, 0.0f });
    EXPECT_NEAR (host.getPhase(), 0.2f, 1.0e-6f);
    host.pushModulationState ({ 60.0f, 0.5f, 0.2f, 0.0f });
    EXPECT_NEAR (host.getPhase(), 0.2f, 1.0e-5f);

    struct Case
    {
        float mix, cutoff, tolerance;
    };
    // The cutoff rises exponentially from 80 to 20000, a ratio of 250, so the middle is 80 x sqrt
    // (250) = 1264.9. A mix of 1.5 is held at the top. That case has to stay last, because the
    // checks after the loop read the frame it leaves behind.
    for (const auto& c : { Case { 0.0f, 80.0f, 1.0e-3f }, Case { 1.0f, 20000.0f, 0.05f }, Case { 0.5f, 1264.9f, 0.1f },
                           Case { 1.5f, 20000.0f, 0.05f } })
    {
        host.pushModulationState ({ 1.0f, 0.25f, -0.4f, c.mix });
        EXPECT_NEAR (host.getFeatureFrame().cutoff, c.cutoff, c.tolerance) << c.mix;
    }

    EXPECT_FLOAT_EQ (host.getFeatureFrame().mutateAmount, 1.5f) << "the mix is kept as it is where it is not a cutoff";
    EXPECT_FLOAT_EQ (host.getFeatureFrame().fmActivity, 0.4f);
    EXPECT_FLOAT_EQ (host.getFeatureFrame().warpAmount, -0.5f);
    EXPECT_EQ (host.getFeatureFrame().unisonVoices, 4);

    // Values that are not finite stop at the intake.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // One bad sample among 1024 has to discard the whole block: the level stays exactly as it was,
    // without a smoothing step towards the good samples.
    const auto level = host.getFeatureFrame().level;
    auto broken = constantBlock (0.3f);
    broken.setSample (1, 100, nan);
    host.pushAudioBlock (broken);
    EXPECT_EQ (host.getFeatureFrame().level, level);
    host.pushModulationState ({ nan, std::numeric_limits<float>::infinity(), nan, nan });
    const auto& f = host.getFeatureFrame();

    for (const auto value : { f.level, f.cutoff, f.resonance, f.fmAmount, f.warpAmount, f.mutateAmount, f.unisonSpread, f.lfoPhase1,
                              f.fmActivity, f.warpActivity, f.mutateActivity, f.cutoffMotion, host.getPhase() })
        EXPECT_TRUE (std::isfinite (value));
}

TEST (FXVisualizerHost, ViewsShareTheInnerHexagonAndOnlyShownOnesAreFed)
{
    FXVisualizerHost host;
    host.setSize (300, 200);
    // The box is centred in 300 by 200 and has the proportions of a regular hexagon: 184 x sqrt
    // (3) / 2 is about 159.
    const juce::Rectangle<int> inner (58, 20, 184, 159);
    EXPECT_EQ (host.getPhaseWeaver().getBounds(), inner);
    EXPECT_EQ (host.getMandalizer().getBounds(), inner);
    EXPECT_EQ (host.getClassicMandala().getBounds(), inner);

    struct Case
    {
        int mode;
        bool weaver, mandala, mandalizer;
        int frameStyle;
    };

    for (const auto& c : { Case { 0, true, false, false, 1 }, Case { 1, false, true, true, 0 }, Case { 2, false, true, false, 1 } })
    {
        SCOPED_TRACE (c.mode);
        host.setDisplayModeImmediately (c.mode);
        // The counters run on from case to case, so only the difference belongs to this view. The
        // mandalizer gains two frames because the audio push and the modulation push each give it
        // one; the other two counters move with the audio block alone.
        const auto before = host.getFeedCounts();
        host.pushAudioBlock (constantBlock (0.25f));
        host.pushModulationState ({ 1.0f, 0.5f, 0.1f, 0.5f });
        const auto after = host.getFeedCounts();
        EXPECT_EQ (after.weaverBlocks - before.weaverBlocks, c.weaver ? 1 : 0);
        EXPECT_EQ (after.mandalaBlocks - before.mandalaBlocks, c.mandala ? 1 : 0);
        EXPECT_EQ (after.mandalizerFrames - before.mandalizerFrames, c.mandalizer ? 2 : 0);
        EXPECT_EQ (host.getClassicMandala().getFrameStyle(), c.frameStyle);
    }

    // A host off screen switches at once; the current view changes nothing.
    host.setDisplayMode (0);
    EXPECT_EQ (host.getDisplayMode(), 0);
    EXPECT_FLOAT_EQ (host.getPhaseWeaver().getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (host.getMandalizer().getAlpha(), 0.0f);
    // The first call was a real change, as the loop had left view 2 on. This one asks for the view
    // already shown, which must not make it fade in again.
    host.setDisplayMode (0);
    EXPECT_FLOAT_EQ (host.getPhaseWeaver().getAlpha(), 1.0f);

    // Colours reach the traces and lock the mandala's.
    host.setColours (juce::Colour (0xFF40E0D0), juce::Colour (0xFF9370DB));
    EXPECT_TRUE (host.getClassicMandala().areColoursLocked());
    EXPECT_EQ (host.getClassicMandala().getPrimaryColour(), juce::Colour (0xFF40E0D0));
    EXPECT_EQ (host.getMandalizer().impl->accentColour, juce::Colour (0xFF9370DB));
}

//==============================================================================
namespace
{
struct PhaserPanelFixture : orvane::test::EditorFixture
{
    CopperWrenAudioProcessorEditor& shell = open();
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();

    std::unique_ptr<RorizorozPhaserPanel> make (int slot)
    {
        auto panel = std::make_unique<RorizorozPhaserPanel> (shell, &processor, state, slot);
        // Without a window the panel would count as hidden, and a hidden card takes nothing from
        // its rings.
        panel->isOnScreen = [] { return true; };
        panel->setSize (300, 200);
        return panel;
    }

    void setPlain (int lane, const char* suffix, float value)
    {
        auto* p = state.getParameter (makeRorizorozSlotParamId (lane, "Phaser", suffix));
        ASSERT_NE (p, nullptr) << suffix;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
};
} // namespace

TEST_F (PhaserPanelFixture, KnobsBindTheLanesOwnParametersAndModeStepsTheViews)
{
    struct Case
    {
        RorizorozPhaserPanel::Knob knob;
        const char* suffix;
        int destination;
        const char* ending;
    };
    // The destinations do not form one run: feedback and centre sit at 237 and 238, apart from 150
    // to 152, so each is listed rather than counted up.
    const Case cases[] = {
        { RorizorozPhaserPanel::rateKnob, "rate", 150, "Rate" },
        { RorizorozPhaserPanel::depthKnob, "depth", 151, "Depth" },
        { RorizorozPhaserPanel::feedbackKnob, "feedback", 237, "Feedback" },
        { RorizorozPhaserPanel::centreKnob, "centre_freq", 238, "Centre" },
        { RorizorozPhaserPanel::mixKnob, "mix", 152, "Mix" },
    };

    auto panel = make (1);

    for (const auto& c : cases)
    {
        auto& knob = panel->getKnob (c.knob);
        EXPECT_EQ (knob.getParameterId(), makeRorizorozSlotParamId (1, "Phaser", c.suffix));
        EXPECT_EQ (knob.getDestinationIndex(), c.destination);
        EXPECT_EQ (knob.getDisplayName(), "Phaser 2" + juce::String::fromUTF8 (" \xc2\xb7 ") + c.ending);

        // The knob moves its parameter.
        auto* parameter = state.getParameter (knob.getParameterId());
        // Goes to the end farther from the present value, so the knob really moves. A fixed target
        // could equal the default, and the check would then pass without any binding. On a range
        // of 0 to 1, a knob at 0.7 goes to 0.
        knob.setValue (knob.getValue() > 0.5 * (knob.getMinimum() + knob.getMaximum()) ? knob.getMinimum() : knob.getMaximum(),
                       juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getValue()), (float) knob.getValue()) << c.suffix;
    }

    EXPECT_EQ (panel->getKnob (RorizorozPhaserPanel::rateKnob).getParameterId(), "rorizoroz_1_phaser_rate");
    EXPECT_EQ (panel->getKnob (RorizorozPhaserPanel::centreKnob).getParameterId(), "rorizoroz_1_phaser_centre_freq");

    // Compact: feedback and centre hide with their captions; expanded they show.
    for (auto knob : { RorizorozPhaserPanel::feedbackKnob, RorizorozPhaserPanel::centreKnob })
    {
        EXPECT_FALSE (panel->getKnob (knob).isVisible());
        EXPECT_FALSE (panel->getCaption (knob).isVisible());
    }

    EXPECT_TRUE (panel->getCaption (RorizorozPhaserPanel::rateKnob).isVisible());
    panel->setSize (560, 300);
    panel->setExpanded (true);
    EXPECT_TRUE (panel->getKnob (RorizorozPhaserPanel::centreKnob).isVisible());
    EXPECT_TRUE (panel->getCaption (RorizorozPhaserPanel::centreKnob).isVisible());

    // The display starts on view 1; Mode steps 2, 0, 1.
    EXPECT_EQ (panel->getVisualizerHost().getDisplayMode(), 1);

    // Each click moves on by one and wraps after 2. Calling onClick directly runs the handler
    // without a mouse event.
    for (const int expected : { 2, 0, 1 })
    {
        panel->getModeButton().onClick();
        EXPECT_EQ (panel->getVisualizerHost().getDisplayMode(), expected);
    }
}

TEST_F (PhaserPanelFixture, EachCardShowsThePhaserOnItsOwnLane)
{
    auto& engine = processor.getFxChain().getEngine();
    engine.addModuleAtSlot (0, "Phaser", 0);
    engine.addModuleAtSlot (1, "Phaser", 5);
    setPlain (0, "rate", 1.5f);
    setPlain (5, "rate", 9.0f);
    processor.prepareToPlay (48000.0, 256);

    auto first = make (0), sixth = make (5), none = make (3);

    // Cards open on view 1, where the weaver is not fed; without this switch its block count would
    // stay at 0.
    for (auto* panel : { first.get(), sixth.get(), none.get() })
        panel->getVisualizerHost().setDisplayModeImmediately (0);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110), 0);

    // Six blocks of 256 are 1536 samples, enough to leave more than one frame waiting. The checks
    // at the end of the test need a second one.
    for (int block = 0; block < 6; ++block)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    for (auto* panel : { first.get(), sixth.get(), none.get() })
        panel->tick();

    // One frame and one set of working values each, from its own module: the phase moved by
    // its own rate.
    EXPECT_EQ (first->getVisualizerHost().getFeedCounts().weaverBlocks, 1);
    EXPECT_EQ (sixth->getVisualizerHost().getFeedCounts().weaverBlocks, 1);
    // One record moves the phase by 1.5 / 60 = 0.025 or 9 / 60 = 0.15. The tolerance is far
    // smaller than either, so swapped lanes or a tick that took two records would show.
    EXPECT_NEAR (first->getVisualizerHost().getPhase(), 1.5f / 60.0f, 1.0e-3f);
    EXPECT_NEAR (sixth->getVisualizerHost().getPhase(), 9.0f / 60.0f, 1.0e-3f);
    EXPECT_EQ (none->getVisualizerHost().getFeedCounts().weaverBlocks, 0);
    EXPECT_EQ (none->getVisualizerHost().getPhase(), 0.0f);

    // The rest waiting in the rings comes one per tick; off screen nothing is taken.
    first->isOnScreen = [] { return false; };
    // No audio is processed from here on, so the second frame must be one that was already
    // waiting. The hidden tick has to leave it there and change only the polling interval.
    first->tick();
    EXPECT_EQ (first->getPollInterval(), RorizorozPhaserPanel::hiddenIntervalMs);
    EXPECT_EQ (first->getVisualizerHost().getFeedCounts().weaverBlocks, 1);
    first->isOnScreen = [] { return true; };
    first->tick();
    EXPECT_EQ (first->getPollInterval(), RorizorozPhaserPanel::timerIntervalMs);
    EXPECT_EQ (first->getVisualizerHost().getFeedCounts().weaverBlocks, 2);
}

TEST_F (PhaserPanelFixture, TheRackBuildsThePhaserCardForPhaserModules)
{
    // The last two arguments are lane 4 and rack type 5. The component is kept in a local because
    // the panel pointer is used after this line.
    Rorizoroz::FXModuleComponent component (nullptr, &shell, &processor, &state, nullptr, 4, 5);
    auto* panel = dynamic_cast<RorizorozPhaserPanel*> (component.getPanel());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getTitleLabel().getText(), "Phaser");
}

TEST_F (PhaserPanelFixture, TheChorusCardBindsItsLaneStartsOnTheClassicMandalaAndShowsItsOwnChorus)
{
    using Rorizoroz::RorizorozChorusPanel;
    // Here the lane is 3 and the rack type 4. The "Chorus 4" expected below comes from the lane
    // counted from one, not from the type.
    Rorizoroz::FXModuleComponent component (nullptr, &shell, &processor, &state, nullptr, 3, 4);
    auto* chorus = dynamic_cast<RorizorozChorusPanel*> (component.getPanel());
    ASSERT_NE (chorus, nullptr);
    EXPECT_EQ (chorus->getTitleLabel().getText(), "Chorus");

    struct Case
    {
        RorizorozChorusPanel::Knob knob;
        const char* suffix;
        int destination;
        const char* ending;
    };

    for (const auto& c : { Case { RorizorozChorusPanel::rateKnob, "rate", 147, "Rate" },
                           Case { RorizorozChorusPanel::depthKnob, "depth", 148, "Depth" },
                           Case { RorizorozChorusPanel::feedbackKnob, "feedback", 235, "Feedback" },
                           Case { RorizorozChorusPanel::centreKnob, "centre_delay", 236, "Delay" },
                           Case { RorizorozChorusPanel::mixKnob, "mix", 149, "Mix" } })
    {
        auto& knob = chorus->getKnob (c.knob);
        EXPECT_EQ (knob.getParameterId(), makeRorizorozSlotParamId (3, "Chorus", c.suffix));
        EXPECT_EQ (knob.getDestinationIndex(), c.destination);
        EXPECT_EQ (knob.getDisplayName(), "Chorus 4" + juce::String::fromUTF8 (" \xc2\xb7 ") + c.ending);
        // The top of any range is 1.0 once normalised, so one expected value serves all five knobs
        // whatever their units.
        knob.setValue (knob.getMaximum(), juce::sendNotificationSync);
        auto* parameter = state.getParameter (knob.getParameterId());
        EXPECT_FLOAT_EQ (parameter->getValue(), 1.0f) << c.suffix;
    }

    EXPECT_EQ (chorus->getCaption (RorizorozChorusPanel::centreKnob).getText(), "DELAY");
    EXPECT_EQ (chorus->getVisualizerHost().getDisplayMode(), 2);

    // The same stepping as on the Phaser card, but from view 2, so the first click already wraps
    // to 0.
    for (const int expected : { 0, 1, 2 })
    {
        chorus->getModeButton().onClick();
        EXPECT_EQ (chorus->getVisualizerHost().getDisplayMode(), expected);
    }

    // Choruses on lanes 1 and 4 with different rates: each card takes its own module's records;
    // a frame with a sample that is not finite is skipped.
    auto& engine = processor.getFxChain().getEngine();
    // The modules go to lanes 1 and 4, clear of lane 3, whose rate the loop above has turned up to
    // its maximum.
    engine.addModuleAtSlot (0, "Chorus", 1);
    engine.addModuleAtSlot (1, "Chorus", 4);
    const auto setRate = [this] (int lane, float hz) {
        auto* p = state.getParameter (makeRorizorozSlotParamId (lane, "Chorus", "rate"));
        p->setValueNotifyingHost (p->convertTo0to1 (hz));
    };
    setRate (1, 0.5f);
    setRate (4, 4.0f);
    processor.prepareToPlay (48000.0, 256);

    auto second = std::make_unique<RorizorozChorusPanel> (shell, &processor, state, 1);
    auto fifth = std::make_unique<RorizorozChorusPanel> (shell, &processor, state, 4);

    for (auto* panel : { second.get(), fifth.get() })
    {
        panel->isOnScreen = [] { return true; };
        panel->getVisualizerHost().setDisplayModeImmediately (0);
    }

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110), 0);

    for (int block = 0; block < 6; ++block)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    second->tick();
    fifth->tick();
    // The expected phases are 0.5 / 60 = 0.0083 and 4 / 60 = 0.067, each after a single record
    // from the card's own lane.
    EXPECT_NEAR (second->getVisualizerHost().getPhase(), 0.5f / 60.0f, 1.0e-3f);
    EXPECT_NEAR (fifth->getVisualizerHost().getPhase(), 4.0f / 60.0f, 1.0e-3f);

    auto broken = juce::AudioBuffer<float> (2, 512);
    // Silence everywhere else leaves the NaN as the only reason to refuse the block. View 0 is on
    // show, so an accepted block would raise the count.
    broken.clear();
    broken.setSample (0, 17, std::numeric_limits<float>::quiet_NaN());
    const auto weaverBlocks = second->getVisualizerHost().getFeedCounts().weaverBlocks;
    second->getVisualizerHost().pushAudioBlock (broken);
    EXPECT_EQ (second->getVisualizerHost().getFeedCounts().weaverBlocks, weaverBlocks);
}
