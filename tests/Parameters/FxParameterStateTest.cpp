/*
 * Checks how effect parameter values are captured, written, reset and copied on a live JUCE value
 * tree state, and how ids are searched for in XML and value trees. The fixture joins a bare
 * processor, the complete parameter layout and a listener that counts the changes reported to the
 * host. Tests write plain values and read them back through the parameter, the raw atomic or a
 * copied state. The counter tells silent writes, which have to leave it at 0, from clamped writes
 * that notify.
 */
#include "Parameters/FxParameterIds.h"
#include "Parameters/FxParameterState.h"
#include "Parameters/ParameterLayout.h"
#include "Support/BareProcessor.h"

#include <gtest/gtest.h>

using namespace orvane::params;

namespace
{
// Plays the host's part: a notified parameter change reaches processor listeners and raises the
// count, a silent write does not.
struct HostCounter final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    int changes = 0;
};

// The processor is declared first because the value tree state keeps a reference to it; members
// are destroyed in reverse order, so the processor outlives the state.
struct FxStateFixture : ::testing::Test
{
    orvane::test::BareProcessor processor;
    juce::AudioProcessorValueTreeState parameters { processor, nullptr, "PARAMS_V2", createLayout() };
    HostCounter host;

    FxStateFixture() { processor.addListener (&host); }
    ~FxStateFixture() override { processor.removeListener (&host); }

    // Converts the normalised 0 to 1 value back to the parameter's own units. The id has to exist
    // in the layout, since getParameter returns null for any other.
    float plain (const juce::String& id) const
    {
        auto* parameter = parameters.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    // copyState flushes pending parameter values into the tree before copying, so this reads what
    // a save would hold at this moment.
    float storedInState (const juce::String& id)
    {
        return (float) parameters.copyState().getChildWithProperty ("id", id).getProperty ("value");
    }
};
} // namespace

// Captured properties carry fixed-chain ids, so they do not reveal the lane they came from. Lane 2
// holds a different drive, 7, as a decoy: the capture of lane 3 has to show 20. Untouched
// parameters are stored too, as the bit depth shows with its default of 16.
TEST_F (FxStateFixture, CaptureKeepsValuesUnderFixedChainIdsWhateverTheLane)
{
    setParameterPlainValueSilently (parameters, "rorizoroz_3_dist_drive", 20.0f);
    setParameterPlainValueSilently (parameters, "rorizoroz_3_dist_algo", 4.0f);
    setParameterPlainValueSilently (parameters, "rorizoroz_2_dist_drive", 7.0f);

    juce::ValueTree state ("ModuleState");
    captureModuleStateParameters (parameters, "Distortion", 3, state);

    EXPECT_EQ (state["type"].toString(), "Distortion");
    EXPECT_EQ (state.getNumProperties(), 1 + 7);
    EXPECT_DOUBLE_EQ ((double) state["DIST_DRIVE"], 20.0);
    EXPECT_DOUBLE_EQ ((double) state["DIST_ALGO"], 4.0);
    EXPECT_DOUBLE_EQ ((double) state["DIST_BITDEPTH"], 16.0);

    struct Case { const char* type; int lane; int properties; const char* first; const char* last; };
    // The counts include the type property, hence 1 + rows. A lane outside 0 to 7 falls back to
    // the fixed-chain parameters; Dynamics has none, so only the type remains.
    const Case cases[] = {
        { "Dynamics", 3, 1 + 24, "DYN_MODE", "DYN_QUALITY" },
        { "Dynamics", 9, 1, nullptr, nullptr },                  // lane-less: no fixed parameters
        { "OrvaneEQ", 0, 1 + 56, "OEQ_B1_TYPE", "OEQ_OUTPUT" },
        { "Reverb", -1, 1 + 11, "REVERB_SIZE", "REVERB_BYPASS" },  // lane-less: the fixed ones
        { "Echo", 0, 1, nullptr, nullptr },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree captured ("ModuleState");
        captureModuleStateParameters (parameters, c.type, c.lane, captured);
        EXPECT_EQ (captured.getNumProperties(), c.properties) << c.type << " " << c.lane;
        EXPECT_EQ (captured["type"].toString(), c.type);

        if (c.first != nullptr)
        {
            EXPECT_TRUE (captured.hasProperty (c.first)) << c.first;
            EXPECT_TRUE (captured.hasProperty (c.last)) << c.last;
        }
    }
}

// Silent writes still clamp: 100 becomes the drive maximum of 36 and -5 the delay time minimum of
// 1. An unknown id is ignored.
TEST_F (FxStateFixture, SilentWritesClampReachTheRawValueAndTheStateButNotTheHost)
{
    setParameterPlainValueSilently (parameters, "rorizoroz_1_dist_drive", 100.0f);
    setParameterPlainValueSilently (parameters, "rorizoroz_1_delay_time", -5.0f);
    setParameterPlainValueSilently (parameters, "no_such_parameter", 1.0f);

    EXPECT_EQ (plain ("rorizoroz_1_dist_drive"), 36.0f);
    EXPECT_EQ (parameters.getRawParameterValue ("rorizoroz_1_dist_drive")->load(), 36.0f);
    EXPECT_EQ (storedInState ("rorizoroz_1_dist_drive"), 36.0f) << "the next state capture holds it";
    EXPECT_EQ (parameters.getRawParameterValue ("rorizoroz_1_delay_time")->load(), 1.0f);
    EXPECT_EQ (host.changes, 0);
}

