/*
 * Compiles one candidate plan into a patch state: it checks the plan, clones the seed, runs the
 * body, filter and macro stages over the clone, and finally decides whether the result passes. The
 * stages share one state tree, one report and the oscillator tracker in the context, so their
 * order matters: suppressors come first, the filter plan is resolved before the macros that read
 * it, and the heard words come last on the Create side. Transform candidates take a lane of their
 * own and end with empty filter and macro plans. An error reported by any stage fails the
 * candidate, but after the opening checks the remaining stages still run.
 */
#include "PatchCompilerDriver.h"

#include "AbsoluteSuppression.h"
#include "AnalogClassicsAdapter.h"
#include "ApprovedParameterWrites.h"
#include "CreateRules.h"
#include "FilterCoreCompile.h"
#include "NamedRecipes.h"
#include "OscillatorBody.h"
#include "PerformanceMacroCompile.h"
#include "PromptPhrases.h"
#include "SoundDesignInputs.h"
#include "SoundTypeMapping.h"
#include "TransformLane.h"

#include "Genesis/GenerationCapabilityCatalog.h"
#include "Genesis/IntentParameterSchema.h"
#include "Genesis/Planner/RouteEffect.h"
#include "Genesis/Prompt/PromptAnalysis.h"

#include <cmath>

