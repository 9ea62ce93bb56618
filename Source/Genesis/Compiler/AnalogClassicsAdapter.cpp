/*
 * Writes one of several fixed analogue-style recipes into a candidate's patch state.
 * applyAnalogClassicsAdapter selects the recipe, zeroes the engine, warp, mutation and FM
 * parameters, then either changes a few parameters of the existing patch or writes a full set of
 * CreateValues. Values come in fours and the candidate index picks one of the four, which makes
 * successive candidates variations of one recipe. AnalogWriter holds that choice together with the
 * state and report, and puts nearly every write through the suppressors before the schema check.
 */
#include "AnalogClassicsAdapter.h"

#include "AbsoluteSuppression.h"
#include "AnalogClassicsRecipes.h"
#include "ApprovedParameterWrites.h"

#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Genesis/IntentParameterSchema.h"
#include "Genesis/Prompt/PromptAnalysis.h"

#include <algorithm>
#include <array>
#include <optional>

namespace orvane::intent
{

namespace
{
/** Four takes of one value, for candidate index modulo 4. */
using Takes = std::array<float, 4>;

Takes all (float v) { return { v, v, v, v }; }

// Apart from the two voice counts, each value serves both oscillators; writeAnalogUnison scales it
// down for oscillator 2.
struct UnisonValues
{
    Takes voices1, voices2, detune, spread, drift, blend, phaseRandomness;
};

// The chorus rate and depth reach the patch only for takes whose chorus mix is above 0.
struct FxValues
{
    Takes chorusMix, chorusRate, chorusDepth, reverbMix, delayMix, distortionDrive, distortionMix, filterDrive;
};

/** One kind's full Create patch; a semitone or noise of none is not written. */
struct CreateValues
{
    Takes voices, glide, wave1, wave2, pw1, pw2, level1, level2;
    // Set by the saw and mono bass recipes. The others leave it empty, so OSC2_SEMITONE keeps
    // whatever the state already holds.
    std::optional<Takes> semitone;
    Takes fine, sub;
    // Only junoValues fills this; for the other recipes NOISE_LEVEL is left as it was.
    std::optional<Takes> noise;
    Takes attack, decay, sustain, release, cutoff, resonance, envAmount;
    UnisonValues unison;
    FxValues fx;
    bool acidAlgorithm = false;
};

struct Flags
{
    bool mono, delayWanted, reverbWanted;
};

// An unwanted effect becomes a mix of 0, which is still written, so a Create patch clears any mix
// already in the state.
Takes when (bool wanted, Takes values) { return wanted ? values : all (0.0f); }

// Serves both saw kinds and is also the fallback of createValuesFor. Anything other than
// detunedDualSaw takes the narrower detune and lets take 3 use a different second waveform.
CreateValues sawValues (int kind, const Flags& f)
{
    const auto dual = kind == detunedDualSaw;
    CreateValues c;
    // Mono trades voices for glide: take 2 gets 1 voice and a glide of 28, while the polyphonic
    // version gets 6 voices and no glide.
    c.voices = f.mono ? all (1) : Takes { 4, 3, 6, 4 };
    c.glide = f.mono ? Takes { 18, 8, 28, 42 } : all (0);
    c.wave1 = all (0);
    c.wave2 = dual ? all (0) : Takes { 0, 0, 0, 1 };
    c.pw1 = all (0.5f);
    c.pw2 = { 0.5f, 0.47f, 0.55f, 0.42f };
    c.level1 = { 0.82f, 0.88f, 0.76f, 0.8f };
    c.level2 = { 0.42f, 0.32f, 0.58f, 0.48f };
    c.semitone = all (0);
    c.fine = dual ? Takes { -7, 7, 12, -11 } : Takes { -4, 4, 8, -7 };
    c.sub = { 0, 0.05f, 0, 0.03f };
    c.attack = { 0.008f, 0.004f, 0.014f, 0.006f };
    c.decay = { 0.28f, 0.21f, 0.36f, 0.25f };
    c.sustain = { 0.68f, 0.6f, 0.76f, 0.64f };
    c.release = { 0.24f, 0.15f, 0.38f, 0.21f };
    c.cutoff = { 4300, 3200, 6100, 3750 };
    c.resonance = { 0.16f, 0.24f, 0.12f, 0.28f };
    c.envAmount = { 1200, 1650, 850, 1900 };
    // Brace order is the field order: voices1, voices2, detune, spread, drift, blend,
    // phaseRandomness. All are Takes, so two swapped rows would still compile.
    c.unison = { { 2, 1, 3, 2 }, all (1), dual ? Takes { 0.1f, 0.14f, 0.18f, 0.16f } : Takes { 0.05f, 0.035f, 0.09f, 0.07f },
                 { 0.28f, 0.18f, 0.54f, 0.36f }, { 0.045f, 0.03f, 0.075f, 0.06f }, { 0.18f, 0.1f, 0.28f, 0.22f },
                 { 0.07f, 0.04f, 0.13f, 0.1f } };
    // Field order again: chorus mix, rate and depth, reverb mix, delay mix, distortion drive and
    // mix, filter drive. Take 1 has a chorus mix of 0, so its rate and depth are not written.
    c.fx = { { 0.05f, 0, 0.12f, 0.08f }, all (0.34f), all (0.3f), when (f.reverbWanted, { 0.05f, 0.03f, 0.08f, 0.04f }),
             when (f.delayWanted, { 0.07f, 0.04f, 0.11f, 0.08f }), { 2.5f, 3.5f, 2, 4.5f }, { 0.06f, 0.08f, 0.05f, 0.1f },
             { 0.07f, 0.1f, 0.05f, 0.13f } };
    return c;
}

CreateValues pwmValues (int kind, const Flags& f)
{
    const auto pad = kind == pwmPad;
    CreateValues c;
    // The pad case is tested first, so a pad stays at 6 to 9 voices even when the prompt says
    // mono; the glide condition below agrees with it.
    c.voices = pad ? Takes { 7, 6, 9, 8 } : f.mono ? all (1) : Takes { 4, 3, 6, 5 };
    c.glide = (! pad && f.mono) ? Takes { 18, 8, 30, 42 } : all (0);
    c.wave1 = all (1);
    c.wave2 = { 1, 1, 0, 1 };
    c.pw1 = { 0.34f, 0.44f, 0.58f, 0.68f };
    c.pw2 = { 0.62f, 0.54f, 0.42f, 0.3f };
    c.level1 = { 0.82f, 0.88f, 0.76f, 0.8f };
    c.level2 = { 0.34f, 0.25f, 0.48f, 0.4f };
    c.fine = { -5, 4, 8, -7 };
    c.sub = all (0);
    c.attack = pad ? Takes { 0.24f, 0.12f, 0.42f, 0.3f } : Takes { 0.01f, 0.005f, 0.018f, 0.008f };
    c.decay = pad ? Takes { 0.72f, 0.54f, 0.95f, 0.78f } : Takes { 0.3f, 0.22f, 0.39f, 0.26f };
    c.sustain = pad ? Takes { 0.76f, 0.68f, 0.84f, 0.72f } : Takes { 0.62f, 0.54f, 0.72f, 0.58f };
    c.release = pad ? Takes { 1.2f, 0.82f, 1.75f, 1.35f } : Takes { 0.26f, 0.17f, 0.42f, 0.23f };
    c.cutoff = pad ? Takes { 2800, 2100, 3900, 2450 } : Takes { 3900, 2900, 5400, 3400 };
    c.resonance = { 0.14f, 0.22f, 0.11f, 0.26f };
    c.envAmount = { 900, 1350, 650, 1550 };
    c.unison = { pad ? Takes { 3, 2, 5, 4 } : Takes { 2, 1, 3, 2 }, all (1), { 0.06f, 0.04f, 0.1f, 0.08f }, { 0.34f, 0.24f, 0.58f, 0.42f },
                 { 0.055f, 0.04f, 0.085f, 0.07f }, { 0.2f, 0.14f, 0.32f, 0.26f }, { 0.1f, 0.07f, 0.16f, 0.13f } };
    // The pad has some reverb whether or not it was asked for, while the lead gets it only on
    // request. Delay needs a request in both.
    c.fx = { pad ? Takes { 0.28f, 0.2f, 0.4f, 0.34f } : Takes { 0.1f, 0.05f, 0.16f, 0.12f }, { 0.32f, 0.24f, 0.45f, 0.38f },
             { 0.48f, 0.38f, 0.62f, 0.54f }, pad ? Takes { 0.1f, 0.06f, 0.16f, 0.12f } : when (f.reverbWanted, all (0.04f)),
             when (f.delayWanted, { 0.06f, 0.04f, 0.1f, 0.075f }), { 1.5f, 2.5f, 1, 3 }, { 0.035f, 0.055f, 0.025f, 0.07f },
             { 0.05f, 0.08f, 0.04f, 0.1f } };
    return c;
}

// Polyphonic whatever the mono flag says; of the three flags only delayWanted has an effect here.
CreateValues junoValues (const Flags& f)
{
    CreateValues c;
    c.voices = { 8, 6, 10, 9 };
    c.glide = all (0);
    c.wave1 = all (0);
    c.wave2 = all (1);
    c.pw1 = all (0.5f);
    c.pw2 = { 0.44f, 0.36f, 0.58f, 0.66f };
    c.level1 = { 0.78f, 0.84f, 0.72f, 0.76f };
    c.level2 = { 0.44f, 0.34f, 0.58f, 0.5f };
    c.fine = { -4, 4, 7, -6 };
    c.sub = { 0.05f, 0.08f, 0.03f, 0.06f };
    c.noise = Takes { 0.018f, 0.01f, 0.028f, 0.022f };
    c.attack = { 0.38f, 0.22f, 0.62f, 0.46f };
    c.decay = { 0.88f, 0.66f, 1.15f, 0.94f };
    c.sustain = { 0.8f, 0.72f, 0.88f, 0.77f };
    c.release = { 1.45f, 1, 2.1f, 1.65f };
    c.cutoff = { 2650, 1950, 3650, 2300 };
    c.resonance = { 0.12f, 0.18f, 0.09f, 0.21f };
    c.envAmount = { 720, 1050, 480, 1250 };
    // This is the one recipe that gives oscillator 2 two unison voices; the others use one.
    c.unison = { { 3, 2, 5, 4 }, all (2), { 0.055f, 0.04f, 0.09f, 0.07f }, { 0.42f, 0.3f, 0.68f, 0.52f }, { 0.065f, 0.045f, 0.095f, 0.08f },
                 { 0.24f, 0.16f, 0.36f, 0.3f }, { 0.12f, 0.08f, 0.18f, 0.15f } };
    c.fx = { { 0.34f, 0.26f, 0.46f, 0.4f }, { 0.3f, 0.22f, 0.42f, 0.35f }, { 0.52f, 0.42f, 0.68f, 0.58f }, { 0.12f, 0.08f, 0.18f, 0.14f },
             when (f.delayWanted, { 0.05f, 0.03f, 0.08f, 0.06f }), { 1.2f, 2, 0.8f, 2.5f }, { 0.025f, 0.04f, 0.02f, 0.055f },
             { 0.05f, 0.07f, 0.04f, 0.09f } };
    return c;
}

CreateValues keysValues (const Flags& f)
{
    CreateValues c;
    c.voices = { 7, 6, 9, 8 };
    c.glide = all (0);
    // In takes 0 to 2 the oscillators trade waveforms 3 and 0, so one of each is present; take 3
    // pairs 0 with 1.
    c.wave1 = { 3, 0, 3, 0 };
    c.wave2 = { 0, 3, 0, 1 };
    c.pw1 = all (0.5f);
    // Only take 3 leaves 0.5, the same take in which wave2 is 1.
    c.pw2 = { 0.5f, 0.5f, 0.5f, 0.58f };
    c.level1 = { 0.82f, 0.88f, 0.76f, 0.8f };
    c.level2 = { 0.32f, 0.24f, 0.44f, 0.38f };
    c.fine = { -3, 3, 6, -5 };
    c.sub = { 0.05f, 0.08f, 0.03f, 0.06f };
    c.attack = { 0.018f, 0.008f, 0.032f, 0.014f };
    c.decay = { 0.46f, 0.34f, 0.62f, 0.42f };
    c.sustain = { 0.58f, 0.48f, 0.68f, 0.54f };
    c.release = { 0.42f, 0.3f, 0.62f, 0.48f };
    c.cutoff = { 2850, 2150, 4100, 2500 };
    c.resonance = { 0.1f, 0.16f, 0.08f, 0.19f };
    c.envAmount = { 650, 920, 450, 1100 };
    c.unison = { { 2, 1, 3, 2 }, all (1), { 0.035f, 0.025f, 0.06f, 0.045f }, { 0.28f, 0.18f, 0.46f, 0.34f }, { 0.045f, 0.03f, 0.07f, 0.055f },
                 { 0.16f, 0.1f, 0.24f, 0.2f }, { 0.075f, 0.05f, 0.12f, 0.09f } };
    // The reverb mix is fixed, so reverbWanted has no effect on keys; only the delay follows the
    // prompt.
    c.fx = { { 0.12f, 0.07f, 0.2f, 0.15f }, { 0.34f, 0.26f, 0.45f, 0.38f }, { 0.36f, 0.28f, 0.48f, 0.4f }, { 0.055f, 0.035f, 0.09f, 0.065f },
             when (f.delayWanted, { 0.04f, 0.025f, 0.07f, 0.05f }), { 1, 1.8f, 0.8f, 2.2f }, { 0.02f, 0.035f, 0.015f, 0.045f },
             { 0.04f, 0.06f, 0.03f, 0.075f } };
    return c;
}

CreateValues monoBassValues()
{
    CreateValues c;
    c.voices = all (1);
    c.glide = { 0, 12, 24, 38 };
    c.wave1 = { 0, 1, 0, 1 };
    c.wave2 = { 3, 2, 3, 1 };
    c.pw1 = { 0.5f, 0.44f, 0.5f, 0.62f };
    c.pw2 = { 0.5f, 0.5f, 0.48f, 0.58f };
    c.level1 = { 0.9f, 0.92f, 0.86f, 0.84f };
    c.level2 = { 0, 0, 0.16f, 0.22f };
    // Takes 0 and 1 have oscillator 2 at level 0, so the shift matters only in takes 2 and 3,
    // where it sounds an octave below.
    c.semitone = Takes { 0, 0, -12, -12 };
    c.fine = { 0, 0, -3, 4 };
    c.sub = { 0.18f, 0.24f, 0.12f, 0.2f };
    c.attack = { 0.002f, 0.001f, 0.004f, 0.003f };
    c.decay = { 0.22f, 0.17f, 0.3f, 0.25f };
    c.sustain = { 0.68f, 0.58f, 0.74f, 0.62f };
    c.release = { 0.06f, 0.045f, 0.095f, 0.075f };
    c.cutoff = { 980, 720, 1450, 1120 };
    c.resonance = { 0.18f, 0.26f, 0.14f, 0.31f };
    c.envAmount = { 1450, 1900, 1050, 2250 };
    c.unison = { all (1), all (1), all (0.01f), all (0.04f), { 0.025f, 0.04f, 0.055f, 0.07f }, all (0), all (0.02f) };
    // Chorus, reverb and delay mixes are 0 by design: this recipe takes no flags, so a prompt that
    // mentions delay or reverb still gives a dry bass from here.
    c.fx = { all (0), all (0.3f), all (0), all (0), all (0), { 2, 3.5f, 1.5f, 4.5f }, { 0.04f, 0.07f, 0.03f, 0.1f },
             { 0.08f, 0.12f, 0.06f, 0.16f } };
    return c;
}

CreateValues acidValues (int kind, const Flags& f)
{
    const auto lead = kind == acidLead;
    CreateValues c;
    c.voices = all (1);
    c.glide = { 34, 52, 72, 90 };
    c.wave1 = { 0, 1, 0, 1 };
    c.wave2 = { 0, 1, 1, 0 };
    c.pw1 = { 0.5f, 0.38f, 0.5f, 0.64f };
    c.pw2 = { 0.5f, 0.42f, 0.58f, 0.5f };
    c.level1 = all (0.94f);
    c.level2 = { 0, 0, 0.08f, 0.12f };
    c.fine = { 0, 0, -5, 6 };
    // The bass and lead share waveforms, glide, resonance and envelope amount. They part in sub
    // level, sustain, release, cutoff and the optional space effects.
    c.sub = lead ? all (0) : Takes { 0.08f, 0.12f, 0.05f, 0.1f };
    c.attack = { 0.001f, 0.001f, 0.002f, 0.001f };
    c.decay = { 0.18f, 0.13f, 0.23f, 0.155f };
    c.sustain = lead ? Takes { 0.42f, 0.34f, 0.52f, 0.38f } : Takes { 0.2f, 0.12f, 0.28f, 0.16f };
    c.release = lead ? Takes { 0.11f, 0.075f, 0.16f, 0.095f } : Takes { 0.06f, 0.045f, 0.09f, 0.055f };
    c.cutoff = lead ? Takes { 1850, 1250, 2750, 1550 } : Takes { 820, 520, 1350, 680 };
    // Both this row and the envelope amounts lie above those of every other recipe: the lowest
    // resonance here is 0.55, against a highest of 0.31 elsewhere.
    c.resonance = { 0.62f, 0.74f, 0.55f, 0.81f };
    c.envAmount = { 4200, 5200, 3350, 6100 };
    c.unison = { all (1), all (1), all (0.01f), all (0.03f), { 0.018f, 0.03f, 0.04f, 0.052f }, all (0), all (0.015f) };
    // Reverb and delay need both the lead kind and a request, so an acid bass gets a mix of 0 for
    // each even when the prompt asks for them.
    c.fx = { all (0), all (0.3f), all (0), when (lead && f.reverbWanted, all (0.035f)),
             when (lead && f.delayWanted, { 0.06f, 0.04f, 0.1f, 0.075f }), { 5, 7, 4, 9 }, { 0.14f, 0.19f, 0.11f, 0.23f },
             { 0.18f, 0.24f, 0.14f, 0.3f } };
    // Makes writeCreatePatch replace the distortion algorithm that writeAnalogFx sets for the
    // other recipes.
    c.acidAlgorithm = true;
    return c;
}

// The PWM, acid and saw functions each cover two kinds and therefore receive the kind; the others
// cover one.
CreateValues createValuesFor (int kind, const Flags& f)
{
    switch (kind)
    {
        case monoAnalogBass: return monoBassValues();
        case acidBass:
        case acidLead: return acidValues (kind, f);
        case pwmLead:
        case pwmPad: return pwmValues (kind, f);
        case junoPad: return junoValues (f);
        case warmAnalogKeys: return keysValues (f);
        default: return sawValues (kind, f);
    }
}

/** The adapter's writes for one candidate. */
class AnalogWriter
{
public:
    // Keeps references to the context, inputs, schema and report, so those must outlive the
    // writer. The state is a ValueTree handle sharing its data with the caller's, so writes show
    // up there. Candidate index 6 selects take 2; a negative index selects take 3, since a
    // negative remainder would index outside the array.
    AnalogWriter (IntentCompilerContext& contextToUse, juce::ValueTree stateToWrite, const SoundDesignInputs& inputs,
                  const ParameterSchema& schemaToUse, PatchCompileReport& reportToFill)
        : v (inputs.candidateIndex < 0 ? 3 : inputs.candidateIndex % 4),
          context (contextToUse), state (std::move (stateToWrite)), in (inputs), schema (schemaToUse), report (reportToFill),
          clean (inputs.analysis.hasTerm ("clean") || promptHasPhrase (inputs.analysis, "clean"))
    {
    }

