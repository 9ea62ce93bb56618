/*
 * Turns stored locks into the numbers and texts that the panel shows. rowTexts is the entry for
 * one row: it looks up the descriptor, then sends a discrete target through an index and
 * formatDiscreteChoice, and a continuous one through a native value and formatTargetValue. Lock
 * values come from the lock itself, combined with the base value held by authoring, while the
 * comparison column asks authoring about the current note. The methods are const or static and
 * leave the panel state as it is.
 */
#include "NoteDnaPanel.h"

#include "Parameters/ParameterValueText.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Foundation/ParameterValueFormatting.h"

#include <charconv>
#include <cmath>

namespace
{
using namespace ORVANE::NoteDNA;

// The tolerance decides when the decimal is dropped: with 0.005, 2.004 gives "2" but 2.04 gives
// "2.0".
juce::String wholeOrOneDecimal (float x, float tolerance)
{
    return std::abs (x - std::round (x)) <= tolerance ? juce::String (juce::roundToInt (x)) : juce::String (x, 1);
}

/** The whole text reads as a decimal number (no overflow). */
bool readsAsNumber (const juce::String& text)
{
    // from_chars does not skip leading white space, so it has to go first.
    const auto trimmed = text.trim().toStdString();

    if (trimmed.empty())
        return false;

    double value = 0.0;
    const auto* end = trimmed.data() + trimmed.size();
    const auto [rest, error] = std::from_chars (trimmed.data(), end, value);
    // Parsing must reach the end of the text: "12" passes, while "12 Hz" stops after the 2 and
    // fails.
    return error == std::errc() && rest == end;
}
} // namespace

// Gives the native value that the lock leads to, or the choice index as a float for a discrete
// target. A lock without a descriptor gives 0.
float NoteDnaPanel::effectiveLockValue (const LockInfo& lock) const
{
    const auto* target = descriptorOf (lock);

    if (target == nullptr)
        return 0.0f;

    if (target->discrete)
        return (float) target->indexFromNormalised (lock.value);

    // A relative lock holds an offset, so it has no native value until applyLock joins it with the
    // target's base value. The clamp then keeps the sum inside the target's range.
    const auto mode = lock.absolute ? LockMode::Absolute : LockMode::Relative;
    return clampToTargetRange (*target, target->applyLock (authoring.getTargetBaseValue (lock.targetId), mode, lock.value));
}

float NoteDnaPanel::noteTargetValue (const LockInfo& lock) const
{
    return authoring.getNoteTargetValue (currentNote(), lock.targetId);
}

// Without a descriptor the index is 0, and for a continuous target it is discreteMin. Otherwise a
// stored native index wins over the normalised value.
int NoteDnaPanel::lockDiscreteIndex (const LockInfo& lock) const
{
    const auto* target = descriptorOf (lock);

    if (target == nullptr || ! target->discrete)
        return target != nullptr ? target->discreteMin : 0;

    if (! lock.hasNativeIndex)
        return target->indexFromNormalised (lock.value);

    // An empty range is caught here, so the min below cannot return a discreteMax that lies under
    // discreteMin. With a range of 0 to 3, a stored -1 becomes 0 and a stored 7 becomes 3.
    if (target->discreteMax < target->discreteMin || lock.nativeIndex < target->discreteMin)
        return target->discreteMin;

    return std::min (lock.nativeIndex, target->discreteMax);
}

int NoteDnaPanel::noteTargetIndex (const LockInfo& lock) const
{
    return authoring.getNoteTargetIndex (currentNote(), lock.targetId);
}

