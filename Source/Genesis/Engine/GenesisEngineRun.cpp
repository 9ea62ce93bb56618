#include "Genesis/Engine/GenesisEngineRun.h"

#include "Genesis/Compiler/OscillatorBody.h"
#include "Genesis/GenerationCapabilityCatalog.h"
#include "Genesis/Planner/LibrarySeedRanking.h"

#include <algorithm>
#include <vector>

namespace orvane::intent
{

namespace
{
const juce::String transformUnchanged { "Genesis could not run this Transform safely. Your patch is unchanged." };

bool isTransformRun (const GenesisRequest& request) noexcept
{
    return request.refineCurrent || request.seedMode == variationOfCurrent;
}

/** Step 1 and the guards of a run, in order; false when a guard ended the run. */
bool passesGuards (const GenesisRequest& request, const GenesisSeed& seed, const GenesisFeatureFlags& flags, GenesisRunResult& result)
{
    const bool transform = isTransformRun (request);

    if (! flags.engineEnabled)
    {
        finishRunWithoutCandidates (result, "Orvane intent engine is disabled by feature flag.",
                                    transform ? "Genesis is unavailable right now. Your patch is unchanged."
                                              : "Genesis is unavailable right now. Please try again later.",
                                    outcomeHardSafetyFailure);
        return false;
    }

    if (request.prompt.trim().isEmpty())
    {
        if (! transform)
        {
            finishRunWithoutCandidates (result, "Prompt is empty.", "Describe a sound before using Create.", outcomeHardSafetyFailure);
            return false;
        }
        finishRunWithoutCandidates (result, "Transform prompt was empty; no candidate generation was attempted.",
                                    "Genesis couldn't confidently map that Transform. Your patch is unchanged.", outcomeSafeNoMutation);
        result.transformTaskType = unknownNoMutation;
        result.minimumPublicCandidateCount = 0;
        result.finalFailureReason = "unknown_no_mutation";
        return false;
    }

    if (request.seedMode != seed.seedMode)
    {
        finishRunWithoutCandidates (result, "Seed mode mismatch. No silent fallback was used.",
                                    transform ? transformUnchanged : "Genesis could not start safely. Please try again.",
                                    outcomeHardSafetyFailure);
        return false;
    }

    if (! seed.state.isValid())
    {
        finishRunWithoutCandidates (result, "Selected seed state is invalid. No silent fallback was used.",
                                    transform ? transformUnchanged : "Genesis could not start from that source safely.",
                                    outcomeHardSafetyFailure);
        return false;
    }

    if (seed.seedMode == createFromInit && ! seed.loadedPatchIndependent)
    {
        finishRunWithoutCandidates (result,
                                    "CreateFromInit requires a loaded-patch-independent init seed. No current patch fallback was used.",
                                    "Genesis could not start Create safely. Your current patch is unchanged.", outcomeHardSafetyFailure);
        return false;
    }
    return true;
}

} // namespace

GenesisRunResult runGenesisEngine (const GenesisRequest& request, const GenesisSeed& seed, const GenerationCapabilityCatalog& catalog,
                                   int requestedCount, const GenesisFeatureFlags& flags, const GenesisWavetableView& wavetables)
{
    GenesisRunResult result;
    result.seedMode = request.seedMode;
    result.seedSource = seed.source;
    result.loadedPatchIndependent = seed.loadedPatchIndependent;

    if (! passesGuards (request, seed, flags, result))
        return result;

    // The candidate attempts are not wired in yet: until they are, every run past the guards
    // is refused as unavailable.
    juce::ignoreUnused (catalog, requestedCount, wavetables);
    finishRunWithoutCandidates (result, "Orvane intent engine is disabled by feature flag.",
                                isTransformRun (request) ? "Genesis is unavailable right now. Your patch is unchanged."
                                                         : "Genesis is unavailable right now. Please try again later.",
                                outcomeHardSafetyFailure);
    return result;
}

GenesisRunResult runGenesisEngine (const GenesisRunRequest& request, const juce::Array<LibrarySeedEntry>& librarySeedEntries,
                                   const GenesisSeed& seed, const GenerationCapabilityCatalog& catalog, int requestedCount,
                                   const GenesisRunOptions& options, const GenesisEngineContext& context,
                                   const GenesisTableNameCallback& tableNameForIndex,
                                   const GenesisTableFlagCallback& tableFlagForIndex)
{
    juce::ignoreUnused (librarySeedEntries, tableNameForIndex, tableFlagForIndex);

    auto view = GenesisWavetableView::fromRegistry (context.behaviourData, context.wavetableEntries);
    const auto& allowed = context.allowedTableIndices;
    view.entries.erase (std::remove_if (view.entries.begin(), view.entries.end(),
                                        [&allowed] (const GenesisWavetableEntry& e)
                                        { return std::find (allowed.begin(), allowed.end(), e.tableIndex) == allowed.end(); }),
                        view.entries.end());

    return runGenesisEngine (request, seed, catalog, requestedCount, options, view);
}

} // namespace orvane::intent
