/*
 * Converts a target's plain values into 0..1 positions and into the numbers that locks store, and
 * finds the words shown for discrete values. A caller looks up the descriptor by parameter id and
 * passes it to the other functions, which keep nothing between calls. Continuous values are
 * clamped before the range converts them, and indices are rounded and clamped to their bounds.
 * Non-finite input falls back to the lower bound, so it cannot spread into a stored lock.
 */
#include "NoteDnaTargetValues.h"

#include "Parameters/ModulationDepth.h"
#include "Parameters/ParameterValueText.h"

#include <array>
#include <cstring>
#include <cmath>

using namespace ORVANE::NoteDNA;

namespace
{
constexpr uint8_t nextNoteCategory = 1;   // the table's timing byte: 1 marks next-note targets

using CharacterNames = std::array<const char*, 4>;

/** The four character names of the filter types: type 0, types 1 to 5 (which share theirs),
    then types 6 to 12.
*/
constexpr std::array<CharacterNames, 9> characterNames { {
    { "Clean", "Soft", "Tube", "Hard" },
    { "Classic Drive", "Soft Clip", "Hard Clip", "Aggressive Tube / Diode" },
    { "Clean", "Soft Clip", "Asymmetric Saturation", "Hard Clip" },
    { "Damping 18 kHz", "Damping 12.2 kHz", "Damping 6.4 kHz", "Damping 600 Hz" },
    { "No effect (0)", "No effect (1)", "No effect (2)", "No effect (3)" },
    { "Static", "Morph", "Feedback", "Screamer" },
    { "2 Stages", "4 Stages", "6 Stages", "8 Stages" },
    { "Low-Pass", "LP / Notch", "Notch / Band-Pass", "Band-Pass" },
    { "6 dB/oct", "12 dB/oct", "18 dB/oct", "24 dB/oct" },
} };

constexpr int filterTypeCount = 13;

/** The row of characterNames for a filter type 0..12. */
size_t characterRow (int filterType) noexcept
{
    // Types 1 to 5 share row 1 and later types shift down by four: 6 gives row 2 and 12 gives row
    // 8, the last. The type must be checked against filterTypeCount beforehand, as the result
    // indexes the table unchecked.
    return (size_t) (filterType == 0 ? 0 : filterType <= 5 ? 1 : filterType - 4);
}

bool hasValidIndexRange (const TargetDescriptor& t) noexcept { return t.discreteMin <= t.discreteMax; }

int clampIndex (const TargetDescriptor& t, int index) noexcept
{
    // juce::jlimit needs its lower limit not to exceed the upper one, so inverted bounds are
    // handled apart.
    return hasValidIndexRange (t) ? juce::jlimit ((int) t.discreteMin, (int) t.discreteMax, index) : (int) t.discreteMin;
}

/** An index's 0..1 place in the bounds; 0 when they hold a single index or are inverted. */
float indexPlace (const TargetDescriptor& t, float x) noexcept
{
    // This also keeps the division below from dividing by zero. With bounds 2..6, x = 3.2 rounds
    // to 3 and gives (3 - 2) / (6 - 2) = 0.25.
    if (t.discreteMax <= t.discreteMin)
        return 0.0f;

    // A NaN or infinity has no meaningful integer, so it is replaced before rounding.
    const auto index = clampIndex (t, std::isfinite (x) ? juce::roundToInt (x) : (int) t.discreteMin);
    return juce::jlimit (0.0f, 1.0f, (float) (index - t.discreteMin) / (float) (t.discreteMax - t.discreteMin));
}

float rangePosition (const TargetDescriptor& t, float x) noexcept
{
    const auto clamped = juce::jlimit (t.range.start, t.range.end, std::isfinite (x) ? x : t.range.start);
    return juce::jlimit (0.0f, 1.0f, t.range.convertTo0to1 (clamped));
}

bool isId (const TargetDescriptor& t, const char* a, const char* b) noexcept
{
    return std::strcmp (t.parameterId, a) == 0 || std::strcmp (t.parameterId, b) == 0;
}
} // namespace

const TargetDescriptor* findNoteDnaTarget (const juce::String& parameterId) noexcept
{
    if (const auto id = findTargetByParameterId (parameterId))
        return &getTargetDescriptor (*id);

    return nullptr;
}

