/*
 * Turns one candidate's intent scores into parameter writes, warnings and report lines. A
 * short-lived mapping object is built per call and run once: it reports the summary, picks the
 * wavetable, writes the layer shared by all types, handles an explicitly requested cutoff LFO,
 * writes the block of the detected type and ends with the semantic FX layer. All of these share
 * one writer and one report, so the order matters: a block can write again a parameter that an
 * earlier step has written, as the riser does with its noise level.
 */
#include "SoundTypeMapping.h"

#include "CreateRules.h"
#include "ModRouteSlots.h"
#include "PlanAuthoritativeWriter.h"
#include "SemanticFx.h"

#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Genesis/GenesisVocabulary.h"
#include "Genesis/Prompt/PromptAnalysis.h"

#include <algorithm>
#include <cmath>

namespace orvane::intent
{

namespace
{
float clamp01 (float v) { return std::clamp (v, 0.0f, 1.0f); }

/** The mapping of one candidate: its writer, inputs and the per-candidate offsets. */
class SoundTypeMapping
{
public:
    // The writer is given the detected role from the analysis, not the mapped one in
    // inputs.soundType, so for a riser it is told riser and not fx. The inputs and the report are
    // kept by reference and must outlive this object.
    SoundTypeMapping (IntentCompilerContext& context, juce::ValueTree state, const SoundDesignInputs& inputs,
                      const ParameterSchema& schema, PatchCompileReport& reportToFill)
        : in (inputs),
          report (reportToFill),
          writer (schema, context, std::move (state), reportToFill, inputs.suppressors, inputs.recipe, inputs.targets.seedMode,
                  (int) inputs.analysis.soundType),
          k (inputs.candidateIndex)
    {
    }

    // The shared layer has to come before the type block, because the block refines it. The FX
    // layer comes last and is handed the same writer and report, so it follows whatever the block
    // has set.
    void run()
    {
        writeSummary();
        // One table serves both oscillators. It is selected with the mapped type, so a riser asks
        // for the table of an fx sound.
        const auto table = (float) selectTimbreWavetable (in.analysis, in.soundType);
        set ("OSC1_WT_TABLE", table);
        set ("OSC2_WT_TABLE", table);
        writeCommonLayer();
        writeLfoToCutoffFallback();

        const auto known = writeSoundTypeBlock();
        SemanticFxLayer (in, writer, report).apply();

        // An unmapped type is reported only at the end: by then the wavetable, the common layer
        // and the FX layer have been applied to it as to any other type.
        if (! known)
            report.addWarning ("No Phase 2C audible mapping for sound type " + genesisSoundRoleName (in.analysis.soundType)
                               + "; candidate kept as cloned seed.");
    }

private:
    // No call in this class reads the returned flag, so the mapping carries on with the next value
    // whatever the writer answers.
    bool set (const char* id, float value) { return writer.writeParameter (id, value); }

    /** +[a, b, c, d] of this candidate. */
    float plus (float a, float b, float c, float d) const { return variantOffset (0.0f, k, a, b, c, d); }

    /** [a, b, c, d] of this candidate. */
    float pick (float a, float b, float c, float d) const { return plus (a, b, c, d); }

    bool term (const char* word) const { return in.analysis.hasTerm (word); }

    // The candidate index goes into the conversion itself, which is why callers add no offset of
    // their own to the result. Bass passes false for wide; the other callers pass true.
    float cutoff (float brightness, bool wide) const { return brightnessCutoffHz (brightness, k, wide); }

    // Gives 0 when delay is suppressed, or when the plan names no delay style and the prompt is
    // not spatial. Otherwise wetness and the plan's delay amount are added to the base of the
    // sound type: wetness 0.5, base 0.05 and amount 0.5 give 0.11 + 0.05 + 0.2 = 0.36. Callers add
    // their candidate offset after the clamp.
    float plannedDelayMix (float base) const
    {
        const auto styled = in.recipe.fxPlan.delayStyle != "none";
        if (in.suppressors.suppressDelay || ! (styled || in.spatial))
            return 0.0f;
        return clamp01 (in.wetness * 0.22f + base + in.targets.delayAmount * 0.4f);
    }

    // Follows the same gate as the delay, with its own style and suppressor and slightly larger
    // weights. For a pad with wetness 0.5 and reverb amount 0.5 it gives 0.14 + 0.24 + 0.21 =
    // 0.59.
    float plannedReverbMix (float base) const
    {
        const auto styled = in.recipe.fxPlan.reverbStyle != "none";
        if (in.suppressors.suppressReverb || ! (styled || in.spatial))
            return 0.0f;
        return clamp01 (in.wetness * 0.28f + base + in.targets.reverbAmount * 0.42f);
    }

    //==============================================================================
    void writeSummary()
    {
        // The report quotes the redacted prompt. The detected type and the recipe class are listed
        // separately because they differ for a riser, whose class is fx.
        const auto& a = in.analysis;
        if (in.targets.plannerNote.isNotEmpty())
            report.addWarning (in.targets.plannerNote);
        report.appliedActions.add ("Prompt summary: " + a.redactedPrompt);
        report.appliedActions.add ("Detected sound type: " + genesisSoundRoleName (a.soundType) + "; recipe class: "
                                   + genesisSoundRoleName (in.soundType) + "; variation: " + in.targets.variationName);
        if (! a.descriptors.isEmpty())
            report.appliedActions.add ("Detected descriptors: " + a.descriptors.joinIntoString (", "));
    }