    const int v;    // the candidate's take, 0..3

    float take (const Takes& t) const { return t[(size_t) v]; }

    // The last gate before the state: an id the schema does not know is logged and refused rather
    // than written.
    bool writeAnalogApprovedParameter (const juce::String& id, float value)
    {
        if (const auto spec = schema.find (id))
            return writeApprovedParameter (context, state, *spec, value, report);

        report.skippedActions.add ("R2-l rejected non-approved Analog Classics parameter ID: " + id);
        return false;
    }

    bool writeAnalogParameter (const juce::String& id, float value)
    {
        // The suppressors write their silent value through this lambda, which goes straight to the
        // approved write. Passing writeAnalogParameter instead would offer the same id to the
        // suppressors again and recurse without end.
        const auto approved = [this] (const juce::String& approvedId, float approvedValue)
        { return writeAnalogApprovedParameter (approvedId, approvedValue); };

        // A dropped write reports true, because leaving it out is the intended outcome; only a
        // refused silent value reports false.
        if (const auto suppressed = suppressWriteByIntent (in.suppressors, id, approved, report); isHandled (suppressed))
            return handledResult (suppressed);
        return writeAnalogApprovedParameter (id, value);
    }

    bool set (const juce::String& id, const Takes& t) { return writeAnalogParameter (id, take (t)); }

