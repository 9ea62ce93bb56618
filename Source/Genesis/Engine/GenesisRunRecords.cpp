/*
 * Builds the switches a panel runs with and closes a run that ends without candidates.
 */
#include "Genesis/Engine/GenesisRunRecords.h"

namespace orvane::intent
{

GenesisRunOptions makeGenesisRunOptions() noexcept
{
    GenesisRunOptions options;
    options.engineEnabled = true;
    options.datalogAllowed = true;
    return options;
}

// Plans, candidates, counters and finalFailureReason already in the result are left as they are.
void finishRunWithoutCandidates (GenesisRunResult& result, const juce::String& developerReason, const juce::String& userMessage,
                                 UserOutcomeKind outcome)
{
    result.passed = false;
    result.resolved = true;
    result.error = developerReason;
    result.developerFailureReason = developerReason;
    result.userMessage = userMessage;
    result.userOutcomeKind = outcome;
}

} // namespace orvane::intent
