/*
 * Checks how modulation destinations get the names and parameter ids shown to a user. Parameter
 * ids are turned into text directly, while EQ targets are resolved against the processor's state
 * tree. The fixture supplies a real processor with an EQ third in its chain, so resolved ids can
 * be compared with parameters that exist.
 */
#include "UI/Modulation/ModulationDestinationNames.h"

#include "UI/Modulation/ModulationTestSupport.h"

using namespace orvane::test;

namespace
{
using Fixture = ProcessorWithEq;
} // namespace

TEST (ModulationDestinationNames, ParameterIdsGetReadableNames)
{
    // A few ids have fixed names, matched after trimming and without regard to case, as both
    // spellings of MIX show. Others lose the module prefix or have OSC1 turned into Osc1, and
    // remaining underscores become spaces with the letter case kept. OSC_MIX is not one of the
    // fixed names and so stays in capitals.
    const std::pair<const char*, const char*> cases[] {
        { "OSC1_SEMITONE", "Osc1 Semi" },
        { "OSC2_SEMITONE", "Osc2 Semi" },
        { "  MIX ", "Osc Mix" },
        { "mix", "Osc Mix" },
        { "PAN", "Pan" },
        { "OSC_MIX", "OSC MIX" },
        { "rorizoroz_0_osc1_level", "Osc1 Level" },
        { "OSC2_UNISON_DRIFT", "Osc2 Drift" },
        { "OSC1_WT_POSITION", "Osc1 WT Position" },
        { "OSC2_MUTATE_SMF_DECAY", "Mutation Decay" },
        { "OSC1_DNAFLUX_SMF_GAIN", "DNA Flux Gain" },
        { "OSC1_GRAIN_POSITION", "Osc1 GRAIN POSITION" },
        { "FILTER1_CUTOFF", "FILTER1 CUTOFF" },
        { "osc2_forge_mode", "Osc2 forge mode" },
        { "___", "" },
        { "", "" },
    };

    for (const auto& [id, name] : cases)
        EXPECT_EQ (makeParameterDisplayName (id), name) << id;

    // Padding and case are ignored, but the whole label has to match: "Target 1" already counts as
    // a real name.
    const std::pair<const char*, bool> labels[] { { " Target ", true }, { "PARAMETER", true }, { "", true }, { "   ", true }, { "Target 1", false }, { "Cutoff", false } };

    for (const auto& [label, generic] : labels)
        EXPECT_EQ (isGenericTargetLabel (label), generic) << label;
}

TEST_F (Fixture, EqModulesAreListedInChainOrderWithConsecutiveLabels)
{
    // Chain: Delay@0, Reverb@1, OrvaneEQ@2, then a Distortion and a second EQ.
    processor.addModule (3, "Distortion");
    const auto second = processor.getFxChain().addOrvaneEqModule (4);
    ASSERT_TRUE (second.isNotEmpty());
    // Moves the second EQ to lane 5 while its chain position stays 4, so a mix-up of the two would
    // show.
    ASSERT_TRUE (processor.reassignOrvaneEqLanes (second, 4, 5));

    auto entries = listOeqInstances (root);
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[0].oeqInstanceId, eq);
    EXPECT_EQ (entries[0].lane, 2);
    EXPECT_EQ (entries[0].chainPosition, 2);
    // The first number counts the EQs found, and the L number is the lane plus one: lane 2 reads
    // L3.
    EXPECT_EQ (entries[0].label, "Orvane EQ 1 / L3");
    EXPECT_EQ (entries[1].oeqInstanceId, second);
    EXPECT_EQ (entries[1].chainPosition, 4);
    EXPECT_EQ (entries[1].label, "Orvane EQ 2 / L6");

    // A module whose lane is missing is neither listed nor counted.
    root.getChildWithName (rorizoroz::chainType).getChild (2).removeProperty (rorizoroz::laneProperty, nullptr);
    // With the first EQ skipped, the second moves up to number 1 but keeps its own lane, L6.
    entries = listOeqInstances (root);
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].label, "Orvane EQ 1 / L6");

    EXPECT_TRUE (listOeqInstances (juce::ValueTree ("Empty")).empty());
}

TEST_F (Fixture, BandCodesResolveToTheModulesParameters)
{
    struct Case
    {
        int code;
        int band, kind;
        const char* name;
        const char* parameterId;
        const char* display;
    };

    // Codes start at 1 and run through five kinds for each band: code 29 gives 28 = 5 * 5 + 3, so
    // band 5 and kind 3. Bands count from zero in the record but from one in ids and texts, hence
    // b6.
    const Case cases[] {
        { 1, 0, 0, "Frequency", "rorizoroz_2_oeq_b1_freq", "Orvane EQ 1 / L3 / B1 Frequency" },
        { 5, 0, 4, "Dyn Amount", "rorizoroz_2_oeq_b1_dyn_amt", "Orvane EQ 1 / L3 / B1 Dyn Amount" },
        { 7, 1, 1, "Q", "rorizoroz_2_oeq_b2_q", "Orvane EQ 1 / L3 / B2 Q" },
        { 8, 1, 2, "Gain", "rorizoroz_2_oeq_b2_gain", "Orvane EQ 1 / L3 / B2 Gain" },
        { 29, 5, 3, "Dyn Threshold", "rorizoroz_2_oeq_b6_dyn_thresh", "Orvane EQ 1 / L3 / B6 Dyn Threshold" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        OeqBandDestination d;
        ASSERT_TRUE (resolveOeqBandDestination (root, eq, c.code, d));
        EXPECT_EQ (d.oeqInstanceId, eq);
        EXPECT_EQ (d.lane, 2);
        EXPECT_EQ (d.chainPosition, 2);
        EXPECT_EQ (d.instanceLabel, "Orvane EQ 1 / L3");
        EXPECT_EQ (d.bandCode, c.code);
        EXPECT_EQ (d.band, c.band);
        EXPECT_EQ (d.parameterKind, c.kind);
        EXPECT_EQ (d.parameterName, c.name);
        EXPECT_EQ (d.parameterId, c.parameterId);
        EXPECT_EQ (d.displayText, c.display);
        EXPECT_NE (parameters.getParameter (d.parameterId), nullptr) << "the id names a real parameter";
        // The suffix is what follows "_oeq_" in the full id, such as b2_q for code 7.
        EXPECT_EQ (makeOeqBandParamSuffix (c.code), d.parameterId.fromFirstOccurrenceOf ("_oeq_", false, false));
    }

    // Failures leave the record untouched.
    const std::pair<juce::String, int> failing[] { { eq, 0 }, { eq, 31 }, { "not-a-module", 8 }, { {}, 8 } };

    for (const auto& [id, code] : failing)
    {
        OeqBandDestination d;
        // No valid code is negative, so finding -7 afterwards proves that the failed call wrote
        // nothing here.
        d.bandCode = -7;
        EXPECT_FALSE (resolveOeqBandDestination (root, id, code, d));
        EXPECT_EQ (d.bandCode, -7);
    }

    // Six bands of five kinds make 30 codes; 0 and 31 are the nearest values outside.
    EXPECT_EQ (makeOeqBandParamSuffix (0), "");
    EXPECT_EQ (makeOeqBandParamSuffix (31), "");
}
