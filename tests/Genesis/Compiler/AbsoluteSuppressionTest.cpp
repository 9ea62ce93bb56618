/*
 * Checks how effects that the user's intent rules out are kept silent while a patch is compiled. A
 * pre-pass first writes the silent values, then each later write is offered to
 * suppressWriteByIntent, which turns it into silence, drops it or leaves it to the caller. Both
 * take the flags, a write function and a report, so a recording writer can stand in for the real
 * one. The last test puts the approved writer behind the same interface.
 */
#include "Genesis/Compiler/AbsoluteSuppression.h"

#include "CompilerTestSupport.h"

#include "Genesis/Compiler/ApprovedParameterWrites.h"
#include "Genesis/IntentParameterSchema.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
// The order is positional and must match the fields of AbsoluteSuppressors: delay, reverb, chorus,
// phaser, arp.
AbsoluteSuppressors flagsOf (bool delay, bool reverb, bool chorus, bool phaser, bool arp)
{
    return { delay, reverb, chorus, phaser, arp };
}

/** Records every write offered, and answers with a chosen result. */
struct RecordingWriter
{
    bool result = true;
    juce::StringArray writes;

    ParameterWriteFunction function()
    {
        // The lambda captures this, so the writer must outlive the function it returns. Values are
        // rounded to whole numbers, which suits the silent values 0 and 1, but a level of 0.4
        // would be recorded as 0.
        return [this] (const juce::String& id, float value)
        {
            writes.add (id + "=" + juce::String (juce::roundToInt (value)));
            return result;
        };
    }
};
} // namespace

TEST (AbsoluteSuppression, PrePassSilencesEachSuppressedEffectOnce)
{
    struct Case
    {
        AbsoluteSuppressors flags;
        // Expected writes in the order they are offered, joined by spaces.
        const char* writes;
        // The tokens expected in the report's single line, or null where no flag is set and
        // nothing may be logged.
        const char* line;
    };
    const Case cases[] = {
        { flagsOf (false, false, false, false, false), "", nullptr },
        { flagsOf (true, false, false, false, false), "DELAY_MIX=0", "delay_mix=0" },
        { flagsOf (false, true, false, false, false), "REVERB_MIX=0 REVERB_BYPASS=1", "reverb_mix=0/reverb_bypass=1" },
        // Chorus covers the phaser: no separate phaser token.
        { flagsOf (false, false, true, true, false), "CHORUS_MIX=0 PHASER_MIX=0", "chorus_mix=0/phaser_mix=0" },
        { flagsOf (false, false, false, true, false), "PHASER_MIX=0", "phaser_mix=0" },
        { flagsOf (true, true, true, true, true),
          "DELAY_MIX=0 REVERB_MIX=0 REVERB_BYPASS=1 CHORUS_MIX=0 PHASER_MIX=0 ARP_ON=0",
          "delay_mix=0, reverb_mix=0/reverb_bypass=1, chorus_mix=0/phaser_mix=0, arp_on=0" },
    };
    for (const auto& c : cases)
    {
        // The writes text labels a failing row, as the cases have no names of their own.
        SCOPED_TRACE (c.writes);
        RecordingWriter writer;
        writer.result = false;     // the pre-pass logs its tokens whatever the writes return
        PatchCompileReport report;
        applyAbsoluteSuppressorPrePass (c.flags, writer.function(), report);
        EXPECT_EQ (writer.writes.joinIntoString (" "), c.writes);
        if (c.line == nullptr)
            EXPECT_TRUE (report.appliedActions.isEmpty());
        else
            EXPECT_EQ (report.appliedActions,
                       juce::StringArray ("Absolute suppressor pre-pass applied before ordinary Genesis writes: " + juce::String (c.line) + "."));
    }
}

