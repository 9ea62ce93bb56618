/*
 * Checks the helpers that turn a prompt and a list of parameter writes into a transform's intent,
 * task type, required candidate count and primary parameters. Writes travel as text of the form
 * "ID: old -> new", so much of what is pinned here is how that text is matched. An intent string
 * such as remove_delay comes out of the prompt analysis and then feeds task classification, the
 * semantic contract and the choice of primary writes. Most tests run a table of cases with a fresh
 * analysis or plan for each row.
 */
#include "Genesis/Engine/TransformIntentCues.h"
#include "Genesis/Prompt/PromptAnalysis.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

TEST (TransformIntentCues, DedupeKeepsTheFinalWriteAtTheFirstWritesPlace)
{
    // A is written at entries 0 and 3 and B at entries 1 and 5, which makes two repeated writes.
    // The last line of each ID replaces its first one whole, so A reads "2.000000 -> 3.000000" and
    // the starting 1.000000 is gone. Lines without an ID keep their relative order and are not
    // merged.
    PatchCompileReport report;
    report.parameterChanges = { "A: 1.000000 -> 2.000000", "B: 0.000000 -> 1.000000", "no id here", "A: 2.000000 -> 3.000000",
                                ": 5 -> 6", "B: 1.000000 -> 0.500000" };
    report.appliedActions = { "earlier action" };

    EXPECT_EQ (dedupeParameterWrites (report), 2);
    EXPECT_EQ (report.parameterChanges, juce::StringArray ({ "A: 2.000000 -> 3.000000", "B: 1.000000 -> 0.500000", "no id here", ": 5 -> 6" }));
    // The note goes after the actions already present, and its number equals the returned count.
    EXPECT_EQ (report.appliedActions, juce::StringArray ({ "earlier action",
                                                           "R3 write dedupe kept the final write for each ParamID; repeated writes=2." }));

    // B is written once and must stay untouched behind A, even though A's final write came after
    // it.
    PatchCompileReport single;
    single.parameterChanges = { "A: 1.000000 -> 2.000000", "B: 0.000000 -> 1.000000", "A: 2.000000 -> 3.000000" };
    EXPECT_EQ (dedupeParameterWrites (single), 1);
    EXPECT_EQ (single.parameterChanges, juce::StringArray ({ "A: 2.000000 -> 3.000000", "B: 0.000000 -> 1.000000" }));
    EXPECT_EQ (single.appliedActions, juce::StringArray ("R3 write dedupe kept the final write for each ParamID; repeated writes=1."));

    // IDs are case-sensitive, so "A" and "a" are different parameters, and two identical lines
    // without an ID do not count as a repeat. With nothing merged, no note is added.
    PatchCompileReport unique;
    unique.parameterChanges = { "A: 1 -> 2", "a: 1 -> 2", "no id", "no id" };
    EXPECT_EQ (dedupeParameterWrites (unique), 0);
    EXPECT_EQ (unique.parameterChanges.size(), 4);
    EXPECT_TRUE (unique.appliedActions.isEmpty());

    // Matching is a case-sensitive substring test, so "p0 mod1-8" is not counted. An empty needle
    // matches each of the four entries, while an empty list still gives 0.
    const juce::StringArray actions { "P0 MOD1-8 route 1", "NoEmptyP0Slot", "P0 MOD1-8 route 2", "p0 mod1-8" };
    EXPECT_EQ (countEntriesContaining (actions, "P0 MOD1-8"), 2);
    EXPECT_EQ (countEntriesContaining (actions, "NoEmptyP0Slot"), 1);
    EXPECT_EQ (countEntriesContaining (actions, ""), 4);
    EXPECT_EQ (countEntriesContaining ({}, ""), 0);
}

