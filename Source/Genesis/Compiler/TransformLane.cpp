/*
 * Changes the current sound to follow a refinement prompt, sending one candidate's parameter edits
 * through two writers and logging them in a report. A removal request, such as turning the arp
 * off, is answered first and alone. Otherwise four layers run in a fixed order: word rules, score
 * nudges, broad fallbacks and a repair fill. The last two step in only while the report holds
 * fewer than two changes, so the order of the layers decides what gets written. Prompt flags are
 * computed once at the start and shared by the layers, and the candidate's variant, 0 to 3, picks
 * between settings so that candidates answer one prompt differently.
 */
#include "TransformLane.h"

#include "ApprovedParameterWrites.h"
#include "PromptPhrases.h"
#include "TransformWrites.h"

#include "Genesis/IntentParameterSchema.h"
#include "Genesis/Prompt/PromptAnalysis.h"

#include <algorithm>

namespace orvane::intent
{

namespace
{
using Words = std::initializer_list<const char*>;

/** The lane of one candidate: its prompt tests, its writer and the four layers. */
class TransformLane
{
public:
    // The state is a juce::ValueTree, a handle that shares its data when copied, so the lane and
    // both writers work on the same tree. The plan, analysis and report are kept as references and
    // must outlive the lane.
    TransformLane (IntentCompilerContext& context, juce::ValueTree candidate, const IntentCandidatePlan& candidatePlan,
                   const PromptAnalysis& promptAnalysis, const ParameterSchema& schema, PatchCompileReport& compileReport)
        : plan (candidatePlan), analysis (promptAnalysis), report (compileReport), state (candidate),
          suppressors (detectAbsoluteSuppressors (promptAnalysis)),
          writer (schema, context, candidate, compileReport, suppressors, candidatePlan.candidateIndex),
          approved (schema, context, candidate, compileReport),
          variant (writer.getRefinementVariant()), intensity (writer.getTransformIntensity())
    {
    }

    void run()
    {
        // The variant counts from 0 and is logged from 1, so variant 2 reads "3/4".
        report.appliedActions.add ("R2-c Transform lane " + juce::String (variant + 1) + "/4 refinement of current sound: "
                                   + analysis.redactedPrompt);
        // Has to come before the layers: the flags start out false, and rules that depend on them
        // would be skipped.
        computeFlags();

        // A removal ends the lane here, before the empty-report test below, so it never raises the
        // zero-change warning.
        if (atomicCleanup())
            return;

        // The layers go from specific to general. The fallbacks and the fill count the changes
        // left by the layers before them, so moving either one up would add writes that the word
        // rules and scores make unnecessary.
        descriptorRules();
        scoreNudges();
        broadFallbacks();
        repairFill();

        // This looks at the whole report, not at a count of this lane's own writes, so an entry
        // already there on arrival also prevents the warning.
        if (report.parameterChanges.isEmpty())
        {
            report.zeroChangeTransform = true;
            report.addWarning ("I understood \"" + analysis.redactedPrompt.trim()
                               + "\" but found nothing to change on the current sound. Try a direction, e.g. brighter / darker, "
                                 "wider, drier, less reverb, more / less movement, less FM, longer.");
        }
    }

private:
    //==============================================================================
    // Word tests.
    bool term (const char* word) const { return analysis.hasTerm (word); }
    // Words is an initializer_list and owns nothing; a braced list written in the call lives until
    // that call returns, so the list must not be stored. An empty list gives false.
    bool anyTerm (Words words) const
    {
        return std::any_of (words.begin(), words.end(), [this] (const char* w) { return term (w); });
    }
    bool phrase (const char* words) const { return promptHasPhrase (analysis, words); }
    bool anyPhrase (Words phrases) const { return promptHasAnyPhrase (analysis, phrases); }
    // Reducing a word ("less reverb") is tested apart from negating it ("not harsh"). Rules use
    // the first to turn their direction around and the second chiefly as a limit on what may be
    // added.
    bool reduced (const char* word) const { return promptReducesTerm (analysis, word); }
    bool anyReduced (Words words) const
    {
        return std::any_of (words.begin(), words.end(), [this] (const char* w) { return reduced (w); });
    }
    bool negated (const char* word) const { return promptNegatesTerm (analysis, word); }
    bool cue (const char* intent) const { return analysis.canonicalIntents.contains (intent); }

    /** The value of this candidate's variant from a/b/c/d. */
    float byVariant (float a, float b, float c, float d) const
    {
        // The variant indexes the array directly, with no bounds check, so it must lie between 0
        // and 3.
        const float values[] = { a, b, c, d };
        return values[variant];
    }

    //==============================================================================
    // Write primitives.
    void add (const char* id, float delta) { writer.addScaledDelta (id, delta); }
    // A factor above 1 asks for more and one below 1 for less. Rules use factors where the change
    // should follow the present value, as with cutoff, and add() where a parameter may sit at zero
    // and a factor would leave it there.
    void scale (const char* id, float factor) { writer.scaleTowardFactor (id, factor); }
    void atLeast (const char* id, float x) { writer.raiseToAtLeast (id, x); }
    void atMost (const char* id, float x) { writer.lowerToAtMost (id, x); }
    void set (const char* id, float x) { writer.transformWrite (id, x); }
    // Takes two candidate values for one parameter and leaves the choice to the writer. The
    // fallbacks and the fill use it because they set targets instead of moving from the present
    // value.
    void alternate (const char* id, float a, float b) { writer.setOrAlternate (id, a, b); }
    // The progress measure of the lane: the number of changes recorded in the report, not the
    // number of calls made. Both two-change tests and the saturation support rely on it.
    int lines() const { return report.parameterChanges.size(); }