    // Writes what does not depend on a single type block: mostly oscillator 2, whose values grow
    // with width, motion and the metallic and formant scores. The type blocks then concentrate on
    // oscillator 1, the filter, the envelope and the sends.
    void writeCommonLayer()
    {
        const auto s = in.soundType;
        const auto w = in.width, m = in.motion, me = in.metallic, fo = in.formant, d = in.drive;
        const auto bass = s == roleBass;
        const auto widePoly = s == rolePad || s == roleKeys || s == roleDrone || s == roleTexture;

        set ("OSC2_LEVEL", clamp01 (w * 0.35f + 0.55f));
        set ("OSC2_WT_POSITION", clamp01 (in.brightness * 0.45f + 0.25f + m * 0.12f));
        set ("OSC2_WARP_AMOUNT", std::clamp (me * 0.1f + fo * 0.18f, -1.0f, 1.0f));
        set ("OSC2_MUTATE_AMOUNT", clamp01 (me * 0.16f + m * 0.16f));
        // Voices are a whole number, hence the rounding. With width in 0..1 the result runs from 1
        // to 7, for example 4 at width 0.5, so the upper limit of 16 is not reached.
        set ("OSC2_UNISON_VOICES", std::round (std::clamp (w * 6.0f + 1.0f, 1.0f, 16.0f)));
        set ("OSC2_UNISON_DETUNE", clamp01 (w * 0.2f + 0.1f));
        set ("OSC2_UNISON_SPREAD", clamp01 (w * 0.45f + 0.4f));
        // A detune of 7 at no width up to 19 at full width. The FM step below replaces it with 0
        // when the modulation is strong.
        set ("OSC2_FINE", std::clamp (w * 12.0f + 7.0f, -100.0f, 100.0f));
        // Only bass sets the semitone here. For other types the value in the state stays as it is
        // unless strong FM resets it below.
        if (bass)
            set ("OSC2_SEMITONE", -12.0f);
        // The same bass energy counts more than twice as much for a bass: 0.8 gives a sub level of
        // 0.56 there and 0.24 elsewhere.
        set ("SUB_LEVEL", clamp01 ((bass ? 0.7f : 0.3f) * in.bassEnergy));
        set ("NOISE_LEVEL", clamp01 (in.noisiness * 0.35f));
        set ("CHORUS_MIX", clamp01 (w * (widePoly ? 0.5f : 0.22f)));
        set ("CHORUS_RATE", std::clamp (m * 1.2f + 0.3f, 0.01f, 20.0f));
        set ("CHORUS_DEPTH", clamp01 (w * 0.3f + 0.3f));

        // A prompt that asks for less FM or less metallic sound wins over everything else: it
        // forces the depth to 0 and also blocks the boost from words such as bell.
        const auto forbidden = promptReducesTerm (in.analysis, "fm") || promptReducesTerm (in.analysis, "metallic");
        const auto boost = ! forbidden
                        && (term ("fm") || term ("operator") || term ("dx") || term ("dx7") || term ("bell") || term ("clang"));
        // Metallic 0.2, digital 0.4 and drive 0.5 give a base of 0.26 + 0.2 + 0.1 = 0.56 and a
        // plain depth of about 0.95. With the word bell the depth becomes 0.56 + 1.3 = 1.86. A
        // boosted depth is therefore at least 1.3, even when all three scores are 0.
        const auto base = clamp01 (me * 1.3f + in.digital * 0.5f + d * 0.2f);
        auto amount = forbidden ? 0.0f : base * 1.7f;
        if (boost)
            amount = std::max (amount, base + 1.3f);
        const auto fmDepth = std::clamp (amount, 0.0f, 2.6f);
        set ("FM_DEPTH_A_B", fmDepth);
        // Without a boost the limit is passed once the base exceeds about 0.235. This must follow
        // the first write of the fine tuning, or the width-based detune would come back.
        if (fmDepth > 0.4f)
        {
            // A strong FM pair is tuned in unison so the ratio stays harmonic.
            set ("OSC2_FINE", 0.0f);
            // A bass keeps the -12 written above. An octave below is still a simple 1:2 ratio, so
            // clearing the fine tuning is enough there.
            if (! bass)
                set ("OSC2_SEMITONE", 0.0f);
        }

        // The tests run in order, so the metallic, hitech and drive case beats the formant case:
        // metallic 0.5 with formant 0.5 gives 4, not 6. The type blocks set warp amounts but leave
        // this mode alone.
        const auto warpMode = (me > 0.4f || term ("hitech") || d > 0.6f) ? 4.0f : (fo > 0.3f || term ("vowel") || term ("formant")) ? 6.0f : 1.0f;
        set ("OSC1_WARP_MODE", warpMode);
        set ("OSC2_WARP_MODE", warpMode);

        // Later tests override earlier ones. A pad starts at 2, goes to 3 when width is above
        // 0.78, to 5 if the prompt also says thick, and to 6 if it is chordal. The words chaotic
        // and organic take precedence over the width test, but not over the two tests after it.
        auto unisonMode = widePoly ? 2.0f : (s == roleLead || s == roleArp) ? (w > 0.5f ? 1.0f : 0.0f) : 0.0f;
        if (term ("chaotic") || term ("organic"))
            unisonMode = 4.0f;
        else if (w > 0.78f)
            unisonMode = 3.0f;
        if (term ("deep") || term ("thick"))
            unisonMode = 5.0f;
        if (in.analysis.polyphony == voicingChordal || term ("chordal"))
            unisonMode = 6.0f;
        set ("OSC1_UNISON_MODE", unisonMode);
        set ("OSC2_UNISON_MODE", unisonMode);

        set ("VISUALIZATION_MODE", 3.0f);
    }