bool isDiscreteNoteDnaTarget (const juce::String& parameterId) noexcept
{
    const auto* target = findNoteDnaTarget (parameterId);
    return target != nullptr && target->discrete;
}

bool appliesOnNextNote (const TargetDescriptor& target) noexcept
{
    return target.category == nextNoteCategory;
}

float clampToTargetRange (const TargetDescriptor& t, float x) noexcept
{
    const auto start = t.range.start, end = t.range.end;
    auto v = juce::jlimit (start, end, std::isfinite (x) ? x : start);

    // Steps are counted from the range start, and the second clamp catches a last step past the
    // end. With 0..10 and interval 4, x = 10 is 2.5 steps, rounds to 3, gives 12 and is clamped
    // back to 10.
    if (t.kind == TargetKind::wholeNumber && t.range.interval > 0.0f)
        v = juce::jlimit (start, end, start + std::round ((v - start) / t.range.interval) * t.range.interval);

    return v;
}

float clampTargetNativeValue (const TargetDescriptor& t, float x) noexcept
{
    if (! t.discrete)
        return clampToTargetRange (t, x);

    if (! hasValidIndexRange (t))
        return (float) t.discreteMin;

    return (float) clampIndex (t, std::isfinite (x) ? juce::roundToInt (x) : (int) t.discreteMin);
}

float normaliseTargetValue (const TargetDescriptor& t, float x) noexcept
{
    if (t.discrete)
        return indexPlace (t, x);

    return juce::jlimit (0.0f, 1.0f, t.range.convertTo0to1 (clampToTargetRange (t, x)));
}

float toNormalisedLockValue (const TargetDescriptor& t, float parent, LockMode mode, float value) noexcept
{
    if (t.discrete)
        return indexPlace (t, value);

    const auto v = clampToTargetRange (t, value);

    if (mode != LockMode::Relative)
        return juce::jlimit (0.0f, 1.0f, t.range.convertTo0to1 (v));

    // Parent and value must be measured on the same scale, or their distance would mean nothing.
    const auto position = [&t] (float x)
    {
        if (t.kind == TargetKind::cutoff)
            return juce::jlimit (0.0f, 1.0f, cutoffHzToNormalised (std::isfinite (x) ? x : t.range.start));

        return rangePosition (t, x);
    };

    const auto p = position (parent);
    const auto q = position (v);
    // A parent at the very top or bottom leaves no distance to divide by, so the move counts as 0.
    constexpr float tiny = 1.0e-6f;
    float result = 0.0f;

    // The distance is divided by the room on the side it moves to. From a parent at 0.4, a value
    // at 0.7 gives 0.3 / 0.6 = 0.5, and one at 0.1 gives -0.3 / 0.4 = -0.75.
    if (q >= p)
        result = 1.0f - p <= tiny ? 0.0f : (q - p) / (1.0f - p);
    else
        result = p <= tiny ? 0.0f : (q - p) / p;

    return juce::jlimit (-1.0f, 1.0f, result);
}

juce::String formatDiscreteTargetValue (const TargetDescriptor& t, int index, const juce::AudioProcessorParameter* parameter,
                                        int filterType)
{
    index = t.discrete ? clampIndex (t, index) : (int) t.discreteMin;

    if (isId (t, "OSC1_UNISON_MODE", "OSC2_UNISON_MODE") && juce::isPositiveAndBelow (index, orvane::params::unisonModeNames().size()))
        return orvane::params::unisonModeNames()[index];

    // Both checks guard the table lookup. An unknown filter type, such as -1, falls through to the
    // parameter's own text.
    if (isId (t, "FILTER1_CHARACTER", "FILTER2_CHARACTER") && juce::isPositiveAndBelow (filterType, filterTypeCount)
        && juce::isPositiveAndBelow (index, 4))
        return characterNames[characterRow (filterType)][(size_t) index];

    if (parameter != nullptr)
    {
        // getText() takes a normalised value, so the index is turned into its place in the bounds;
        // a single-index target uses 0.
        const auto place = t.discreteMax > t.discreteMin ? (float) (index - t.discreteMin) / (float) (t.discreteMax - t.discreteMin)
                                                         : 0.0f;
        auto text = parameter->getText (place, 128);

        if (text.isNotEmpty())
            return text;
    }

    return juce::String (index);
}