    //==============================================================================
    void computeFlags()
    {
        // Acts as a ceiling on other rules: sharpness and resonance are still raised, but drive,
        // distortion mix and tone are capped and the cutoff is not opened.
        notHarshBright = negated ("harsh") || negated ("bright") || anyPhrase ({ "not metallic", "not distorted" });
        // Wider than the term "dry" alone: asking for no reverb, no delay or a closer sound sets
        // it too. It blocks the positive delay and reverb contracts and later caps spread, chorus
        // and phaser.
        dry = anyTerm ({ "dry", "less-wet", "no-delay", "no-reverb", "no-space" })
           || anyPhrase ({ "minimal", "upfront", "close", "drier", "dryer", "closer" });
        distortion = anyPhrase ({ "distortion", "drive", "saturation", "saturate", "edge", "more distorted", "add more distortion",
                                  "add distortion" });
        pitchLfo = anyPhrase ({ "lfo to oscillator pitch", "lfo to osc pitch", "lfo to pitch", "pitch movement", "pitch motion",
                                "vibrato", "pitch drift" });
        wavetableMotion = anyPhrase ({ "waveform movement", "wavetable movement", "wave movement", "spectral motion",
                                       "more waveform", "more wavetable" });
        // Either the wording or a suppress cue from the analysis is enough. The cleanup also wants
        // the word chorus or ensemble in the prompt, so a cue without it goes on to the gentler
        // rule in motionAndCleanupRules.
        chorusOff = anyPhrase ({ "no chorus", "without chorus", "remove chorus", "no ensemble", "without ensemble", "remove ensemble" })
                 || cue ("suppress.chorus") || cue ("suppress.ensemble");
        phaserOff = anyPhrase ({ "no phaser", "without phaser", "remove phaser" }) || cue ("suppress.phaser");
        arpOff = cue ("remove.arp") || term ("remove-arp")
              || anyPhrase ({ "remove arp", "turn off arp", "disable arp", "no arp", "without arp" });
        sharp = anyPhrase ({ "sharp", "sharper", "crisp", "crisper", "piercing", "bite", "edgy", "more sharp", "more crisp" });
        alien = anyPhrase ({ "alien", "more alien", "sci-fi", "scifi", "biomechanical" });
        const auto spaceWords = anyTerm ({ "majestic", "epic", "cinematic", "ambient", "atmospheric", "psychedelic" })
                             || anyPhrase ({ "huge reverb", "room ambience", "room reverb" });

        // The plan can ask for an effect that the prompt never mentions: any style other than
        // "none" counts as planned. The two flags are kept because they also choose the reason
        // text given to the writer.
        const auto& fx = plan.plan.fxPlan;
        delayPlanned = fx.delayStyle != "none";
        reverbPlanned = fx.reverbStyle != "none";
        // Suppression wins over the plan and over the wording. With suppressDelay set, a planned
        // delay style and the word "echo" together still leave this false.
        wantDelay = ! suppressors.suppressDelay
                 && (delayPlanned
                     || anyPhrase ({ "delay", "echo", "more delay", "increase delay", "add delay", "room delay", "more fx and delay",
                                     "ping pong delay", "dub delay", "psychedelic delay" }));
        // Mood words such as "cinematic" or "ambient" ask for reverb but not for delay, which is
        // why spaceWords appears only here.
        wantReverb = ! suppressors.suppressReverb
                  && (reverbPlanned
                      || anyPhrase ({ "reverb", "more reverb", "increase reverb", "add reverb", "room reverb", "room ambience",
                                      "more room", "room effects" })
                      || spaceWords);
        // "more fx" names neither effect, so wantDelay and wantReverb can both be false while this
        // is true. Later steps therefore test that phrase again and then serve both effects. One
        // suppressed effect is enough to switch this third route off.
        fxAsk = wantDelay || wantReverb
             || (! suppressors.suppressDelay && ! suppressors.suppressReverb
                 && anyPhrase ({ "room effects", "room ambience", "more room", "more fx" }));
    }

    //==============================================================================
    bool atomicCleanup()
    {
        // Delay, reverb, chorus and phaser need both the suppression and the effect's own word in
        // the prompt; arpOff is enough by itself. Without the word test, a suppression that came
        // from elsewhere would end the lane early.
        const auto delayRemoval = suppressors.suppressDelay && anyPhrase ({ "delay", "echo" });
        const auto reverbRemoval = suppressors.suppressReverb && phrase ("reverb");
        const auto chorusRemoval = chorusOff && anyPhrase ({ "chorus", "ensemble" });
        const auto phaserRemoval = phaserOff && phrase ("phaser");
        if (! (delayRemoval || reverbRemoval || chorusRemoval || phaserRemoval || arpOff))
            return false;

        // These writes go through the approved writer with absolute values, not through the
        // transform writer with its scaled deltas, because a removal has to land on an exact
        // value.
        const auto write = [this] (const char* id, float value) { approved.writeApprovedParameterById (id, value); };
        if (delayRemoval)
        {
            // Feedback and spread are cleared along with the mix, so raising the mix again later
            // does not bring back the old repeats.
            write ("DELAY_MIX", 0.0f);
            write ("DELAY_FEEDBACK", 0.0f);
            write ("DELAY_SPREAD", 0.0f);
        }
        if (reverbRemoval)
        {
            write ("REVERB_MIX", 0.0f);
            // Bypass is switched on and freeze off as well as the mix being zeroed, so the removal
            // does not rest on the mix alone.
            write ("REVERB_BYPASS", 1.0f);
            write ("REVERB_FREEZE", 0.0f);
        }
        if (chorusRemoval)
            write ("CHORUS_MIX", 0.0f);
        if (phaserRemoval)
            write ("PHASER_MIX", 0.0f);
        if (arpOff)
            write ("ARP_ON", 0.0f);

        // Reaching this point means at least one removal was asked for. Other wishes in the same
        // prompt get no writes: "darker, no arp" changes the arp and leaves the cutoff alone.
        report.appliedActions.add ("R2-f atomic cleanup emitted only semantic-contract parameters; no unrelated support edits were added.");
        return true;
    }

