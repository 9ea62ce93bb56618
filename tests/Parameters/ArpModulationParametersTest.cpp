/*
 * Checks the arpeggiator, the modulation slots and the slots' grain destinations as a host sees
 * them: position, id, name, kind, range and default. The family tests build one group alone and
 * count it, while the others look things up in the complete list. Positions matter because a
 * parameter inserted earlier shifts everything behind it. The expected texts are written out here
 * instead of being taken from the shared lists, so a change to those lists shows up as a failure.
 */
#include "ParameterExpectations.h"

using namespace orvane::params;
using namespace orvane::test;

namespace
{
    // Position is the stored choice, so the order is part of the check: index 12, the
    // arpeggiator's default, is "1/16".
    const juce::StringArray syncTexts { "4 Bars", "2 Bars", "1 Bar", "1/2", "1/2D", "1/2T", "1/4", "1/4D",
                                        "1/4T", "1/8", "1/8D", "1/8T", "1/16", "1/16D", "1/16T", "1/32" };
    // LFO5 to LFO8 follow the second modulation envelope at 9 to 12 and do not continue LFO4 at 4.
    // An index cannot be computed from the LFO number alone.
    const juce::StringArray sourceTexts { "Off", "LFO1", "LFO2", "LFO3", "LFO4", "Amp Env", "Filter Env",
                                          "Mod Env 1", "Mod Env 2", "LFO5", "LFO6", "LFO7", "LFO8", "Velocity",
                                          "Note", "Arp Pos", "Macro 1", "Macro 2", "Macro 3", "Macro 4",
                                          "Macro 5", "Macro 6", "Macro 7", "Macro 8", "Delta Mod", "Mod Wheel" };
    // "Off" and nine destinations for each oscillator make 19 choices; oscillator 2 starts at
    // index 10.
    const juce::StringArray grainTexts { "Off",
                                         "OSC1 Grain Position", "OSC1 Grain Scan Rate", "OSC1 Grain Size",
                                         "OSC1 Grain Density", "OSC1 Grain Spray", "OSC1 Grain Pitch Spread",
                                         "OSC1 Grain Coherence", "OSC1 Grain Stereo Field", "OSC1 Grain Anchor",
                                         "OSC2 Grain Position", "OSC2 Grain Scan Rate", "OSC2 Grain Size",
                                         "OSC2 Grain Density", "OSC2 Grain Spray", "OSC2 Grain Pitch Spread",
                                         "OSC2 Grain Coherence", "OSC2 Grain Stereo Field", "OSC2 Grain Anchor" };
} // namespace

TEST (ArpModulationParameters, FamiliesHoldTheirCounts)
{
    ParameterList family;
    addArpeggiatorAndModulationSlotParameters (family, SharedChoiceLists::build());
    // 6 general parameters, 16 steps of 8 and 32 slots of 3: 6 + 128 + 96 = 230.
    EXPECT_EQ (family.size(), 230u);
    expectDistinctIds (family);

    ParameterList grain;
    addGrainDestinationParameters (grain, SharedChoiceLists::build());
    // One for each modulation slot.
    EXPECT_EQ (grain.size(), 32u);
}

TEST (ArpModulationParameters, HostOrderIdsAndNames)
{
    // The number given with each block below is the position of its first row in the complete
    // list; the rows after it must follow without a gap.
    const auto list = createParameterList();

    // Steps are interleaved step by step, slots slot by slot.
    expectHostOrder (list, 186, {
        { "ARP_ON", "Arp On" },
        { "ARP_MODE", "Arp Mode" },
        { "ARP_OCTAVES", "Arp Octaves" },
        { "ARP_RATE_SYNC", "Arp Rate" },
        { "ARP_GATE", "Arp Gate" },
        { "ARP_SWING", "Arp Swing" },
        { "ARP_STEP_1", "Arp Step 1" },
        { "ARP_VEL_1", "Arp Vel 1" },
        { "ARP_GATE_1", "Arp Gate 1" },
        { "arpStepProb_0", "Step 1 Probability" },
        { "arpStepRatchet_0", "Step 1 Ratchet" },
        { "arpStepPitch_0", "Step 1 Pitch Offset" },
        { "arpStepHTiming_0", "Step 1 Humanize Timing" },
        { "arpStepHVel_0", "Step 1 Humanize Velocity" },
        { "ARP_STEP_2", "Arp Step 2" },
    });

    // Step 16 starts at 186 + 6 + 15 * 8 = 312. Its eight rows end at 319, so the first slot
    // begins at 320.
    expectHostOrder (list, 312, {
        { "ARP_STEP_16", "Arp Step 16" },
        { "ARP_VEL_16", "Arp Vel 16" },
        { "ARP_GATE_16", "Arp Gate 16" },
        { "arpStepProb_15", "Step 16 Probability" },
        { "arpStepRatchet_15", "Step 16 Ratchet" },
        { "arpStepPitch_15", "Step 16 Pitch Offset" },
        { "arpStepHTiming_15", "Step 16 Humanize Timing" },
        { "arpStepHVel_15", "Step 16 Humanize Velocity" },
        { "MOD1_SRC", "Mod 1 Source" },
        { "MOD1_DST", "Mod 1 Dest" },
        { "MOD1_DEPTH", "Mod 1 Depth" },
        { "MOD2_SRC", "Mod 2 Source" },
    });

    // Slot 32 starts at 320 + 31 * 3 = 413. The distortion row at 416 is the first after this
    // family and proves that it ends there.
    expectHostOrder (list, 413, {
        { "MOD32_SRC", "Mod 32 Source" },
        { "MOD32_DST", "Mod 32 Dest" },
        { "MOD32_DEPTH", "Mod 32 Depth" },
        { "DIST_ALGO", "Dist Algo" },
    });

    // The grain destinations are not next to the slots' other three parameters but in a run of
    // their own much later, one per slot.
    expectHostOrder (list, 1628, {
        { "MOD1_GRAIN_DST", "Mod 1 Grain Destination" },
        { "MOD2_GRAIN_DST", "Mod 2 Grain Destination" },
    });

    // 1628 + 31 = 1659 is the last slot; the row after it belongs to another family and marks the
    // end of the run.
    expectHostOrder (list, 1659, {
        { "MOD32_GRAIN_DST", "Mod 32 Grain Destination" },
        { "rorizoroz_0_oeq_b1_type", "Rorizoroz ORVANE EQ B1 Type" },
    });
}