// Works from the most specific rule to the most general: target kind, then parts of the parameter
// id, then the shared parameter formatter, then percent forms, then the parameter's own text, and
// last a bare number. The first match returns, so moving a rule changes the units shown.
juce::String NoteDnaPanel::formatTargetValue (const TargetDescriptor& target, float value) const
{
    // jlimit needs its lower bound to be no greater than its upper one, so an empty range takes
    // discreteMin directly.
    if (target.discrete)
        value = target.discreteMax < target.discreteMin
                    ? (float) target.discreteMin
                    : (float) juce::jlimit (target.discreteMin, target.discreteMax, (int32_t) std::lround (value));
    else
        value = clampToTargetRange (target, value);

    switch (target.kind)
    {
        case TargetKind::cutoff: return formatFrequencyValue (value, false);
        // The native unit is seconds: 0.25 is shown as 250 milliseconds, and 2.0 as "2 s".
        case TargetKind::envelopeTime:
            return value < 1.0f ? formatMilliseconds (value * 1000.0f) : wholeOrOneDecimal (value, 0.005f) + " s";
        case TargetKind::wholeNumber: return juce::String (juce::roundToInt (value)) + " st";
        default: break;
    }

    const auto parameterId = juce::String (target.parameterId);
    // The lower-case copy serves the matching below. The parameter lookup keeps the id as it was
    // written, since ids there are case sensitive.
    const auto id = parameterId.toLowerCase();

    // These values are fractions, so 0.255 reads as 25.5%.
    for (const auto* share : { "_grain_position", "_grain_coherence", "_grain_spray", "_grain_stereo_field", "_grain_anchor" })
        if (id.contains (share))
            return juce::String (value * 100.0f, 1) + "%";

    if (id.contains ("_grain_size_ms"))
        return wholeOrOneDecimal (value, 0.05f) + " ms";

    if (id.contains ("_grain_scan_rate"))
        return formatSignedValue (value, 2) + " x/s";

    if (id.contains ("_grain_density"))
        return juce::String (value, value < 10.0f ? 2 : 1) + " /s";

    if (id.contains ("_grain_pitch_spread"))
        return juce::String (value, 1) + " st";

    if (id.endsWith ("_fine"))
        return formatSignedValue (value, isNearWholeNumber (value) ? 0 : 1) + " ct";

    if (id.endsWith ("_pw"))
        return juce::String (juce::roundToInt (value * 100.0f)) + "%";

    if (id == "delta_ratio" || id == "mseg_time_scale" || id.contains ("_mseg_time"))
        return compactNumberText (value) + "x";

    auto* parameter = processor.getValueTreeState().getParameter (parameterId);

    // The id may have no parameter in the tree. The formatter's text counts only if it reports
    // success and is not empty; otherwise the general rules below decide.
    if (parameter != nullptr)
        if (const auto formatted = formatParameterValue (parameterId, value, parameter, nullptr); formatted.formatted && formatted.text.isNotEmpty())
            return formatted.text;

    if (target.kind == TargetKind::proportion)
        return formatNormalisedPercent (value);

    // The 0.001 of slack absorbs float rounding in the range ends. A bipolar target with a wider
    // range is no fraction and falls through.
    if (target.kind == TargetKind::bipolar && target.range.start >= -1.001f && target.range.end <= 1.001f)
        return formatPercentValue (value, 0);

    if (parameter != nullptr)
    {
        // getText expects a normalised value, so the native one is converted first. A text that is
        // just a number says nothing about units and is left to compactNumberText.
        const auto text = parameter->getText (parameter->convertTo0to1 (value), 0);

        if (text.isNotEmpty() && ! readsAsNumber (text))
            return text;
    }

    return compactNumberText (value);
}

juce::String NoteDnaPanel::formatDiscreteChoice (const TargetDescriptor& target, int index) const
{
    auto& state = processor.getValueTreeState();
    const auto* parameter = state.getParameter (target.parameterId);
    const auto name = juce::String (target.displayName);
    // Stays -1 unless a usable filter type is found for one of the two character targets.
    auto filterType = -1;

    if (name == "Filter 1 Character" || name == "Filter 2 Character")
    {
        if (const auto* type = state.getRawParameterValue (name == "Filter 1 Character" ? "FILTER1_TYPE" : "FILTER2_TYPE"))
        {
            const auto t = type->load();

            // Accepts whole numbers from 0 to 12 before the cast; 2.5 and NaN both fail the floor
            // test.
            if (t == std::floor (t) && t >= 0.0f && t <= 12.0f)
                filterType = (int) t;
        }
    }

    return formatDiscreteTargetValue (target, index, parameter, filterType);
}

//==============================================================================
juce::String NoteDnaPanel::lockCountText (int count)
{
    return juce::String (count) + " STORED LOCK" + (count == 1 ? "" : "S");
}

juce::String NoteDnaPanel::noteLockLine (int count, int note)
{
    return juce::String (count) + " / 16 LOCKS  " + middleDotText() + "  MIDI " + juce::String (note);
}

juce::String NoteDnaPanel::notesWithDnaText (int count)
{
    return juce::String (count) + " / 128 NOTES WITH DNA";
}

juce::String NoteDnaPanel::emptyListTitle() const
{
    return "NO LOCKS ON " + currentNoteName();
}

juce::String NoteDnaPanel::writeHintText() const
{
    // Capturing also differs from Off, so it must be tested before the armed case.
    if (interactionService.writeState == NoteDnaInteractionService::Capturing)
        return "Capturing local Lock";

    if (interactionService.writeState != NoteDnaInteractionService::Off)
        return "Armed" + middleDotSeparator() + "selected note follows authoring";

    return "Arm, then touch a ORVANE control";
}

NoteDnaPanel::RowTexts NoteDnaPanel::rowTexts (const LockInfo& lock) const
{
    const auto* target = descriptorOf (lock);

    // A lock whose target has no descriptor still gets a row, made from its stored target text and
    // a dash in place of a value.
    if (target == nullptr)
        return { lock.targetText, "LEGACY", juce::String::charToString ((juce::juce_wchar) 0x2014), "LEGACY" };

    if (target->discrete)
        return { target->displayName, formatDiscreteChoice (*target, lockDiscreteIndex (lock)),
                 formatDiscreteChoice (*target, noteTargetIndex (lock)), "ACTIVE" };

    // An absolute lock shows its native value, but a relative one shows its stored offset as a
    // signed share: 0.25 stands for 25 percent. The next column holds the note's own value in
    // native units.
    return { target->displayName,
             lock.absolute ? formatTargetValue (*target, effectiveLockValue (lock)) : formatPercentValue (lock.value, 1),
             formatTargetValue (*target, noteTargetValue (lock)), "ACTIVE" };
}
