/*
 * Turns one candidate's requests for change into writes measured against the sound already stored
 * in the state. The constructor derives variant, round and intensity from the candidate index; the
 * scaling helpers read a stored value, compute a target and hand it to transformWrite, the one
 * path to the approved writer, so the suppressors are asked first. The delay, reverb and support
 * methods steer by the change lines of the shared report: they write, check whether a line
 * appeared, and try another control if not. Order matters, since later reads see earlier writes.
 */
#include "TransformWrites.h"

#include "AbsoluteSuppression.h"
#include "ModRouteSlots.h"

#include "Genesis/Engine/GenesisPlanRecords.h"

#include <algorithm>
#include <cmath>

namespace orvane::intent
{

namespace
{
constexpr float tolerance = 0.000001f;
constexpr float variantFactors[] = { 1.0f, 0.82f, 1.18f, 0.62f };

/** a/b/c/d of a variant. */
float byVariant (int variant, float a, float b, float c, float d)
{
    const float values[] = { a, b, c, d };
    return values[std::clamp (variant, 0, 3)];
}
} // namespace

// Copies of a juce::ValueTree refer to one tree, so stored() sees what the approved writer
// changed. The report is held by reference and must outlive the writer, while the suppressors are
// copied here.
TransformWriter::TransformWriter (const ParameterSchema& schema, IntentCompilerContext& context, juce::ValueTree stateToWrite,
                                  PatchCompileReport& reportToFill, const AbsoluteSuppressors& flags, int candidateIndex)
    : approved (schema, context, stateToWrite, reportToFill), state (stateToWrite), report (reportToFill), suppressors (flags)
{
    variant = candidateIndex < 0 ? 0 : candidateIndex % 4;
    round = std::max (0, candidateIndex / 4);
    // Later rounds push harder, up to the third. Index 6 is variant 2 in round 1: 1.08 x 1.18 =
    // 1.2744; index 3 is variant 3 in round 0: 0.62.
    intensity = std::clamp ((1.0f + 0.08f * (float) std::min (round, 3)) * variantFactors[variant], 0.45f, 1.65f);
}

float TransformWriter::stored (const juce::String& id, float fallback) const
{
    const auto read = readParameterValueFromState (state, id);
    return read.found ? read.value : fallback;
}

bool TransformWriter::transformWrite (const juce::String& id, float value)
{
    const auto write = [this] (const juce::String& approvedId, float approvedValue)
    { return approved.writeApprovedParameterById (approvedId, approvedValue); };

    // A handled result ends the call. The suppressor has decided this id, if need be through the
    // write callback, and the plain write below would overrule it.
    if (const auto suppressed = suppressWriteByIntent (suppressors, id, write, report); isHandled (suppressed))
        return handledResult (suppressed);
    return write (id, value);
}

bool TransformWriter::addScaledDelta (const juce::String& id, float delta)
{
    const auto read = readParameterValueFromState (state, id);
    // With 0.4 stored, a delta of 0.1 and intensity 0.62 the target is 0.462. A parameter that is
    // not stored returns false before any write, as there is nothing to be relative to.
    return read.found && transformWrite (id, read.value + delta * intensity);
}

bool TransformWriter::scaleTowardFactor (const juce::String& id, float factor)
{
    const auto read = readParameterValueFromState (state, id);
    // Intensity scales the distance from 1, not the factor itself: factor 1.3 at 0.62 multiplies
    // by 1.186. The floor of 0 stops a strong reduction from flipping the sign: factor 0.1 at 1.18
    // gives -0.062, taken as 0.
    return read.found && transformWrite (id, read.value * std::max (0.0f, 1.0f + (factor - 1.0f) * intensity));
}

bool TransformWriter::raiseToAtLeast (const juce::String& id, float x)
{
    return transformWrite (id, std::max (x, stored (id, 0.0f)));
}

bool TransformWriter::lowerToAtMost (const juce::String& id, float x)
{
    return transformWrite (id, std::min (x, stored (id, x)));
}

bool TransformWriter::setOrAlternate (const juce::String& id, float a, float b)
{
    // Passing a as the fallback makes a missing value look equal to a, so b is written. For a =
    // 0.34 and b = 0.24, a stored 0.34 goes to 0.24 and a stored 0.5 goes to 0.34.
    return transformWrite (id, std::abs (stored (id, a) - a) <= tolerance ? b : a);
}

bool TransformWriter::hasParameterChange (const juce::String& id) const
{
    // The colon ends the id, so DELAY_RATE would not match a line of DELAY_RATE_SYNC. Lines from
    // earlier rules of the same candidate count too.
    return stringListAnyStartsWith (report.parameterChanges, id + ":");
}

bool TransformWriter::anyParameterChange (std::initializer_list<const char*> ids) const
{
    for (const auto* id : ids)
        if (hasParameterChange (id))
            return true;
    return false;
}

void TransformWriter::raiseEffectMix (const juce::String& id, float floor, float alternative)
{
    // A mix already near full takes a fixed high target (which may be a little lower), so the
    // request always lands as a change.
    const auto mix = stored (id, 0.0f);
    // For variant 0 with a floor of 0.25, a mix of 0.1 goes to 0.25 and a mix of 0.5 to 0.565.
    // Variant 3 takes the smaller step. A mix of 0.938 would reach 1.003, which the clamp below
    // brings to 1.
    const auto target = mix < 0.94f ? std::max (mix + (variant == 3 ? 0.035f : 0.065f), floor) : byVariant (variant, 0.96f, 0.92f, 0.98f, 0.9f);
    transformWrite (id, std::clamp (target, 0.0f, 1.0f));

    if (! hasParameterChange (id))
        setOrAlternate (id, floor, alternative);
}

//==============================================================================
void TransformWriter::materializePositiveDelayContract (const juce::String& reason)
{
    const auto v = variant;
    raiseEffectMix ("DELAY_MIX", byVariant (v, 0.25f, 0.2f, 0.3f, 0.12f), byVariant (v, 0.31f, 0.16f, 0.36f, 0.09f));

    switch (v)
    {
        // Each variant favours a different secondary control, so the candidates differ in more
        // than mix. Here spread is touched only if feedback has no change line yet, which keeps
        // the edit small.
        case 0:
            setOrAlternate ("DELAY_FEEDBACK", 0.34f, 0.24f);
            if (! hasParameterChange ("DELAY_FEEDBACK"))
                setOrAlternate ("DELAY_SPREAD", 0.42f, 0.26f);
            break;
        case 1:
            setOrAlternate ("DELAY_SPREAD", 0.56f, 0.32f);
            if (! hasParameterChange ("DELAY_SPREAD"))
                setOrAlternate ("DELAY_TONE", 0.58f, 0.44f);
            break;
        case 2:
            // Sync is switched on ahead of the synced rate. Ping-pong is tried only when the rate
            // got no line, even if the sync write itself made one.
            transformWrite ("DELAY_SYNC", 1.0f);
            setOrAlternate ("DELAY_RATE_SYNC", 12.0f, 9.0f);
            if (! hasParameterChange ("DELAY_RATE_SYNC"))
                setOrAlternate ("DELAY_PING_PONG", 1.0f, 0.0f);
            break;
        default:
            setOrAlternate ("DELAY_FEEDBACK", 0.2f, 0.14f);
            setOrAlternate ("DELAY_SPREAD", 0.24f, 0.12f);
            break;
    }

    // Last resort when the branch above left no secondary change. The list is wider than the
    // controls written here, so a delay change made by an earlier rule also satisfies it.
    if (! anyParameterChange ({ "DELAY_FEEDBACK", "DELAY_SPREAD", "DELAY_RATE_SYNC", "DELAY_TIME", "DELAY_SYNC", "DELAY_TONE",
                                "DELAY_PING_PONG", "DELAY_CHARACTER" }))
        setOrAlternate ("DELAY_CHARACTER", v == 2 ? 0.42f : 0.24f, 0.12f);

    report.appliedActions.add ("R2-g positive delay Transform contract materialized DELAY_MIX plus secondary control for " + reason + ".");
}

void TransformWriter::materializePositiveReverbContract (const juce::String& reason)
{
    const auto v = variant;
    // Comes first so that the raised mix is not left behind a bypass. It does not count as the
    // secondary change: REVERB_BYPASS is absent from the list checked at the end.
    transformWrite ("REVERB_BYPASS", 0.0f);

    raiseEffectMix ("REVERB_MIX", byVariant (v, 0.23f, 0.18f, 0.28f, 0.11f), byVariant (v, 0.3f, 0.14f, 0.34f, 0.08f));

    switch (v)
    {
        case 0:
            setOrAlternate ("REVERB_SIZE", 0.58f, 0.42f);
            if (! hasParameterChange ("REVERB_SIZE"))
                setOrAlternate ("REVERB_PRE_DELAY", 18.0f, 8.0f);
            break;
        case 1:
            setOrAlternate ("REVERB_TONE", 0.58f, 0.44f);
            if (! hasParameterChange ("REVERB_TONE"))
                setOrAlternate ("REVERB_LOW_DECAY", 0.62f, 0.46f);
            break;
        case 2:
            setOrAlternate ("REVERB_WIDTH", 0.88f, 0.64f);
            if (! hasParameterChange ("REVERB_WIDTH"))
                setOrAlternate ("REVERB_PRE_DELAY", 28.0f, 14.0f);
            break;
        default:
            setOrAlternate ("REVERB_SIZE", 0.36f, 0.48f);
            setOrAlternate ("REVERB_WIDTH", 0.54f, 0.72f);
            break;
    }

    if (! anyParameterChange ({ "REVERB_SIZE", "REVERB_WIDTH", "REVERB_PRE_DELAY", "REVERB_TONE", "REVERB_LOW_DECAY", "REVERB_CHARACTER",
                                "REVERB_ALGORITHM", "REVERB_DUCKING" }))
        setOrAlternate ("REVERB_CHARACTER", v == 2 ? 0.36f : 0.2f, 0.08f);

    report.appliedActions.add ("R2-g positive reverb Transform contract materialized REVERB_MIX plus secondary control for " + reason + ".");
}

void TransformWriter::writeSaturationSupport (int lineCountBefore, const juce::String& label, int kind)
{
    // More lines than at the start of the block mean one of its writes landed, so no support is
    // needed. The caller must take the count before the block's first write.
    if (report.parameterChanges.size() > lineCountBefore)
        return;

    struct Support
    {
        const char* id;
        float a, b;
    };
    static constexpr Support supports[] = { { "FILTER1_RESONANCE", 0.31f, 0.23f }, { "FILTER1_ENV_AMOUNT", 1450.0f, 780.0f },
                                            { "OSC1_MUTATE_AMOUNT", 0.18f, 0.08f }, { "OSC1_WT_POSITION", 0.58f, 0.34f },
                                            { "FILTER1_DRIVE", 0.18f, 0.08f },      { "DECAY", 0.42f, 0.27f } };

    // Round, variant and kind rotate the choice, so neighbouring candidates get different
    // supports. Round 1, variant 2, kind 5 sums to 8 and picks index 2, OSC1_MUTATE_AMOUNT. The
    // second modulo keeps a negative kind in range: a sum of -8 gives 4.
    const auto index = (((round + variant + kind) % 6) + 6) % 6;
    const auto& support = supports[index];
    const auto before = report.parameterChanges.size();
    setOrAlternate (support.id, support.a, support.b);
    if (report.parameterChanges.size() > before)
        report.appliedActions.add ("R2-d saturation-aware Transform support write for " + label + ".");
}

bool TransformWriter::writeTransformModRoute (int preferredSlot, int source, int destination, float depth, const juce::String& routeName)
{
    // 0 stands for no slot found. It lets the loop run when the preferred slot is taken and stops
    // it at the first empty one.
    auto slot = isModSlotEmpty (state, preferredSlot) ? preferredSlot : 0;
    for (int s = modRouteSlots::firstPrompt; s <= modRouteSlots::lastPrompt && slot == 0; ++s)
        if (isModSlotEmpty (state, s))
            slot = s;

    if (slot == 0)
    {
        // CandidateAttempt.cpp counts skipped routes by the text "NoEmptyP0Slot", so this wording
        // must keep it.
        report.skippedActions.add ("transformModRouteSkippedNoEmptyP0Slot: " + routeName);
        return false;
    }

    const auto sourceWritten = transformWrite (modRouteParameterId (slot, "SRC"), (float) source);
    const auto destinationWritten = transformWrite (modRouteParameterId (slot, "DST"), (float) destination);
    // Intensity may strengthen a route only up to the limit: 0.6 x 1.18 = 0.708 is written as 0.7.
    // The sign of the depth survives.
    const auto depthWritten = transformWrite (modRouteParameterId (slot, "DEPTH"), std::clamp (depth * intensity, -0.7f, 0.7f));
    if (! (sourceWritten && destinationWritten && depthWritten))
        return false;

    report.appliedActions.add ("Applied complete Genesis mod route " + routeName + " in MOD" + juce::String (slot) + " ("
                               + modRouteSlots::transformPromptDomain + ").");
    return true;
}

} // namespace orvane::intent