    bool writeAnalogRaiseOnly (const juce::String& id, float value)
    {
        // A parameter missing from the state counts as 0. With a target of 0.08, a held 0.2 stays
        // 0.2 and a held 0.05 becomes 0.08; the larger value is written either way.
        const auto current = readParameterValueFromState (state, id);
        return writeAnalogParameter (id, std::max (current.found ? current.value : 0.0f, value));
    }

    void writeAnalogUnison (float voices1, float voices2, float detune, float spread, float drift, float blend, float phaseRandomness)
    {
        writeAnalogParameter ("OSC1_UNISON_VOICES", voices1);
        writeAnalogParameter ("OSC2_UNISON_VOICES", voices2);
        writeAnalogParameter ("OSC1_UNISON_DETUNE", detune);
        // Oscillator 2 gets slightly less of each amount so that the two stacks do not move
        // identically: a detune of 0.1 becomes 0.082. Voice counts are not scaled.
        writeAnalogParameter ("OSC2_UNISON_DETUNE", detune * 0.82f);
        writeAnalogParameter ("OSC1_UNISON_SPREAD", spread);
        writeAnalogParameter ("OSC2_UNISON_SPREAD", spread * 0.88f);
        writeAnalogParameter ("OSC1_UNISON_DRIFT", drift);
        writeAnalogParameter ("OSC2_UNISON_DRIFT", drift * 0.86f);
        writeAnalogParameter ("OSC1_UNISON_BLEND", blend);
        writeAnalogParameter ("OSC2_UNISON_BLEND", blend * 0.9f);
        writeAnalogParameter ("OSC1_UNISON_PHASE_RAND", phaseRandomness);
        writeAnalogParameter ("OSC2_UNISON_PHASE_RAND", phaseRandomness * 0.88f);
    }