    // Writes a route only for prompts that spell out one of the phrases. Motion or a wobble word
    // alone is not enough; it merely decides whether the omission is reported and, once a route is
    // requested, which LFO settings it gets.
    void writeLfoToCutoffFallback()
    {
        const auto wobble = term ("wobble") || term ("wobbling") || term ("dubstep") || term ("stutter");
        const auto requested = in.promptContainsText ("lfo to cutoff") || in.promptContainsText ("lfo-to-cutoff")
                            || in.promptContainsText ("lfo cutoff") || in.promptContainsText ("cutoff lfo")
                            || in.promptContainsText ("simple cutoff lfo");

        // The skipped action is noted only if movement was wanted and the plan has no modulation
        // routes. If the plan has routes, the method returns silently.
        if (! requested)
        {
            if ((in.motion > 0.08f || wobble) && in.recipe.modPlan.routes.isEmpty())
                report.skippedActions.add ("Suppressed legacy universal MOD30 LFO-to-cutoff fallback; no semantic mod route was present "
                                           "in this candidate plan.");
            return;
        }

        // The earlier bypass state is saved and restored because the type block and the FX layer
        // use the same writer afterwards. Leaving it on would carry the exception for this
        // explicit request into their writes.
        const auto wasBypassed = writer.isBypassed();
        writer.setBypass (true);
        set ("LFO1_SHAPE", 0.0f);
        float depth;
        if (wobble)
        {
            set ("LFO1_SYNC", 1.0f);
            set ("LFO1_BIPOLAR", 1.0f);
            set ("LFO1_RATE_SYNC", 9.0f);
            depth = 0.65f;
        }
        else
        {
            // Without a wobble word the LFO runs unsynced and follows motion: motion 0.5 gives a
            // rate of 1.3 and a depth of 0.365. The depth reaches its cap of 0.55 at a motion of
            // about 0.91.
            set ("LFO1_SYNC", 0.0f);
            set ("LFO1_BIPOLAR", 1.0f);
            set ("LFO1_RATE", std::clamp (in.motion * 2.0f + 0.3f, 0.05f, 8.0f));
            depth = std::clamp (in.motion * 0.45f + 0.14f, 0.05f, 0.55f);
        }
        // The slot comes from the reserved range, apart from the prompt range that the riser block
        // uses, so the two cutoff routes do not ask for the same slots.
        writer.writeGenesisModRoute (modRouteSlots::firstReserved, modRouteSlots::firstReserved, modRouteSlots::lastReserved, 1.0f,
                                     8.0f, depth, "explicit_simple_lfo_to_cutoff_reserved_fallback", modRouteSlots::reservedDomain);
        writer.setBypass (wasBypassed);
        report.appliedActions.add ("Reserved MOD30 fallback used only because prompt explicitly requested simple LFO-to-cutoff.");
    }

    //==============================================================================
    /** False for a sound type without a block. */
    bool writeSoundTypeBlock()
    {
        // The riser has to be caught here by its detected role. In the mapped type it has already
        // become fx, so the switch below would send it to writeFx.
        if (in.analysis.soundType == roleRiser)
        {
            writeRiser();
            return true;
        }

        switch (in.soundType)
        {
            case roleBass: writeBass(); return true;
            case roleLead: writeLead(); return true;
            case rolePad: writePad(); return true;
            case rolePluck: writePluck(); return true;
            case roleKeys: writeKeys(); return true;
            case roleArp: writeArp(); return true;
            case roleDrone: writeDroneOrTexture (true); return true;
            case roleTexture: writeDroneOrTexture (false); return true;
            case roleFx: writeFx(); return true;
            case roleStab: writeStab(); return true;
            default: return false;
        }
    }

