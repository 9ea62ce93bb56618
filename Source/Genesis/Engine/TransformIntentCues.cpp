/*
 * Works out what a transform prompt asks for and checks a candidate's parameter changes against
 * it. detectTransformIntent comes first, since its intent string feeds the task classification,
 * the contract check and the collection of primary writes. On the candidate's side everything
 * works on the text of the change entries, so the checks depend on their exact form, six decimals
 * included. dedupeParameterWrites should run before the other two readers of those entries,
 * because both look at each write and would otherwise see superseded ones.
 */
#include "TransformIntentCues.h"

#include "Genesis/Compiler/PromptPhrases.h"
#include "Genesis/Prompt/PromptAnalysis.h"
#include "Genesis/Prompt/PromptModeCues.h"
#include "ParameterChangeEntries.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace orvane::intent
{

namespace
{
/** The entry writes the parameter (it begins with the id and ":") and its text holds the
    given piece.
*/
bool writesWith (const juce::String& entry, const juce::String& parameterId, const char* piece)
{
    // The appended ":" keeps an id from matching a longer one that begins with it, as "OSC1_WARP"
    // would match "OSC1_WARP_AMOUNT".
    return entry.startsWith (parameterId + ":") && entry.contains (piece);
}

// Both flags can be set when several writes went in opposite directions.
struct ReleaseMoves
{
    bool shorter = false;
    bool longer = false;
};

/** Which way the candidate's RELEASE writes went, from entries "RELEASE: old -> new" with the
    ":" before the "->".
*/
ReleaseMoves releaseMoves (const juce::StringArray& changes)
{
    ReleaseMoves moves;

    for (const auto& entry : changes)
    {
        if (! entry.startsWith ("RELEASE:"))
            continue;

        const auto colon = entry.indexOfChar (':');
        const auto arrow = entry.indexOf ("->");

        if (arrow < 0 || colon > arrow)
            continue;

        // getDoubleValue gives 0 for text that does not start with a number, so an old value of
        // "(absent in seed)" counts as 0 and any positive new value as longer.
        const auto before = entry.substring (colon + 1, arrow).trim().getDoubleValue();
        const auto after = entry.substring (arrow + 2).trim().getDoubleValue();
        // "RELEASE: 0.400000 -> 0.200000" sets shorter; equal values set neither flag.
        moves.shorter = moves.shorter || before > after;
        moves.longer = moves.longer || before < after;
    }

    return moves;
}
} // namespace

//==============================================================================
int dedupeParameterWrites (PatchCompileReport& report)
{
    juce::StringArray kept;
    // Holds positions in kept, not in parameterChanges; the two drift apart after the first
    // repeat.
    std::map<juce::String, int> firstWriteIndex;
    int repeated = 0;

    for (const auto& entry : report.parameterChanges)
    {
        const auto id = parameterChangeId (entry);

        if (id.isNotEmpty())
        {
            if (const auto found = firstWriteIndex.find (id); found != firstWriteIndex.end())
            {
                // The whole entry is replaced, old value included: "ATTACK: 1.000000 -> 2.000000"
                // followed by "ATTACK: 2.000000 -> 3.000000" leaves only the second text.
                kept.set (found->second, entry);
                ++repeated;
                continue;
            }

            // Taken before the add below, so the size is the index the entry is about to get.
            firstWriteIndex[id] = kept.size();
        }

        // Entries without an id also land here and are all kept, even when identical.
        kept.add (entry);
    }

    // Without repeats the report stays untouched, so a second call adds no second note.
    if (repeated > 0)
    {
        report.parameterChanges = kept;
        report.appliedActions.add ("R3 write dedupe kept the final write for each ParamID; repeated writes=" + juce::String (repeated) + ".");
    }

    return repeated;
}

int countEntriesContaining (const juce::StringArray& entries, const juce::String& text)
{
    int count = 0;
    for (const auto& entry : entries)
        if (entry.contains (text))
            ++count;
    return count;
}

int minimumPublicCandidateCount (std::int32_t task, int requestedCount)
{
    switch (task)
    {
        case atomicCleanup:
        case parameterDelta:
        case fxDelta:
        case creativeBroad:
            return 1;

        case unknownNoMutation:
        case newSoundInTransform:
            return 0;

        // Any task not named above follows the request within limits: 0 becomes 1 and 9 becomes 4.
        default:
            return juce::jlimit (1, 4, requestedCount);
    }
}

juce::String intentClassName (bool isTransformRun, std::int32_t task)
{
    if (! isTransformRun)
        return "create";

    return task == atomicCleanup ? "atomic_transform" : "transform";
}

bool isParameterOrFxDelta (std::int32_t task)
{
    return task == parameterDelta || task == fxDelta;
}

bool removalIntentOwnsParameter (const juce::String& intent, const juce::String& parameterId)
{
    // Removing chorus or ensemble also owns PHASER_MIX, so a phaser write beside it does not count
    // as unrelated. The reverse does not hold: remove_phaser owns only its own mix.
    static const std::map<juce::String, juce::StringArray> owned {
        { "remove_delay", { "DELAY_MIX", "DELAY_FEEDBACK", "DELAY_SPREAD" } },
        { "remove_reverb", { "REVERB_MIX", "REVERB_BYPASS", "REVERB_FREEZE" } },
        { "remove_chorus", { "CHORUS_MIX", "PHASER_MIX" } },
        { "remove_ensemble", { "CHORUS_MIX", "PHASER_MIX" } },
        { "remove_phaser", { "PHASER_MIX" } },
        { "remove_arp", { "ARP_ON" } },
    };

    const auto found = owned.find (intent);
    return found != owned.end() && found->second.contains (parameterId);
}

bool changeSetsParameterToZero (const juce::String& entry, const juce::String& parameterId)
{
    // The comparison is textual, so a write of 0.000001 does not count as zero.
    return writesWith (entry, parameterId, "-> 0.000000");
}

bool isSemanticContractSatisfied (const juce::String& intent, const CandidatePlan& plan)
{
    const auto& changes = plan.compile.parameterChanges;

    // One matching entry is enough. If an id were still listed twice, a write to zero would
    // satisfy the contract even when a later one raised the value again.
    const auto anyWrite = [&changes] (const char* id, const char* piece)
    {
        for (const auto& entry : changes)
            if (writesWith (entry, id, piece))
                return true;
        return false;
    };
    const auto toZero = [&anyWrite] (const char* id) { return anyWrite (id, "-> 0.000000"); };

    if (intent == "remove_delay")
        return toZero ("DELAY_MIX");

    // A mix of zero is not enough: the reverb must also be bypassed, or the suppressor pre-pass
    // must have been applied.
    if (intent == "remove_reverb")
        return toZero ("REVERB_MIX") && (anyWrite ("REVERB_BYPASS", "-> 1.000000") || plan.suppressorPrePassApplied);

    if (intent == "remove_chorus")
        return toZero ("CHORUS_MIX");

    // The pre-pass flag stands in for the phaser write only; CHORUS_MIX must still be written to
    // zero.
    if (intent == "remove_ensemble")
        return toZero ("CHORUS_MIX") && (toZero ("PHASER_MIX") || plan.suppressorPrePassApplied);

    if (intent == "remove_phaser")
        return toZero ("PHASER_MIX");

    if (intent == "remove_arp")
        return toZero ("ARP_ON");

    if (intent == "release_shorter")
        return releaseMoves (changes).shorter;

    if (intent == "release_longer")
        return releaseMoves (changes).longer;

    return false;
}

//==============================================================================
// The cues of the prompt.

namespace
{
// A row matches only when the analysis holds canonicalIntent and the prompt has one of the
// phrases; intent is then the result. The order of the table is the order of priority.
struct RemovalRow
{
    const char* canonicalIntent;
    std::initializer_list<const char*> phrases;
    const char* intent;
};

/** Reverb is asked before delay, so a prompt removing both reads as a reverb removal. */
const RemovalRow removalRows[] = {
    { "remove.arp", { "no arp", "without arp", "remove arp", "turn off arp", "disable arp", "delete arp", "take out arp", "kill arp", "cut arp", "strip arp" }, "remove_arp" },
    { "suppress.phaser", { "no phaser", "without phaser", "remove phaser", "turn off phaser", "disable phaser", "delete phaser", "take out phaser", "kill phaser", "cut phaser", "strip phaser" }, "remove_phaser" },
    { "suppress.ensemble", { "no ensemble", "without ensemble", "remove ensemble", "turn off ensemble", "disable ensemble", "delete ensemble", "take out ensemble", "kill ensemble", "cut ensemble", "strip ensemble" }, "remove_ensemble" },
    { "suppress.chorus", { "no chorus", "without chorus", "remove chorus", "turn off chorus", "disable chorus", "delete chorus", "take out chorus", "kill chorus", "cut chorus", "strip chorus" }, "remove_chorus" },
    { "suppress.reverb", { "no reverb", "without reverb", "remove reverb", "turn off reverb", "disable reverb", "delete reverb", "take out reverb", "kill reverb", "cut reverb", "strip reverb" }, "remove_reverb" },
    { "suppress.delay", { "no delay", "without delay", "remove delay", "turn off delay", "disable delay", "delete delay", "take out delay", "kill delay", "cut delay", "strip delay", "no echo", "without echo", "remove echo", "turn off echo", "disable echo" }, "remove_delay" },
};

bool isRemovalIntent (const juce::String& intent)
{
    // removalRows and the ownership table rely on this prefix; a removal intent named otherwise
    // would be collected by the cue words instead.
    return intent.startsWith ("remove_");
}

bool isPsychedelicParameter (const juce::String& id)
{
    static const juce::StringArray ids { "OSC1_MUTATE_AMOUNT", "OSC1_WARP_AMOUNT", "OSC1_WT_POSITION", "CHORUS_DEPTH", "CHORUS_MIX", "OSC1_UNISON_SPREAD", "FILTER1_RESONANCE" };
    return ids.contains (id) || id.startsWith ("DELAY_") || id.startsWith ("REVERB_");
}

bool isPowerParameter (const juce::String& id)
{
    // FILTER1_RESONANCE is in the psychedelic list too, but the collector applies only one of the
    // two lists to a run.
    static const juce::StringArray ids { "SUB_LEVEL", "OSC2_LEVEL", "OSC1_UNISON_VOICES", "OSC1_UNISON_DETUNE", "FILTER1_DRIVE", "FILTER1_RESONANCE", "FILTER1_CUTOFF" };
    return ids.contains (id) || id.startsWith ("DIST_");
}
} // namespace

juce::String detectTransformIntent (const PromptAnalysis& analysis)
{
    // The first matching row decides, so a prompt removing both chorus and delay yields
    // "remove_chorus". Release phrases are asked only after all the removals.
    for (const auto& row : removalRows)
        if (analysis.canonicalIntents.contains (row.canonicalIntent) && promptHasAnyPhrase (analysis, row.phrases))
            return row.intent;

    if (promptHasAnyPhrase (analysis, { "make release shorter", "release shorter", "shorter release" }))
        return "release_shorter";

    if (promptHasAnyPhrase (analysis, { "make release longer", "release longer", "longer release" }))
        return "release_longer";

    return {};
}

TransformTaskType classifyTransformTask (bool isTransformRun, const juce::String& promptText, const PromptAnalysis& analysis,
                                         const juce::String& intent)
{
    if (! isTransformRun)
        return transformNone;

    // An explicit cue for a new sound outranks everything below, even a detected removal intent.
    if (const auto cue = classifyPromptModeCues (promptText); cue.explicitCue && cue.mode == createFromInit)
        return newSoundInTransform;

    // Release intents have no row here and go on to the word lists, where "release" normally makes
    // them a parameterDelta.
    if (std::any_of (std::begin (removalRows), std::end (removalRows), [&intent] (const RemovalRow& row) { return intent == row.intent; }))
        return atomicCleanup;

    // Effect words are asked before parameter words, so "shorter release, less reverb" is an
    // fxDelta although it also names the release.
    if (promptHasAnyPhrase (analysis, { "delay", "echo", "reverb", "chorus", "ensemble", "phaser", "space", "room", "ambience",
                                        "ambient", "wet", "dry", "wide", "wider", "narrow", "narrower" }))
        return fxDelta;

    if (promptHasAnyPhrase (analysis, { "attack", "release", "tail", "decay", "sustain", "resonance", "reso", "cutoff", "filter",
                                        "glide", "portamento", "pitch", "detune", "unison", "mono", "poly", "brighter" }))
        return parameterDelta;

    // The descriptor "generated" does not count as a creative wish; any other one does.
    for (const auto& descriptor : analysis.descriptors)
        if (! descriptor.equalsIgnoreCase ("generated"))
            return creativeBroad;

    if (! analysis.performanceDescriptors.isEmpty() || ! analysis.fxDescriptors.isEmpty() || ! analysis.genreContext.isEmpty()
        || ! analysis.canonicalIntents.isEmpty())
        return creativeBroad;

    // Nothing was recognised, and minimumPublicCandidateCount answers 0 for this task.
    return unknownNoMutation;
}

bool PromptAnalysis::mentionsArp() const
{
    // The sound role alone is enough, even when none of the words appears.
    return soundType == roleArp
        || promptHasAnyPhrase (*this, { "arp", "arpeggiator", "arpeggio", "sequence", "sequencer", "sequenced", "seq" });
}

// Call this once per candidate: it appends to the plan's lists without clearing them, so a second
// call would repeat the values.
void collectPrimaryTransformParams (const PromptAnalysis& analysis, const juce::String& intent, bool isAtomic, CandidatePlan& plan)
{
    const bool removal = isRemovalIntent (intent);
    const bool delayCue = promptHasAnyPhrase (analysis, { "delay", "echo" });
    const bool reverbCue = promptHasAnyPhrase (analysis, { "reverb", "room ambience" });
    const bool psychedelicCue = promptHasAnyPhrase (analysis, { "psychedelic", "trippy", "dmt", "hypnotic" });
    const bool powerCue = promptHasAnyPhrase (analysis, { "powerful", "strong", "intense", "massive", "bigger", "larger", "huge" });

    // Starts true only for a removal and drops for good at the first write the intent does not
    // own.
    bool allOwned = removal;

    // The cues exclude one another in this order: "trippy delay" picks only DELAY_ writes. For a
    // removal the call also updates allOwned, so it has to run for each entry with an id.
    const auto isPrimary = [&] (const juce::String& id)
    {
        if (removal)
        {
            const auto owns = removalIntentOwnsParameter (intent, id);
            allOwned = allOwned && owns;
            return owns;
        }

        if (delayCue)
            return id.startsWith ("DELAY_");

        if (reverbCue)
            return id.startsWith ("REVERB_");

        if (psychedelicCue)
            return isPsychedelicParameter (id);

        if (powerCue)
            return isPowerParameter (id);

        return false;
    };

    // Ids are listed once but values once per write, so the two lists match in length only when no
    // id repeats.
    const auto addPrimary = [&plan] (const juce::String& id, const juce::String& entry)
    {
        plan.primaryTransformParamIds.addIfNotAlreadyThere (id);
        plan.primaryTransformParamValues.add (id + "=" + parameterChangeNewValue (entry));
    };

    bool anyPrimary = false;

    for (const auto& entry : plan.compile.parameterChanges)
    {
        const auto id = parameterChangeId (entry);

        if (id.isNotEmpty() && isPrimary (id))
        {
            addPrimary (id, entry);
            anyPrimary = true;
        }
    }

    // Without a cue that picks writes out, the whole change set is the transform.
    if (! anyPrimary)
        for (const auto& entry : plan.compile.parameterChanges)
            if (const auto id = parameterChangeId (entry); id.isNotEmpty())
                addPrimary (id, entry);

    // For "remove_delay", writes to DELAY_MIX and DELAY_FEEDBACK give true, while an added
    // FILTER1_CUTOFF write gives false. The last test is needed because a candidate without writes
    // leaves allOwned true.
    plan.atomicCleanupNoUnrelatedSupportEdits = isAtomic && removal && allOwned && ! plan.primaryTransformParamIds.isEmpty();
}

} // namespace orvane::intent
