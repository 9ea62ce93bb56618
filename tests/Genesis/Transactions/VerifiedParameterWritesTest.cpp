/*
 * Checks parameter writes that are read back after being made, and the records that describe them.
 * Each write goes through writeAndVerifyParameter into an IntentPreviewVerification, which gathers
 * counts, change lines and failures; appendPreviewVerificationReport then turns such a record into
 * text. The write tests use a small real parameter state, while the report tests fill their
 * records by hand. The expected strings are exact, so a change of wording or number format in the
 * code under test must be made here too.
 */
#include "Genesis/Transactions/IntentTransactionReport.h"
#include "Genesis/Transactions/VerifiedParameterWrites.h"
#include "Support/BareProcessor.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
/** A parameter that refuses every value a host or editor sends it. */
class StuckParameter final : public juce::AudioParameterFloat
{
public:
    StuckParameter() : AudioParameterFloat (juce::ParameterID { "STUCK", 1 }, "Stuck", 0.0f, 1.0f, 0.25f) {}
    // Dropping the value leaves getValue() at the default, so a write seems to go through and only
    // the read-back shows that 0.25 is still live.
    void setValue (float) override {}
};

/** A small parameter state with each kind of range the writes meet. */
struct WriteFixture
{
    // Must stay declared before the parameter state, which takes a reference to it on construction
    // and has to be destroyed first.
    orvane::test::BareProcessor processor;
    juce::AudioProcessorValueTreeState parameters { processor, nullptr, "PARAMS_V2", makeLayout() };

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "MIX", 1 }, "Mix", 0.0f, 1.0f, 0.5f));
        // The interval of 0 means no snapping, and the skew of 0.25 makes the conversion to and
        // from the normalised value a power curve, which brings float rounding.
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "CUTOFF", 1 }, "Cutoff",
                                                                 juce::NormalisableRange<float> (20.0f, 20000.0f, 0.0f, 0.25f), 1000.0f));
        layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "ALGO", 1 }, "Algo", 0, 6, 0));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "BYPASS", 1 }, "Bypass", false));
        layout.add (std::make_unique<StuckParameter>());
        return layout;
    }

    float live (const juce::String& id)
    {
        // Lies outside every range in the layout, so a failed read cannot pass for an expected
        // value.
        float value = -1.0f;
        juce::String error;
        EXPECT_TRUE (readLiveParameterValue (parameters, id, value, error)) << error;
        return value;
    }
};
} // namespace

TEST (VerifiedParameterWrites, EachWriteIsClampedSnappedAndVerifiedAgainstItsRange)
{
    struct Case { const char* id; float target; float expectedLive; const char* line; };

    // The old value in each line is the parameter's default. For ALGO, -7 clamps to 0, which is
    // already the default, so the write is verified but reported as no change.
    const Case cases[] = {
        { "MIX", 0.75f, 0.75f, "MIX: 0.500000 -> 0.750000" },
        { "MIX", 3.0f, 1.0f, "MIX: 0.500000 -> 1.000000" },                  // outside the range: clamped
        { "MIX", 0.5f, 0.5f, "MIX: already 0.500000" },                      // equal: attempted, no change
        { "ALGO", 2.4f, 2.0f, "ALGO: 0.000000 -> 2.000000" },                // interval 1: snapped
        { "ALGO", -7.0f, 0.0f, "ALGO: already 0.000000" },
        { "CUTOFF", 440.0f, 440.0f, "CUTOFF: " },                           // skewed: the round trip is not exact
        { "BYPASS", 1.0f, 1.0f, "BYPASS: 0.000000 -> 1.000000" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " <- " << c.target);
        // Built anew for each row, since the MIX rows all count on starting from 0.5.
        WriteFixture fixture;
        IntentPreviewVerification verification;

        EXPECT_TRUE (writeAndVerifyParameter (fixture.parameters, c.id, c.target, verification));
        EXPECT_NEAR (fixture.live (c.id), c.expectedLive, 0.01f);
        EXPECT_EQ (verification.attemptedWrites, 1);
        EXPECT_EQ (verification.verifiedWrites, 1);
        ASSERT_EQ (verification.verifiedChanges.size(), 1);
        // Only the start is compared, which lets the CUTOFF row leave out digits that depend on
        // rounding.
        EXPECT_TRUE (verification.verifiedChanges[0].startsWith (c.line)) << verification.verifiedChanges[0];
        // A parameter's id is listed as changed only if its value moved, so the rows whose line
        // says "already" must not appear here.
        EXPECT_EQ (verification.changedParamIds.contains (c.id), ! juce::String (c.line).contains ("already"));
        EXPECT_TRUE (verification.firstFailure.isEmpty());
    }
}

