/*
 * Turns a planned two-filter architecture into approved parameter writes and hands back the plan
 * as it was resolved. Model tokens are checked first, then the plan is canonicalised, given a
 * strategy, tested for rejection and has its cutoffs worked out. The writes come last, so a plan
 * rejected by those tests leaves the state untouched. Strategy choice comes before the link test
 * and the cutoff maths because it can change the link, routing and Filter-B model they read.
 */
#include "FilterCoreCompile.h"

#include "ApprovedParameterWrites.h"

#include "Genesis/Engine/FilterPlanCanonicalForm.h"
#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Genesis/GenesisVocabulary.h"
#include "Genesis/IntentParameterSchema.h"

#include <algorithm>
#include <cmath>

namespace orvane::intent
{

namespace
{
constexpr float lowestWrittenCutoffHz = 25.0f;
constexpr float highestWrittenCutoffHz = 18000.0f;
constexpr float maximumSpreadSemitones = 60.0f;
constexpr float offsetSpanSemitones = 48.0f;

juce::String lowerModel (const FilterSlotPlan& slot) { return slot.model.trim().toLowerCase(); }

bool isLowpassBody (const FilterSlotPlan& slot)
{
    const auto m = lowerModel (slot);
    return m == "lp24_ladder" || m == "lp12";
}

/** Linked band window: a lowpass Filter-A and a highpass Filter-B that together pass a band. */
bool isBandWindow (const FilterPlan& plan)
{
    // Filter-B's active flag is not tested here; each caller has already established it.
    return plan.filterA.active && isLowpassBody (plan.filterA) && lowerModel (plan.filterB) == "hp12";
}

bool isInAutomaticLinkDomain (const FilterSlotPlan& slot)
{
    // Phase, formant and comb are absent, so a plan that still links one of them after strategy
    // choice is rejected.
    static const juce::StringArray domain { "lp24_ladder", "lp12", "hp12", "bp12", "notch", "peak", "morph", "sem", "varislope_lpf" };
    return domain.contains (lowerModel (slot));
}

float clampCutoff (float hz) { return std::clamp (hz, lowestWrittenCutoffHz, highestWrittenCutoffHz); }

/** The FILTER2_CUTOFF value whose place on the logarithmic 20..20000 Hz scale carries a link
    amount: fraction 0..1 of that scale.
*/
float cutoffCarrying (float fractionOfScale) { return 20.0f * std::pow (1000.0f, fractionOfScale); }

// Settles balance and strategyId by the first matching case, so the order is a priority: inactive
// Filter-B, cleanup role, parallel routing, link, then Filter-B's model. The planned strategy name
// counts only when none of these applies.
void chooseStrategy (FilterPlan& plan, const juce::String& plannedStrategy)
{
    auto& b = plan.filterB;

    if (! b.active)
    {
        plan.strategyId = "single_stage_safe";
        return;
    }

    // The cleanup role overrides the planned model, link and routing. Clearing link here makes the
    // later cutoff step treat Filter-B's cutoff as absolute Hz.
    if (b.role == "highpass_cleanup")
    {
        b.model = "hp12";
        b.cutoffSemantic = cutoffAbsoluteHz;
        plan.link = false;
        plan.routing = routingSerial;
        plan.balance = 0.45f;
        plan.strategyId = "serial_body_articulation";
        return;
    }

    // Link is left as planned, so a parallel plan can still have its Filter-B cutoff computed as a
    // linked amount.
    if (plan.routing == routingParallel)
    {
        plan.balance = 0.5f;
        plan.strategyId = "parallel_dual_color";
        return;
    }

    if (plan.link)
    {
        plan.balance = 0.55f;
        plan.strategyId = isBandWindow (plan) ? "linked_band_window" : "linked_color_offset";
        return;
    }

    if (b.model == "phase")
    {
        plan.balance = 0.6f;
        plan.strategyId = "serial_body_phase";
    }
    else if (b.model == "formant")
    {
        plan.balance = 0.55f;
        plan.strategyId = "serial_body_formant";
    }
    else if (b.model == "comb")
    {
        plan.balance = 0.5f;
        plan.strategyId = "serial_body_comb";
        // Only a serial, unlinked comb gets this drive window; a planned 0.9 becomes 0.62.
        b.drive = std::clamp (b.drive, 0.38f, 0.62f);
    }
    else if (plannedStrategy == "performance_balance")
    {
        plan.balance = 0.5f;
        plan.strategyId = plannedStrategy;
    }
    else
    {
        plan.balance = 0.55f;
        plan.strategyId = "serial_body_articulation";
    }
}

bool hasCharacterSelection (int modelIndex) { return modelIndex >= 0 && modelIndex != filterCoreMorphModel; }
} // namespace

void rejectFilterCorePlan (PatchCompileReport& report, const juce::String& reason)
{
    // Only files the error; the caller has to return by itself to stop compiling.
    report.addError ("FILTER CORE plan rejected: " + reason);
}

bool checkFilterSlotModelToken (PatchCompileReport& report, const FilterSlotPlan& slot, const juce::String& slotName)
{
    // An inactive slot passes whatever its token says.
    if (! slot.active || filterModelIndex (slot.model) >= 0)
        return true;

    rejectFilterCorePlan (report, slotName + " has unknown model token '" + slot.model + "'.");
    return false;
}

void compileFilterCorePlan (IntentCompilerContext& context, juce::ValueTree state, const FilterPlan& planned,
                            const ParameterSchema& schema, PatchCompileReport& report, FilterPlan& resolved)
{
    resolved = planned;

    // A bad Filter-A token ends the check, so Filter-B's is then not reported.
    if (! checkFilterSlotModelToken (report, resolved.filterA, "Filter-A")
        || ! checkFilterSlotModelToken (report, resolved.filterB, "Filter-B"))
        return;

    resolved.canonicalize();

    // A disabled plan is no error: it returns canonicalised, with nothing written.
    if (! resolved.enabled)
        return;

    chooseStrategy (resolved, planned.strategyId);

    auto& a = resolved.filterA;
    auto& b = resolved.filterB;

    if (! a.active)
    {
        rejectFilterCorePlan (report, "enabled plan requires active Filter-A.");
        return;
    }

    if (b.active && b.role.trim().isEmpty())
    {
        rejectFilterCorePlan (report, "active Filter-B requires a meaningful semantic role.");
        return;
    }

    if (resolved.link && (! isInAutomaticLinkDomain (a) || (b.active && ! isInAutomaticLinkDomain (b))))
    {
        rejectFilterCorePlan (report, "Link requested for a model outside the automatic Link domain.");
        return;
    }

    // The clamped value goes back into the plan so that the record agrees with what is written.
    a.cutoffHz = clampCutoff (a.cutoffHz);
    const auto cutoffA = a.cutoffHz;
    // Starts as an absolute cutoff; the linked cases below replace it with an encoded link amount,
    // which is no longer Filter-B's real frequency.
    auto cutoffB = clampCutoff (b.cutoffHz);

    if (resolved.link && b.active)
    {
        if (isBandWindow (resolved))
        {
            // The spread is limited by the nearer end of the written range. With Filter-A at 1000
            // Hz there are about 50 semitones up to 18000 Hz and 64 down to 25 Hz, so the limit is
            // about 50.
            const auto maxSpread = std::clamp (std::min (12.0f * std::log2 (highestWrittenCutoffHz / std::min (highestWrittenCutoffHz, cutoffA)),
                                                         12.0f * std::log2 (std::max (lowestWrittenCutoffHz, cutoffA) / lowestWrittenCutoffHz)),
                                               0.0f, maximumSpreadSemitones);
            b.linkedSpreadSemitones = std::clamp (b.linkedSpreadSemitones, 0.0f, maxSpread);
            b.cutoffSemantic = cutoffLinkedSpreadSemitones;
            b.resonance = 0.0f;
            b.envAmount = 0.0f;
            cutoffB = cutoffCarrying (b.linkedSpreadSemitones / maximumSpreadSemitones);
        }
        else
        {
            const auto target = clampCutoff (cutoffA * std::pow (2.0f, b.linkedOffsetSemitones / 12.0f));
            // The offset is recomputed from the clamped target so the plan states what is
            // reachable: 12000 Hz with +12 semitones aims at 24000, is held at 18000 and becomes
            // about +7.
            b.linkedOffsetSemitones = 12.0f * std::log2 (target / cutoffA);
            b.cutoffSemantic = cutoffLinkedOffsetSemitones;
            b.envAmount = 0.0f;
            // Maps -48..+48 semitones onto the scale 0..1, so no offset sits at 0.5, about 632 Hz,
            // and +12 at 0.625, about 1500 Hz.
            cutoffB = cutoffCarrying ((b.linkedOffsetSemitones + offsetSpanSemitones) / (2.0f * offsetSpanSemitones));
        }
    }
    else if (b.active)
    {
        b.cutoffSemantic = cutoffAbsoluteHz;
        b.cutoffHz = cutoffB;
    }

    // A missing id is filed as a rejection, but the remaining writes still run, so one compile can
    // report several.
    const auto write = [&] (const char* id, float value)
    {
        if (const auto spec = schema.find (id))
            return writeApprovedParameter (context, state, *spec, value, report);

        rejectFilterCorePlan (report, juce::String ("approved parameter missing from catalog: ") + id);
        return false;
    };

    const auto modelA = filterModelIndex (a.model);
    write ("FILTER1_TYPE", (float) modelA);
    write ("FILTER1_CUTOFF", cutoffA);
    write ("FILTER1_RESONANCE", a.resonance);
    write ("FILTER1_DRIVE", a.drive);
    write ("FILTER1_ENV_AMOUNT", a.envAmount);
    if (hasCharacterSelection (modelA))
        write ("FILTER1_CHARACTER", (float) a.character);
    write ("FILTER_LINK", resolved.link ? 1.0f : 0.0f);
    write ("FILTER_ROUTING", resolved.routing.equalsIgnoreCase (routingParallel) ? 1.0f : 0.0f);
    write ("FILTER_BALANCE", resolved.balance);
    write ("KEYTRACK", resolved.keytrack);

    // With Filter-B inactive its parameters keep the values already in the state.
    if (b.active)
    {
        const auto modelB = filterModelIndex (b.model);
        write ("FILTER2_TYPE", (float) modelB);
        write ("FILTER2_CUTOFF", cutoffB);
        write ("FILTER2_DRIVE", b.drive);
        // While linked, the envelope amount is zeroed in the plan only; the parameter keeps its
        // value in the state.
        if (! resolved.link)
            write ("FILTER2_ENV_AMOUNT", b.envAmount);
        // A band window skips resonance in the same way, whereas a linked offset still writes it.
        if (! (resolved.link && isBandWindow (resolved)))
            write ("FILTER2_RESONANCE", b.resonance);
        if (hasCharacterSelection (modelB))
            write ("FILTER2_CHARACTER", (float) b.character);
    }

    report.appliedActions.add ("Applied deterministic FILTER CORE architecture plan.");
}

} // namespace orvane::intent