    // A single voice with drive spread across the filter and the distortion. Offsets move the
    // candidates apart around the first one: at drive 0.5 the distortion drive is 13, 15.5, 11.5
    // and 20.
    void writeBass()
    {
        const auto b = in.brightness, d = in.drive, fo = in.formant, m = in.motion;
        set ("VOICES", 1.0f);
        set ("GLIDE_TIME", in.targets.glideMs + plus (0, -35, 10, 80));
        set ("ATTACK", 0.003f);
        set ("DECAY", pick (0.26f, 0.2f, 0.3f, 0.29f));
        set ("SUSTAIN", in.sustain * 0.18f + 0.64f + plus (0, 0.08f, -0.05f, -0.1f));
        set ("RELEASE", pick (0.07f, 0.05f, 0.1f, 0.07f));
        set ("FILTER1_CUTOFF", cutoff (b, false));
        set ("FILTER1_RESONANCE", fo * 0.16f + 0.2f + plus (0, 0.04f, 0, 0.09f));
        set ("FILTER1_DRIVE", clamp01 (d * 0.45f + 0.16f + plus (0, 0.08f, -0.04f, 0.16f)));
        set ("DIST_DRIVE", d * 19.0f + 3.5f + plus (0, 2.5f, -1.5f, 7.0f));
        set ("DIST_MIX", clamp01 (d * 0.42f + 0.14f + plus (0, 0.08f, -0.04f, 0.18f)));
        set ("OSC1_WT_POSITION", clamp01 (b * 0.28f + 0.22f + fo * 0.18f));
        set ("OSC1_MUTATE_AMOUNT", clamp01 (d * 0.34f + m * 0.1f + plus (0.04f, 0.02f, 0, 0.22f)));
        set ("OSC1_WARP_AMOUNT", std::clamp (fo * 0.22f + d * 0.2f + plus (0.04f, 0.03f, 0, 0.2f), -1.0f, 1.0f));
        set ("REVERB_MIX", plannedReverbMix (0.01f));
        // The bass does not use the planned delay mix: it gets a fixed trace of 0.01, or 0 when
        // delay is suppressed, whatever delay style the plan names.
        set ("DELAY_MIX", in.suppressors.suppressDelay ? 0.0f : 0.01f);

        // Below or at a width of 0.4 no unison value is written and the state keeps its own. Above
        // it, width 0.5 gives 4 voices, detune 0.21 and spread 0.33.
        if (const auto w = std::min (1.0f, std::max (in.targets.width, in.analysis.width)); w > 0.4f)
        {
            set ("OSC1_UNISON_VOICES", std::round (std::clamp (w * 4.0f + 2.0f, 2.0f, 7.0f)));
            set ("OSC1_UNISON_DETUNE", clamp01 (w * 0.22f + 0.1f));
            set ("OSC1_UNISON_SPREAD", clamp01 (w * 0.3f + 0.18f));
        }

        // This must stay after the general values, since it writes resonance and glide again. Both
        // become fixed, so the four acid candidates no longer differ in these two.
        if (in.acid)
        {
            set ("FILTER1_RESONANCE", 0.42f);
            set ("GLIDE_TIME", 30.0f);
        }
    }

    void writeLead()
    {
        const auto b = in.brightness, w = in.width, pl = in.pluckiness, fo = in.formant, me = in.metallic;
        set ("VOICES", in.targets.monophonic ? 1.0f : 4.0f);
        set ("GLIDE_TIME", in.targets.glideMs + plus (0, -10, 10, 35));
        set ("ATTACK", pick (0.01f, 0.006f, 0.014f, 0.01f));
        set ("DECAY", std::max (0.02f, 0.32f - pl * 0.18f + plus (0, -0.08f, 0.08f, 0.04f)));
        set ("SUSTAIN", in.sustain * 0.28f + 0.58f - pl * 0.35f + plus (0, -0.08f, 0.06f, -0.04f));
        set ("RELEASE", in.wetness * 0.25f + 0.26f + plus (0, -0.08f, 0.18f, 0.04f));
        // A wide lead gets 3, 3, 5 and 4 voices over the four candidates, a narrow one 1, 1, 3 and
        // 2.
        set ("OSC1_UNISON_VOICES", (w > 0.55f ? 3.0f : 1.0f) + plus (0, 0, 2, 1));
        set ("OSC1_UNISON_DETUNE", clamp01 (w * 0.08f + 0.06f + plus (0, -0.02f, 0.08f, 0.04f)));
        set ("OSC1_UNISON_SPREAD", clamp01 (w * 0.42f + 0.28f + plus (0, -0.1f, 0.18f, 0.08f)));
        set ("FILTER1_CUTOFF", cutoff (b, true));
        set ("FILTER1_RESONANCE", clamp01 ((in.acid ? 0.14f : 0.0f) + 0.18f + fo * 0.16f + plus (0, 0.04f, 0.02f, 0.08f)));
        set ("FILTER1_DRIVE", clamp01 (in.drive * 0.28f + 0.08f));
        set ("OSC1_WT_POSITION", clamp01 (b * 0.42f + 0.24f + in.digital * 0.14f));
        set ("OSC1_WARP_AMOUNT", std::clamp (fo * 0.22f + 0.04f + me * 0.12f, -1.0f, 1.0f));
        set ("OSC1_MUTATE_AMOUNT", clamp01 (in.motion * 0.14f + 0.02f + me * 0.18f));
        set ("DELAY_MIX", plannedDelayMix (0.05f) + plus (0, -0.02f, 0.08f, 0.03f));
        set ("REVERB_MIX", plannedReverbMix (0.04f) + plus (0, -0.02f, 0.1f, 0.04f));
    }

