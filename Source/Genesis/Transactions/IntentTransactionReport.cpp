/*
 * Moves a report by copying its flags and counts and swapping its texts and lists, so the source
 * ends up with the target's former texts but keeps its own flags. The move constructor and reset
 * both go through this operator.
 */
#include "IntentTransactionReport.h"

namespace orvane::intent
{

// A field added to the struct needs a line here as well: one left out would keep its old value
// through reset, which assigns from a fresh temporary.
IntentTransactionReport& IntentTransactionReport::operator= (IntentTransactionReport&& other) noexcept
{
    previewApplyAttempted = other.previewApplyAttempted;
    previewApplyPassed = other.previewApplyPassed;
    previewApplyVerified = other.previewApplyVerified;
    previewApplyTouchedParamCount = other.previewApplyTouchedParamCount;
    previewApplyVerifiedParamCount = other.previewApplyVerifiedParamCount;
    restoreAppliedOnFailure = other.restoreAppliedOnFailure;
    candidatePreviewStateCleared = other.candidatePreviewStateCleared;
    rorizorozProjectionApplied = other.rorizorozProjectionApplied;
    rorizorozDelayCleared = other.rorizorozDelayCleared;
    rorizorozReverbCleared = other.rorizorozReverbCleared;

    std::swap (previewApplyFirstFailure, other.previewApplyFirstFailure);
    std::swap (postPreviewSnapshotHash, other.postPreviewSnapshotHash);
    previewApplyFailedParamIds.swapWith (other.previewApplyFailedParamIds);
    candidateMaterializedLiveValueChecks.swapWith (other.candidateMaterializedLiveValueChecks);
    postPreviewLiveParamValues.swapWith (other.postPreviewLiveParamValues);
    verifiedLiveParamValues.swapWith (other.verifiedLiveParamValues);
    return *this;
}

} // namespace orvane::intent
