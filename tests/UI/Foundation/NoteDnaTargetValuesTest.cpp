#include "UI/Foundation/NoteDnaTargetValues.h"

#include "Parameters/ModulationDepth.h"

#include <gtest/gtest.h>

namespace
{
using namespace ORVANE::NoteDNA;

const TargetDescriptor& row (const char* parameterId)
{
    const auto* target = findNoteDnaTarget (parameterId);
    EXPECT_NE (target, nullptr) << parameterId;
    return target != nullptr ? *target : getTargetDescriptor (toTargetId (0));
}

TEST (NoteDnaTargetValues, TargetsAreFoundByTheExactId)
{
    EXPECT_NE (findNoteDnaTarget ("OSC1_FINE"), nullptr);
    EXPECT_EQ (findNoteDnaTarget ("osc1_fine"), nullptr);
    EXPECT_EQ (findNoteDnaTarget (" OSC1_FINE"), nullptr);
    EXPECT_EQ (findNoteDnaTarget ("MASTER_LEVEL"), nullptr);

    EXPECT_TRUE (isDiscreteNoteDnaTarget ("FILTER1_CHARACTER"));
    EXPECT_FALSE (isDiscreteNoteDnaTarget ("OSC1_FINE"));
    EXPECT_FALSE (isDiscreteNoteDnaTarget ("NOT_A_TARGET"));

    // Sample region and mode switches take effect at the next note; unison mode at once.
    EXPECT_TRUE (appliesOnNextNote (row ("OSC1_SAMPLE_MODE")));
    EXPECT_TRUE (appliesOnNextNote (row ("GLIDE_TIME")));
    EXPECT_FALSE (appliesOnNextNote (row ("OSC1_UNISON_MODE")));
    EXPECT_FALSE (appliesOnNextNote (row ("OSC1_FINE")));
}

TEST (NoteDnaTargetValues, ClampingKeepsValuesInRangeAndSnapsWholeNumbers)
{
    const auto& fine = row ("OSC1_FINE");               // -100..100 cents
    const auto& semitone = row ("OSC1_SEMITONE");       // -48..48, whole numbers
    const auto& character = row ("FILTER1_CHARACTER");  // indices 0..3

    EXPECT_EQ (clampToTargetRange (fine, 150.0f), 100.0f);
    EXPECT_EQ (clampToTargetRange (fine, -12.25f), -12.25f);
    EXPECT_EQ (clampToTargetRange (semitone, 3.6f), 4.0f);
    EXPECT_EQ (clampToTargetRange (semitone, 2.5f), 3.0f);
    EXPECT_EQ (clampToTargetRange (semitone, -2.5f), -2.0f);   // 45.5 steps above the start round up
    EXPECT_EQ (clampToTargetRange (semitone, 60.0f), 48.0f);

    EXPECT_EQ (clampTargetNativeValue (character, 2.5f), 2.0f);    // ties to even
    EXPECT_EQ (clampTargetNativeValue (character, 1.5f), 2.0f);
    EXPECT_EQ (clampTargetNativeValue (character, 9.0f), 3.0f);
    EXPECT_EQ (clampTargetNativeValue (character, -4.0f), 0.0f);

    EXPECT_FLOAT_EQ (normaliseTargetValue (character, 2.0f), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (normaliseTargetValue (fine, 50.0f), 0.75f);
    EXPECT_FLOAT_EQ (normaliseTargetValue (fine, 500.0f), 1.0f);
}

TEST (NoteDnaTargetValues, RelativeLocksMeasureTheMoveTowardTheRangeEnds)
{
    const auto& fine = row ("OSC1_FINE");   // linear: position = (cents + 100) / 200

    struct Case { float parent, value, expected; };

    for (const auto& c : { Case { -100.0f, 100.0f, 1.0f },     // from the bottom to the top
                           Case { 0.0f, -50.0f, -0.5f },       // positions 0.5 -> 0.25
                           Case { 0.0f, 50.0f, 0.5f },         // positions 0.5 -> 0.75
                           Case { 100.0f, 100.0f, 0.0f },      // both at the top
                           Case { -100.0f, -100.0f, 0.0f },    // both at the bottom
                           Case { 0.0f, 300.0f, 1.0f } })      // clamped to the top first
    {
        SCOPED_TRACE (juce::String (c.parent) + " -> " + juce::String (c.value));
        EXPECT_NEAR (toNormalisedLockValue (fine, c.parent, LockMode::Relative, c.value), c.expected, 1.0e-6f);
    }

    // A semitone lock is snapped before its value is measured: 3.6 becomes 4, i.e. 4/48 of the
    // distance from 0 to the top.
    EXPECT_NEAR (toNormalisedLockValue (row ("OSC1_SEMITONE"), 0.0f, LockMode::Relative, 3.6f), 4.0f / 48.0f, 1.0e-6f);

    // Cutoffs are measured on the cutoff law, not on the parameter's skewed range.
    const auto& cutoff = row ("FILTER1_CUTOFF");
    const auto halfway = normalisedToCutoffHz (0.5f);
    EXPECT_NEAR (toNormalisedLockValue (cutoff, halfway, LockMode::Relative, normalisedToCutoffHz (0.25f)), -0.5f, 1.0e-4f);
    EXPECT_NEAR (toNormalisedLockValue (cutoff, 20.0f, LockMode::Relative, 20000.0f), 1.0f, 1.0e-6f);

    // Absolute locks are the value's position; discrete locks the index's place.
    EXPECT_NEAR (toNormalisedLockValue (fine, 80.0f, LockMode::Absolute, 50.0f), 0.75f, 1.0e-6f);
    EXPECT_NEAR (toNormalisedLockValue (row ("FILTER1_CHARACTER"), 0.0f, LockMode::Relative, 1.0f), 1.0f / 3.0f, 1.0e-6f);
    EXPECT_NEAR (toNormalisedLockValue (row ("FILTER1_CHARACTER"), 0.0f, LockMode::Absolute, 7.0f), 1.0f, 1.0e-6f);
}

TEST (NoteDnaTargetValues, DiscreteValuesHaveTheirNames)
{
    const auto& unison = row ("OSC1_UNISON_MODE");
    const auto& character = row ("FILTER1_CHARACTER");

    EXPECT_EQ (formatDiscreteTargetValue (unison, 2, nullptr, -1), "Diffused");
    EXPECT_EQ (formatDiscreteTargetValue (unison, 99, nullptr, -1), "Fifth");

    struct Case { int filterType, index; const char* name; };

    for (const auto& c : { Case { 0, 2, "Tube" }, Case { 3, 3, "Aggressive Tube / Diode" }, Case { 6, 2, "Asymmetric Saturation" },
                           Case { 7, 3, "Damping 600 Hz" }, Case { 8, 1, "No effect (1)" }, Case { 11, 2, "Notch / Band-Pass" },
                           Case { 12, 0, "6 dB/oct" } })
        EXPECT_EQ (formatDiscreteTargetValue (character, c.index, nullptr, c.filterType), c.name) << c.filterType;

    // Without a known filter type the parameter's own text is used, or else the index.
    juce::AudioParameterChoice parameter ({ "FILTER1_CHARACTER", 1 }, "Character", { "A", "B", "C", "D" }, 0);
    EXPECT_EQ (formatDiscreteTargetValue (character, 2, &parameter, -1), "C");
    EXPECT_EQ (formatDiscreteTargetValue (character, 2, &parameter, 13), "C");
    EXPECT_EQ (formatDiscreteTargetValue (character, 2, nullptr, -1), "2");
}
} // namespace