namespace orvane::intent
{

namespace
{
constexpr float tolerance = 0.000001f;
// The quieter oscillator's share must reach at least 35 percent of the louder one's.
constexpr float minimumBodyRatio = 0.35f;
// The cutoff movement, in semitones, for which the brightness macro must have room.
constexpr float headroomSwingSemitones = 3.1f;
// Route destination indices, compared with what resolveRouteDestination returns; they have to stay
// in step with that numbering.
constexpr int filterACutoff = 8, filterBCutoff = 11;

bool isCreate (const juce::String& seedMode)
{
    return seedMode == "CreateFromInit";
}

//==============================================================================
void fillProvenance (PresetGenerationInfo& generation, const IntentCandidatePlan& plan, const PromptAnalysis& analysis)
{
    generation.system = "OrvaneIntentEngine";
    generation.generatorVersion = "intent-engine-0.5.0";
    generation.intentSchemaVersion = "1.0.0";
    generation.recipeSchemaVersion = "1.0.0";
    generation.compilerVersion = "patch-compiler-0.5.0";
    generation.sourcePromptHash = analysis.promptHash;
    generation.sourcePromptRedacted = analysis.redactedPrompt;
    // "current_state" marks the loaded patch, which is not a preset and so is not listed as a
    // source.
    if (plan.sourcePresetId.isNotEmpty() && plan.sourcePresetId != "current_state")
        generation.sourcePresetIds.add (plan.sourcePresetId);
    generation.createdUtc = juce::Time::getCurrentTime().toISO8601 (true);
}

// Collects every problem instead of stopping at the first, so one report shows them all. The
// caller returns before cloning the seed when any was added.
void checkGates (const IntentCandidatePlan& plan, const juce::ValueTree& seedState, const GenerationCapabilityCatalog& catalog,
                 PatchCompileReport& report)
{
    if (plan.recipeSchemaVersion != "1.0.0")
        report.addError ("Unsupported recipe schema version: " + plan.recipeSchemaVersion);
    if (! seedState.isValid())
        report.addError ("Seed state is required for the Phase 2 APVTS compiler slice.");

    auto capabilityFailed = false;
    for (const auto& capability : plan.capabilities)
    {
        if (! catalog.hasCapability (capability))
        {
            report.addError ("Unknown generated capability: " + capability);
            capabilityFailed = true;
        }
    }
    // Adds one closing error after the individual ones: two unknown capabilities give three
    // errors.
    if (capabilityFailed)
        report.addError ("Capability resolution failed.");

    // Only oscillators of the "forge" engine are looked up; for others the alias is not checked
    // here.
    for (const auto& oscillator : plan.oscillators)
        if (oscillator.engine == "forge" && ! catalog.findForgeAlias (oscillator.sourceAliasId).has_value())
            report.addError ("Unknown Forge alias: " + oscillator.sourceAliasId);

    for (const auto& alias : plan.modRouteAliasIds)
        if (! catalog.findModulationAlias (alias).has_value())
            report.addError ("Unknown modulation route alias: " + alias);
}

/** The flags of the prompt: an explicit cue with its own word replaces the detected flags. */
AbsoluteSuppressors suppressionFlags (const PromptAnalysis& analysis)
{
    const auto cue = [&] (const char* intent) { return analysis.canonicalIntents.contains (intent); };
    const auto phrase = [&] (const char* words) { return promptHasPhrase (analysis, words); };

    // Each flag needs both the detected intent and the effect's word in the prompt, so an intent
    // alone sets nothing here. Delay also accepts "echo", and chorus and ensemble stand for each
    // other.
    AbsoluteSuppressors explicitFlags;
    explicitFlags.suppressDelay = cue ("suppress.delay") && (phrase ("delay") || phrase ("echo"));
    explicitFlags.suppressReverb = cue ("suppress.reverb") && phrase ("reverb");
    explicitFlags.suppressChorus = (cue ("suppress.chorus") || cue ("suppress.ensemble")) && (phrase ("chorus") || phrase ("ensemble"));
    explicitFlags.suppressPhaser = cue ("suppress.phaser") && phrase ("phaser");
    explicitFlags.removeArp = cue ("remove.arp") && phrase ("arp");
    // The two sets are not merged. If only the reverb flag is explicit, a delay flag that
    // detection would have found is not used.
    return explicitFlags.any() ? explicitFlags : detectAbsoluteSuppressors (analysis);
}

// Carries the plan's values over under the names the body stages read; the two send levels become
// the delay and reverb amounts.
PlanTargets planTargets (const IntentCandidatePlan& plan)
{
    PlanTargets targets;
    targets.motion = plan.movement;
    targets.drive = plan.drive;
    targets.width = plan.width;
    targets.glideMs = plan.glideMs;
    targets.delayAmount = plan.delaySend;
    targets.reverbAmount = plan.reverbSend;
    targets.monophonic = plan.mono;
    targets.seedMode = plan.seedMode;
    targets.variationName = plan.variationName;
    targets.plannerNote = plan.routingNote;
    return targets;
}

//==============================================================================
/** The smaller oscillator share over the larger one; 1 when both are silent. */
float directBodyRatio (const juce::ValueTree& state)
{
    // Missing parameters count as full levels and an even mix, which gives a ratio of 1.
    const auto level1 = readStateValueOr (state, "OSC1_LEVEL", 1.0f);
    const auto level2 = readStateValueOr (state, "OSC2_LEVEL", 1.0f);
    const auto mix = juce::jlimit (0.0f, 1.0f, readStateValueOr (state, "MIX", 0.5f));
    const auto share1 = (1.0f - mix) * level1, share2 = mix * level2;
    const auto larger = std::max (share1, share2);
    return larger <= tolerance ? 1.0f : std::min (share1, share2) / larger;
}

// Repairs a body in which one oscillator nearly disappears. It first tries to raise the quieter
// oscillator's level, which leaves the mix alone, and moves the mix only when that level would
// have to exceed 1.
void balanceGenericDualBody (ApprovedParameterWriter& writer, const juce::ValueTree& state, PatchCompileReport& report)
{
    auto ratio = directBodyRatio (state);
    if (ratio + tolerance < minimumBodyRatio)
    {
        const auto level1 = readStateValueOr (state, "OSC1_LEVEL", 1.0f);
        const auto level2 = readStateValueOr (state, "OSC2_LEVEL", 1.0f);
        const auto mix = juce::jlimit (0.0f, 1.0f, readStateValueOr (state, "MIX", 0.5f));
        const auto share1 = (1.0f - mix) * level1, share2 = mix * level2;
        // Limits each value to 0..1 before it goes through the writer's direct-body path.
        const auto write = [&writer] (const char* id, float value) { writer.writeDirectBodyParameter (id, juce::jlimit (0.0f, 1.0f, value)); };

        if (share2 <= share1)
        {
            // Solves mix * level2 = 0.35 * share1 for the level. With mix 0.5 and level1 1, share1
            // is 0.5 and OSC2_LEVEL becomes 0.35. The test on mix comes first to avoid a division
            // by zero.
            if (mix > tolerance && share1 * minimumBodyRatio / mix <= 1.0f)
                write ("OSC2_LEVEL", share1 * minimumBodyRatio / mix);
            else
            {
                // The mix cannot make a silent oscillator audible, so its level is opened first.
                // The local copy still holds the old value, which is why the formula below uses
                // usedLevel2.
                if (level2 <= tolerance)
                    write ("OSC2_LEVEL", 1.0f);
                const auto usedLevel2 = level2 <= tolerance ? 1.0f : level2;
                // Solves for the mix at which the ratio is exactly 0.35. With level1 1, level2 0.5
                // and mix 0.2 the level would have to be 1.4, so the mix becomes 0.35 / 0.85,
                // about 0.41, giving shares of 0.588 and 0.206.
                write ("MIX", minimumBodyRatio * level1 / (minimumBodyRatio * level1 + usedLevel2));
            }
        }
        else
        {
            // The mirror case, with oscillator 1 as the quieter one; its weight is 1 - mix instead
            // of mix.
            if (1.0f - mix > tolerance && share2 * minimumBodyRatio / (1.0f - mix) <= 1.0f)
                write ("OSC1_LEVEL", share2 * minimumBodyRatio / (1.0f - mix));
            else
            {
                if (level1 <= tolerance)
                    write ("OSC1_LEVEL", 1.0f);
                const auto usedLevel1 = level1 <= tolerance ? 1.0f : level1;
                // With level1 0.5 and level2 1 the mix becomes 0.5 / 0.85, about 0.59, which gives
                // oscillator 1 a share of 0.206 against 0.588.
                write ("MIX", usedLevel1 / (minimumBodyRatio * level2 + usedLevel1));
            }
        }

        // Measured again from the state, since what counts is the value that was stored, not the
        // one requested. If the ratio still falls short, the candidate fails.
        ratio = directBodyRatio (state);
        report.appliedActions.add ("A2 GENERIC_CREATE_DUAL_BODY correction applied; direct-body ratio=" + juce::String (ratio, 4) + ".");
        if (ratio + tolerance < minimumBodyRatio)
            report.addError ("A2 generic direct-body invariant could not be satisfied with bounded OSC1/OSC2 level and Mix controls.");
    }
    report.appliedActions.add ("A2 oscillator body classifier=GENERIC_CREATE_DUAL_BODY; direct-body ratio=" + juce::String (ratio, 4) + ".");
}

//==============================================================================
/** The A1 brightness headroom of a Create candidate: a planned static cutoff too high for the
    brightness macro to be heard may be lowered by an amount the sound role tolerates.
*/
class BrightnessHeadroom
{
public:
    // Keeps references to the plan, analysis, schema, context and report, so the object must not
    // outlive them. It changes only the filter plan given to apply; the candidate state is
    // simulated on a copy.
    BrightnessHeadroom (IntentCompilerContext& compileContext, const juce::ValueTree& candidate, const juce::ValueTree& seed,
                        const IntentCandidatePlan& candidatePlan, const PromptAnalysis& promptAnalysis,
                        const ParameterSchema& parameterSchema, PatchCompileReport& compileReport)
        : context (compileContext), state (candidate), seedState (seed), plan (candidatePlan), analysis (promptAnalysis),
          schema (parameterSchema), report (compileReport)
    {
    }