    void writePad()
    {
        const auto b = in.brightness, w = in.width, su = in.sustain, pl = in.pluckiness, m = in.motion;
        set ("VOICES", w * 3.0f + 7.0f + plus (0, -2, 2, 0));
        // Sustain lengthens the attack and pluckiness shortens it. The floor is needed: with
        // sustain 0 and pluckiness 1 the second candidate comes to 0.62 - 0.55 - 0.2 = -0.13 and
        // is raised to 0.002.
        set ("ATTACK", std::max (0.002f, su * 0.5f + 0.62f - pl * 0.55f + plus (0, -0.2f, 0.25f, 0.05f)));
        set ("DECAY", std::max (0.02f, su * 0.6f + 0.9f - pl * 0.4f + plus (0, -0.25f, 0.35f, 0.1f)));
        set ("SUSTAIN", su * 0.18f + 0.78f - pl * 0.42f + plus (0, -0.08f, 0.05f, 0));
        set ("RELEASE", std::max (0.01f, su * 1.1f + 1.3f - pl * 0.9f + plus (0, -0.35f, 0.7f, 0.2f)));
        set ("OSC1_UNISON_VOICES", w * 5.0f + 4.0f + plus (0, -2, 3, 1));
        set ("OSC1_UNISON_DETUNE", clamp01 (w * 0.12f + 0.12f + plus (0, -0.04f, 0.1f, 0.04f)));
        set ("OSC1_UNISON_SPREAD", clamp01 (w * 0.42f + 0.45f + plus (0, -0.18f, 0.12f, 0.08f)));
        set ("FILTER1_CUTOFF", cutoff (b, true));
        set ("FILTER1_RESONANCE", clamp01 (in.digital * 0.12f + 0.08f + in.metallic * 0.1f));
        set ("FILTER1_DRIVE", clamp01 (in.drive * 0.24f));
        set ("OSC1_WT_POSITION", clamp01 (b * 0.32f + 0.28f + m * 0.18f + in.digital * 0.12f - in.warmth * 0.12f));
        set ("OSC1_WARP_AMOUNT", std::clamp (in.formant * 0.1f + 0.03f + plus (0.01f, 0, 0.03f, 0.14f), -1.0f, 1.0f));
        set ("OSC1_MUTATE_AMOUNT", clamp01 (in.metallic * 0.12f + m * 0.18f + plus (0.02f, 0, 0.04f, 0.12f)));
        set ("REVERB_MIX", plannedReverbMix (0.24f) + plus (0, -0.1f, 0.2f, 0.08f));
        set ("REVERB_SIZE", in.wetness * 0.18f + 0.64f + plus (0, -0.14f, 0.18f, 0.1f));
        set ("REVERB_WIDTH", w * 0.2f + 0.72f + plus (0, -0.18f, 0.1f, 0.08f));
        set ("DELAY_MIX", plannedDelayMix (0.03f) + plus (0, -0.03f, 0.09f, 0.03f));
        set ("DELAY_SPREAD", w * 0.28f + 0.35f + plus (0, -0.2f, 0.35f, 0.15f));
    }

    // Sets no voice count, so the state keeps its own. The acid flag adds 0.18 to the resonance
    // and, through the same variable, 684 to the filter envelope amount.
    void writePluck()
    {
        const auto pl = in.pluckiness, a = in.acid ? 0.18f : 0.0f;
        set ("ATTACK", pick (0.0035f, 0.0015f, 0.003f, 0.0025f));
        set ("DECAY", 0.12f - pl * 0.04f + plus (0, -0.04f, 0.03f, 0.01f));
        // The offsets are matched to the formula: at pluckiness 1 the second candidate comes down
        // to about 0 and the others stay above it. A larger negative offset would go below zero.
        set ("SUSTAIN", 0.13f - pl * 0.08f + plus (0.03f, -0.05f, 0.02f, 0));
        set ("RELEASE", pick (0.14f, 0.09f, 0.23f, 0.16f));
        set ("FILTER1_CUTOFF", cutoff (in.brightness, true));
        set ("FILTER1_RESONANCE", clamp01 (a + 0.34f + plus (0, 0.08f, 0.03f, 0.1f)));
        set ("FILTER1_ENV_AMOUNT", a * 3800.0f + 2600.0f + plus (100, 300, 800, 1100));
        set ("OSC1_WT_POSITION", clamp01 (in.brightness * 0.42f + 0.18f + in.motion * 0.12f + in.digital * 0.1f));
        set ("OSC1_WARP_AMOUNT", std::clamp (in.formant * 0.16f + 0.04f + plus (0.02f, 0, 0.03f, 0.18f), -1.0f, 1.0f));
        set ("OSC1_MUTATE_AMOUNT", clamp01 (in.metallic * 0.15f + 0.03f + plus (0.01f, 0, 0.02f, 0.14f)));
        set ("DELAY_MIX", plannedDelayMix (in.acid ? 0.1f : 0.04f) + plus (0, -0.02f, 0.08f, 0.02f));
        set ("DELAY_FEEDBACK", (in.acid ? 0.26f : 0.18f) + plus (0, -0.05f, 0.12f, 0.04f));
        set ("REVERB_MIX", plannedReverbMix (0.02f) + plus (0, -0.02f, 0.13f, 0.04f));
        set ("REVERB_SIZE", pick (0.38f, 0.3f, 0.66f, 0.48f));
    }

