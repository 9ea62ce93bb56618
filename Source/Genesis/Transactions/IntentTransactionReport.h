#pragma once

#include <juce_core/juce_core.h>

namespace orvane::intent
{

/** What a Genesis candidate preview or preview restore did, filled by the processor into an
    object the caller owns and read after the call returns. The field names are the keys the
    Genesis panels log them under. Default: every flag false, every count 0, every text and
    list empty.
*/
struct IntentTransactionReport
{
    bool previewApplyAttempted = false;         // at least one verified write was attempted
    bool previewApplyPassed = false;            // the operation's own success
    bool previewApplyVerified = false;          // the same as previewApplyPassed
    int previewApplyTouchedParamCount = 0;      // ids whose live value moved; a restore: ids the preview wrote
    int previewApplyVerifiedParamCount = 0;
    juce::String previewApplyFirstFailure;
    juce::StringArray previewApplyFailedParamIds;
    juce::String postPreviewSnapshotHash;       // hashStateSnapshot of the live state afterwards
    bool restoreAppliedOnFailure = false;       // the exact rollback of a failed preview succeeded
    bool candidatePreviewStateCleared = false;  // no preview is active any more
    juce::StringArray candidateMaterializedLiveValueChecks;
    juce::StringArray postPreviewLiveParamValues;
    juce::StringArray verifiedLiveParamValues;
    bool rorizorozProjectionApplied = false;
    bool rorizorozDelayCleared = false;
    bool rorizorozReverbCleared = false;

    IntentTransactionReport() = default;
    IntentTransactionReport (const IntentTransactionReport&) = default;
    IntentTransactionReport& operator= (const IntentTransactionReport&) = default;
    IntentTransactionReport (IntentTransactionReport&& other) noexcept { *this = std::move (other); }

    /** Copies the flags and counts and swaps the texts and lists. */
    IntentTransactionReport& operator= (IntentTransactionReport&& other) noexcept;

    /** Back to the default state. */
    void reset() { *this = IntentTransactionReport(); }
};

} // namespace orvane::intent