    //==============================================================================
    void descriptorRules()
    {
        // The groups are not exclusive and several may touch one parameter, so order matters.
        // Motion and cleanup come last so that their caps apply to what earlier groups added:
        // "wide" raises the spread and chorus, then a dry prompt caps them.
        spaceAndDelayRules();
        timbreRules();
        shapeRules();
        envelopeRules();
        motionAndCleanupRules();
    }

    void spaceAndDelayRules()
    {
        if (anyTerm ({ "reverb", "wet", "space", "no-reverb", "less-wet" }))
        {
            // The mix is raised only if none of the words is reduced and no drying term is
            // present. "more reverb" adds 0.2, "less reverb" uses factor 0.4, and "no-reverb" uses
            // factor 0, which asks for silence.
            if (! anyReduced ({ "reverb", "wet", "space" }) && ! anyTerm ({ "no-reverb", "less-wet", "dry" }))
                add ("REVERB_MIX", 0.2f);
            else
                scale ("REVERB_MIX", term ("no-reverb") ? 0.0f : 0.4f);
        }
        else if (term ("dry"))
        {
            // Reached when "dry" stands without a space word. It tests the term and not the dry
            // flag, so "upfront" or "minimal" leave the reverb mix alone here.
            scale ("REVERB_MIX", 0.4f);
        }

        if (anyTerm ({ "delay", "echo", "no-delay" }))
        {
            // Same scheme as the reverb, but with a smaller step up (0.15) and a slightly milder
            // cut (0.45). The "dry" term beats a plain mention of delay, so "dry delay" lowers the
            // mix.
            if (! anyReduced ({ "delay", "echo" }) && ! anyTerm ({ "no-delay", "dry" }))
                add ("DELAY_MIX", 0.15f);
            else
                scale ("DELAY_MIX", term ("no-delay") ? 0.0f : 0.45f);
        }
        else if (term ("dry"))
        {
            scale ("DELAY_MIX", 0.5f);
        }
    }

    void timbreRules()
    {
        if (sharp)
        {
            // The count is taken before the rule writes and passed on with its label, so the
            // support step can relate the report to where this rule began. The alien and room
            // rules do the same.
            const auto before = lines();
            if (notHarshBright)
            {
                // Sharpness comes from resonance alone here, since opening the filter would go
                // against a "not bright" request. The caps only ever lower: a distortion mix of
                // 0.10 stays, while 0.30 is brought to 0.14.
                add ("FILTER1_RESONANCE", variant == 3 ? 0.05f : 0.1f);
                atMost ("DIST_MIX", 0.14f);
                atMost ("FILTER1_DRIVE", 0.18f);
                atMost ("DIST_TONE", 0.56f);
            }
            else
            {
                // Each variant finds its edge elsewhere: variant 0 in the filter only, 1 also in
                // distortion tone, 2 in filter drive, and 3 in the envelope amount with the
                // smallest cutoff and resonance steps.
                scale ("FILTER1_CUTOFF", byVariant (1.3f, 1.18f, 1.3f, 1.12f));
                add ("FILTER1_RESONANCE", byVariant (0.12f, 0.12f, 0.12f, 0.06f));
                if (variant == 1)
                    add ("DIST_TONE", 0.08f);
                if (variant == 2)
                    add ("FILTER1_DRIVE", 0.08f);
                if (variant == 3)
                    add ("FILTER1_ENV_AMOUNT", 260.0f);
            }
            writer.writeSaturationSupport (before, "sharp/crisp", 1);
        }

        if (alien)
        {
            const auto before = lines();
            add ("OSC1_MUTATE_AMOUNT", byVariant (0.16f, 0.16f, 0.16f, 0.07f));
            // Variant 1 moves the wavetable position down while the others move it up, so the
            // candidates do not all head the same way.
            add ("OSC1_WT_POSITION", byVariant (0.12f, -0.08f, 0.12f, 0.12f));
            // Variant 3 is left out of the FM step, so the 0.0 in its slot is never used; it gets
            // a small warp increase further down instead.
            if (variant != 3)
                add ("FM_DEPTH_A_B", byVariant (0.42f, 0.25f, 0.42f, 0.0f));
            if (variant == 2)
            {
                // The LFO gets its shape and rate before the route that belongs to it is written.
                // Variant 3.0 and 10.0 are its shape and synced rate choice.
                lfoSetUp ("LFO4", 3.0f, 10.0f);
                writer.writeTransformModRoute (4, 4, 33, 0.16f, "transform_alien_wavetable_motion");
            }
            if (variant == 3)
                add ("OSC1_WARP_AMOUNT", 0.05f);
            writer.writeSaturationSupport (before, "alien", 2);
        }

        // A dry request blocks both contracts even when the plan calls for delay or reverb.
        if (fxAsk && ! dry)
        {
            const auto before = lines();
            // The phrase test repeats part of fxAsk so that "more fx", which sets neither want
            // flag, still reaches both effects. The reason string records whether the plan or only
            // the prompt asked.
            if (wantDelay || anyPhrase ({ "more fx", "room effects" }))
                writer.materializePositiveDelayContract (delayPlanned ? "plan-positive-delay" : "prompt-positive-delay");
            if (wantReverb || anyPhrase ({ "more fx", "room effects", "room ambience" }))
                writer.materializePositiveReverbContract (reverbPlanned ? "plan-positive-reverb" : "prompt-positive-reverb");
            writer.writeSaturationSupport (before, "room/delay/reverb", 3);
        }

        // Bright, dark and warm are separate tests, so a prompt with two of them gets both factors
        // in turn. A reduced word reverses direction with a factor near the inverse: warm uses 0.8
        // and "less warm" 1.25, and 0.8 times 1.25 is 1.
        if (term ("bright"))
            scale ("FILTER1_CUTOFF", reduced ("bright") ? 0.6f : 1.7f);
        if (term ("dark"))
            scale ("FILTER1_CUTOFF", reduced ("dark") ? 1.6f : 0.55f);
        if (term ("warm"))
            scale ("FILTER1_CUTOFF", reduced ("warm") ? 1.25f : 0.8f);

        if (anyTerm ({ "fm", "bell", "clang", "metallic", "operator", "dx" }))
        {
            if (anyReduced ({ "fm", "metallic", "bell", "clang", "bite" }))
            {
                // The reduction reads the present depth and subtracts the transform intensity: a
                // depth of 2.0 at intensity 0.5 asks for 1.5. If the state has no such parameter,
                // the step is skipped instead of starting from a guessed value.
                const auto read = readParameterValueFromState (state, "FM_DEPTH_A_B");
                if (read.found)
                    set ("FM_DEPTH_A_B", read.value - intensity);
            }
            else
            {
                add ("FM_DEPTH_A_B", 0.7f);
            }
        }
    }

