/*
 * Writes parameter values into the live state and proves that each one arrived. A write goes out
 * through the host-notifying path, is read back and compared with the value the range allows, and
 * the outcome is gathered in the caller's IntentPreviewVerification, which the report function
 * turns into text. A separate check writes nothing and compares live values with those stored in a
 * state tree. Both comparisons share one reader and one tolerance, so they agree on what counts as
 * equal.
 */
#include "VerifiedParameterWrites.h"

#include "Parameters/StoredStateParameters.h"
#include "Processor/State/StateMigrations.h"

namespace orvane::intent
{
namespace
{
constexpr int maxReportedChanges = 10;

/** Two live values differ when they are further apart than 0.0001 or 0.001 % of the larger. */
bool valuesDiffer (float a, float b)
{
    // The relative part takes over for large values: near 1000 the limit is about 0.01, so 1000
    // and 1000.005 count as unchanged.
    return std::abs (a - b) > std::max (0.0001f, 0.00001f * std::max (std::abs (a), std::abs (b)));
}

// The widest of three allowances wins: a fixed floor, a ten-thousandth of the range width and half
// a step. A range of 0 to 10 in steps of 1 gives 0.5, so a neighbouring step still fails; a
// stepless 0 to 1 range gives 0.0001.
float verificationTolerance (const juce::NormalisableRange<float>& range)
{
    const auto width = std::max (std::abs (range.end - range.start), 0.000000001f);
    const auto stepTolerance = range.interval > 0.0f ? 0.5f * range.interval : 0.0f;
    return std::max ({ 0.0001f, 0.0001f * width, stepTolerance });
}
} // namespace

void IntentPreviewVerification::recordFailure (const juce::String& parameterId, const juce::String& failure)
{
    // Ids are kept once each, while the text of the first failure stays even when later ones
    // follow.
    failedParamIds.addIfNotAlreadyThere (parameterId);

    if (firstFailure.isEmpty())
        firstFailure = failure;
}

juce::String describeMissingLiveParameter (const juce::String& parameterId)
{
    return "APVTS parameter is missing or is not a RangedAudioParameter: " + parameterId;
}

juce::String formatTransactionValue (double value)
{
    return juce::String (value, 6);
}

bool readLiveParameterValue (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId,
                             float& value, juce::String& error)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter (parameterId));

    if (parameter == nullptr)
    {
        error = describeMissingLiveParameter (parameterId);
        return false;
    }

    const auto& range = parameter->getNormalisableRange();
    // The live value is held normalised, so it is converted to the range's own units and snapped,
    // the same form the expected values take. On failure value is left untouched.
    value = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
    return true;
}

bool writeAndVerifyParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId,
                              float target, IntentPreviewVerification& verification)
{
    // Counted before the lookup, so a missing parameter also shows up as an attempt without a
    // verified write.
    ++verification.attemptedWrites;
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter (parameterId));

    if (parameter == nullptr)
    {
        verification.recordFailure (parameterId, describeMissingLiveParameter (parameterId));
        return false;
    }

    float before = 0.0f, after = 0.0f;
    juce::String error;

    if (! readLiveParameterValue (parameters, parameterId, before, error))
    {
        verification.recordFailure (parameterId, error);
        return false;
    }

    const auto& range = parameter->getNormalisableRange();
    const auto legal = range.snapToLegalValue (juce::jlimit (range.start, range.end, target));
    const auto normalised = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (legal));
    // The expected value takes the same trip through the normalised form as the write, so rounding
    // there is not mistaken for a failure. With a range of 0 to 10 in steps of 0.5, a target of
    // 3.3 becomes 3.5, is sent as 0.35 and is expected back as 3.5.
    const auto expected = range.snapToLegalValue (range.convertFrom0to1 (normalised));

    // The gesture pair brackets the change for the host, as a user's edit would.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();

    if (! readLiveParameterValue (parameters, parameterId, after, error))
    {
        verification.recordFailure (parameterId, error);
        return false;
    }

    // A mismatch leaves the written value in place; undoing it is up to the caller.
    if (std::abs (after - expected) > verificationTolerance (range))
    {
        verification.recordFailure (parameterId, parameterId + " expected " + formatTransactionValue (expected)
                                                     + ", actual " + formatTransactionValue (after));
        return false;
    }

    ++verification.verifiedWrites;

    if (valuesDiffer (before, after))
    {
        verification.verifiedChanges.add (parameterId + ": " + formatTransactionValue (before) + " -> " + formatTransactionValue (after));
        verification.changedParamIds.addIfNotAlreadyThere (parameterId);
    }
    else
    {
        // A write that moved nothing still counts as verified, but its id stays out of
        // changedParamIds.
        verification.verifiedChanges.add (parameterId + ": already " + formatTransactionValue (after));
    }

    return true;
}