    void apply (FilterPlan& filterPlan)
    {
        // Routes are judged against the filters as the compile stage would resolve them, not
        // against the raw plan, so a simulation has to come first.
        simulate (filterPlan);
        for (const auto& macro : plan.plan.performancePlan.macros)
        {
            if (! macro.role.equalsIgnoreCase ("brightness"))
                continue;
            // Counts all of the macro's routes, also those whose destination cannot be resolved,
            // because the depth limit depends on that number.
            const auto routeCount = std::max (1, macro.routes.size());
            for (int k = 0; k < macro.routes.size(); ++k)
                considerRoute (filterPlan, macro, k, routeCount);
        }
    }

private:
    // Refreshes the simulated state and the resolved plan together; the route probes read both and
    // need them to match.
    void simulate (const FilterPlan& filterPlan) { simulatedState = simulateFilterCorePlan (context, state, filterPlan, schema, simulated); }

    void considerRoute (FilterPlan& filterPlan, const PerformanceMacroPlan& macro, int k, int routeCount)
    {
        const auto& route = macro.routes.getReference (k);
        // Routes with an unknown destination, a negative depth or almost none are passed over, as
        // are those that do not end at one of the two cutoffs.
        const auto lookup = resolveRouteDestination (route.destination);
        if (! lookup.found || route.depth <= tolerance)
            return;
        if (lookup.index != filterACutoff && lookup.index != filterBCutoff)
            return;

        // With linked filters, filter B's cutoff is not adjusted on its own.
        const auto isB = lookup.index == filterBCutoff;
        if (isB && simulated.link)
            return;
        // Headroom is made only for an active lowpass, where a rising cutoff lets more treble
        // through.
        const auto& slot = isB ? simulated.filterB : simulated.filterA;
        if (! slot.active || ! isLowpassModel (slot.model))
            return;

        // The ceiling follows from the deepest route the limit permits and the wanted swing of 3.1
        // semitones. A cutoff at or below it already leaves enough room.
        const auto headroom = maxCutoffForSemitoneSwing (macroRouteDepthLimit (lookup.index, routeCount), headroomSwingSemitones);
        if (slot.cutoffHz <= headroom + tolerance)
            return;

        // The planned sound takes priority: when another route of the same macro can be heard, the
        // cutoff stays.
        if (brightnessRouteCanServe (macro, k))
        {
            report.skippedActions.add ("A1 CreateFromInit preserved planned cutoff because another BRIGHTNESS route can serve primary impact.");
            return;
        }

        // The distance in semitones is twelve times the base-2 logarithm of the frequency ratio.
        // Lowering 8000 Hz to 7500 Hz is about 1.12 semitones, which a bass (1.25) accepts and a
        // lead (0.75) refuses. The floor of 20 Hz keeps the logarithm finite.
        const auto drop = std::abs (std::log2 (std::max (20.0f, headroom) / std::max (20.0f, slot.cutoffHz))) * 12.0f;
        const auto allowance = roleAllowanceSemitones();
        if (isBrightPrompt() || allowance <= 0.0f || drop > allowance + tolerance)
        {
            report.skippedActions.add ("A1 CreateFromInit preserved planned static cutoff because required BRIGHTNESS headroom would "
                                       "materially alter sound-design intent.");
            return;
        }

        (isB ? filterPlan.filterB : filterPlan.filterA).cutoffHz = headroom;
        report.appliedActions.add (juce::String ("A1 CreateFromInit lowered planned ") + (isB ? "Filter-B" : "Filter-A")
                                   + " cutoff by a bounded sound-family-safe amount to create BRIGHTNESS headroom.");
        // Later routes and macros must be judged with the lowered cutoff, so the simulation is
        // repeated at once.
        simulate (filterPlan);
    }