    void writeAnalogFx (float chorusMix, float chorusRate, float chorusDepth, float reverbMix, float delayMix, float distortionDrive,
                        float distortionMix, float filterDrive)
    {
        writeAnalogParameter ("CHORUS_MIX", chorusMix);
        // This looks at the requested mix, not at what was written. With chorus suppressed, the
        // rate and depth are still offered and then dropped with a report line each.
        if (chorusMix > 0.0f)
        {
            writeAnalogParameter ("CHORUS_RATE", chorusRate);
            writeAnalogParameter ("CHORUS_DEPTH", chorusDepth);
        }
        writeAnalogParameter ("REVERB_MIX", reverbMix);
        writeAnalogParameter ("DELAY_MIX", delayMix);
        writeAnalogParameter ("DIST_ALGO", 1.0f);   // Tube
        // A clean prompt reduces distortion and filter drive without removing them: a drive of 5
        // becomes 1.75 and a mix of 0.14 becomes 0.042.
        writeAnalogParameter ("DIST_DRIVE", clean ? distortionDrive * 0.35f : distortionDrive);
        writeAnalogParameter ("DIST_MIX", clean ? distortionMix * 0.3f : distortionMix);
        writeAnalogParameter ("FILTER1_DRIVE", clean ? filterDrive * 0.45f : filterDrive);
    }

private:
    IntentCompilerContext& context;
    juce::ValueTree state;
    const SoundDesignInputs& in;
    const ParameterSchema& schema;
    PatchCompileReport& report;
    const bool clean;
};

// Reshapes an existing patch by touching only what marks the recipe; voices, oscillator levels and
// the attack to release times stay as they were. Values written with set replace the old ones in
// either direction, while raise-only writes never lower what the patch already has.
void writeTargetedChange (AnalogWriter& w, int kind)
{
    switch (kind)
    {
        case monoAnalogBass:
            w.set ("OSC1_WAVE", { 0, 1, 0, 1 });
            w.set ("OSC1_PW", { 0.5f, 0.44f, 0.5f, 0.62f });
            w.writeAnalogRaiseOnly ("FILTER1_DRIVE", w.take ({ 0.08f, 0.11f, 0.06f, 0.14f }));
            w.set ("OSC1_UNISON_DRIFT", { 0.025f, 0.04f, 0.055f, 0.07f });
            break;

        case acidBass:
        case acidLead:
            w.set ("OSC1_WAVE", { 0, 1, 0, 1 });
            w.set ("OSC1_PW", { 0.5f, 0.38f, 0.5f, 0.64f });
            // These four can only go up, so a patch that is already more resonant or driven keeps
            // its setting. The targets sit below the Create values: take 0 asks for 0.58 here
            // against 0.62 there.
            w.writeAnalogRaiseOnly ("FILTER1_RESONANCE", w.take ({ 0.58f, 0.68f, 0.52f, 0.76f }));
            w.writeAnalogRaiseOnly ("FILTER1_ENV_AMOUNT", w.take ({ 3200, 4300, 2700, 5200 }));
            w.writeAnalogRaiseOnly ("FILTER1_DRIVE", w.take ({ 0.14f, 0.2f, 0.12f, 0.25f }));
            w.writeAnalogRaiseOnly ("GLIDE_TIME", w.take ({ 24, 40, 58, 72 }));
            break;

        case pwmLead:
        case pwmPad:
            w.set ("OSC1_WAVE", all (1));
            w.set ("OSC2_WAVE", { 1, 1, 0, 1 });
            w.set ("OSC1_PW", { 0.34f, 0.44f, 0.58f, 0.68f });
            w.set ("OSC2_PW", { 0.62f, 0.54f, 0.42f, 0.3f });
            w.set ("OSC2_FINE", { -4, 4, 7, -6 });
            w.set ("OSC1_UNISON_DRIFT", { 0.045f, 0.032f, 0.07f, 0.058f });
            // A plain set, so it can also reduce the chorus: a patch at 0.3 drops to 0.14 in take
            // 0. The rate and depth are not touched.
            w.set ("CHORUS_MIX", { 0.14f, 0.08f, 0.22f, 0.18f });
            break;

        case junoPad:
            w.set ("OSC1_WAVE", all (0));
            w.set ("OSC2_WAVE", all (1));
            w.set ("OSC2_PW", { 0.44f, 0.36f, 0.58f, 0.66f });
            w.set ("OSC2_FINE", { -4, 4, 7, -6 });
            w.set ("OSC1_UNISON_DRIFT", { 0.06f, 0.045f, 0.085f, 0.072f });
            // Only this recipe gives oscillator 2 its own drift during a transform; elsewhere its
            // current drift remains.
            w.set ("OSC2_UNISON_DRIFT", { 0.05f, 0.038f, 0.074f, 0.062f });
            w.set ("CHORUS_MIX", { 0.3f, 0.24f, 0.4f, 0.35f });
            w.writeAnalogRaiseOnly ("FILTER1_DRIVE", w.take ({ 0.045f, 0.06f, 0.035f, 0.075f }));
            break;

        case warmAnalogKeys:
            w.set ("OSC1_WAVE", { 3, 0, 3, 0 });
            w.set ("OSC2_WAVE", { 0, 3, 0, 1 });
            w.set ("OSC2_FINE", { -3, 3, 6, -5 });
            w.set ("OSC1_UNISON_DRIFT", { 0.04f, 0.03f, 0.06f, 0.05f });
            w.set ("CHORUS_MIX", { 0.1f, 0.06f, 0.16f, 0.13f });
            w.writeAnalogRaiseOnly ("FILTER1_DRIVE", w.take ({ 0.035f, 0.05f, 0.03f, 0.065f }));
            break;

        default: // the saws
            w.set ("OSC1_WAVE", all (0));
            // The && binds before the ?:, so value 1 needs both the classic lead and take 3,
            // matching the wave2 row in sawValues.
            w.set ("OSC2_WAVE", kind == classicSawLead && w.v == 3 ? all (1) : all (0));
            w.set ("OSC2_FINE", kind == classicSawLead ? Takes { -4, 4, 8, -7 } : Takes { -7, 7, 12, -11 });
            w.set ("OSC1_UNISON_DRIFT", { 0.04f, 0.028f, 0.065f, 0.052f });
            w.set ("OSC1_UNISON_BLEND", { 0.16f, 0.1f, 0.24f, 0.2f });
            w.writeAnalogRaiseOnly ("FILTER1_DRIVE", w.take ({ 0.055f, 0.075f, 0.045f, 0.095f }));
            break;
    }
}

void writeCreatePatch (AnalogWriter& w, const CreateValues& c)
{
    w.set ("VOICES", c.voices);
    w.set ("GLIDE_TIME", c.glide);
    w.set ("OSC1_WAVE", c.wave1);
    w.set ("OSC2_WAVE", c.wave2);
    w.set ("OSC1_PW", c.pw1);
    w.set ("OSC2_PW", c.pw2);
    w.set ("OSC1_LEVEL", c.level1);
    w.set ("OSC2_LEVEL", c.level2);
    // Goes past the suppressors, which makes no difference because none of their prefixes matches
    // an OSC2_ id.
    if (c.semitone.has_value())
        w.writeAnalogApprovedParameter ("OSC2_SEMITONE", w.take (*c.semitone));
    w.set ("OSC2_FINE", c.fine);
    w.set ("SUB_LEVEL", c.sub);
    if (c.noise.has_value())
        w.set ("NOISE_LEVEL", *c.noise);
    w.set ("ATTACK", c.attack);
    w.set ("DECAY", c.decay);
    w.set ("SUSTAIN", c.sustain);
    w.set ("RELEASE", c.release);
    w.set ("FILTER1_CUTOFF", c.cutoff);
    w.set ("FILTER1_RESONANCE", c.resonance);
    w.set ("FILTER1_ENV_AMOUNT", c.envAmount);

    const auto& u = c.unison;
    w.writeAnalogUnison (w.take (u.voices1), w.take (u.voices2), w.take (u.detune), w.take (u.spread), w.take (u.drift), w.take (u.blend),
                         w.take (u.phaseRandomness));
    const auto& fx = c.fx;
    w.writeAnalogFx (w.take (fx.chorusMix), w.take (fx.chorusRate), w.take (fx.chorusDepth), w.take (fx.reverbMix), w.take (fx.delayMix),
                     w.take (fx.distortionDrive), w.take (fx.distortionMix), w.take (fx.filterDrive));
    // Must follow writeAnalogFx, which always sets DIST_ALGO to 1; written earlier, this value
    // would be lost.
    if (c.acidAlgorithm)
        w.writeAnalogParameter ("DIST_ALGO", 2.0f);   // Diode
}
} // namespace

bool applyAnalogClassicsAdapter (IntentCompilerContext& context, juce::ValueTree state, const SoundDesignInputs& inputs,
                                 bool transform, const ParameterSchema& schema, PatchCompileReport& report)
{
    const auto recipe = selectAnalogClassicsRecipe (inputs.analysis, transform);
    // Returns before the writer exists, so with no matching recipe neither the state nor the
    // report is changed.
    if (recipe.kind == analogClassicsNone)
        return false;

    AnalogWriter w (context, std::move (state), inputs, schema, report);
    // Runs for transforms as well as new patches, so settings left from another kind of sound do
    // not colour the recipe. The report line below states the engine types and warp on the
    // strength of these writes.
    for (const auto* id : { "OSC1_ENGINE_TYPE", "OSC2_ENGINE_TYPE", "OSC1_WARP_MODE", "OSC2_WARP_MODE", "OSC1_WARP_AMOUNT", "OSC2_WARP_AMOUNT",
                            "OSC1_MUTATE_AMOUNT", "OSC2_MUTATE_AMOUNT", "FM_DEPTH_A_B" })
        w.writeAnalogParameter (id, 0.0f);
    w.writeAnalogParameter ("VISUALIZATION_MODE", 3.0f);

    const auto& a = inputs.analysis;
    const auto& fx = inputs.recipe.fxPlan;
    // An effect counts as wanted when either the plan gives it a style or the prompt names it.
    // Only the Create path reads these flags; a targeted change ignores them.
    const Flags flags { promptHasPhrase (a, "mono"), fx.delayStyle != "none" || promptHasAnyPhrase (a, { "delay", "echo" }),
                        fx.reverbStyle != "none" || promptHasPhrase (a, "reverb") };

    if (transform)
        writeTargetedChange (w, recipe.kind);
    else
        writeCreatePatch (w, createValuesFor (recipe.kind, flags));

    // Variations are reported from 1, so take 0 reads as 1/4. The line is added whatever the
    // individual writes returned; refused ids have their own entries in skippedActions.
    report.appliedActions.add ("R2-l Analog Classics adapter applied: analogEngineUsed=true; analogRecipeId=" + recipe.recipeId
                               + "; analogRecipeFamily=" + recipe.family + "; osc1EngineType=0; osc2EngineType=0; staticWarp=off; "
                               + (transform ? "transform=targeted; " : "") + "variation=" + juce::String (w.v + 1) + "/4.");
    report.appliedCapabilities.addIfNotAlreadyThere ("oscillator_engine:virtual_analog");
    return true;
}

} // namespace orvane::intent