    void shapeRules()
    {
        if (term ("wide"))
        {
            if (reduced ("wide"))
            {
                add ("OSC1_UNISON_SPREAD", -0.25f);
            }
            else
            {
                add ("OSC1_UNISON_SPREAD", 0.25f);
                add ("OSC1_UNISON_DETUNE", 0.06f);
                add ("CHORUS_MIX", 0.18f);
            }
        }
        if (term ("narrow"))
            add ("OSC1_UNISON_SPREAD", -0.3f);
        // "mono" is taken here as one voice and written outright, whatever the count was; the
        // stereo spread is not touched.
        if (term ("mono"))
            set ("VOICES", 1.0f);

        if (anyTerm ({ "aggressive", "harsh", "dirty", "distorted" }))
        {
            // The reduced words tested here are not the ones that open the rule, so one of the
            // four character terms must be present before "less drive" has an effect in this
            // block. The distortion rule handles "less drive" by itself.
            if (anyReduced ({ "aggressive", "drive", "distortion", "dirt" }))
                softenDrive (0.4f, 0.5f, 0.5f);
            else
            {
                add ("DIST_DRIVE", 8.0f);
                add ("DIST_MIX", 0.22f);
                add ("FILTER1_DRIVE", 0.15f);
            }
        }
        // Softness works on four fronts: less drive, a lower cutoff, a slower attack and less
        // resonance. It is independent of the rule above, so "soft but dirty" first adds drive and
        // then scales it down.
        if (anyTerm ({ "soft", "gentle", "smooth" }))
        {
            softenDrive (0.4f, 0.5f, 0.5f);
            scale ("FILTER1_CUTOFF", 0.8f);
            add ("ATTACK", 0.05f);
            scale ("FILTER1_RESONANCE", 0.6f);
        }
        if (term ("clean"))
        {
            scale ("DIST_MIX", 0.3f);
            scale ("DIST_DRIVE", 0.4f);
        }
        if (term ("hard"))
        {
            add ("FILTER1_DRIVE", 0.12f);
            scale ("FILTER1_CUTOFF", 1.2f);
            add ("FILTER1_RESONANCE", 0.08f);
        }
        if (anyTerm ({ "evolving", "moving", "animated", "pulsing", "movement" }))
        {
            if (anyReduced ({ "movement", "evolving", "moving" }))
            {
                // Reductions use factors, so a sound with little movement loses little, while the
                // increases below are added so that a sound with none gains some.
                scale ("OSC1_MUTATE_AMOUNT", 0.4f);
                scale ("OSC1_WARP_AMOUNT", 0.4f);
                scale ("CHORUS_DEPTH", 0.6f);
            }
            else
            {
                add ("OSC1_MUTATE_AMOUNT", 0.15f);
                add ("OSC1_WARP_AMOUNT", 0.1f);
                add ("CHORUS_DEPTH", 0.12f);
            }
        }
        if (anyTerm ({ "static", "stable" }))
        {
            scale ("OSC1_MUTATE_AMOUNT", 0.4f);
            scale ("OSC1_WARP_AMOUNT", 0.4f);
        }
    }

