/*
 * Judges a compiled candidate and gathers the findings in one CandidatePlan record.
 * validateIntentCandidate copies the report and plans into the record, then runs the checks in
 * turn; they compare the report's change lines, the final state and the plans with each other and
 * add an issue for each breach. The checks do not write the parameter state, but the filter check
 * rewrites the record's filter plan into canonical form, and the macro check after it depends on
 * that. The verdict is taken last, from the compile result and the collected hard errors.
 */
#include "CandidateValidation.h"

#include "ModRouteSlots.h"

#include "Genesis/Engine/FilterPlanCanonicalForm.h"
#include "Genesis/GenerationCapabilityCatalog.h"
#include "Genesis/IntentParameterSchema.h"
#include "Genesis/Planner/RouteEffect.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace orvane::intent
{

namespace
{
// Slack for float rounding in values read back from the state. The tolerance below is ten times
// tighter and is used for plan fields and route depths.
constexpr float rangeTolerance = 0.00001f;
constexpr float topologyTolerance = 0.000001f;

// Records the problem and returns, so a check can go on and report further breaches of the same
// candidate.
void hardReject (CandidatePlan& record, const juce::String& message)
{
    record.addValidationIssue (severityHardReject, message);
}

/** The text before the entry's first ":", trimmed; empty when there is none or it comes first. */
juce::String changeEntryId (const juce::String& entry)
{
    const auto colon = entry.indexOfChar (':');
    return colon > 0 ? entry.substring (0, colon).trim() : juce::String();
}

bool isEntryOfAny (const juce::String& entry, const std::vector<const char*>& ids)
{
    for (const auto* id : ids)
        if (changeEntryIsFor (entry, id))
            return true;
    return false;
}

// Folds "absent" and "not finite" into one empty result, so callers need a single test and never
// compare with NaN.
std::optional<float> finiteValue (const juce::ValueTree& state, const juce::String& id)
{
    const auto read = readParameterValueFromState (state, id);
    if (! read.found || ! std::isfinite (read.value))
        return std::nullopt;
    return read.value;
}

//==============================================================================
/** One suppression contract: the prefixes it watches and the silencing writes it allows. */
struct SilenceContract
{
    std::vector<const char*> prefixes;
    std::vector<std::pair<const char*, const char*>> allowed;    // (id, the change it must contain)
    const char* message;
};

// An entry outside the watched prefixes is no concern of the contract. A watched one must match an
// allowed pair in both id and new value: "DELAY_MIX: 0.300000 -> 0.000000" passes, "DELAY_MIX:
// 0.300000 -> 0.100000" violates, and a DELAY_TIME change violates whatever its value, because
// that id is not in the allowed list.
bool violates (const SilenceContract& contract, const juce::String& entry)
{
    const auto watched = std::any_of (contract.prefixes.begin(), contract.prefixes.end(),
                                      [&] (const char* prefix) { return entry.startsWith (prefix); });
    if (! watched)
        return false;

    return std::none_of (contract.allowed.begin(), contract.allowed.end(), [&] (const auto& allowed)
                         { return changeEntryIsFor (entry, allowed.first) && entry.contains (allowed.second); });
}

//==============================================================================
/** An explicit effect style whose secondary controls must move with its send. */
struct ExplicitEffect
{
    const char* prefix;
    std::vector<const char*> secondaryControls;
    const char* word;
};

const ExplicitEffect explicitDelay { "DELAY_",
                                     { "DELAY_FEEDBACK", "DELAY_TIME", "DELAY_RATE_SYNC", "DELAY_SPREAD", "DELAY_SYNC",
                                       "DELAY_PING_PONG", "DELAY_TONE", "DELAY_CHARACTER" },
                                     "delay" };
// REVERB_MIX, REVERB_BYPASS and REVERB_FREEZE are left out, as DELAY_MIX is above, so changing
// only those still counts as mix-only.
const ExplicitEffect explicitReverb { "REVERB_",
                                      { "REVERB_SIZE", "REVERB_LOW_DECAY", "REVERB_WIDTH", "REVERB_TONE", "REVERB_PRE_DELAY",
                                        "REVERB_CHARACTER", "REVERB_ALGORITHM", "REVERB_DUCKING" },
                                      "reverb" };

// A plan is mix-only when its style is not "none", some change carries the effect's prefix, and
// none of these changes is for a secondary control. One secondary change is enough to pass,
// whichever control it is.
void checkMixOnly (const ExplicitEffect& effect, const juce::String& style, bool isTransform, const PatchCompileReport& report,
                   CandidatePlan& record)
{
    if (style == "none")
        return;

    const auto& changes = report.parameterChanges;
    // With no change at all under the prefix there is nothing to call mix-only, so an effect left
    // at its seed settings passes.
    if (! stringListAnyStartsWith (changes, effect.prefix))
        return;
    for (const auto& entry : changes)
        if (isEntryOfAny (entry, effect.secondaryControls))
            return;

    const juce::String word (effect.word);
    // Added for Create and Transform alike; the outcome then differs, as a Transform gets a
    // warning and a Create candidate a hard reject.
    record.addValidationIssue (severityRepairAndRevalidate,
                               "Explicit " + word + " plan remained mix-only after secondary-control repair.");
    if (isTransform)
        record.addValidationIssue (severityAcceptWithWarning,
                                   "Audible aligned " + word + " Transform accepted with mix-only quality warning.");
    else
        hardReject (record, "Explicit " + word + " plan rejected as mix-only after repair; secondary " + word
                                + " control was not changed.");
}

//==============================================================================
bool isMorphWithCharacter (const FilterSlotPlan& slot)
{
    return slot.model == "morph" && slot.character != 0;
}

bool lacksMeaningfulRole (const FilterSlotPlan& slot)
{
    // Trimmed and compared without case, so " None " is no role either.
    const auto role = slot.role.trim();
    return role.isEmpty() || role.equalsIgnoreCase ("none");
}
} // namespace

//==============================================================================
void checkParameterWritesAgainstSchema (const PatchCompileReport& report, const juce::ValueTree& state, CandidatePlan& record)
{
    const auto schema = buildIntentParameterSchema();

    for (const auto& entry : report.parameterChanges)
    {
        const auto id = changeEntryId (entry);
        const auto spec = schema.find (id);
        if (! spec.has_value())
        {
            hardReject (record, "Candidate contains an unsupported parameter write: " + id);
            // Without a spec there is no range to test, so the entry ends with this one reject.
            continue;
        }

        const auto value = finiteValue (state, id);
        // The limits are widened by the tolerance: for a range of 0 to 1, a value of 1.000005
        // passes and 1.00002 is rejected.
        if (! value.has_value() || *value < spec->minValue - rangeTolerance || *value > spec->maxValue + rangeTolerance)
            hardReject (record, "Candidate parameter is missing, non-finite, or outside its approved range: " + id);
    }
}

// Tests what the compiler changed and not what the seed already held: an effect that stays on from
// the seed without a change line raises nothing here. Suppressing "space" or the "wet_fx" family
// applies both the delay and the reverb contract, but not the chorus one.
void checkAbsoluteFxContracts (const PatchCompileReport& report, const RecipePlan& recipe, CandidatePlan& record)
{
    const auto& suppressed = recipe.fxPlan.suppressed;
    const auto wetFxSuppressed = recipe.suppressedFamilies.contains ("wet_fx");
    const auto spaceSuppressed = suppressed.contains ("space");

    const SilenceContract delay { { "DELAY_" },
                                  { { "DELAY_MIX", "-> 0.000000" }, { "DELAY_FEEDBACK", "-> 0.000000" }, { "DELAY_SPREAD", "-> 0.000000" } },
                                  "Dry/no-delay semantic contract remained violated after repair: " };
    // Bypass silences at 1 where mix and freeze silence at 0, so its allowed text differs.
    const SilenceContract reverb { { "REVERB_" },
                                   { { "REVERB_MIX", "-> 0.000000" }, { "REVERB_BYPASS", "-> 1.000000" }, { "REVERB_FREEZE", "-> 0.000000" } },
                                   "Dry/no-reverb/no-space semantic contract remained violated after repair: " };
    // The phaser is held to the same contract: a prompt without chorus permits no PHASER_ change
    // except its mix going to zero.
    const SilenceContract chorus { { "CHORUS_", "PHASER_" },
                                   { { "CHORUS_MIX", "-> 0.000000" }, { "PHASER_MIX", "-> 0.000000" } },
                                   "No-chorus semantic contract remained violated after repair: " };

    const std::pair<const SilenceContract*, bool> contracts[] = {
        { &delay, suppressed.contains ("delay") || spaceSuppressed || wetFxSuppressed },
        { &reverb, suppressed.contains ("reverb") || spaceSuppressed || wetFxSuppressed },
        { &chorus, suppressed.contains ("chorus") || recipe.suppressedFamilies.contains ("mod_fx") },
    };

    // Each offending entry gets its own reject with the entry appended, so the record shows which
    // write broke the contract.
    for (const auto& [contract, applies] : contracts)
        if (applies)
            for (const auto& entry : report.parameterChanges)
                if (violates (*contract, entry))
                    hardReject (record, contract->message + entry);
}

void checkArpContract (const PatchCompileReport& report, const juce::ValueTree& state, const IntentCandidatePlan& plan,
                       CandidatePlan& record)
{
    if (! plan.recipeClass.equalsIgnoreCase ("Arp"))
        return;
    // A Transform asked to remove the arp must be free to switch it off, so the demand for ARP_ON
    // does not apply.
    if (plan.isTransform && plan.canonicalIntents.contains ("remove.arp"))
        return;

    // The switch is stored as a number, so 0.5 and above count as on; a state without the
    // parameter fails like one that is off.
    const auto arpOn = finiteValue (state, "ARP_ON");
    if (! arpOn.has_value() || *arpOn < 0.5f)
        hardReject (record, "Arp semantic contract rejected after repair: ARP_ON was not materialized to 1.");

    // Rejects even when ARP_ON is 1, because a skipped ARP_ write means part of the planned arp
    // did not reach the state.
    for (const auto& entry : report.skippedActions)
        if (entry.startsWith ("Plan-authoritative skip: ARP_"))
            hardReject (record, "Arp semantic contract rejected plan-family skip: " + entry);
}

void checkExplicitFxPlanNotMixOnly (const PatchCompileReport& report, const IntentCandidatePlan& plan, CandidatePlan& record)
{
    checkMixOnly (explicitDelay, plan.plan.fxPlan.delayStyle, plan.isTransform, report, record);
    checkMixOnly (explicitReverb, plan.plan.fxPlan.reverbStyle, plan.isTransform, report, record);
}

// The reject is already recorded when this returns false, so a caller may ignore the result, as
// checkAnalogClassicsContract does. An absent value fails just like a wrong one.
bool checkAnalogClassicsValue (const juce::ValueTree& state, const juce::String& id, float expected,
                               const juce::String& reason, CandidatePlan& record)
{
    const auto value = finiteValue (state, id);
    if (value.has_value() && std::abs (*value - expected) <= rangeTolerance)
        return true;

    hardReject (record, "R2-l Analog Classics contract rejected: " + reason + " (" + id + " expected "
                            + juce::String (expected, 1) + ").");
    return false;
}

void checkAnalogClassicsContract (const PatchCompileReport& report, const juce::ValueTree& state, CandidatePlan& record)
{
    // This report line is the only sign used to tell that a classic recipe was applied. Without it
    // the contract is not tested, since other candidates may use another engine or warp. Rewording
    // the line on one side alone would switch the check off.
    if (! stringListAnyContains (report.appliedActions, "R2-l Analog Classics adapter applied:"))
        return;

    checkAnalogClassicsValue (state, "OSC1_ENGINE_TYPE", 0.0f, "OSC1 must use the Virtual Analog engine", record);
    checkAnalogClassicsValue (state, "OSC2_ENGINE_TYPE", 0.0f, "OSC2 must use the Virtual Analog engine", record);
    checkAnalogClassicsValue (state, "OSC1_WARP_AMOUNT", 0.0f, "static OSC1 WARP must remain off", record);
    checkAnalogClassicsValue (state, "OSC2_WARP_AMOUNT", 0.0f, "static OSC2 WARP must remain off", record);

    for (const auto* id : { "OSC1_WAVE", "OSC2_WAVE" })
    {
        const auto wave = finiteValue (state, id);
        // The selector must be a whole number from 0 to 3: 2.000001 is near enough to 2, while 1.5
        // names no wave and is rejected.
        if (! wave.has_value() || *wave < 0.0f || *wave > 3.0f || std::abs (*wave - std::round (*wave)) > rangeTolerance)
            hardReject (record, "R2-l Analog Classics wave selector is missing or invalid: " + juce::String (id));
    }

    for (const auto* id : { "OSC1_PW", "OSC2_PW" })
    {
        const auto width = finiteValue (state, id);
        // Both limits are inclusive, so widths of exactly 0.05 and 0.95 pass.
        if (! width.has_value() || *width < 0.05f || *width > 0.95f)
            hardReject (record, "R2-l Analog Classics pulse width is missing or outside 0.05..0.95: " + juce::String (id));
    }
}

// Works in two stages around canonicalize(). The tests before it look at the plan as the compiler
// delivered it; those after it confirm that the canonical form holds. The plan belongs to the
// record, so the canonical form is also what later readers of the record get.
void checkFilterCoreTopology (CandidatePlan& record)
{
    auto& plan = record.candidatePlan.filterCorePlan;
    // A disabled plan is brought into canonical form and not judged, so leftover slot settings
    // cannot reject a candidate that does not use them.
    if (! plan.enabled)
    {
        plan.canonicalize();
        return;
    }

    // These are references into the plan, not copies, so after canonicalize() they show the
    // rewritten slots.
    const auto& a = plan.filterA;
    const auto& b = plan.filterB;
    if (! a.active)
        hardReject (record, "FILTER CORE enabled without active Filter-A.");
    if (a.active && filterModelIndex (a.model) < 0)
        hardReject (record, "FILTER CORE Filter-A model token/index mapping is invalid.");
    if (b.active && filterModelIndex (b.model) < 0)
        hardReject (record, "FILTER CORE Filter-B model token/index mapping is invalid.");
    if (b.active && lacksMeaningfulRole (b))
        hardReject (record, "FILTER CORE active Filter-B lacks a meaningful role.");
    // Needs its own test because NaN makes the later comparisons false: std::abs (NaN) >
    // topologyTolerance would raise no reject.
    if (! std::isfinite (plan.balance) || ! std::isfinite (plan.keytrack))
        hardReject (record, "FILTER CORE contains a non-finite topology control.");

    // Has to stand between the two groups of tests: moved up, it could alter a plan before its raw
    // form was judged; moved down, the zero checks below would see values not yet canonical.
    plan.canonicalize();

    if (isMorphWithCharacter (a))
        hardReject (record, "Morph Filter-A Character must canonicalize to zero.");
    if (isMorphWithCharacter (b))
        hardReject (record, "Morph Filter-B Character must canonicalize to zero.");
    // A linked Filter-B must have no envelope amount of its own in the plan, and the linked low
    // and high pair below no Filter-B resonance either.
    if (plan.link && std::abs (b.envAmount) > topologyTolerance)
        hardReject (record, "Linked Filter-B envAmount must be plan-canonical zero.");
    if (plan.isLinkedLowHighPair() && std::abs (b.resonance) > topologyTolerance)
        hardReject (record, "Linked LP24/LP12 + HP12 Filter-B resonance must be plan-canonical zero.");

    // With Filter-B inactive, only serial routing, no link and a balance of zero make sense. The
    // return matters because the rules below describe two working stages.
    if (! b.active)
    {
        if (plan.routing != routingSerial || plan.link || std::abs (plan.balance) > topologyTolerance)
            hardReject (record, "Inactive Filter-B contradicts FILTER CORE topology state.");
        return;
    }

    // This role fixes the whole setup at once, so a single deviation is enough to reject, for
    // example a balance of 0.5 in place of 0.45.
    if (b.role == "highpass_cleanup"
        && (b.model != "hp12" || plan.link || plan.routing != routingSerial || b.cutoffSemantic != cutoffAbsoluteHz
            || std::abs (plan.balance - 0.45f) > topologyTolerance))
        hardReject (record, "highpass_cleanup violates the R1.2 HP12/unlinked/serial/absolute_hz/Balance=0.45 contract.");
    // Filter-B is known to be active here. The limit lies just under 1 so that a balance that is
    // 1.0 but for rounding is caught too.
    if (plan.routing == routingSerial && plan.balance >= 0.999999f)
        hardReject (record, "Active two-stage Serial FILTER CORE may not use Balance=1.0.");
    // The domain is 0.38 to 0.62, centred on 0.5, with a margin of 0.000001 so that float rounding
    // at the ends does not reject a legal drive.
    if (b.model == "comb" && (b.drive < 0.379999f || b.drive > 0.620001f))
        hardReject (record, "Comb Filter-B Drive escaped the 0.5-centred polarity/diffusion domain.");
}

// Goes over each macro's routes twice: the first pass collects the applied routes, the second
// judges each of them against the whole collection. Roles and destination sets are remembered
// across macros to find duplicates. The filter plan must already be canonical, because the route
// effects are evaluated against it.
void checkPerformanceMacros (const juce::ValueTree& state, const juce::ValueTree& seedState, const juce::String& seedMode,
                             CandidatePlan& record)
{
    const auto& filterPlan = record.candidatePlan.filterCorePlan;
    std::set<juce::String> seenRoles;
    std::vector<std::set<int>> seenDestinationSets;

    for (const auto& macro : record.candidatePlan.performancePlan.macros)
    {
        if (macro.appliedMacroIndex < 1 || macro.appliedMacroIndex > 8)
        {
            hardReject (record, "Materialized performance Macro has no valid applied identity.");
            // The source number expected in the state is derived from this index, so the macro's
            // routes cannot be judged without a valid one.
            continue;
        }

        // The three ownership fields must tell one story: the requested index is the planned one,
        // the remap flag is set exactly when the applied index differs, and the status is one of
        // two accepted words. A request for 2 applied as 5 therefore needs macroRemapped to be
        // true.
        if (macro.requestedMacroIndex != macro.macroIndex
            || macro.macroRemapped != (macro.appliedMacroIndex != macro.requestedMacroIndex)
            || (macro.ownershipStatus != "free" && macro.ownershipStatus != "compatible_reuse"))
            hardReject (record, "Performance Macro ownership observability is inconsistent.");

        // Completed before any route is judged, because the depth limit depends on the number of
        // routes and the effect of one route is evaluated with its neighbours.
        std::vector<MacroRouteTarget> collected;
        std::set<int> destinations;
        for (const auto& route : macro.routes)
        {
            if (! route.applied)
                continue;
            const auto lookup = resolveRouteDestination (route.destination);
            if (lookup.found)
            {
                collected.push_back ({ route.destination, lookup.index, route.depth });
                destinations.insert (lookup.index);
            }
        }
        // Also reached when applied routes exist but none of their destinations resolves.
        if (collected.empty())
        {
            hardReject (record, "Materialized performance Macro is route-empty.");
            continue;
        }

        const auto role = macro.role.trim().toLowerCase();
        // insert().second is false when the role was seen before. Empty roles are not compared, so
        // several macros may go without one.
        if (role.isNotEmpty() && ! seenRoles.insert (role).second)
            hardReject (record, "Materialized performance plan contains duplicate Macro roles.");

        // The sets hold indices only, so order and depth make no difference: routes to 3 and 7
        // duplicate routes to 7 and 3 even at other depths.
        if (std::find (seenDestinationSets.begin(), seenDestinationSets.end(), destinations) != seenDestinationSets.end())
            hardReject (record, "Materialized performance plan contains duplicate canonical destination sets.");
        seenDestinationSets.push_back (destinations);

        auto hasPrimaryImpact = false;
        for (const auto& route : macro.routes)
        {
            if (! route.applied)
                continue;

            const auto lookup = resolveRouteDestination (route.destination);
            if (! lookup.found)
            {
                hardReject (record, "Applied performance route has a destination outside the exact 32-destination semantic allowlist.");
                continue;
            }

            const MacroRouteTarget target { route.destination, lookup.index, route.depth };
            // The limit is looked up by destination and by the number of collected routes, so
            // adding a route to a macro can change what its other routes are allowed.
            const auto limit = macroRouteDepthLimit (lookup.index, (int) collected.size());
            // Infinity would fail the comparison anyway, but NaN would pass it, so finiteness is
            // tested first.
            if (! std::isfinite (route.depth) || std::abs (route.depth) > limit + topologyTolerance)
                hardReject (record, "Applied performance route violates the R1.2 depth policy.");

            // Compares the candidate with the seed. An ineffective route is rejected with the
            // evaluator's code, or a general one when the code is empty; only an effective route
            // can go on to count as the macro's primary impact.
            const auto effect = evaluateRouteEffect (target, collected, state, seedState, seedMode, filterPlan);
            if (! effect.effective)
                hardReject (record, "Applied performance route fails shared semantic effectiveness: "
                                        + (effect.code.isEmpty() ? juce::String (routecode::destinationIneffective) : effect.code) + ".");
            else if (isPerceptibleRouteChange (lookup.index, effect))
                hasPrimaryImpact = true;

            const auto slot = route.appliedSlot;
            const auto inPerformanceDomain = slot >= modRouteSlots::firstPerformance && slot <= modRouteSlots::lastPerformance;
            // A reused route may sit in any slot from 1 to the slot count, while a newly placed
            // one must lie in the performance range, so that new macro routes do not take slots
            // meant for other routes.
            if (slot >= 1 && slot <= modRouteSlots::count && (route.reusedExisting || inPerformanceDomain))
            {
                const auto src = finiteValue (state, modRouteParameterId (slot, "SRC"));
                const auto dst = finiteValue (state, modRouteParameterId (slot, "DST"));
                const auto depth = finiteValue (state, modRouteParameterId (slot, "DEPTH"));
                // Macro sources follow at an offset of 15, so macro 1 is source 16 and macro 8 is
                // source 23. Source and destination are stored as floats and rounded before
                // comparing; depth is compared within the tolerance. A missing value makes the
                // route a mismatch.
                const auto matches = src.has_value() && dst.has_value() && depth.has_value()
                                  && (int) std::lround (*src) == macro.appliedMacroIndex + 15
                                  && (int) std::lround (*dst) == lookup.index
                                  && std::abs (*depth - route.depth) <= topologyTolerance;
                if (! matches)
                    hardReject (record, "Applied performance route does not match post-compile SRC/DST/DEPTH state.");
            }
            else
            {
                hardReject (record, "Performance route escaped the dedicated MOD9..16 allocation domain.");
            }
        }

        // One perceptible route is enough; the macro's other routes may be subtler as long as they
        // are effective.
        if (! hasPrimaryImpact)
            hardReject (record, "Materialized performance Macro has no A1 primary-impact route.");
    }
}

//==============================================================================
CandidatePlan validateIntentCandidate (const IntentCompileResult& compiled, const IntentCandidatePlan& plan,
                                       const juce::ValueTree& seedState, const GenerationCapabilityCatalog& catalog,
                                       bool renderValidationEnabled)
{
    CandidatePlan record;
    record.candidateId = "candidate_" + juce::Uuid().toString();

    const auto& report = compiled.report;
    record.compile = report;
    record.requestedCapabilities = report.requestedCapabilities;
    record.appliedCapabilities = report.appliedCapabilities;
    record.degradationReasons = report.degradationReasons;
    record.substitutePlans = report.substitutePlans;
    record.degradationCount = report.degradationCount;
    record.candidatePlan = plan.plan;
    // Overwrites the planned filter and performance parts with the compiled ones. The topology and
    // macro checks must judge what was really built, including applied indices and slots.
    record.candidatePlan.filterCorePlan = compiled.filterPlan;
    record.candidatePlan.performancePlan = compiled.performancePlan;

    const auto& state = compiled.state;
    if (! state.isValid())
        hardReject (record, "Compile failed or candidate state is invalid.");

    for (const auto& error : report.errors)
    {
        // A Transform that changed too little is still a usable sound, so those errors are kept as
        // diagnostics. The kind is recognised by the error's wording, without regard to case; the
        // same text on a Create candidate is a hard reject.
        const auto transformShortfall = plan.isTransform
                                     && (error.containsIgnoreCase ("zero-change") || error.containsIgnoreCase ("fewer than"));
        record.addValidationIssue (transformShortfall ? severityDiagnosticOnly : severityHardReject, error);
    }

    for (const auto& capability : plan.capabilities)
    {
        record.requestedCapabilities.addIfNotAlreadyThere (capability);
        // Unknown capabilities are collected first and rejected once, however many there are.
        if (! catalog.hasCapability (capability))
            record.missingCapabilities.addIfNotAlreadyThere (capability);
    }
    if (! record.missingCapabilities.isEmpty())
        hardReject (record, "Unknown generated capability present.");

    checkParameterWritesAgainstSchema (report, state, record);
    checkCompleteRouteWrites (report, record);
    checkAbsoluteFxContracts (report, record.candidatePlan, record);
    checkArpContract (report, state, plan, record);
    checkExplicitFxPlanNotMixOnly (report, plan, record);
    checkAnalogClassicsContract (report, state, record);
    // Must run before checkPerformanceMacros, which reads the filter plan this call puts into
    // canonical form.
    checkFilterCoreTopology (record);
    checkPerformanceMacros (state, seedState, plan.seedMode, record);

    // Added on both paths at diagnostic severity, so the record states that no rendered audio was
    // judged.
    record.addValidationIssue (severityDiagnosticOnly, renderValidationEnabled
                                                           ? "Developer prototype: render validation is not implemented yet."
                                                           : "Render validation not enabled for this developer prototype.");

    // Taken after the last check, as each of them may still add a hard error. A failed compile
    // cannot pass even when the checks found nothing.
    record.passed = compiled.ok && record.hardValidationErrors.isEmpty();
    return record;
}

} // namespace orvane::intent