    // Compares without regard to case or surrounding spaces. A model not listed here never has its
    // cutoff lowered.
    static bool isLowpassModel (const juce::String& model)
    {
        for (const auto* m : { "lp24_ladder", "lp12", "sem", "morph", "varislope_lpf" })
            if (model.trim().equalsIgnoreCase (m))
                return true;
        return false;
    }

    // The greatest drop, in semitones, that each role accepts. Zero means the planned cutoff is
    // never lowered for headroom, which also holds for a role not listed.
    float roleAllowanceSemitones() const
    {
        switch (analysis.soundType)
        {
            case roleBass: case rolePluck: case roleArp: case roleStab: return 1.25f;
            case roleLead: case roleKeys: return 0.75f;
            case rolePad: case roleDrone: case roleTexture: return 0.5f;
            case roleFx: case roleRiser: default: return 0.0f;
        }
    }

    // A prompt that asks for brightness must keep its planned cutoff. A high score is enough, as
    // is one of the words, found either as a phrase or as an analysed term, or a phrase about an
    // open filter.
    bool isBrightPrompt() const
    {
        const std::initializer_list<const char*> words { "bright", "brilliant", "crisp", "sparkling", "piercing", "shiny", "airy", "glassy" };
        if (analysis.brightness >= 0.82f || promptHasAnyPhrase (analysis, words))
            return true;
        for (const auto* w : words)
            if (analysis.hasTerm (w))
                return true;
        return promptHasAnyPhrase (analysis, { "open filter", "wide open", "high cutoff" });
    }

    // Tells whether the macro would be audible through a route other than the tested one. Each
    // candidate is probed at its planned depth and then at the full permitted depth, and the first
    // audible result settles it.
    bool brightnessRouteCanServe (const PerformanceMacroPlan& macro, int tested) const
    {
        std::vector<MacroRouteTarget> routes;
        // Unresolved routes are dropped from the list, so positions shift. If route 0 is
        // unresolved, routes[0] is the plan's route 1, and without this map the comparison with
        // the tested route would hit the wrong one.
        std::vector<int> planIndices;
        for (int j = 0; j < macro.routes.size(); ++j)
        {
            const auto& r = macro.routes.getReference (j);
            const auto lookup = resolveRouteDestination (r.destination);
            if (lookup.found)
            {
                routes.push_back ({ r.destination, lookup.index, r.depth });
                planIndices.push_back (j);
            }
        }

        const auto routeCount = std::max (1, macro.routes.size());
        for (size_t p = 0; p < routes.size(); ++p)
        {
            const auto depth = routes[p].depth;
            if (planIndices[p] == tested || std::abs (depth) <= tolerance)
                continue;
            if (probeRouteAtDepth (routes, p, depth))
                return true;
            // Keeps the sign of the planned depth: with a limit of 0.5, a depth of -0.2 is probed
            // at -0.5. A depth already beyond the limit is not tried again.
            const auto limit = macroRouteDepthLimit (routes[p].destinationIndex, routeCount);
            if (std::abs (depth) <= limit + tolerance && probeRouteAtDepth (routes, p, std::copysign (limit, depth)))
                return true;
        }
        return false;
    }