    void envelopeRules()
    {
        if (anyTerm ({ "punchy", "snappy" }))
        {
            scale ("ATTACK", 0.4f);
            scale ("DECAY", 0.7f);
        }
        if (anyTerm ({ "long", "sustained" }))
        {
            // These term rules and the phrase rules further down can both fire. "long tail" asks
            // for 1.0 more release here and, in variant 0, for another 0.7 at the tail rule.
            if (anyReduced ({ "long", "release", "sustain" }))
                scale ("RELEASE", 0.55f);
            else
            {
                add ("RELEASE", 1.0f);
                add ("SUSTAIN", 0.1f);
            }
        }
        if (term ("short"))
        {
            scale ("RELEASE", 0.5f);
            scale ("DECAY", 0.7f);
        }
        if (anyTerm ({ "deep", "thick", "fat", "sub" }))
        {
            // "bass" and "weight" count as reductions although they do not open the rule: "deep
            // but less bass" cuts the sub instead of raising it.
            if (anyReduced ({ "deep", "thick", "bass", "sub", "weight" }))
                scale ("SUB_LEVEL", 0.5f);
            else
            {
                add ("SUB_LEVEL", 0.3f);
                add ("OSC2_LEVEL", 0.1f);
            }
        }
        if (anyTerm ({ "airy", "thin" }))
        {
            scale ("SUB_LEVEL", 0.4f);
            scale ("FILTER1_CUTOFF", 1.3f);
        }
        if (anyTerm ({ "noisy", "noise", "breathy", "hiss" }))
        {
            // "clean" beside a noise word is read as a wish for less noise, so the level is scaled
            // down even though no word is reduced.
            if (anyReduced ({ "noise", "noisy" }) || term ("clean"))
                scale ("NOISE_LEVEL", 0.4f);
            else
                add ("NOISE_LEVEL", 0.14f);
        }
        if (phrase ("sustain"))
        {
            if (reduced ("sustain"))
                scale ("SUSTAIN", 0.55f);
            else
                add ("SUSTAIN", byVariant (0.22f, 0.22f, 0.22f, 0.12f));
        }
        if (anyPhrase ({ "release", "tail" }))
        {
            // The spelled-out phrases make both word orders count as a reduction, whatever the
            // reduction test itself says about them.
            if (anyReduced ({ "release", "tail" }) || anyPhrase ({ "release shorter", "shorter release", "tail shorter", "shorter tail" }))
            {
                // The four cuts differ in depth and in company: for a shorter tail variant 0 uses
                // factor 0.45 alone, variant 1 uses 0.6 and trims the decay, variant 2 uses 0.45
                // and lowers the sustain, and variant 3 is mildest at 0.72.
                scale ("RELEASE", byVariant (0.45f, 0.6f, 0.45f, 0.72f));
                if (variant == 1)
                    scale ("DECAY", 0.86f);
                if (variant == 2)
                    add ("SUSTAIN", -0.06f);
            }
            else
            {
                add ("RELEASE", byVariant (0.7f, 0.7f, 0.7f, 0.35f));
                if (variant == 2)
                    add ("SUSTAIN", 0.08f);
            }
        }
        if (phrase ("attack"))
        {
            // A slower attack is heard as the note swelling in: a tenth of a second more, not a
            // few milliseconds.
            if (reduced ("attack") || phrase ("shorter attack"))
                scale ("ATTACK", 0.55f);
            else
                add ("ATTACK", 0.12f);
        }
        if (phrase ("decay"))
        {
            if (reduced ("decay") || phrase ("shorter decay"))
                scale ("DECAY", 0.6f);
            else
                add ("DECAY", byVariant (0.18f, 0.18f, 0.18f, 0.09f));
        }
        if (anyPhrase ({ "resonance", "reso" }))
        {
            if (anyReduced ({ "resonance", "reso" }))
                scale ("FILTER1_RESONANCE", 0.5f);
            else
            {
                add ("FILTER1_RESONANCE", byVariant (0.18f, 0.18f, 0.18f, 0.1f));
                // Resonance still goes up, because it was asked for, but the other sources of
                // harshness are held down. Variant 1 also closes the filter a little and variant 2
                // caps the distortion tone.
                if (notHarshBright)
                {
                    atMost ("DIST_MIX", 0.16f);
                    atMost ("FILTER1_DRIVE", 0.2f);
                    if (variant == 1)
                        scale ("FILTER1_CUTOFF", 0.88f);
                    if (variant == 2)
                        atMost ("DIST_TONE", 0.52f);
                    report.appliedActions.add ("R2-c negative constraint honored: resonance increase constrained by not-harsh/not-bright language.");
                }
            }
        }
        if (phrase ("detune"))
            add ("OSC1_UNISON_DETUNE", reduced ("detune") ? -0.1f : 0.12f);
        if (anyPhrase ({ "glide", "portamento" }))
        {
            if (anyReduced ({ "glide", "portamento" }))
                scale ("GLIDE_TIME", 0.4f);
            else
                add ("GLIDE_TIME", 30.0f);
        }
    }