// A write of 0.5000005 is only 5e-7 from the current 0.5 and stays unreported. The write of 7 is
// clamped to 1 and reported once.
TEST_F (FxStateFixture, ClampedWritesReachTheHostOnlyWhenTheValueMoves)
{
    const juce::String id = "rorizoroz_4_eq_mid_gain";
    setParameterPlainValueClamped (parameters, id, 0.5f);   // the default already
    EXPECT_EQ (host.changes, 0);

    setParameterPlainValueClamped (parameters, id, 0.5000005f);
    EXPECT_EQ (host.changes, 0) << "within 1e-6 of the normalised value";

    setParameterPlainValueClamped (parameters, id, 7.0f);
    EXPECT_EQ (host.changes, 1);
    EXPECT_EQ (plain (id), 1.0f);
}

// Lanes 0, 5 and 7 spread the check over the rack. The defaults restored are the lane's own: tap
// feedback 8 returns to 0.31, not to the 0.5 of its fixed-chain counterpart.
TEST_F (FxStateFixture, ALaneResetRestoresTheRackTypesDefaultsAndLeavesTheEqLanesAlone)
{
    setParameterPlainValueSilently (parameters, "rorizoroz_0_dist_drive", 12.0f);
    setParameterPlainValueSilently (parameters, "rorizoroz_7_delay_tap_feedback_8", 0.9f);
    setParameterPlainValueSilently (parameters, "rorizoroz_5_dyn_threshold", -40.0f);
    setParameterPlainValueSilently (parameters, "rorizoroz_2_oeq_b1_gain", 6.0f);

    resetRorizorozSlotParametersToDefaults (parameters);

    EXPECT_EQ (plain ("rorizoroz_0_dist_drive"), 0.0f);
    EXPECT_NEAR (plain ("rorizoroz_7_delay_tap_feedback_8"), 0.31f, 1e-6f);
    EXPECT_NEAR (plain ("rorizoroz_5_dyn_threshold"), -18.0f, 1e-4f);
    EXPECT_EQ (plain ("rorizoroz_2_oeq_b1_gain"), 6.0f);
    EXPECT_EQ (host.changes, 0);
}

// The copied values differ from the defaults on both sides, so a copy that did nothing would show:
// tap feedback 3 is 0.9, against 0.5 in the fixed chain and 0.72 in a lane. Lane 8 is out of
// range, and asking for it has to be harmless.
TEST_F (FxStateFixture, SeedingALaneCopiesTheFixedChainValues)
{
    setParameterPlainValueSilently (parameters, "DIST_DRIVE", 20.0f);
    setParameterPlainValueSilently (parameters, "DELAY_TIME", 480.0f);    // a skewed range
    setParameterPlainValueSilently (parameters, "DELAY_TAP_FB_3", 0.9f);
    setParameterPlainValueSilently (parameters, "REVERB_FREEZE", 1.0f);

    copyLegacyFxParametersToSlot (parameters, "Distortion", 5);
    copyLegacyFxParametersToSlot (parameters, "Delay", 5);
    copyLegacyFxParametersToSlot (parameters, "Reverb", 5);
    copyLegacyFxParametersToSlot (parameters, "Reverb", 8);

    EXPECT_EQ (plain ("rorizoroz_5_dist_drive"), 20.0f);
    EXPECT_NEAR (plain ("rorizoroz_5_delay_time"), 480.0f, 0.5f);
    EXPECT_NEAR (plain ("rorizoroz_5_delay_tap_feedback_3"), 0.9f, 1e-6f);
    EXPECT_TRUE (isBoolParameterOn (parameters, "rorizoroz_5_reverb_freeze"));
    EXPECT_FALSE (isBoolParameterOn (parameters, "rorizoroz_4_reverb_freeze"));
    EXPECT_FALSE (isBoolParameterOn (parameters, "no_such_parameter"));
}

// The XML search accepts the value of an id or ID attribute, an attribute name or a tag name, at
// any depth, and case matters; the value of another attribute, such as x, does not count. The
// value tree search is narrower but also descends through grandchildren.
TEST (FxParameterState, IdsAreFoundAnywhereInADocument)
{
    auto xml = juce::parseXML ("<Root><A id=\"one\"/><B><C ID=\"two\"/><D three=\"x\"/></B><four/></Root>");
    ASSERT_NE (xml, nullptr);

    for (const auto* id : { "one", "two", "three", "four", "Root" })
        EXPECT_TRUE (xmlContainsId (*xml, id)) << id;

    for (const auto* id : { "x", "five", "ONE" })
        EXPECT_FALSE (xmlContainsId (*xml, id)) << id;

    juce::ValueTree root ("Root");
    juce::ValueTree child ("Child");
    juce::ValueTree grandchild ("Grandchild");
    grandchild.setProperty ("id", "deep", nullptr);
    child.setProperty ("ID", "upper", nullptr);
    child.appendChild (grandchild, nullptr);
    root.appendChild (child, nullptr);

    EXPECT_TRUE (valueTreeContainsId (root, "deep"));
    EXPECT_FALSE (valueTreeContainsId (root, "upper")) << "only the property \"id\" counts";
    EXPECT_FALSE (valueTreeContainsId (juce::ValueTree(), "deep"));
}