    void writeKeys()
    {
        const auto pl = in.pluckiness, w = in.width, wa = in.warmth;
        set ("VOICES", 8.0f);
        set ("ATTACK", std::max (0.002f, 0.018f - pl * 0.012f + plus (0, -0.006f, 0.008f, 0)));
        set ("DECAY", std::max (0.03f, 0.42f - pl * 0.25f + plus (0, -0.12f, 0.16f, 0.04f)));
        set ("SUSTAIN", in.sustain * 0.18f + 0.52f - pl * 0.38f + plus (0, -0.08f, 0.06f, -0.02f));
        set ("RELEASE", std::max (0.02f, in.wetness * 0.32f + 0.36f - pl * 0.22f + plus (0, -0.1f, 0.18f, 0.05f)));
        set ("OSC1_UNISON_VOICES", w > 0.6f ? 3.0f : 1.0f);
        set ("OSC1_UNISON_DETUNE", w > 0.6f ? 0.06f : 0.01f);
        set ("OSC1_UNISON_SPREAD", clamp01 (w * 0.44f + 0.2f));
        // Brightness is scaled down and a little warmth added before the conversion. Brightness
        // 0.5 with warmth 0.5 gives 0.47, and the sum cannot exceed 0.94 for scores in 0..1.
        set ("FILTER1_CUTOFF", std::clamp (cutoff (wa * 0.08f + in.brightness * 0.86f, true), 20.0f, 20000.0f));
        set ("FILTER1_RESONANCE", (in.acid ? 0.14f : 0.0f) + 0.12f);
        set ("FILTER1_DRIVE", clamp01 (wa * 0.08f + 0.04f + in.drive * 0.16f));
        set ("OSC1_WT_POSITION", clamp01 (in.brightness * 0.28f + 0.26f + wa * 0.1f));
        set ("OSC1_WARP_AMOUNT", std::clamp (in.digital * 0.12f + 0.02f + in.metallic * 0.1f, -1.0f, 1.0f));
        set ("DELAY_MIX", plannedDelayMix (0.02f) + plus (0, -0.01f, 0.07f, 0.02f));
        set ("REVERB_MIX", plannedReverbMix (0.05f) + plus (0, -0.02f, 0.1f, 0.02f));
    }

    void writeArp()
    {
        const auto w = in.width;
        set ("ARP_ON", 1.0f);
        // The word down beats the motion test, just as fast beats slow in the rate below.
        set ("ARP_MODE", term ("down") ? 1.0f : in.motion > 0.45f ? 2.0f : 0.0f);
        set ("ARP_OCTAVES", std::round (std::clamp (w * 2.0f + 1.0f, 1.0f, 4.0f)));
        set ("ARP_RATE_SYNC", term ("fast") ? 15.0f : (term ("slow") || term ("halftime")) ? 9.0f : 12.0f);
        // Sustain 0.5 gives a gate of 0.6, or 0.35 with staccato.
        set ("ARP_GATE", std::clamp (in.sustain * 0.2f + 0.5f - (term ("staccato") ? 0.25f : 0.0f), 0.1f, 1.0f));
        report.appliedActions.add ("R2-d ARP semantic contract materialized: ARP_ON/MODE/OCTAVES/RATE_SYNC/GATE allowed only for "
                                   "SoundType::Arp.");

        set ("VOICES", 4.0f);
        set ("ATTACK", 0.004f);
        set ("DECAY", pick (0.14f, 0.09f, 0.18f, 0.14f));
        set ("SUSTAIN", pick (0.18f, 0.11f, 0.23f, 0.15f));
        set ("RELEASE", pick (0.12f, 0.08f, 0.22f, 0.14f));
        set ("OSC1_UNISON_VOICES", w > 0.6f ? 3.0f : 1.0f);
        set ("OSC1_UNISON_DETUNE", w > 0.6f ? 0.08f : 0.02f);
        set ("OSC1_UNISON_SPREAD", clamp01 (w * 0.48f + 0.25f));
        set ("FILTER1_CUTOFF", cutoff (in.brightness, true));
        set ("FILTER1_RESONANCE", (in.acid ? 0.12f : 0.0f) + 0.3f + plus (0, 0.06f, 0.04f, 0.08f));
        set ("FILTER1_ENV_AMOUNT", pick (1900, 2250, 2600, 2800));
        set ("OSC1_WT_POSITION", clamp01 (in.brightness * 0.42f + 0.2f + in.motion * 0.16f));
        set ("DELAY_MIX", plannedDelayMix (0.1f) + plus (0, -0.03f, 0.1f, 0.04f));
        set ("DELAY_FEEDBACK", pick (0.24f, 0.19f, 0.4f, 0.32f));
        set ("REVERB_MIX", plannedReverbMix (0.03f) + plus (0, -0.02f, 0.08f, 0.04f));
    }