    void motionAndCleanupRules()
    {
        if (distortion)
        {
            // The flag is raised by the mere mention of distortion, so the direction is settled
            // here. Without this test, "less drive" would run into the minimum levels below and
            // get louder.
            if (anyReduced ({ "distortion", "drive" }) || negated ("distorted") || phrase ("less distorted"))
                softenDrive (0.35f, 0.45f, 0.55f);
            else
            {
                alternate ("DIST_ALGO", byVariant (2.0f, 1.0f, 3.0f, 2.0f), 0.0f);
                // Minimum levels are used instead of deltas so the distortion can be heard on a
                // clean sound. A mix of 0 rises to 0.34 in variant 0, while a mix already at 0.5
                // is not lowered.
                atLeast ("DIST_DRIVE", byVariant (13.0f, 10.0f, 13.0f, 6.0f));
                atLeast ("DIST_MIX", byVariant (0.34f, 0.28f, 0.34f, 0.18f));
                if (variant == 1)
                {
                    atMost ("DIST_TONE", 0.5f);
                    add ("FILTER1_CUTOFF", -280.0f);
                }
                if (variant == 2)
                {
                    add ("FILTER1_DRIVE", 0.12f);
                    add ("OSC1_MUTATE_AMOUNT", 0.08f);
                }
                if (variant == 3)
                    atMost ("DIST_TONE", 0.58f);
            }
        }

        if (pitchLfo)
        {
            // Variant 2 always runs in sync, even without "sync" or "tempo" in the prompt, so one
            // candidate offers a tempo-locked version.
            const auto synced = anyPhrase ({ "sync", "tempo" }) || variant == 2;
            set ("LFO3_SHAPE", variant == 2 ? 3.0f : 0.0f);
            if (synced)
            {
                // Only the rate that matches the sync mode is written. A plain "vibrato" gives
                // variant 0 sync off and a free rate of 0.28; with "tempo" in the prompt it gets
                // sync on and rate choice 9, and the free rate is left alone.
                set ("LFO3_SYNC", 1.0f);
                set ("LFO3_RATE_SYNC", variant == 2 ? 12.0f : 9.0f);
            }
            else
            {
                set ("LFO3_SYNC", 0.0f);
                set ("LFO3_RATE", byVariant (0.28f, 0.42f, 0.28f, 0.16f));
            }
            set ("LFO3_BIPOLAR", 1.0f);
            set ("LFO3_ENVELOPE", 0.0f);
            // Depths stay between 0.018 and 0.032, far below the 0.16 and 0.22 of the wavetable
            // routes. Variant 1 uses another target than the rest, and the reason string follows
            // that choice.
            writer.writeTransformModRoute (variant == 2 ? 3 : 1, 3, variant == 1 ? 2 : 5, byVariant (0.026f, 0.032f, 0.026f, 0.018f),
                                           variant == 1 ? "transform_pitch_lfo_osc_pitch" : "transform_pitch_lfo_osc_fine");
            if (variant == 2)
                add ("OSC1_MUTATE_AMOUNT", 0.06f);
        }

        if (wavetableMotion)
        {
            add ("OSC1_WT_POSITION", byVariant (0.12f, -0.1f, 0.12f, 0.06f));
            add ("OSC1_MUTATE_AMOUNT", byVariant (0.14f, 0.14f, 0.14f, 0.06f));
            // The floor comes after the scaled step, so this variant ends with at least 0.18 even
            // when the step from a still sound comes out smaller.
            if (variant == 1)
                atLeast ("OSC1_MUTATE_AMOUNT", 0.18f);
            if (variant == 2)
            {
                lfoSetUp ("LFO4", 3.0f, 12.0f);
                writer.writeTransformModRoute (2, 4, 33, 0.22f, "transform_wavetable_movement");
            }
        }

        if (dry)
        {
            // Capping suits a dry request better than scaling: a spread already below the limit
            // stays, and a cap of 0 takes chorus and phaser fully out, including the chorus that
            // "wide" may have added earlier.
            atMost ("OSC1_UNISON_SPREAD", variant == 3 ? 0.22f : 0.1f);
            atMost ("CHORUS_MIX", 0.0f);
            atMost ("PHASER_MIX", 0.0f);
            if (phrase ("mono"))
                set ("VOICES", 1.0f);
            // Variant 0 has the caps alone; the others add one further touch each, darker, shorter
            // or slightly slower in attack, which keeps the candidates apart.
            if (variant == 1)
                scale ("FILTER1_CUTOFF", 0.92f);
            if (variant == 2)
            {
                scale ("RELEASE", 0.72f);
                scale ("DECAY", 0.88f);
            }
            if (variant == 3)
                add ("ATTACK", 0.008f);
        }
        if (chorusOff)
        {
            // Removing chorus takes the phaser out with it, while the phaser rule below leaves the
            // chorus as it is.
            atMost ("CHORUS_MIX", 0.0f);
            atMost ("PHASER_MIX", 0.0f);
            if (variant == 1)
                atMost ("OSC1_UNISON_SPREAD", 0.28f);
            if (variant == 2)
                scale ("FILTER1_CUTOFF", 0.94f);
            if (variant == 3)
                atMost ("OSC1_UNISON_DETUNE", 0.06f);
        }
        if (phaserOff)
        {
            atMost ("PHASER_MIX", 0.0f);
            if (variant == 1)
                atMost ("OSC1_UNISON_SPREAD", 0.24f);
            if (variant == 2)
                scale ("FILTER1_CUTOFF", 0.96f);
            if (variant == 3)
                add ("ATTACK", 0.004f);
        }

        if (anyPhrase ({ "acid", "acid bass" }))
        {
            add ("FILTER1_RESONANCE", variant == 3 ? 0.08f : 0.15f);
            add ("FILTER1_ENV_AMOUNT", variant == 3 ? 250.0f : 650.0f);
            // The squelch from resonance and envelope amount is kept under a "not harsh" request,
            // but the extra filter drive is left out.
            if (! notHarshBright)
                add ("FILTER1_DRIVE", variant == 3 ? 0.05f : 0.1f);
        }
        if (anyPhrase ({ "pluck", "percussive", "stab", "staccato" }))
        {
            // Less pluck means a fuller envelope, so decay, sustain and release are added to; the
            // normal case shortens attack and decay and lowers sustain by factors.
            if (anyReduced ({ "pluck", "percussive" }))
            {
                add ("DECAY", 0.15f);
                add ("SUSTAIN", 0.12f);
                add ("RELEASE", 0.1f);
            }
            else
            {
                scale ("ATTACK", 0.35f);
                scale ("DECAY", 0.65f);
                scale ("SUSTAIN", 0.55f);
            }
        }
    }

    // Lowers the three drive stages together, since cutting the distortion alone would leave the
    // filter drive at full strength. The arguments are factors, so 0.4 asks for 40 percent.
    void softenDrive (float mix, float drive, float filterDrive)
    {
        scale ("DIST_MIX", mix);
        scale ("DIST_DRIVE", drive);
        scale ("FILTER1_DRIVE", filterDrive);
    }

    /** A synced, bipolar, free-running LFO of the shape and rate-sync choice. */
    void lfoSetUp (const juce::String& lfo, float shape, float rateSync)
    {
        // The ids are built from the prefix, so it must name an LFO that has all five parameters.
        // The values are set outright, which keeps earlier LFO settings from changing how the
        // route sounds.
        writer.transformWrite (lfo + "_SHAPE", shape);
        writer.transformWrite (lfo + "_SYNC", 1.0f);
        writer.transformWrite (lfo + "_RATE_SYNC", rateSync);
        writer.transformWrite (lfo + "_BIPOLAR", 1.0f);
        writer.transformWrite (lfo + "_ENVELOPE", 0.0f);
    }