TEST (ArpModulationParameters, KindsRangesAndDefaults)
{
    const auto list = createParameterList();

    expectRows<BoolRow> (list, {
        { "ARP_ON", false },
        { "ARP_STEP_1", true },
    });

    // The number is the default index, so each source and grain destination listed here starts at
    // "Off".
    expectRows<ChoiceRow> (list, {
        { "ARP_MODE", { "Up", "Down", "Up/Down", "Random" }, 0 },
        { "ARP_RATE_SYNC", syncTexts, 12 },
        { "MOD1_SRC", sourceTexts, 0 },
        { "MOD32_SRC", sourceTexts, 0 },
        { "MOD1_GRAIN_DST", grainTexts, 0 },
        { "MOD32_GRAIN_DST", grainTexts, 0 },
    });

    // Rows are id, minimum, maximum and default. The lane ids count from zero, so arpStepRatchet_3
    // belongs to step 4.
    expectRows<IntRow> (list, {
        { "ARP_OCTAVES", 1, 4, 1 },
        { "arpStepRatchet_3", 1, 8, 1 },
        { "arpStepPitch_15", -24, 24, 0 },
    });

    // id, minimum, maximum, step, skew, default
    expectRows<FloatRow> (list, {
        { "ARP_GATE", 0.01f, 1.0f, 0.01f, 1.0f, 0.5f },
        { "ARP_SWING", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },
        { "ARP_VEL_16", 0.0f, 1.0f, 0.01f, 1.0f, 0.8f },
        { "ARP_GATE_7", 0.01f, 1.0f, 0.01f, 1.0f, 0.5f },
        { "arpStepProb_15", 0.0f, 1.0f, 0.01f, 1.0f, 1.0f },
        { "arpStepHTiming_0", -0.05f, 0.05f, 0.001f, 1.0f, 0.0f },
        { "arpStepHVel_9", -0.2f, 0.2f, 0.01f, 1.0f, 0.0f },
        { "MOD7_DEPTH", -1.0f, 1.0f, 0.01f, 1.0f, -1.0f },
    });

    // A fresh slot's depth sits at the bottom of its travel.
    EXPECT_EQ (findParameter (list, "MOD7_DEPTH")->getValue(), 0.0f);
}

TEST (ArpModulationParameters, StepLanesCountFromZeroAndGridFromOne)
{
    const auto list = createParameterList();

    // Each id lies just outside a valid range or uses the wrong form: lanes end at 15, the grid
    // runs from 1 to 16, and slot numbers carry no leading zero.
    for (const char* absent : { "arpStepProb_16", "arpStepRatchet_16", "arpStepHVel_16", "ARP_STEP_0",
                                "ARP_STEP_17", "ARP_VEL_0", "ARP_GATE_17", "MOD01_SRC", "MOD0_SRC", "MOD33_SRC" })
        EXPECT_EQ (findParameter (list, absent), nullptr) << absent;

    for (int step = 1; step <= 16; ++step)
    {
        // Adds the step number to any failure inside the loop, which the expectations do not print
        // themselves.
        SCOPED_TRACE (step);
        EXPECT_TRUE (requireAs<juce::AudioParameterBool> (list, numberedId ("ARP_STEP_", step)).get());
        EXPECT_FLOAT_EQ (requireAs<juce::AudioParameterFloat> (list, numberedId ("ARP_VEL_", step)).get(), 0.8f);
        EXPECT_FLOAT_EQ (requireAs<juce::AudioParameterFloat> (list, numberedId ("ARP_GATE_", step)).get(), 0.5f);

        // The same step has two numbers: step 1 is arpStepProb_0 by id, yet its visible name says
        // "Step 1". Code that builds lane ids must subtract one.
        const auto& probability = requireAs<juce::AudioParameterFloat> (list, numberedId ("arpStepProb_", step - 1));
        EXPECT_FLOAT_EQ (probability.get(), 1.0f);
        EXPECT_EQ (probability.name, "Step " + juce::String (step) + " Probability");
    }
}

TEST (ArpModulationParameters, DestinationChoiceIndexIsTheDestinationCode)
{
    const auto list = createParameterList();
    const auto& destination = requireAs<juce::AudioParameterChoice> (list, "MOD3_DST");

    // Asserted first because a JUCE StringArray gives an empty string for an index outside it. In
    // a list that is too short, the blank rows below would pass for the wrong reason.
    ASSERT_EQ (destination.choices.size(), 247);
    EXPECT_EQ (destination.getIndex(), 0);

    struct Case { int code; const char* text; };
    // Codes 54 to 56 are blank but keep their places. Removing them would move "LFO1 Rate" from 57
    // to 54 and shift every later destination with it.
    for (const auto& [code, text] : { Case { 0, "Off" }, Case { 54, "" }, Case { 55, "" }, Case { 56, "" },
                                      Case { 57, "LFO1 Rate" }, Case { 191, "Route 1 Depth" },
                                      Case { 246, "Mx Delay Character" } })
        EXPECT_EQ (destination.choices[code], text) << code;
}