TEST (TransformIntentCues, TaskFactsOfARun)
{
    // The task is a plain integer so that a stray value such as 42 can be passed. The two minimum
    // fields hold the result expected for a requested count of four and of two.
    struct Case { std::int32_t task; int minimumOfFour; int minimumOfTwo; const char* transformClass; bool delta; };
    // With transformNone the requested count passes through, and the stray 42 behaves the same
    // way. The focused and creative tasks need one candidate whatever was asked, and the two tasks
    // that yield no transform need none.
    const Case cases[] = {
        { transformNone, 4, 2, "transform", false },
        { atomicCleanup, 1, 1, "atomic_transform", false },
        { parameterDelta, 1, 1, "transform", true },
        { fxDelta, 1, 1, "transform", true },
        { creativeBroad, 1, 1, "transform", false },
        { unknownNoMutation, 0, 0, "transform", false },
        { newSoundInTransform, 0, 0, "transform", false },
        { 42, 4, 2, "transform", false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (minimumPublicCandidateCount (c.task, 4), c.minimumOfFour) << c.task;
        EXPECT_EQ (minimumPublicCandidateCount (c.task, 2), c.minimumOfTwo) << c.task;
        EXPECT_EQ (intentClassName (true, c.task), c.transformClass) << c.task;
        EXPECT_EQ (intentClassName (false, c.task), "create") << c.task;
        EXPECT_EQ (isParameterOrFxDelta (c.task), c.delta) << c.task;
    }
    // The pass-through is limited to 1 to 4, so 9 becomes 4 and 0 becomes 1.
    EXPECT_EQ (minimumPublicCandidateCount (transformNone, 9), 4);
    EXPECT_EQ (minimumPublicCandidateCount (transformNone, 0), 1);

    struct Owner { const char* intent; const char* id; bool owns; };
    // Ownership depends on the exact ID, so "arp_on" does not match. It is not symmetric either:
    // removing chorus also covers PHASER_MIX, but removing phaser leaves CHORUS_MIX alone. Release
    // intents are not removals and do not own even RELEASE.
    const Owner owners[] = {
        { "remove_delay", "DELAY_MIX", true }, { "remove_delay", "DELAY_SPREAD", true }, { "remove_delay", "DELAY_TIME", false },
        { "remove_reverb", "REVERB_FREEZE", true }, { "remove_reverb", "DELAY_MIX", false },
        { "remove_chorus", "PHASER_MIX", true }, { "remove_ensemble", "CHORUS_MIX", true }, { "remove_phaser", "CHORUS_MIX", false },
        { "remove_arp", "ARP_ON", true }, { "remove_arp", "arp_on", false },
        { "release_shorter", "RELEASE", false }, { "", "DELAY_MIX", false },
    };
    for (const auto& o : owners)
        EXPECT_EQ (removalIntentOwnsParameter (o.intent, o.id), o.owns) << o.intent << " " << o.id;

    // The ID has to start the line and end at the colon. That keeps DELAY_MIX from matching
    // DELAY_MIX_SYNC, and a leading space is enough to defeat the match.
    EXPECT_TRUE (changeSetsParameterToZero ("DELAY_MIX: 0.300000 -> 0.000000", "DELAY_MIX"));
    EXPECT_FALSE (changeSetsParameterToZero ("DELAY_MIX: 0.300000 -> 0.500000", "DELAY_MIX"));
    EXPECT_FALSE (changeSetsParameterToZero ("DELAY_MIX_SYNC: 1.000000 -> 0.000000", "DELAY_MIX"));
    EXPECT_FALSE (changeSetsParameterToZero (" DELAY_MIX: 0.300000 -> 0.000000", "DELAY_MIX"));
}

TEST (TransformIntentCues, SemanticContractOfEachIntent)
{
    struct Case { const char* what; const char* intent; juce::StringArray changes; bool prePass; bool satisfied; };
    // Removing an effect needs its mix written to zero; a quieter mix, or zero feedback alone, is
    // not enough. Reverb also needs its bypass set to 1, and ensemble needs both the chorus and
    // phaser mix at zero. The suppressor pre-pass stands in for that second write, but not for the
    // main one, so bypass alone still fails. Release intents compare the numbers around the arrow:
    // 0.8 to 0.3 is shorter, while 0.5 to 0.500000 is no change and fails.
    const Case cases[] = {
        { "delay off", "remove_delay", { "DELAY_MIX: 0.300000 -> 0.000000" }, false, true },
        { "delay only quieter", "remove_delay", { "DELAY_MIX: 0.300000 -> 0.100000", "DELAY_FEEDBACK: 0.5 -> 0.000000" }, false, false },
        { "reverb off and bypassed", "remove_reverb", { "REVERB_MIX: 0.4 -> 0.000000", "REVERB_BYPASS: 0.000000 -> 1.000000" }, false, true },
        { "reverb off, bypass unchanged", "remove_reverb", { "REVERB_MIX: 0.4 -> 0.000000" }, false, false },
        { "reverb off after the suppressor pre-pass", "remove_reverb", { "REVERB_MIX: 0.4 -> 0.000000" }, true, true },
        { "bypass alone", "remove_reverb", { "REVERB_BYPASS: 0.000000 -> 1.000000" }, true, false },
        { "chorus off", "remove_chorus", { "CHORUS_MIX: 0.5 -> 0.000000" }, false, true },
        { "ensemble: chorus and phaser off", "remove_ensemble", { "CHORUS_MIX: 0.5 -> 0.000000", "PHASER_MIX: 0.2 -> 0.000000" }, false, true },
        { "ensemble: chorus only", "remove_ensemble", { "CHORUS_MIX: 0.5 -> 0.000000" }, false, false },
        { "ensemble: chorus only, pre-pass", "remove_ensemble", { "CHORUS_MIX: 0.5 -> 0.000000" }, true, true },
        { "phaser off", "remove_phaser", { "PHASER_MIX: 0.2 -> 0.000000" }, false, true },
        { "arp off", "remove_arp", { "ARP_ON: 1.000000 -> 0.000000" }, false, true },
        { "arp left on", "remove_arp", { "ARP_ON: (absent in seed) -> 1.000000" }, false, false },
        { "release shorter", "release_shorter", { "RELEASE: 0.800000 -> 0.300000" }, false, true },
        { "release longer asked, shorter given", "release_longer", { "RELEASE: 0.800000 -> 0.300000" }, false, false },
        { "release longer", "release_longer", { "ATTACK: 0.1 -> 0.0", "RELEASE: 0.300000 -> 1.200000" }, false, true },
        { "release write without an arrow", "release_shorter", { "RELEASE: 0.800000 0.300000" }, false, false },
        { "another envelope's release", "release_shorter", { "RELEASE_CURVE: 0.800000 -> 0.300000" }, false, false },
        { "release unchanged", "release_shorter", { "RELEASE: 0.5 -> 0.500000" }, false, false },
        { "no intent", "", { "DELAY_MIX: 0.300000 -> 0.000000" }, true, false },
        { "unknown intent", "remove_everything", { "DELAY_MIX: 0.300000 -> 0.000000" }, true, false },
    };
    for (const auto& c : cases)
    {
        // A new plan for each row keeps the writes and the pre-pass flag of one case out of the
        // next.
        CandidatePlan plan;
        plan.compile.parameterChanges = c.changes;
        plan.suppressorPrePassApplied = c.prePass;
        EXPECT_EQ (isSemanticContractSatisfied (c.intent, plan), c.satisfied) << c.what;
    }
}

namespace
{
// Builds the smallest analysis the cue functions need. The default role is texture, so that a test
// about arps has to ask for the arp role or put the word in the text.
PromptAnalysis promptOf (const char* text, juce::StringArray canonicalIntents = {}, GenesisSoundRole role = roleTexture)
{
    PromptAnalysis analysis;
    analysis.redactedPrompt = text;
    analysis.canonicalIntents = canonicalIntents;
    analysis.soundType = role;
    // The "generated" entry alone does not count as a creative descriptor; the task type test
    // relies on this to reach unknownNoMutation.
    analysis.descriptors = { "generated" };
    return analysis;
}
} // namespace

TEST (TransformIntentCues, IntentNeedsItsCanonicalIntentAndARemovalPhrase)
{
    struct Case { const char* prompt; juce::StringArray intents; const char* expected; };
    // A removal needs both the canonical intent and a removal phrase in front of the effect's
    // name, which is why "suppress the reverb" gives nothing. Words match whole, so "sharp" is not
    // an arp and "releases" is not a release. Reverb wins over delay even when delay is named
    // first, and in "take out phaser and chorus" the phrase reaches only the phaser. Release
    // intents need no canonical intent but yield to a removal that qualifies.
    const Case cases[] = {
        { "no reverb please", { "suppress.reverb" }, "remove_reverb" },
        { "no reverb please", {}, "" },
        { "suppress the reverb", { "suppress.reverb" }, "" },
        { "Remove the arp", {}, "" },
        { "Remove arp!", { "remove.arp" }, "remove_arp" },
        { "no sharp edges", { "remove.arp" }, "" },
        { "no delay and no reverb", { "suppress.delay", "suppress.reverb" }, "remove_reverb" },
        { "kill echo", { "suppress.delay" }, "" },
        { "without echo", { "suppress.delay" }, "remove_delay" },
        { "take out phaser and chorus", { "suppress.phaser", "suppress.chorus" }, "remove_phaser" },
        { "strip ensemble", { "suppress.ensemble", "suppress.chorus" }, "remove_ensemble" },
        { "shorter release, no delay", {}, "release_shorter" },
        { "shorter release, no delay", { "suppress.delay" }, "remove_delay" },
        { "Make release longer", {}, "release_longer" },
        { "longer releases", {}, "" },
        { "", { "suppress.reverb" }, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (detectTransformIntent (promptOf (c.prompt, c.intents)), c.expected) << c.prompt;

    // The arp check also works on whole words and ignores case and punctuation, so neither "sharp"
    // nor "seqs" triggers it.
    EXPECT_FALSE (promptOf ("a warm pad").mentionsArp());
    EXPECT_TRUE (promptOf ("Remove the arp", {}, roleArp).mentionsArp());
    EXPECT_TRUE (promptOf ("a sequenced Arp!").mentionsArp());
    EXPECT_FALSE (promptOf ("sharp seqs").mentionsArp());
}

TEST (TransformIntentCues, TaskTypeFollowsTheFirstRuleThatApplies)
{
    struct Case { const char* what; bool transform; const char* prompt; const char* intent; juce::StringArray descriptors; TransformTaskType task; };
    // Order decides here: "no reverb please" is a cleanup when the removal intent was detected,
    // but an effect change when the intent is empty. Outside a transform run the result is
    // transformNone whatever the prompt says. The last row shows that the "generated" descriptor
    // is ignored in any letter case.
    const Case cases[] = {
        { "not a transform run", false, "no reverb please", "remove_reverb", { "generated" }, transformNone },
        { "a new sound asked for", true, "generate a new bass from scratch", "", { "generated" }, newSoundInTransform },
        { "a removal", true, "no reverb please", "remove_reverb", { "generated" }, atomicCleanup },
        { "an effect word", true, "no reverb please", "", { "generated" }, fxDelta },
        { "a release intent is a parameter change", true, "make release shorter", "release_shorter", { "generated" }, parameterDelta },
        { "a parameter word", true, "a touch brighter", "", { "generated" }, parameterDelta },
        { "a descriptor", true, "gritty", "", { "gritty" }, creativeBroad },
        { "nothing known", true, "hmm", "", { "GENERATED" }, unknownNoMutation },
    };
    for (const auto& c : cases)
    {
        auto analysis = promptOf (c.prompt);
        analysis.descriptors = c.descriptors;
        EXPECT_EQ (classifyTransformTask (c.transform, c.prompt, analysis, c.intent), c.task) << c.what;
    }

    // Pointers to members let one loop fill each list in turn. "hmm" alone would be
    // unknownNoMutation, so the single entry "x" is what makes the task creative.
    for (auto list : { &PromptAnalysis::performanceDescriptors, &PromptAnalysis::fxDescriptors, &PromptAnalysis::genreContext, &PromptAnalysis::canonicalIntents })
    {
        auto analysis = promptOf ("hmm");
        (analysis.*list).add ("x");
        EXPECT_EQ (classifyTransformTask (true, "hmm", analysis, ""), creativeBroad);
    }
}

TEST (TransformIntentCues, PrimaryWritesFollowTheIntentOrTheCueWords)
{
    // DELAY_MIX appears twice to show that IDs are listed once while values are listed per write.
    // The last line has an empty ID and must not show up in any result.
    const juce::StringArray changes { "DELAY_MIX: 0.300000 -> 0.000000", "FILTER1_CUTOFF: 1800.000000 -> 900.000000",
                                      "DELAY_FEEDBACK: 0.5 -> 0.000000", "DELAY_MIX: 0.000000 -> 0.000000", "REVERB_MIX: 0.2 -> 0.4",
                                      "SUB_LEVEL: 0.1 -> 0.6", ": 1 -> 2" };
    struct Case
    {
        const char* what;
        const char* prompt;
        const char* intent;
        bool atomic;
        juce::StringArray ids;
        juce::StringArray values;
        bool noUnrelatedEdits;
    };
    // Each value is the ID joined to the text right of the arrow, unconverted, so "0.4" stays
    // "0.4". Results follow the order of the writes, not of the cue words. Without a known cue
    // word, as in "warmer", nothing is filtered except the line without an ID.
    const Case cases[] = {
        { "a removal with an unrelated write", "no delay", "remove_delay", true, { "DELAY_MIX", "DELAY_FEEDBACK" },
          { "DELAY_MIX=0.000000", "DELAY_FEEDBACK=0.000000", "DELAY_MIX=0.000000" }, false },
        { "a delay cue", "more echo", "", false, { "DELAY_MIX", "DELAY_FEEDBACK" },
          { "DELAY_MIX=0.000000", "DELAY_FEEDBACK=0.000000", "DELAY_MIX=0.000000" }, false },
        { "a reverb cue", "bigger reverb", "", false, { "REVERB_MIX" }, { "REVERB_MIX=0.4" }, false },
        { "a power cue", "make it huge", "", false, { "FILTER1_CUTOFF", "SUB_LEVEL" }, { "FILTER1_CUTOFF=900.000000", "SUB_LEVEL=0.6" }, false },
        { "a psychedelic cue", "trippy", "", false, { "DELAY_MIX", "DELAY_FEEDBACK", "REVERB_MIX" },
          { "DELAY_MIX=0.000000", "DELAY_FEEDBACK=0.000000", "DELAY_MIX=0.000000", "REVERB_MIX=0.4" }, false },
        { "no cue word: every write is primary", "warmer", "", false, { "DELAY_MIX", "FILTER1_CUTOFF", "DELAY_FEEDBACK", "REVERB_MIX", "SUB_LEVEL" },
          { "DELAY_MIX=0.000000", "FILTER1_CUTOFF=900.000000", "DELAY_FEEDBACK=0.000000", "DELAY_MIX=0.000000", "REVERB_MIX=0.4", "SUB_LEVEL=0.6" }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CandidatePlan plan;
        plan.compile.parameterChanges = changes;
        collectPrimaryTransformParams (promptOf (c.prompt), c.intent, c.atomic, plan);
        EXPECT_EQ (plan.primaryTransformParamIds, c.ids);
        EXPECT_EQ (plan.primaryTransformParamValues, c.values);
        EXPECT_EQ (plan.atomicCleanupNoUnrelatedSupportEdits, c.noUnrelatedEdits);
    }

    // Both writes belong to the reverb removal, so this atomic run is the one that may report no
    // unrelated edits.
    CandidatePlan clean;
    clean.compile.parameterChanges = { "REVERB_MIX: 0.4 -> 0.000000", "REVERB_BYPASS: 0.000000 -> 1.000000" };
    collectPrimaryTransformParams (promptOf ("no reverb"), "remove_reverb", true, clean);
    EXPECT_TRUE (clean.atomicCleanupNoUnrelatedSupportEdits);
    EXPECT_EQ (clean.primaryTransformParamIds, juce::StringArray ({ "REVERB_MIX", "REVERB_BYPASS" }));

    // The copy starts with the flag already true, so the call has to set it to false rather than
    // leave it as it was.
    CandidatePlan notAtomic = clean;
    notAtomic.primaryTransformParamIds.clear();
    notAtomic.primaryTransformParamValues.clear();
    collectPrimaryTransformParams (promptOf ("no reverb"), "remove_reverb", false, notAtomic);
    EXPECT_FALSE (notAtomic.atomicCleanupNoUnrelatedSupportEdits);

    // A removal whose writes all lie outside its parameters falls back to the whole set.
    CandidatePlan unrelated;
    unrelated.compile.parameterChanges = { "FILTER1_CUTOFF: 1800.000000 -> 900.000000" };
    collectPrimaryTransformParams (promptOf ("no delay"), "remove_delay", true, unrelated);
    EXPECT_EQ (unrelated.primaryTransformParamIds, juce::StringArray ("FILTER1_CUTOFF"));
    // Falling back to the whole set does not make the write related: the cutoff change still
    // counts as an unrelated edit.
    EXPECT_FALSE (unrelated.atomicCleanupNoUnrelatedSupportEdits);
}