    //==============================================================================
    void scoreNudges()
    {
        // A listed word in the prompt blocks its nudge, so a score does not push a second time, or
        // the other way, after the user has named the quality.
        const auto unnamed = [this] (Words words) { return ! anyTerm (words); };

        // These scores count in one direction only: a value up to the threshold does nothing and
        // is not read as a wish for less.
        if (analysis.movement > 0.35f && unnamed ({ "evolving", "moving", "animated", "pulsing", "movement", "static", "stable" }))
        {
            add ("OSC1_MUTATE_AMOUNT", 0.12f);
            add ("OSC1_WARP_AMOUNT", 0.08f);
            add ("CHORUS_DEPTH", 0.1f);
        }
        if (analysis.noisiness > 0.32f && unnamed ({ "noisy", "noise", "breathy", "hiss", "clean", "airy" }))
            add ("NOISE_LEVEL", 0.12f);
        if (analysis.bassEnergy > 0.38f && unnamed ({ "deep", "thick", "fat", "sub", "airy", "thin" }))
            add ("SUB_LEVEL", 0.16f);
        if (analysis.aggression > 0.38f && unnamed ({ "aggressive", "harsh", "dirty", "distorted", "soft", "gentle", "clean", "hard" }))
        {
            add ("DIST_DRIVE", 5.0f);
            add ("DIST_MIX", 0.14f);
            add ("FILTER1_DRIVE", 0.1f);
        }
        if (analysis.pluckiness > 0.35f && unnamed ({ "pluck", "plucky", "percussive", "long", "sustained", "short", "punchy", "snappy" }))
        {
            scale ("ATTACK", 0.5f);
            scale ("DECAY", 0.8f);
        }
        if (analysis.metallic > 0.35f && unnamed ({ "fm", "metallic", "bell", "clang", "operator", "dx" }))
            add ("FM_DEPTH_A_B", 0.5f);
        if (analysis.formant > 0.3f && unnamed ({ "vowel", "formant", "nasal" }))
        {
            // The warp mode is set outright before the amount is raised, because the amount would
            // otherwise strengthen whatever mode the sound had.
            set ("OSC1_WARP_MODE", 6.0f);
            add ("OSC1_WARP_AMOUNT", 0.16f);
        }
        if (unnamed ({ "wide", "narrow", "mono", "stereo" }))
        {
            // Width has a quiet middle: from 0.38 to 0.62 nothing is written. Narrowing takes back
            // spread but leaves the chorus mix alone.
            if (analysis.width > 0.62f)
            {
                add ("OSC1_UNISON_SPREAD", 0.16f);
                add ("CHORUS_MIX", 0.1f);
            }
            else if (analysis.width < 0.38f)
            {
                add ("OSC1_UNISON_SPREAD", -0.16f);
            }
        }
        // Warmth and brightness are judged apart and can add up: warmth 0.3 asks for factor 1.18
        // and brightness 0.7 for 1.22, together about 1.44. Their word lists differ, so "cold"
        // stops the warmth nudge but not the brightness one.
        if (unnamed ({ "warm", "cold", "bright", "dark" }))
        {
            if (analysis.warmth > 0.63f)
                scale ("FILTER1_CUTOFF", 0.85f);
            else if (analysis.warmth < 0.37f)
                scale ("FILTER1_CUTOFF", 1.18f);
        }
        if (unnamed ({ "bright", "dark", "warm" }))
        {
            if (analysis.brightness > 0.66f)
                scale ("FILTER1_CUTOFF", 1.22f);
            else if (analysis.brightness < 0.34f)
                scale ("FILTER1_CUTOFF", 0.78f);
        }
    }

    //==============================================================================
    void broadFallbacks()
    {
        // Broad words only matter when the earlier layers found little to do. With two changes
        // already recorded, "massive" adds nothing here.
        if (lines() >= 2)
            return;

        // The genre context counts as well as the wording. This group is tested first, so "huge
        // and trippy" gets the psychedelic set and not the powerful one.
        const auto psychedelic = anyTerm ({ "psychedelic", "hypnotic" }) || anyPhrase ({ "trippy", "dmt" })
                              || analysis.genreContext.contains ("psychedelic");
        const auto powerful = anyTerm ({ "powerful", "intense", "massive" }) || anyPhrase ({ "strong", "bigger", "larger", "huge" });

        // A named type is needed because the nested braces in the calls below have no type of
        // their own from which a list could be deduced.
        struct Alternate
        {
            const char* id;
            float a, b;
        };
        const auto writeAll = [this] (std::initializer_list<Alternate> writes)
        {
            for (const auto& w : writes)
                alternate (w.id, w.a, w.b);
        };

        if (psychedelic)
        {
            switch (variant)
            {
                case 0: writeAll ({ { "OSC1_MUTATE_AMOUNT", 0.24f, 0.12f }, { "OSC1_WARP_AMOUNT", 0.18f, 0.08f }, { "OSC1_WT_POSITION", 0.64f, 0.38f } }); break;
                case 1: writeAll ({ { "CHORUS_DEPTH", 0.58f, 0.38f }, { "CHORUS_MIX", 0.24f, 0.12f }, { "OSC1_UNISON_SPREAD", 0.78f, 0.58f } }); break;
                case 2: writeAll ({ { "OSC1_WARP_MODE", 6.0f, 3.0f }, { "OSC1_WARP_AMOUNT", 0.22f, 0.1f }, { "FILTER1_RESONANCE", 0.32f, 0.2f } }); break;
                default:
                    // The default set is built from delay and reverb, so if either is suppressed
                    // the whole set is swapped for movement and chorus instead of being written in
                    // part.
                    if (suppressors.suppressDelay || suppressors.suppressReverb)
                        writeAll ({ { "OSC1_MUTATE_AMOUNT", 0.16f, 0.08f }, { "CHORUS_DEPTH", 0.48f, 0.32f } });
                    else
                        writeAll ({ { "DELAY_MIX", 0.14f, 0.08f }, { "DELAY_FEEDBACK", 0.28f, 0.18f }, { "REVERB_MIX", 0.1f, 0.06f } });
                    break;
            }
            report.appliedActions.add ("R2-f recognized broad psychedelic/hypnotic descriptor fallback materialized a bounded musical lane.");
        }
        else if (powerful)
        {
            // The variants build strength in different ways: low level and body, unison width,
            // distortion, and resonance with milder drive and sub.
            switch (variant)
            {
                case 0: writeAll ({ { "SUB_LEVEL", 0.34f, 0.18f }, { "OSC2_LEVEL", 0.92f, 0.78f }, { "FILTER1_DRIVE", 0.18f, 0.1f } }); break;
                case 1: writeAll ({ { "OSC1_UNISON_VOICES", 5.0f, 3.0f }, { "OSC1_UNISON_DETUNE", 0.24f, 0.14f }, { "OSC1_UNISON_SPREAD", 0.72f, 0.58f } }); break;
                case 2: writeAll ({ { "DIST_DRIVE", 10.0f, 6.0f }, { "DIST_MIX", 0.24f, 0.14f }, { "FILTER1_DRIVE", 0.22f, 0.12f } }); break;
                default: writeAll ({ { "FILTER1_RESONANCE", 0.28f, 0.18f }, { "FILTER1_DRIVE", 0.16f, 0.08f }, { "SUB_LEVEL", 0.28f, 0.14f } }); break;
            }
            report.appliedActions.add ("R2-f recognized broad powerful/strong/intense/massive descriptor fallback materialized controlled body and drive.");
        }
    }