TEST (AbsoluteSuppression, LaterWritesToASuppressedEffectBecomeSilenceOrAreDropped)
{
    struct Case
    {
        AbsoluteSuppressors flags;
        const char* id;
        SuppressedWrite outcome;
        const char* written;    // the rewrite offered, or the dropped line
    };
    const auto delay = flagsOf (true, false, false, false, false);
    const auto reverb = flagsOf (false, true, false, false, false);
    const auto chorus = flagsOf (false, false, true, false, false);
    const auto phaser = flagsOf (false, false, false, true, false);
    const auto arp = flagsOf (false, false, false, false, true);
    // A parameter that alone decides whether the effect is heard is rewritten to its silent value,
    // which is 1 for REVERB_BYPASS and 0 for the mixes and ARP_ON. Other parameters of that effect
    // are dropped with a line in the report. The chorus flag also covers the phaser, but the
    // phaser flag leaves the chorus alone, and a flag never touches another effect such as
    // DELAY_MIX under reverb.
    const Case cases[] = {
        { reverb, "REVERB_MIX", SuppressedWrite::rewritten, "REVERB_MIX=0" },
        { reverb, "REVERB_BYPASS", SuppressedWrite::rewritten, "REVERB_BYPASS=1" },
        { reverb, "REVERB_SIZE", SuppressedWrite::dropped, "Suppressed reverb parameter by dry/no-reverb/no-space intent: REVERB_SIZE" },
        { reverb, "DELAY_MIX", SuppressedWrite::notSuppressed, "" },
        { delay, "DELAY_MIX", SuppressedWrite::rewritten, "DELAY_MIX=0" },
        { delay, "DELAY_FEEDBACK", SuppressedWrite::dropped, "Suppressed delay parameter by dry/no-delay/no-space intent: DELAY_FEEDBACK" },
        { chorus, "PHASER_MIX", SuppressedWrite::rewritten, "PHASER_MIX=0" },
        { chorus, "PHASER_RATE", SuppressedWrite::dropped, "Suppressed chorus/phaser parameter by no-chorus/no-ensemble intent: PHASER_RATE" },
        { chorus, "CHORUS_DEPTH", SuppressedWrite::dropped, "Suppressed chorus/phaser parameter by no-chorus/no-ensemble intent: CHORUS_DEPTH" },
        { phaser, "PHASER_RATE", SuppressedWrite::dropped, "Suppressed phaser parameter by no-phaser intent: PHASER_RATE" },
        { phaser, "CHORUS_MIX", SuppressedWrite::notSuppressed, "" },
        { arp, "ARP_ON", SuppressedWrite::rewritten, "ARP_ON=0" },
        { arp, "ARP_MODE", SuppressedWrite::dropped, "Suppressed arp parameter by remove/no-arp intent: ARP_MODE" },
        { arp, "ARP_GATE", SuppressedWrite::dropped, "Suppressed arp parameter by remove/no-arp intent: ARP_GATE" },
        { flagsOf (false, false, false, false, false), "REVERB_MIX", SuppressedWrite::notSuppressed, "" },
        { flagsOf (true, true, true, true, true), "FILTER1_CUTOFF", SuppressedWrite::notSuppressed, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        RecordingWriter writer;
        PatchCompileReport report;
        // Only the ID is passed, not the level that was asked for, so that level cannot leak into
        // the rewrite.
        EXPECT_EQ (suppressWriteByIntent (c.flags, c.id, writer.function(), report), c.outcome);
        // A dropped write shows in the report and a rewritten one in the recorder. For
        // notSuppressed the recorder must be empty, because the ordinary write is still the
        // caller's to make.
        const auto trace = c.outcome == SuppressedWrite::dropped ? report.skippedActions : writer.writes;
        EXPECT_EQ (trace.joinIntoString ("|"), c.written);
    }
}

TEST (AbsoluteSuppression, ARefusedSilenceNeverLetsTheLevelThrough)
{
    RecordingWriter writer;
    writer.result = false;
    PatchCompileReport report;
    const auto outcome = suppressWriteByIntent (flagsOf (false, true, false, false, false), "REVERB_MIX", writer.function(), report);
    EXPECT_EQ (outcome, SuppressedWrite::rewriteFailed);
    // A failed rewrite still counts as handled. If it did not, the caller would go on to write its
    // own level and the effect would be heard; the failure is passed on through handledResult
    // instead.
    EXPECT_TRUE (isHandled (outcome));
    EXPECT_FALSE (handledResult (outcome));

    // Through the approved write: a reverb level of 0.4 lands as 0 in the candidate.
    const auto schema = buildIntentParameterSchema();
    IntentCompilerContext context;
    // Starting from 0.3 means that a stored 0 can only come from the rewrite.
    auto state = makeSeedState ({ { "REVERB_MIX", 0.3 } });
    ApprovedParameterWriter approved (schema, context, state, report);
    // Adapts the approved writer to the write function's signature; it captures by reference, so
    // it is valid only while the writer lives.
    const auto write = [&approved] (const juce::String& id, float value) { return approved.writeApprovedParameterById (id, value); };
    EXPECT_EQ (suppressWriteByIntent (flagsOf (false, true, false, false, false), "REVERB_MIX", write, report),
               SuppressedWrite::rewritten);
    EXPECT_EQ (storedValue (state, "REVERB_MIX"), 0.0);
}
