/*
 * Covers what happens when a genome node is dragged, from the arithmetic to the host and the undo
 * history. The value tests turn a drag start and a delta into a normalised parameter value, and
 * ids with values into readout text. The gesture tests begin with the strand set's generation as a
 * token, drag with that token and end. Without write armed, a drag edits the parameter between
 * host gesture notifications; with it armed, the drag writes locks through the interaction service
 * and leaves the parameter's host gesture alone.
 */
#include "GenomeTestSupport.h"

#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Performance/Genome/GenomeGesture.h"
#include "UI/Performance/Genome/GenomeValues.h"
#include "Wavetables/WavetableRegistry.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::performance;

TEST (GenomeValues, NodesDragByTheirControlKind)
{
    juce::AudioParameterFloat bipolar ({ "BI", 1 }, "Bi", juce::NormalisableRange<float> (-1.0f, 1.0f), 0.0f);
    // The 0.5 interval makes steps of 0.05 on the normalised scale: a delta of 0.33 is 3.3, which
    // snaps to 3.5 and comes back as 0.35.
    juce::AudioParameterFloat plain ({ "PLAIN", 1 }, "Plain", juce::NormalisableRange<float> (0.0f, 10.0f, 0.5f), 0.0f);
    juce::AudioParameterChoice four ({ "FOUR", 1 }, "Four", { "a", "b", "c", "d" }, 0);
    juce::AudioParameterChoice single ({ "ONE", 1 }, "One", { "only" }, 0);
    juce::AudioParameterBool toggle ({ "T", 1 }, "T", false);

    struct Case
    {
        const char* name;
        juce::RangedAudioParameter& parameter;
        // Filled in order with the control type, the normalised value at the start and the number
        // of choices, 0 for continuous nodes.
        GenomeDragStart start;
        float delta, expected;
    };

    // A toggle flips from its start value, so even a delta of 0.001 turns it off. For bipolar
    // nodes 0.52 is pulled back to the centre at 0.5, while 0.6 is kept. Four choices have three
    // steps: 0.4 of them is 1.2, so choice 1, at 1/3. "Toggle" with a capital is no toggle and
    // drags as a continuous node.
    const Case cases[] {
        { "toggle off flips on, whatever the delta", toggle, { "toggle", 0.0f, 2 }, -0.7f, 1.0f },
        { "toggle on flips off", toggle, { "toggle", 1.0f, 2 }, 0.001f, 0.0f },
        { "bipolar inside the zero detent", bipolar, { "bipolar", 0.5f, 0 }, 0.02f, 0.5f },
        { "bipolar past the detent", bipolar, { "bipolar", 0.5f, 0 }, 0.1f, 0.6f },
        { "bipolar clamps", bipolar, { "bipolar", 0.9f, 0 }, 0.5f, 1.0f },
        { "four choices: 0.4 is choice 1", four, { "stepped_enum", 0.0f, 4 }, 0.4f, 1.0f / 3.0f },
        { "a single choice is always 0", single, { "stepped_enum", 0.0f, 1 }, 0.9f, 0.0f },
        { "continuous follows the range's interval", plain, { "unipolar", 0.0f, 0 }, 0.33f, 0.35f },
        { "control types are exact", plain, { "Toggle", 0.0f, 0 }, 0.33f, 0.35f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (genomeDragValue (c.parameter, c.start, c.delta), c.expected, 1.0e-5f) << c.name;
}

TEST (GenomeValues, ReadoutTextsOfTheSpecialIds)
{
    juce::AudioParameterInt table ({ "OSC2_WT_TABLE", 1 }, "Table", 1, 64, 1);

    struct Case
    {
        const char* id;
        float value;
        const juce::RangedAudioParameter* parameter;
        juce::String expected;
    };

    // Unison modes take an index from 0, clamped into the seven modes, so -1 shows as mode 1.
    // Table slots count from 1, and the total grows with the value: 70 on a 64-slot parameter
    // reads "70 / 70". Without a parameter the total is 4096. Rhythms take a normalised value: 0.3
    // of four steps is 1.2, so the second pattern. Other ids give an empty text.
    const Case choices[] {
        { "OSC1_UNISON_MODE", 6.0f, nullptr, "Mode 7 / 7" },   { "osc2_unison_mode", -1.0f, nullptr, "Mode 1 / 7" },
        { "OSC2_WT_TABLE", 0.0f, &table, "Slot 1 / 64" },      { "OSC2_WT_TABLE", 70.0f, &table, "Slot 70 / 70" },
        { "OSC1_WT_TABLE", 12.0f, nullptr, "Slot 12 / 4096" }, { "DELAY_RHYTHM", 1.0f, nullptr, "Pattern 5 / 5" },
        { "DELAY_RHYTHM", 0.0f, nullptr, "Pattern 1 / 5" },    { "rorizoroz_3_delay_rhythm", 0.3f, nullptr, "Pattern 2 / 5" },
        { "MASTER_LEVEL", 1.0f, nullptr, "" },
    };

    for (const auto& c : choices)
        EXPECT_EQ (formatGenomeChoiceText (c.id, c.value, c.parameter), c.expected) << c.id << " " << c.value;

    // Bit depths are clamped to 1 through 32, so 0 and 40 land on the limits. Ids match after
    // trimming and in either letter case, as the padded drift id shows.
    const std::tuple<const char*, float, juce::String> values[] {
        { "DIST_BITDEPTH", 0.0f, "1 bits" },     { "rorizoroz_0_dist_bitdepth", 40.0f, "32 bits" },
        { "OSC1_WT_POSITION", 0.25f, "25%" }, { " osc2_unison_drift ", 0.0f, "0%" },
        { "FILTER1_CUTOFF", 0.5f, "" },
    };

    for (const auto& [id, value, expected] : values)
        EXPECT_EQ (formatGenomeValueText (id, value), expected) << id;

    EXPECT_EQ (formatPercentText (0.556f), "56%");
    EXPECT_EQ (formatPercentText (-0.2f), "0%");
    EXPECT_EQ (formatPercentText (1.7f), "100%");

    WavetableRegistryEntry entry;
    entry.id = "user/Pads/Glass";
    // With no display name the last part of the id is used. A display name takes precedence, and
    // is likewise cut to its last part and trimmed.
    EXPECT_EQ (wavetableEntryDisplayName (entry), "Glass");
    entry.displayName = "  Factory/Warm Saw ";
    EXPECT_EQ (wavetableEntryDisplayName (entry), "Warm Saw");
}

/** Counts the host gesture notifications of each parameter index. */
struct GestureRecorder : juce::AudioProcessorListener
{
    // Keyed by parameter index. An entry appears with the first notification, so an empty map
    // means that none came.
    std::map<int, int> begins, ends;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }
};

struct GenomeGestureFixture : orvane::test::GenomeModelFixture
{
    GenomeGesture gesture { processor, parameters };
    juce::Component page;
    GestureRecorder recorder;

    GenomeGestureFixture()
    {
        processor.addListener (&recorder);
        // Gives the model a strand set before a test asks for its nodes and generation.
        model.setEnabled (true);
        model.prime();
    }

    // The processor belongs to the base fixture and outlives the recorder, so the listener must be
    // removed here.
    ~GenomeGestureFixture() override { processor.removeListener (&recorder); }

    const GenomeStrandSet& strands() const { return model.getStrandSet(); }
    // The position in the processor's parameter list, the same index that the listener callbacks
    // receive.
    int indexOf (const char* id) { return parameters.processor.getParameters().indexOf (parameters.getParameter (id)); }
};

TEST_F (GenomeGestureFixture, AHostDragIsOneBalancedGestureAndStaleTokensEndIt)
{
    const auto id = poolGenomeId ("FILTER1_CUTOFF");
    const auto token = strands().generation;

    EXPECT_FALSE (gesture.begin (strands(), id, token + 1, &page)); // the strand set was rebuilt
    EXPECT_FALSE (gesture.begin (strands(), poolGenomeId ("NOT_A_NODE"), token, &page));
    // A refused begin must not open a gesture with the host.
    EXPECT_TRUE (recorder.begins.empty());

    ASSERT_TRUE (gesture.begin (strands(), id, token, &page));
    EXPECT_EQ (gesture.activeId(), "FILTER1_CUTOFF");
    const auto start = parameters.getParameter ("FILTER1_CUTOFF")->getValue();
    EXPECT_TRUE (gesture.drag (token, 0.1f));
    // Deltas count from the start of the drag, not from the last call: 0.1 followed by 0.2 ends at
    // start + 0.2, not start + 0.3.
    EXPECT_TRUE (gesture.drag (token, 0.2f));
    EXPECT_NEAR (parameters.getParameter ("FILTER1_CUTOFF")->getValue(), juce::jlimit (0.0f, 1.0f, start + 0.2f), 0.01f);
    gesture.end (false);
    EXPECT_TRUE (gesture.activeId().isEmpty());

    ASSERT_TRUE (gesture.begin (strands(), id, token, &page));
    EXPECT_FALSE (gesture.drag (token + 1, 0.1f)); // a stale drag ends the gesture
    // Even the right token fails now, because the stale one has already ended the gesture.
    EXPECT_FALSE (gesture.drag (token, 0.1f));

    ASSERT_TRUE (gesture.begin (strands(), id, token, &page));
    EXPECT_TRUE (gesture.begin (strands(), id, token, &page)); // a new begin ends the old drag first

    const auto cutoff = indexOf ("FILTER1_CUTOFF");
    gesture.end (true);
    // Four begins: the plain drag, the one ended by a stale token, the one that was replaced, and
    // its replacement. Each must have its own end.
    EXPECT_EQ (recorder.begins[cutoff], 4);
    EXPECT_EQ (recorder.ends[cutoff], 4);
}

TEST_F (GenomeGestureFixture, WithWriteArmedADragWritesLocksAsOneUndoStepAndNeverLeavesAWriteOpen)
{
    // Built on the same page component that the gesture receives in begin.
    NoteDnaInteractionService service (processor, &page);
    service.toggleWrite();
    service.setSelectedNote (60);
    // Taken after arming and selecting the note, so the differences below count just the drags.
    const auto steps = processor.getUndoHistory().getNumUndoSteps();
    const auto cutoff = indexOf ("FILTER1_CUTOFF");

    ASSERT_TRUE (gesture.begin (strands(), poolGenomeId ("FILTER1_CUTOFF"), strands().generation, &page));
    ASSERT_TRUE (gesture.getState().has_value());
    EXPECT_EQ (gesture.getState()->mode, 1);
    EXPECT_TRUE (gesture.drag (strands().generation, 0.1f));
    EXPECT_TRUE (gesture.drag (strands().generation, 0.2f));
    gesture.end (false);

    // Two drag calls between begin and end make a single undo step.
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), steps + 1);
    EXPECT_EQ (recorder.begins[cutoff], 0); // the parameter itself is not edited
    EXPECT_FALSE (service.getGesture().isActive());
    EXPECT_FALSE (processor.getUndoHistory().isTransactionOpen());

    // A discrete node writes its index and closes its write, whatever happens to the drag.
    setReal ("OSC1_UNISON_MODE", 0);
    ASSERT_TRUE (gesture.begin (strands(), poolGenomeId ("OSC1_UNISON_MODE"), strands().generation, &page));
    EXPECT_EQ (gesture.getState()->mode, 1);
    EXPECT_TRUE (gesture.drag (strands().generation, 0.5f));
    EXPECT_FALSE (gesture.drag (strands().generation + 1, 0.6f)); // stale: released, not left open
    EXPECT_FALSE (service.getGesture().isActive());
    EXPECT_FALSE (processor.getUndoHistory().isTransactionOpen());
    // The write cut short by the stale token still counts as one step, on top of the one from the
    // cutoff drag.
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), steps + 2);

    // Disarmed meanwhile: the next drag stops without a further call.
    ASSERT_TRUE (gesture.begin (strands(), poolGenomeId ("FILTER1_CUTOFF"), strands().generation, &page));
    service.disarm (true);
    // The token is current, so it is the disarming that makes this drag fail.
    EXPECT_FALSE (gesture.drag (strands().generation, 0.3f));
    EXPECT_TRUE (gesture.activeId().isEmpty());
    EXPECT_FALSE (processor.getUndoHistory().isTransactionOpen());
}

} // namespace