TEST (VerifiedParameterWrites, FailuresAreCountedListedOnceAndOnlyTheFirstTextIsKept)
{
    WriteFixture fixture;
    IntentPreviewVerification verification;

    // Three failures come before a good write, one id failing twice. An unknown id still counts as
    // an attempt, and a failure does not stop later writes: 4 attempted, 1 verified, 2 distinct
    // failed ids.
    EXPECT_FALSE (writeAndVerifyParameter (fixture.parameters, "NOT_A_PARAMETER", 0.5f, verification));
    EXPECT_FALSE (writeAndVerifyParameter (fixture.parameters, "STUCK", 0.9f, verification));
    EXPECT_FALSE (writeAndVerifyParameter (fixture.parameters, "NOT_A_PARAMETER", 0.1f, verification));
    EXPECT_TRUE (writeAndVerifyParameter (fixture.parameters, "MIX", 0.2f, verification));

    EXPECT_EQ (verification.attemptedWrites, 4);
    EXPECT_EQ (verification.verifiedWrites, 1);
    EXPECT_EQ (verification.firstFailure, "APVTS parameter is missing or is not a RangedAudioParameter: NOT_A_PARAMETER");
    EXPECT_EQ (verification.failedParamIds, juce::StringArray ("NOT_A_PARAMETER", "STUCK"));

    // A value the parameter does not take is reported with what was expected and what is live.
    IntentPreviewVerification stuck;
    // Needs a fresh record, because the first one already holds the text about the missing
    // parameter and keeps it.
    EXPECT_FALSE (writeAndVerifyParameter (fixture.parameters, "STUCK", 0.9f, stuck));
    EXPECT_EQ (stuck.firstFailure, "STUCK expected 0.900000, actual 0.250000");

    float value = 0.0f;
    juce::String error;
    EXPECT_FALSE (readLiveParameterValue (fixture.parameters, "NOT_A_PARAMETER", value, error));
    EXPECT_EQ (error, "APVTS parameter is missing or is not a RangedAudioParameter: NOT_A_PARAMETER");
}

TEST (VerifiedParameterWrites, TheReportTextListsTheFirstTenChangesAndEveryFinding)
{
    IntentPreviewVerification verification;
    // The counts are independent of the lists filled below, and the report prints them as they
    // stand.
    verification.attemptedWrites = 13;
    verification.verifiedWrites = 12;

    for (int i = 1; i <= 12; ++i)
        verification.verifiedChanges.add ("P" + juce::String (i) + ": already 1.000000");

    // The first argument goes to the list of failed ids and need not be a parameter id. The second
    // is the message, printed for the first failure only.
    verification.recordFailure ("Rorizoroz:Chorus", "Cannot materialise requested Chorus: no Rorizoroz slot is available.");
    verification.recordFailure ("MIX", "MIX expected 1.000000, actual 0.000000");
    verification.rorizorozProjectionApplied = true;
    verification.rorizorozReverbCleared = true;
    verification.skipped.addArray ({ "candidate missing A", "unchanged live value B" });

    juce::String text ("before\n");
    appendPreviewVerificationReport (text, "Intent live APVTS preview report:", verification);

    juce::String expected ("before\n"
                           "Intent live APVTS preview report:\n"
                           "attempted parameter writes: 13\n"
                           "verified parameter writes: 12\n"
                           "first verified changes:\n");

    // Stops at P10 although twelve changes were recorded; the exact comparison below fails if P11
    // or P12 is printed.
    for (int i = 1; i <= 10; ++i)
        expected << "  P" << i << ": already 1.000000\n";

    expected << "first failed parameter: Cannot materialise requested Chorus: no Rorizoroz slot is available.\n"
                "failed parameter ids: Rorizoroz:Chorus, MIX\n"
                "rorizoroz projection applied: true; delayCleared=false; reverbCleared=true\n"
                "skipped: candidate missing A | unchanged live value B\n";

    EXPECT_EQ (text, expected);

    // Nothing recorded: the header and the two counts only.
    juce::String empty;
    appendPreviewVerificationReport (empty, "H", IntentPreviewVerification {});
    EXPECT_EQ (empty, "H\nattempted parameter writes: 0\nverified parameter writes: 0\n");
}

TEST (IntentTransactionReport, MovingCopiesFlagsAndCountsAndSwapsTextsAndLists)
{
    IntentTransactionReport source;
    source.previewApplyPassed = source.rorizorozDelayCleared = true;
    source.previewApplyVerifiedParamCount = 7;
    source.previewApplyFirstFailure = "first";
    source.verifiedLiveParamValues.add ("A: already 1.000000");

    IntentTransactionReport target;
    // Set only on the target, so that after the move it shows where the target's former text went.
    target.postPreviewSnapshotHash = "old hash";
    target = std::move (source);

    EXPECT_TRUE (target.previewApplyPassed && target.rorizorozDelayCleared);
    EXPECT_EQ (target.previewApplyVerifiedParamCount, 7);
    EXPECT_EQ (target.previewApplyFirstFailure, "first");
    EXPECT_EQ (target.verifiedLiveParamValues, juce::StringArray ("A: already 1.000000"));
    // The source's hash was empty, and the swap has brought that empty text here.
    EXPECT_TRUE (target.postPreviewSnapshotHash.isEmpty());
    EXPECT_EQ (source.postPreviewSnapshotHash, "old hash");   // NOLINT: swapped, as specified

    // Run on a report holding a flag, a count, a text and a list, so each kind of field is seen to
    // be cleared.
    target.reset();
    EXPECT_FALSE (target.previewApplyPassed || target.rorizorozDelayCleared);
    EXPECT_EQ (target.previewApplyVerifiedParamCount, 0);
    EXPECT_TRUE (target.previewApplyFirstFailure.isEmpty() && target.verifiedLiveParamValues.isEmpty());
}
