/*
 * Carries a requested value through a fixed chain: toggle snap, choice of a legal discrete value,
 * perception guard, range clamp, body tracking, and then a store or an injection. The order
 * matters, because the guard may move a value off a whole number or out of range and the clamp
 * that follows brings it back. ValueTree is a shared handle, so a tree passed by value still
 * writes the caller's candidate. The writer class looks an id up in the schema and feeds the same
 * chain.
 */
#include "ApprovedParameterWrites.h"

#include "OscillatorBody.h"

#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Genesis/IntentParameterSchema.h"
#include "Parameters/StoredStateParameters.h"

#include <cmath>
#include <optional>

namespace orvane::intent
{

namespace
{
// One unit of the sixth decimal, the last digit compileReportNumber prints. It decides both
// whether the guard changed a value and whether a write changes the stored one.
constexpr double equalityTolerance = 0.000001;

const juce::Identifier paramType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier lowerValue { "value" };
const juce::Identifier upperValue { "Value" };

// In the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double roundHalfToEven (double v) noexcept { return std::nearbyint (v); }

// NaN fails both comparisons and counts as outside, which sends a NaN selector to its fallback.
bool within (double v, double lo, double hi) noexcept { return v >= lo && v <= hi; }

/** A selector kept inside its choice list: the rounded value when legal, else the fallback. */
double selectorOr (double rounded, double highest, double fallback) noexcept
{
    return within (rounded, 0.0, highest) ? rounded : fallback;
}

bool isTableParameter (const juce::String& id) { return id == "OSC1_WT_TABLE" || id == "OSC2_WT_TABLE"; }

bool isLegalTable (const GenesisWavetableView& view, const IntentParameterSpec& spec, int index)
{
    // The bounds are narrowed to whole numbers inside the range, and index 0 is refused even where
    // the schema range includes it.
    return index >= (int) std::ceil (spec.minValue) && index <= (int) std::floor (spec.maxValue) && index >= 1
        && view.findEntry (index) != nullptr;
}

/** The legal table for a requested rounded index, or nothing when the run offers none. */
std::optional<double> legalTable (const IntentCompilerContext& context, const IntentParameterSpec& spec, double rounded)
{
    const auto* view = context.wavetableView;
    if (view == nullptr)
        return std::nullopt;

    // The range test has to come before the cast, since converting NaN or a double beyond the int
    // range is undefined behaviour.
    if (within (rounded, -2147483648.0, 2147483647.0) && isLegalTable (*view, spec, (int) rounded))
        return rounded;
    // Table 1 is the first substitute; after it comes the first legal entry in the view's own
    // order.
    if (isLegalTable (*view, spec, 1))
        return 1.0;
    for (const auto& entry : view->entries)
        if (isLegalTable (*view, spec, entry.tableIndex))
            return (double) entry.tableIndex;
    return std::nullopt;
}

/** The value a discrete parameter may take; every other parameter keeps the requested value.
    Nothing when a table write finds no legal table.
*/
std::optional<double> sanitiseDiscrete (const IntentCompilerContext& context, const IntentParameterSpec& spec,
                                        double value, double rounded, double roundedStored)
{
    const auto& id = spec.id;

    // Voice counts move to the nearest end, so 20 becomes 16, while the selectors further down
    // drop an illegal number for a fixed fallback.
    if (id == "OSC1_UNISON_VOICES" || id == "OSC2_UNISON_VOICES")
        return juce::jlimit (1.0, 16.0, rounded);
    if (id == "OSC1_UNISON_MODE" || id == "OSC2_UNISON_MODE")
        return juce::jlimit (0.0, 6.0, rounded);
    // Falls back twice: a request of 15 keeps a stored type 4, and type 1 is used only when the
    // stored number is illegal as well.
    if (id == "FILTER1_TYPE" || id == "FILTER2_TYPE")
        return selectorOr (rounded, 12.0, selectorOr (roundedStored, 12.0, 1.0));
    if (id == "DIST_ALGO")
        return selectorOr (rounded, 6.0, 0.0);
    if (id == "REVERB_ALGORITHM")
        return selectorOr (rounded, 3.0, 0.0);
    if (id == "OSC1_WARP_MODE" || id == "OSC2_WARP_MODE")
        return selectorOr (rounded, 7.0, 2.0);
    if (id == "OSC1_MUTATE_MODE" || id == "OSC2_MUTATE_MODE")
        return selectorOr (rounded, 7.0, 0.0);
    if (isTableParameter (id))
        return legalTable (context, spec, rounded);
    // Discrete parameters not named above pass through unrounded; clampToSpec rounds them at the
    // end.
    return value;
}

/** The schema range, with NaN taken as the minimum so that no non-number reaches a state. */
double clampToSpec (const IntentParameterSpec& spec, double value) noexcept
{
    // NaN compares false with both limits and would slip through the range tests, hence the
    // separate check.
    if (std::isnan (value) || value < spec.minValue)
        value = spec.minValue;
    else if (value > spec.maxValue)
        value = spec.maxValue;

    return spec.isDiscrete ? roundHalfToEven (value) : value;
}

// Mirrors the final value into the compiler's body so that code reading the body later sees the
// same number as the state. A new table also looks up its behaviour model again, because the model
// belongs to the table index. Ids outside the table, position, level and FM depth group leave the
// body as it was.
void trackBody (IntentCompilerContext& context, const juce::String& id, double finalValue)
{
    auto& body = context.body;
    for (size_t osc = 0; osc < 2; ++osc)
    {
        const auto prefix = "OSC" + juce::String ((int) osc + 1) + "_";
        if (id == prefix + "WT_TABLE")
        {
            body.tableIndex[osc] = (int) roundHalfToEven (finalValue);
            body.model[osc] = findBehaviourModelForSlot (context, body.tableIndex[osc]);
        }
        else if (id == prefix + "WT_POSITION")
            body.position[osc] = (float) finalValue;
        else if (id == prefix + "LEVEL")
            body.level[osc] = (float) finalValue;
    }

    if (id == "FM_DEPTH_A_B")
        body.fmDepth = (float) finalValue;
}

/** A state names its tables twice: by index and by the table's stable id, which a whole-sound
    load prefers. A new index gets the id of its table, or none (the load then names the index's
    table itself), so the id never calls the old table back.
*/
void followTableWithStableId (const IntentCompilerContext& context, juce::ValueTree& state, const juce::String& id,
                              double finalValue)
{
    if (! isTableParameter (id))
        return;

    const juce::Identifier stableId { id == "OSC1_WT_TABLE" ? "OSC1_WT_STABLE_ID" : "OSC2_WT_STABLE_ID" };
    const auto* entry = context.wavetableView != nullptr ? context.wavetableView->findEntry ((int) finalValue) : nullptr;

    if (entry != nullptr && entry->stableId.isNotEmpty())
        state.setProperty (stableId, entry->stableId, nullptr);
    else
        state.removeProperty (stableId, nullptr);
}

/** Stores finalValue where the stored value lives. False when the state has no place for it. */
bool storeExisting (juce::ValueTree& state, const juce::String& id, double finalValue)
{
    // A property on the tree itself takes precedence over a parameter node. Building an Identifier
    // needs a non-empty name, which writeApprovedParameter ensures by turning empty ids away
    // first.
    if (const juce::Identifier property { id }; state.hasProperty (property))
    {
        state.setProperty (property, finalValue, nullptr);
        return true;
    }

    auto node = orvane::params::findParameterNode (state, id);
    if (! node.isValid())
        return false;

    // The capitalised spelling is used only when it is the sole one present; with both or neither,
    // the lower-case property is written.
    const auto& property = node.hasProperty (upperValue) && ! node.hasProperty (lowerValue) ? upperValue : lowerValue;
    node.setProperty (property, finalValue, nullptr);
    return true;
}

/** Gives a seed that lacks the parameter its value. A node that names the parameter but holds no
    value receives one, so that the value reads back; otherwise a "PARAM" child is appended.
*/
void injectMissing (juce::ValueTree& state, const juce::String& id, double finalValue)
{
    // Reusing the node avoids a second node with the same id.
    if (auto node = orvane::params::findParameterNode (state, id); node.isValid())
    {
        node.setProperty (lowerValue, finalValue, nullptr);
        return;
    }

    juce::ValueTree child (paramType);
    child.setProperty (idProperty, id, nullptr);
    child.setProperty (lowerValue, finalValue, nullptr);
    state.appendChild (child, nullptr);
}
} // namespace

// The fixed format is also read by machine: the effect checks in CandidateValidation.cpp look for
// text such as "-> 0.000000" in the change lines, so another number of decimals would break those
// matches.
juce::String compileReportNumber (double value)
{
    return juce::String (value, 6);
}

bool writeApprovedParameter (IntentCompilerContext& context, juce::ValueTree state, const IntentParameterSpec& spec,
                             float value, PatchCompileReport& report)
{
    const auto& id = spec.id;
    if (id.isEmpty())
    {
        report.skippedActions.add ("Rejected empty approved parameter entry.");
        return false;
    }

    double requested = value;
    // A toggle becomes exactly 0 or 1 before any other step; NaN fails the comparison and gives 0.
    if (spec.isToggle)
        requested = requested >= 0.5 ? 1.0 : 0.0;

    // Read before anything is written, because the old value serves as the filter type fallback,
    // the test for a real change and the left side of the report line.
    const auto stored = readParameterValueFromState (state, id);
    const auto roundedStored = roundHalfToEven (stored.found ? stored.value : spec.defaultValue);

    const auto sanitised = sanitiseDiscrete (context, spec, requested, roundHalfToEven (requested), roundedStored);
    if (! sanitised.has_value())
    {
        report.addError ("Approved write of " + id + " found no legal wavetable table index.");
        return false;
    }

    const auto beforeGuard = (float) *sanitised;
    // The guard sees the legal value and not the raw request, so its report line does not mix its
    // own change with the choice of a legal selector.
    const auto guarded = (double) applyPerceptionGuard (context, spec, beforeGuard, spec.minValue, spec.maxValue);
    if (std::abs ((double) beforeGuard - guarded) > equalityTolerance)
    {
        context.perceptionGuardFired = true;
        report.appliedActions.add ("Perception guard adjusted " + id + " from " + compileReportNumber (beforeGuard) + " to "
                                   + compileReportNumber (guarded) + ".");
    }

    // Comes after the guard so that what is stored stays in the schema range, and whole when the
    // parameter is discrete.
    const auto finalValue = clampToSpec (spec, guarded);
    trackBody (context, id, finalValue);

    if (stored.found)
    {
        // Counts as success but adds no line to parameterChanges, so the validator's change list
        // holds real writes only. The table's stable id is left alone too, since the index did not
        // move.
        if (std::abs ((double) stored.value - finalValue) <= equalityTolerance)
        {
            report.skippedActions.add ("Unchanged approved parameter: " + id + " remained " + compileReportNumber (finalValue));
            return true;
        }

        if (! storeExisting (state, id, finalValue))
        {
            report.skippedActions.add ("Skipped parameter with unknown state storage: " + id);
            return false;
        }

        // Follows the store so that the stable id changes only once the new index is in the state.
        followTableWithStableId (context, state, id, finalValue);
        const auto change = id + ": " + compileReportNumber (stored.value) + " -> " + compileReportNumber (finalValue);
        report.parameterChanges.add (change);
        report.appliedActions.add ("Set approved APVTS parameter " + change);
        return true;
    }

    injectMissing (state, id, finalValue);
    followTableWithStableId (context, state, id, finalValue);
    const auto change = id + ": (absent in seed) -> " + compileReportNumber (finalValue);
    report.parameterChanges.add (change);
    report.appliedActions.add ("Injected approved parameter missing from seed " + change);
    return true;
}

//==============================================================================
ApprovedParameterWriter::ApprovedParameterWriter (const ParameterSchema& schemaToUse, IntentCompilerContext& contextToUse,
                                                  juce::ValueTree stateToWrite, PatchCompileReport& reportToFill) noexcept
    : schema (schemaToUse), context (contextToUse), state (std::move (stateToWrite)), report (reportToFill)
{
}

bool ApprovedParameterWriter::writeApprovedParameterById (const juce::String& id, float value)
{
    if (const auto spec = schema.find (id))
        return writeApprovedParameter (context, state, *spec, value, report);

    report.skippedActions.add ("Rejected non-approved parameter ID: " + id);
    return false;
}

bool ApprovedParameterWriter::writeSuppressorParameter (const juce::String& id, float value)
{
    if (const auto spec = schema.find (id))
        return writeApprovedParameter (context, state, *spec, value, report);

    report.skippedActions.add ("Suppressor pre-pass skipped non-approved parameter ID: " + id);
    return false;
}

// Reports through addError and not through skippedActions. The validator turns such an error into
// a hard reject, whereas a skipped id by itself does not become an error.
bool ApprovedParameterWriter::writeDirectBodyParameter (const juce::String& id, float value)
{
    if (const auto spec = schema.find (id))
        return writeApprovedParameter (context, state, *spec, value, report);

    report.addError ("A2 direct-body correction lost approved parameter authority for " + id + ".");
    return false;
}

} // namespace orvane::intent