// An empty result means that every listed id is live with its stored value. It collects all
// differences instead of stopping at the first.
juce::StringArray findParametersNotLive (juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& state,
                                         const juce::StringArray& ids)
{
    juce::StringArray differences;

    for (const auto& id : ids)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter (id));
        const auto stored = orvane::params::readParameterValueFromTree (state, id);
        float live = 0.0f;
        juce::String error;

        if (parameter == nullptr || ! readLiveParameterValue (parameters, id, live, error))
        {
            differences.add (describeMissingLiveParameter (id));
            continue;
        }

        if (! stored.found || ! std::isfinite (stored.value))
        {
            differences.add (id + ": no value in the candidate");
            continue;
        }

        const auto& range = parameter->getNormalisableRange();
        // Stored values may lie outside the range, so they are clamped and snapped before
        // comparing, as a write would do.
        const auto expected = range.snapToLegalValue (juce::jlimit (range.start, range.end, (float) stored.value));

        // A whole-sound load moves a route to a legacy FX destination onto the FX module lane
        // that now stands for it: the same route in its current form.
        const auto isRouteDestination = id.startsWith ("MOD") && id.endsWith ("_DST");

        // Destinations are compared as whole numbers. A live value that is not the mapped one
        // still goes through the ordinary comparison below, so an unmoved route passes too.
        if (isRouteDestination && juce::roundToInt (live) == StateMigrations::mapLegacyModDestination (juce::roundToInt (expected)))
            continue;

        if (std::abs (live - expected) > verificationTolerance (range))
            differences.add (id + ": expected " + formatTransactionValue (expected) + ", live " + formatTransactionValue (live));
    }

    return differences;
}

void appendPreviewVerificationReport (juce::String& text, const juce::String& header,
                                      const IntentPreviewVerification& verification)
{
    // Lines are appended to the caller's text, so whatever it already holds stays in front.
    const auto line = [&text] (const juce::String& content) { text << content << "\n"; };

    line (header);
    line ("attempted parameter writes: " + juce::String (verification.attemptedWrites));
    line ("verified parameter writes: " + juce::String (verification.verifiedWrites));

    if (! verification.verifiedChanges.isEmpty())
    {
        line ("first verified changes:");

        // Only this list is cut short: of 14 entries the first 10 are printed, "already" entries
        // included, while the failed ids below are given in full.
        for (int i = 0; i < std::min (maxReportedChanges, verification.verifiedChanges.size()); ++i)
            line ("  " + verification.verifiedChanges[i]);
    }

    if (verification.firstFailure.isNotEmpty())
        line ("first failed parameter: " + verification.firstFailure);

    if (! verification.failedParamIds.isEmpty())
        line ("failed parameter ids: " + verification.failedParamIds.joinIntoString (", "));

    if (verification.rorizorozProjectionApplied)
        line (juce::String ("rorizoroz projection applied: true")
              + "; delayCleared=" + (verification.rorizorozDelayCleared ? "true" : "false")
              + "; reverbCleared=" + (verification.rorizorozReverbCleared ? "true" : "false"));

    if (! verification.skipped.isEmpty())
        line ("skipped: " + verification.skipped.joinIntoString (" | "));
}

} // namespace orvane::intent