    // One block serves both types. The helper t takes the drone value first and the texture value
    // second, while the candidate offsets are the same for both: voices are 6, 4, 9, 7 for a drone
    // and 5, 3, 8, 6 for a texture.
    void writeDroneOrTexture (bool drone)
    {
        const auto t = [drone] (float forDrone, float forTexture) { return drone ? forDrone : forTexture; };
        const auto w = in.width, m = in.motion, me = in.metallic, fo = in.formant;
        set ("VOICES", t (6, 5) + plus (0, -2, 3, 1));
        set ("ATTACK", t (1.4f, 0.9f) + plus (0, -0.3f, 0.4f, 0.2f));
        set ("DECAY", t (1.8f, 1.1f) + plus (0, -0.3f, 0.5f, 0.3f));
        set ("SUSTAIN", t (0.92f, 0.72f) + plus (0, -0.12f, 0.04f, -0.04f));
        set ("RELEASE", t (2.7f, 1.5f) + plus (0, -0.45f, 0.7f, 0.4f));
        set ("OSC1_UNISON_VOICES", w * 5.0f + 3.0f + plus (0, -2, 3, 1));
        set ("OSC1_UNISON_DETUNE", clamp01 (w * 0.1f + 0.1f + m * 0.04f + plus (0, -0.04f, 0.08f, 0.08f)));
        set ("OSC1_UNISON_SPREAD", clamp01 (w * 0.42f + 0.48f + plus (0, -0.18f, 0.12f, 0.08f)));
        set ("FILTER1_CUTOFF", cutoff (in.brightness, true));
        set ("FILTER1_RESONANCE", clamp01 (me * 0.18f + 0.1f + fo * 0.12f));
        set ("OSC1_WT_POSITION", clamp01 (in.brightness * 0.26f + 0.3f + m * 0.26f + in.digital * 0.1f));
        set ("OSC1_WARP_AMOUNT", std::clamp (fo * 0.16f + 0.03f + me * 0.1f + plus (0.01f, 0, 0.04f, 0.18f), -1.0f, 1.0f));
        set ("OSC1_MUTATE_AMOUNT", clamp01 (m * 0.22f + 0.05f + in.noisiness * 0.12f + plus (0.02f, 0, 0.06f, 0.16f)));
        set ("REVERB_MIX", plannedReverbMix (t (0.32f, 0.2f)) + plus (0, -0.1f, 0.18f, 0.08f));
        set ("REVERB_SIZE", t (0.82f, 0.68f) + plus (0, -0.16f, 0.14f, 0.08f));
        set ("REVERB_WIDTH", w * 0.22f + 0.7f + plus (0, -0.16f, 0.1f, 0.08f));
        set ("DELAY_MIX", plannedDelayMix (t (0.04f, 0.06f)) + plus (0, -0.03f, 0.08f, 0.04f));
        set ("DELAY_SPREAD", w * 0.35f + 0.35f + plus (0, -0.2f, 0.3f, 0.14f));
    }

    void writeRiser()
    {
        const auto w = in.width, su = in.sustain;
        set ("VOICES", 1.0f);
        // The long attack makes the rise: sustain 0.5 gives 2.4, 1.8, 3.2 and 2.7 over the four
        // candidates.
        set ("ATTACK", std::max (0.05f, su * 1.2f + 1.8f + plus (0, -0.6f, 0.8f, 0.3f)));
        set ("DECAY", 0.6f);
        set ("SUSTAIN", 0.95f);
        set ("RELEASE", pick (0.7f, 0.5f, 1.3f, 0.9f));
        set ("OSC1_UNISON_VOICES", std::round (std::clamp (w * 4.0f + 3.0f, 1.0f, 7.0f)));
        set ("OSC1_UNISON_DETUNE", clamp01 (w * 0.2f + 0.18f));
        set ("OSC1_UNISON_SPREAD", clamp01 (w * 0.35f + 0.55f));
        // Uses its own linear range of 700 to 2300 instead of the shared brightness conversion, so
        // the filter starts low and the LFO route below has room to open it.
        set ("FILTER1_CUTOFF", std::clamp (in.brightness * 1600.0f + 700.0f, 20.0f, 20000.0f));
        set ("FILTER1_RESONANCE", clamp01 ((in.acid ? 0.12f : 0.0f) + 0.28f));
        // Replaces the noise level of the common layer: noisiness 0.4 gives 0.38 here instead of
        // 0.14.
        set ("NOISE_LEVEL", clamp01 (in.noisiness * 0.45f + 0.2f));
        set ("OSC1_WT_POSITION", clamp01 (in.brightness * 0.3f + 0.3f + in.motion * 0.2f));
        // The explicit cutoff request sets up LFO1 too. If a riser prompt contains that phrase,
        // these writes come second and set shape, sync, polarity and rate anew.
        set ("LFO1_SHAPE", 1.0f);
        set ("LFO1_SYNC", 0.0f);
        set ("LFO1_BIPOLAR", 0.0f);
        set ("LFO1_ENVELOPE", 1.0f);
        set ("LFO1_RATE", std::clamp (0.5f - su * 0.25f, 0.05f, 2.0f));
        // The two riser routes name different slots, 1 and 2, within the prompt range. The depth
        // to cutoff is fixed, while the one to pitch runs from 0.22 to 0.34 with motion.
        writer.writeGenesisModRoute (1, modRouteSlots::firstPrompt, modRouteSlots::lastPrompt, 1.0f, 8.0f, 0.75f,
                                     "riser_lfo_to_cutoff_p0", modRouteSlots::promptDomain);
        writer.writeGenesisModRoute (2, modRouteSlots::firstPrompt, modRouteSlots::lastPrompt, 1.0f, 1.0f,
                                     std::clamp (in.motion * 0.12f + 0.22f, 0.1f, 0.4f), "riser_lfo_to_pitch_p0",
                                     modRouteSlots::promptDomain);
        set ("REVERB_MIX", plannedReverbMix (0.28f));
        set ("REVERB_SIZE", 0.7f);
        set ("DELAY_MIX", plannedDelayMix (0.14f));
    }