    // The routes are taken by value, so changed depths last for this probe only.
    bool probeRouteAtDepth (std::vector<MacroRouteTarget> routes, size_t probed, float depth) const
    {
        const auto destination = routes[probed].destinationIndex;
        // All routes to the probed destination get the same depth, so the effect is evaluated with
        // one consistent setting for that parameter.
        for (auto& r : routes)
            if (r.destinationIndex == destination)
                r.depth = depth;
        const auto effect = evaluateRouteEffect (routes[probed], routes, simulatedState, seedState, plan.seedMode, simulated);
        return isPerceptibleRouteChange (destination, effect);
    }

    IntentCompilerContext& context;
    // ValueTree copies share their data, so the first two are handles to the caller's trees;
    // simulatedState holds a separate copy made by each simulation.
    juce::ValueTree state, seedState, simulatedState;
    const IntentCandidatePlan& plan;
    const PromptAnalysis& analysis;
    const ParameterSchema& schema;
    PatchCompileReport& report;
    FilterPlan simulated;
};

/** What a listener must hear of a Create's plain words, whatever recipe built the body: a
    floor or a ceiling on the few parameters that carry each word, written only where the body
    left the word inaudible.
    - detune: below about 0.45 the unison copies beat by a fraction of a hertz (tenths of a cent
      on a held note), so at least three copies of oscillator 1 at a detune of 0.6, and the
      same detune for oscillator 2's copies;
    - dark: a lowpass at most 800 Hz (a higher one leaves a held note's first harmonics open);
    - noise and air: a noise layer of at least 0.25;
    - bells and drums: a sound that dies away while held (sustain at most 0.08), a bell ringing
      for about a second, a drum within a quarter of one (each lane for a time of its own, a
      bell's second oscillator at an interval of its own);
    - hollow and square: the audible oscillators play squares of even width in the Virtual
      Analog engine, oscillator 2 no octave above (its partials would fill the even harmonics),
      each lane's filter closed to a ceiling of its own;
    - wide: at least seven copies of oscillator 1 spread to 0.9 and detuned to 0.5, the copies'
      phases scattered (copies that start together and sit close in pitch stay in phase for a
      short note and sum to the centre);
    - risers and swells: an attack of at least 0.8 s to a sustain of at least 0.8, so the held
      note climbs.
*/
void applyHeardWords (ApprovedParameterWriter& writer, const juce::ValueTree& state, const PromptAnalysis& analysis, int lane,
                      PatchCompileReport& report)
{
    // The fallback is the value assumed when the state lacks the parameter. It decides whether a
    // floor or ceiling writes at all: a missing SUSTAIN counts as 1, so the floor of 0.8 leaves it
    // alone.
    const auto value = [&state] (const char* id, float fallback) { return readStateValueOr (state, id, fallback); };
    const auto atLeast = [&] (const char* id, float floor, float fallback)
    {
        if (value (id, fallback) < floor)
            writer.writeApprovedParameterById (id, floor);
    };
    const auto atMost = [&] (const char* id, float ceiling, float fallback)
    {
        if (value (id, fallback) > ceiling)
            writer.writeApprovedParameterById (id, ceiling);
    };
    juce::StringArray heard;

    // The blocks read the state afresh, so several words add up. A prompt both detuned and wide
    // first gets three copies and then seven, while the detune of 0.6 already exceeds the later
    // floor of 0.5.
    if (promptHasAnyPhrase (analysis, { "detuned", "detune", "supersaw", "super saw", "reese" }))
    {
        atLeast ("OSC1_UNISON_VOICES", 3.0f, 1.0f);
        atLeast ("OSC1_UNISON_DETUNE", 0.6f, 0.0f);

        // A single copy has nothing to beat against, so the detune matters only from two copies
        // on.
        if (value ("OSC2_UNISON_VOICES", 1.0f) >= 2.0f)
            atLeast ("OSC2_UNISON_DETUNE", 0.6f, 0.0f);
        heard.add ("detune");
    }

    if (promptHasAnyPhrase (analysis, { "dark", "darker", "murky", "muffled" }))
    {
        // The hollow block below has ceilings of 1000 Hz and more, so a prompt that is both dark
        // and hollow stays at 650 Hz or lower.
        atMost ("FILTER1_CUTOFF", 650.0f, 20000.0f);
        heard.add ("dark");
    }

    if (promptHasAnyPhrase (analysis, { "noisy", "noise", "hiss", "breathy", "airy" }))
    {
        atLeast ("NOISE_LEVEL", 0.25f, 0.0f);
        heard.add ("noise");
    }

    if (promptHasAnyPhrase (analysis, { "hollow", "square", "squares", "clarinet" }))
    {
        for (const juce::String osc : { "OSC1", "OSC2" })
        {
            // An oscillator 2 below 0.05 is barely heard, so its engine and wave are left as they
            // are.
            if (osc == "OSC2" && value ("OSC2_LEVEL", 1.0f) < 0.05f)
                continue;

            // These three are written whatever the body holds, because a choice of engine or
            // waveform has no floor or ceiling to compare with.
            writer.writeApprovedParameterById (osc + "_ENGINE_TYPE", 0.0f);
            writer.writeApprovedParameterById (osc + "_WAVE", 1.0f);
            writer.writeApprovedParameterById (osc + "_PW", 0.5f);
        }

        // Catches an octave and anything higher but leaves a fifth (7) alone. A bell word later in
        // this function sets the interval again.
        if (const auto semitones = value ("OSC2_SEMITONE", 0.0f); semitones >= 11.5f)
            writer.writeApprovedParameterById ("OSC2_SEMITONE", 0.0f);

        // Squares of one width share their partials, so each lane closes the filter to a
        // ceiling of its own and the candidates of a run keep timbres apart.
        const float ceilings[] = { 20000.0f, 3200.0f, 1700.0f, 1000.0f };
        // Lane 0 gets 20000 Hz, the value also assumed for a missing cutoff, and so stays open;
        // lanes above 3 share the last ceiling.
        atMost ("FILTER1_CUTOFF", ceilings[(size_t) juce::jlimit (0, 3, lane)], 20000.0f);
        heard.add ("hollow");
    }

    if (promptHasAnyPhrase (analysis, { "wide", "wider", "stereo", "spacious" }))
    {
        atLeast ("OSC1_UNISON_VOICES", 7.0f, 1.0f);
        atLeast ("OSC1_UNISON_SPREAD", 0.9f, 0.5f);
        atLeast ("OSC1_UNISON_DETUNE", 0.5f, 0.2f);
        atLeast ("OSC1_UNISON_PHASE_RAND", 0.7f, 0.0f);

        // Spread and scattered phases need several copies, so oscillator 2 is left alone when it
        // has just one.
        if (value ("OSC2_UNISON_VOICES", 1.0f) >= 2.0f)
        {
            atLeast ("OSC2_UNISON_SPREAD", 0.9f, 0.5f);
            atLeast ("OSC2_UNISON_PHASE_RAND", 0.7f, 0.0f);
        }
        heard.add ("width");
    }

    // Must come before the bell and drum block, whose ceilings then win: a prompt with both
    // "rising" and "drums" ends with an attack of at most 0.005 and a sustain of at most 0.08.
    if (promptHasAnyPhrase (analysis, { "riser", "risers", "rising", "rise", "swell", "swells", "swelling", "uplifter", "build up",
                                        "buildup" }))
    {
        atLeast ("ATTACK", 0.8f, 0.005f);
        atLeast ("SUSTAIN", 0.8f, 1.0f);
        heard.add ("rise");
    }

    // When the prompt names both, the bell's values are used throughout the block.
    const auto bell = promptHasAnyPhrase (analysis, { "bell", "bells", "chime", "chimes" });
    const auto drum = promptHasAnyPhrase (analysis, { "kick", "drum", "drums", "snare", "percussion", "perc", "hit", "tom" });

    if (bell || drum)
    {
        atMost ("ATTACK", 0.005f, 0.005f);
        atMost ("SUSTAIN", 0.08f, 1.0f);
        // Each lane rings for a time of its own, so the candidates of a run stay apart.
        const float bellDecays[] = { 1.1f, 0.75f, 1.6f, 0.5f }, drumDecays[] = { 0.22f, 0.14f, 0.3f, 0.1f };
        const auto l = (size_t) juce::jlimit (0, 3, lane);
        // Written without a comparison, since the decay may have to become shorter or longer to
        // reach the lane's own time. Lane 2 gives a bell 1.6 s and a drum 0.3 s.
        writer.writeApprovedParameterById ("DECAY", bell ? bellDecays[l] : drumDecays[l]);

        // A bell's second partial sits at an interval of the lane's own.
        if (bell)
        {
            const float intervals[] = { 12.0f, 19.0f, 24.0f, 7.0f };
            writer.writeApprovedParameterById ("OSC2_SEMITONE", intervals[l]);
            // The interval can be heard only if oscillator 2 sounds, hence the floor on its level.
            atLeast ("OSC2_LEVEL", 0.35f, 1.0f);
        }
        // The release is capped as well, so that a long tail after the key is let go does not undo
        // the short decay.
        atMost ("RELEASE", bell ? 1.2f : 0.15f, 0.05f);
        heard.add (bell ? "bell decay" : "drum decay");
    }

    // Lists the words that were matched, even where the body already met the limits and nothing
    // was written.
    if (! heard.isEmpty())
        report.appliedActions.add ("Heard words: " + heard.joinIntoString (", ") + ".");
}

// Serves Transform candidates whose writes were pulled back until no change was recorded, which
// the change count would reject. It moves the cutoff by one small step, and only when the guard
// had fired.
void applyPerceptionGuardNudge (IntentCompilerContext& context, juce::ValueTree state, const ParameterSchema& schema,
                                PatchCompileReport& report)
{
    if (! report.parameterChanges.isEmpty() || ! context.perceptionGuardFired)
        return;
    const auto spec = schema.find ("FILTER1_CUTOFF");
    const auto stored = findStateValue (state, "FILTER1_CUTOFF");
    if (! spec.has_value() || ! stored.has_value())
        return;

    const auto v = *stored;
    // A step is 2.5 percent of the cutoff but at least 35 Hz: 1000 Hz becomes 1035 and 10000 Hz
    // becomes 10250. Where the range leaves no room above, the step goes down.
    const auto step = std::max (0.025f * v, 35.0f);
    const auto target = spec->maxValue >= v + step ? v + step : v - step;
    if (writeApprovedParameter (context, state, *spec, target, report))
        report.appliedActions.add ("Perception no-op guard emitted an aligned bounded filter-contour delta.");
}
} // namespace

//==============================================================================
int minimumChangeCount (bool transform, int soundRole, const juce::String& seedMode, int variationLane) noexcept
{
    // The order of the tests matters: a Transform needs one change whatever its role, and a
    // texture needs twelve in any other mode.
    if (transform)
        return 1;
    if (soundRole == roleTexture)
        return 12;

    const auto create = isCreate (seedMode);
    auto minimum = create ? 8 : 5;
    // Only a Create is raised here, from 8 to 9; the other modes stay at 5 in this lane too.
    if (variationLane == laneSafeCore)
        minimum = std::max (minimum, create ? 9 : 5);
    return minimum;
}

juce::ValueTree simulateFilterCorePlan (IntentCompilerContext& context, const juce::ValueTree& state, const FilterPlan& plan,
                                        const ParameterSchema& schema, FilterPlan& resolved)
{
    // createCopy is deep, so the candidate's tree stays untouched, and the scratch report keeps
    // the trial's messages and changes out of the real one. The resolved plan goes to the caller
    // through the last parameter.
    auto copy = state.createCopy();
    PatchCompileReport scratch;
    compileFilterCorePlan (context, copy, plan, schema, scratch, resolved);
    return copy;
}

IntentCompileResult& compileIntentCandidate (IntentCompilerContext& context, IntentCompileResult& result,
                                             const IntentCandidatePlan& plan, const juce::ValueTree& seedState,
                                             const GenerationCapabilityCatalog& catalog, const PromptAnalysis& analysis)
{
    // Clears whatever an earlier compile left, so the caller may reuse the same object; the
    // returned reference is that object.
    result = IntentCompileResult();
    auto& report = result.report;

    fillProvenance (result.generation, plan, analysis);
    checkGates (plan, seedState, catalog, report);
    // Stops before the clone, so a plan that fails the checks brings back a report and provenance
    // but no compiled state.
    if (! report.errors.isEmpty())
    {
        report.passed = false;
        return result;
    }

    result.state = seedState.createCopy();
    // A second handle to the same tree, not a copy: what the stages write through it ends up in
    // result.state.
    auto state = result.state;
    // Has to follow the clone and precede the first write, because the guard judges writes by this
    // tracker.
    initOscillatorBodyTracker (context, state, analysis);

    const auto& mode = plan.seedMode;
    report.appliedActions.add ("Cloned intent seed APVTS state. Seed mode=" + mode + "; seed source=" + plan.seedSource
                               + "; loadedPatchIndependent=" + (plan.loadedPatchIndependent ? "true" : "false") + ".");
    if (mode == "CreateFromInit")
        report.appliedActions.add ("CreateFromInit uses the generated init template and does not fall back to the loaded patch.");
    else if (mode == "VariationOfCurrent")
        report.appliedActions.add ("VariationOfCurrent explicitly uses the current loaded patch as seed.");

    const auto schema = buildIntentParameterSchema();
    ApprovedParameterWriter writer (schema, context, state, report);

    // Suppressors are settled before any body stage, and the same flags go into the stage inputs,
    // so later stages know which effects to leave out.
    const auto flags = suppressionFlags (analysis);
    applyAbsoluteSuppressorPrePass (flags, [&writer] (const juce::String& id, float value) { return writer.writeSuppressorParameter (id, value); },
                                    report);

    // Body stages.
    const auto inputs = makeSoundDesignInputs (analysis, plan.plan, flags, plan.candidateIndex, (int) plan.lane, planTargets (plan));
    // When the adapter claims the candidate, it replaces both the Transform lane and the generic
    // mapping.
    auto namedAuthority = applyAnalogClassicsAdapter (context, state, inputs, plan.isTransform, schema, report);
    if (! namedAuthority)
    {
        if (plan.isTransform)
        {
            runTransformLane (context, state, plan, analysis, schema, report);
        }
        else
        {
            applySoundTypeMapping (context, state, inputs, schema, report);
            // The recipes run after the mapping because they overwrite its generic body. The ||
            // asks for an instrument only when no archetype matched, and a match by either spares
            // the body the balancing below.
            namedAuthority = applyArchetypeRecipe (context, state, inputs, schema, report)
                          || applyInstrumentRecipe (context, state, inputs, schema, report);
        }
    }

    // A2 oscillator body.
    if (! mode.equalsIgnoreCase ("CreateFromInit"))
        report.appliedActions.add ("A2 oscillator body classifier=DONOR_OWNED; donor oscillator asymmetry preserved.");
    else if (namedAuthority)
        report.appliedActions.add ("A2 oscillator body classifier=NAMED_OSCILLATOR_AUTHORITY; Analog Classics oscillator levels preserved.");
    else
        balanceGenericDualBody (writer, state, report);

    // FILTER CORE and performance plans.
    if (plan.isTransform)
    {
        result.filterPlan = FilterPlan();
        result.performancePlan = PerformancePlan();
        applyPerceptionGuardNudge (context, state, schema, report);
    }
    else
    {
        // Works on a copy, so that lowering a cutoff for headroom leaves the candidate's plan as
        // it was.
        auto filterPlan = plan.plan.filterCorePlan;
        if (isCreate (mode) && filterPlan.enabled)
            BrightnessHeadroom (context, state, seedState, plan, analysis, schema, report).apply (filterPlan);

        // Must run before the macros are compiled: their inputs include the resolved filter plan
        // filled in here.
        compileFilterCorePlan (context, state, filterPlan, schema, report, result.filterPlan);
        const PerformanceCompileInputs macroInputs { seedState, mode, analysis, (int) plan.lane, namedAuthority,
                                                     plan.plan.performancePlan, result.filterPlan, schema };
        compilePerformanceMacroPlan (context, state, macroInputs, report, result.performancePlan);
        // Comes after the filter and macro stages, so that none of them can undo these floors and
        // ceilings. It stands before the count, so its writes can still help to reach the minimum.
        applyHeardWords (writer, state, analysis, (int) plan.lane, report);
    }

    // Change count.
    const auto writes = report.parameterChanges.size();
    // Reaching the minimum exactly is enough: a Create bass outside the safe-core lane passes with
    // 8 changes and fails with 7.
    const auto minimum = minimumChangeCount (plan.isTransform, analysis.soundType, mode, (int) plan.lane);
    if (writes == 0)
    {
        // Marks the empty result for the caller, but only for a Transform; other candidates
        // without a write get just the error.
        report.zeroChangeTransform = plan.isTransform;
        report.addError (plan.isTransform ? "Rejected zero-change Transform candidate: no approved APVTS parameter changed."
                                          : "Rejected no-op Genesis candidate: final write count is zero.");
    }
    else if (writes < minimum)
    {
        report.addError ("Candidate changed fewer than " + juce::String (minimum) + " approved APVTS parameters for seed mode " + mode + ".");
    }

    // Looks at errors from all stages, not just the count, so a body that could not be balanced
    // fails here too. The compiled state remains in the result either way.
    if (report.errors.isEmpty())
    {
        report.skippedActions.add ("Generated traceability remains in PresetInfo::generated metadata; no arbitrary APVTS root markers were written.");
        report.passed = true;
        result.ok = true;
    }
    else
    {
        report.passed = false;
    }
    return result;
}

} // namespace orvane::intent
