/*
 * Files validation findings by severity in a candidate's plan record, collects compile messages in
 * its report, and adapts the shared state-tree reader to the float record used here. Findings are
 * deduplicated by text; compile messages keep their repeats.
 */
#include "GenesisPlanRecords.h"

#include "Parameters/StoredStateParameters.h"

#include <utility>

namespace orvane::intent
{

juce::String validationSeverityName (std::int32_t value)
{
    switch (value)
    {
        case severityHardReject:            return "HardReject";
        case severityRepairAndRevalidate:   return "RepairAndRevalidate";
        case severityAcceptWithWarning:     return "AcceptWithWarning";
        default:                            return "DiagnosticOnly";
    }
}

// Arguments replace the member defaults even when empty, so a blank clocking stays blank instead
// of becoming source_driven.
ModRoutePlan::ModRoutePlan (juce::String roleName, juce::String sourceAlias, juce::String destinationAlias, float routeDepth,
                            juce::String routeClocking, juce::String routePolarity, float routeRateHz, int routeSyncDivision,
                            int routePreferredSlot, int routeShape)
    : role (std::move (roleName)),
      source (std::move (sourceAlias)),
      destination (std::move (destinationAlias)),
      clocking (std::move (routeClocking)),
      polarity (std::move (routePolarity)),
      depth (routeDepth),
      rateHz (routeRateHz),
      syncDivision (routeSyncDivision),
      preferredSlot (routePreferredSlot),
      shape (routeShape)
{
}

// Only appends: the passed flag keeps its value.
void PatchCompileReport::addError (const juce::String& text)
{
    errors.add (text);
}

void PatchCompileReport::addWarning (const juce::String& text)
{
    warnings.add (text);
}

void CandidatePlan::addValidationIssue (ValidationSeverity severity, const juce::String& message)
{
    // The explicit reference return type matters: without it the lambda would return a copy and
    // the finding would be lost.
    const auto listFor = [this] (ValidationSeverity s) -> juce::StringArray&
    {
        if (s == severityHardReject)            return hardValidationErrors;
        if (s == severityRepairAndRevalidate)   return repairValidationIssues;
        if (s == severityAcceptWithWarning)     return validationWarnings;
        // Unknown severities land here, matching the DiagnosticOnly tag that
        // validationSeverityName gives them.
        return validationDiagnostics;
    };

    listFor (severity).addIfNotAlreadyThere ("[" + validationSeverityName (severity) + "] " + message);

    if (severity == severityHardReject)
        validationErrors.addIfNotAlreadyThere (message);
}

ParameterValueRead readParameterValueFromState (const juce::ValueTree& state, const juce::String& parameterId)
{
    const auto read = orvane::params::readParameterValueFromTree (state, parameterId);
    // A miss still passes on whatever value the reader gave, so test found first.
    return { static_cast<float> (read.value), read.found };
}

} // namespace orvane::intent