    void writeFx()
    {
        const auto zap = term ("laser") || term ("zap") || term ("hitech");
        const auto w = in.width, d = in.drive, m = in.motion;
        set ("VOICES", w > 0.6f ? 3.0f : 1.0f);
        set ("ATTACK", zap ? 0.001f : 0.01f);
        set ("DECAY", (zap ? 0.09f : 0.28f) + plus (0, -0.04f, 0.08f, 0.12f));
        // The offset belongs to the second branch alone, so a zap holds 0.02 in all four
        // candidates. In the decay and release lines the brackets apply the offset to both cases.
        set ("SUSTAIN", zap ? 0.02f : 0.18f + plus (0, -0.08f, 0.06f, 0.02f));
        set ("RELEASE", (zap ? 0.16f : 0.42f) + plus (0, -0.06f, 0.18f, 0.12f));
        set ("OSC1_UNISON_VOICES", w > 0.6f ? 3.0f : 1.0f);
        set ("OSC1_UNISON_DETUNE", w > 0.6f ? 0.14f : 0.02f);
        set ("OSC1_UNISON_SPREAD", clamp01 (w * 0.52f + 0.25f));
        // A zap ignores brightness and lands at 7200, 6300, 8400 and 9400. Other effects start
        // from brightness: 0.5 gives 5200 for the first candidate.
        set ("FILTER1_CUTOFF", std::clamp ((zap ? 7200.0f : in.brightness * 5200.0f + 2600.0f) + plus (0, -900, 1200, 2200), 20.0f, 20000.0f));
        set ("FILTER1_RESONANCE", clamp01 ((zap ? 0.72f : 0.36f) + plus (0, 0.06f, 0.04f, 0.12f)));
        set ("FILTER1_ENV_AMOUNT", (zap ? 5200.0f : 2800.0f) + plus (0, 500, 900, 1800));
        set ("FILTER1_DRIVE", clamp01 (d * 0.38f + 0.08f));
        set ("OSC1_WT_POSITION", clamp01 (in.brightness * 0.34f + 0.4f + in.digital * 0.18f));
        set ("OSC1_WARP_AMOUNT", std::clamp (m * 0.24f + 0.1f + in.formant * 0.16f, -1.0f, 1.0f));
        set ("OSC1_MUTATE_AMOUNT", clamp01 (m * 0.28f + 0.1f + in.metallic * 0.2f));
        set ("DIST_DRIVE", d * 14.0f + 2.0f + (zap ? 4.0f : 0.0f));
        set ("DIST_MIX", clamp01 (d * 0.34f + 0.1f));
        set ("DELAY_MIX", plannedDelayMix (zap ? 0.12f : 0.06f) + plus (0, -0.02f, 0.08f, 0.05f));
        set ("DELAY_FEEDBACK", (zap ? 0.32f : 0.22f) + plus (0, -0.04f, 0.12f, 0.08f));
        set ("REVERB_MIX", plannedReverbMix (0.06f) + plus (0, -0.03f, 0.1f, 0.06f));
    }

    void writeStab()
    {
        const auto w = in.width;
        set ("VOICES", 6.0f);
        set ("ATTACK", 0.004f);
        set ("DECAY", pick (0.22f, 0.15f, 0.3f, 0.25f));
        set ("SUSTAIN", pick (0.25f, 0.15f, 0.29f, 0.21f));
        set ("RELEASE", in.wetness * 0.28f + 0.24f + plus (0, -0.08f, 0.18f, 0.04f));
        // Width acts as a switch at 0.55 for voices and detune but shifts the spread gradually.
        // None of the three varies between candidates.
        set ("OSC1_UNISON_VOICES", w > 0.55f ? 4.0f : 2.0f);
        set ("OSC1_UNISON_DETUNE", w > 0.55f ? 0.08f : 0.03f);
        set ("OSC1_UNISON_SPREAD", clamp01 (w * 0.44f + 0.28f));
        set ("FILTER1_CUTOFF", cutoff (in.brightness, true));
        set ("FILTER1_RESONANCE", (in.acid ? 0.12f : 0.0f) + 0.24f);
        set ("FILTER1_ENV_AMOUNT", 1600.0f + plus (0, 400, 600, 800));
        set ("OSC1_WT_POSITION", clamp01 (in.brightness * 0.36f + 0.24f + in.warmth * 0.08f));
        set ("DELAY_MIX", plannedDelayMix (0.03f) + plus (0, -0.02f, 0.08f, 0.02f));
        set ("REVERB_MIX", plannedReverbMix (0.04f) + plus (0, -0.02f, 0.12f, 0.03f));
    }

    // A reference to the caller's inputs, which in turn refer to the analysis and the recipe. It
    // is valid because the object lives for one call only.
    const SoundDesignInputs& in;
    PatchCompileReport& report;
    PlanAuthoritativeWriter writer;
    const int k;
};
} // namespace

void applySoundTypeMapping (IntentCompilerContext& context, juce::ValueTree state, const SoundDesignInputs& inputs,
                            const ParameterSchema& schema, PatchCompileReport& report)
{
    // The tree is a shared handle, so the moved copy still refers to the caller's state. The
    // mapping object is a temporary and is gone when run returns.
    SoundTypeMapping (context, std::move (state), inputs, schema, report).run();
}

} // namespace orvane::intent