    //==============================================================================
    void repairFill()
    {
        // The name keeps the list's backing array alive for the whole function, so it can be
        // tested here and again in the branches below.
        const Words envelopeWords { "release", "tail", "attack", "decay", "sustain" };
        // The fill acts only for requests this lane recognises. An unknown prompt stays without
        // changes, which lets run() give its warning instead of hiding it behind unrelated edits.
        const auto recognised = sharp || alien || fxAsk || distortion || pitchLfo || wavetableMotion || dry || chorusOff
                             || anyPhrase (envelopeWords) || anyPhrase ({ "resonance", "reso", "detune", "glide", "portamento" });
        if (! recognised || lines() >= 2)
            return;

        const auto before = lines();
        const auto v3 = variant == 3;
        const auto fillOnce = [this] (const char* id, float a, float b)
        {
            // Counts again before each write, so it stops as soon as two changes exist and does
            // not write over a parameter the lane has already changed.
            if (lines() < 2 && ! writer.hasParameterChange (id))
                alternate (id, a, b);
        };

        if (fxAsk && ! dry)
        {
            if (wantDelay || anyPhrase ({ "more fx", "room effects" }))
            {
                // The main parameter of each effect has no count test, the second one does.
                // Starting from no changes with delay and reverb both wanted, feedback and spread
                // bring the count to two if both are recorded; reverb size is then still written
                // and the pre-delay is skipped.
                if (! writer.hasParameterChange ("DELAY_FEEDBACK"))
                    alternate ("DELAY_FEEDBACK", v3 ? 0.18f : 0.32f, 0.24f);
                fillOnce ("DELAY_SPREAD", v3 ? 0.22f : 0.48f, 0.34f);
            }
            if (wantReverb || anyPhrase ({ "more fx", "room effects", "room ambience" }))
            {
                if (! writer.hasParameterChange ("REVERB_SIZE"))
                    alternate ("REVERB_SIZE", v3 ? 0.32f : 0.48f, 0.4f);
                fillOnce ("REVERB_PRE_DELAY", v3 ? 8.0f : 18.0f, 12.0f);
            }
        }
        else if (pitchLfo || wavetableMotion || alien)
        {
            alternate ("OSC1_MUTATE_AMOUNT", v3 ? 0.08f : 0.2f, 0.12f);
            alternate ("OSC1_WT_POSITION", variant == 1 ? 0.35f : 0.62f, 0.48f);
        }
        else if (dry || chorusOff)
        {
            alternate ("OSC1_UNISON_SPREAD", v3 ? 0.18f : 0.06f, 0.12f);
            alternate ("RELEASE", v3 ? 0.22f : 0.16f, 0.28f);
        }
        else if (distortion)
        {
            alternate ("DIST_TONE", variant == 1 ? 0.44f : 0.62f, 0.52f);
            alternate ("FILTER1_DRIVE", v3 ? 0.1f : 0.22f, 0.16f);
        }
        else if (anyPhrase ({ "resonance", "reso" }))
        {
            alternate ("FILTER1_ENV_AMOUNT", v3 ? 720.0f : 1320.0f, 980.0f);
            alternate ("DIST_TONE", notHarshBright ? 0.46f : 0.58f, 0.52f);
        }
        else if (anyPhrase (envelopeWords))
        {
            alternate ("DECAY", v3 ? 0.25f : 0.44f, 0.34f);
            alternate ("SUSTAIN", variant == 2 ? 0.42f : 0.58f, 0.5f);
        }
        else
        {
            // What remains here is sharpness, detune and glide, which have no supporting pair of
            // their own, so general support and a cutoff target are used.
            writer.writeSaturationSupport (lines(), "direct Transform fill", 5);
            alternate ("FILTER1_CUTOFF", v3 ? 1800.0f : 3200.0f, 2400.0f);
        }

        // Logged only when the count has grown, so a fill whose writes were not recorded is not
        // reported as one.
        if (lines() > before)
            report.appliedActions.add ("R2-d Transform repair/fill added support deltas to satisfy the unchanged two-write floor without weakening the gate.");
    }

    //==============================================================================
    const IntentCandidatePlan& plan;
    const PromptAnalysis& analysis;
    PatchCompileReport& report;
    juce::ValueTree state;
    AbsoluteSuppressors suppressors;
    TransformWriter writer;
    ApprovedParameterWriter approved;
    // Both values come from the writer, and members are built in the order they are declared, so
    // these two must stay below it.
    int variant = 0;
    float intensity = 1.0f;

    bool notHarshBright = false, dry = false, distortion = false, pitchLfo = false, wavetableMotion = false, chorusOff = false,
         phaserOff = false, arpOff = false, sharp = false, alien = false, wantDelay = false, wantReverb = false, fxAsk = false,
         delayPlanned = false, reverbPlanned = false;
};
} // namespace

// The tree arrives by value, but the handle still points at the caller's data, so edits made
// through it are seen by the caller. The lane lives for this one statement, which keeps its stored
// references valid.
void runTransformLane (IntentCompilerContext& context, juce::ValueTree state, const IntentCandidatePlan& plan,
                       const PromptAnalysis& analysis, const ParameterSchema& schema, PatchCompileReport& report)
{
    TransformLane (context, std::move (state), plan, analysis, schema, report).run();
}

} // namespace orvane::intent
