/*
 * Keeps effects that a prompt ruled out silent during a compile, driven by one ordered table. The
 * pre-pass writes each flagged row's silent levels, and the per-write functions use the same rows
 * to match an id by prefix. Nothing is remembered between calls: flags, write function and report
 * come from the caller.
 */
#include "AbsoluteSuppression.h"

#include "Genesis/Engine/GenesisPlanRecords.h"

namespace orvane::intent
{

namespace
{
struct SilentValue
{
    const char* id;
    float value;
};

/** One suppressed effect: the flag, the id prefixes it owns, its silent level writes and the
    text of a dropped write. Tested in this order; the first that owns an id decides.
*/
struct SuppressedEffect
{
    // A pointer to member lets one loop test a different flag for each row.
    bool AbsoluteSuppressors::*flag;
    // The list arrays live as long as the static table only because the rows are brace-initialised
    // aggregates; giving this struct a constructor would leave the lists dangling.
    std::initializer_list<const char*> prefixes;
    std::initializer_list<SilentValue> silentValues;
    const char* droppedText;
    const char* prePassToken;
};

// PHASER_ appears in two rows on purpose. With suppressChorus set, the chorus row claims phaser
// ids first and its text is reported; with only suppressPhaser set, the later row does.
const SuppressedEffect suppressedEffects[] = {
    { &AbsoluteSuppressors::suppressDelay, { "DELAY_" }, { { "DELAY_MIX", 0.0f } },
      "Suppressed delay parameter by dry/no-delay/no-space intent: ", "delay_mix=0" },
    { &AbsoluteSuppressors::suppressReverb, { "REVERB_" }, { { "REVERB_MIX", 0.0f }, { "REVERB_BYPASS", 1.0f } },
      "Suppressed reverb parameter by dry/no-reverb/no-space intent: ", "reverb_mix=0/reverb_bypass=1" },
    { &AbsoluteSuppressors::suppressChorus, { "CHORUS_", "PHASER_" }, { { "CHORUS_MIX", 0.0f }, { "PHASER_MIX", 0.0f } },
      "Suppressed chorus/phaser parameter by no-chorus/no-ensemble intent: ", "chorus_mix=0/phaser_mix=0" },
    { &AbsoluteSuppressors::suppressPhaser, { "PHASER_" }, { { "PHASER_MIX", 0.0f } },
      "Suppressed phaser parameter by no-phaser intent: ", "phaser_mix=0" },
    { &AbsoluteSuppressors::removeArp, { "ARP_" }, { { "ARP_ON", 0.0f } }, "Suppressed arp parameter by remove/no-arp intent: ", "arp_on=0" },
};

bool ownsId (const SuppressedEffect& effect, const juce::String& id)
{
    for (const auto* prefix : effect.prefixes)
        if (id.startsWith (prefix))
            return true;
    return false;
}
} // namespace

void applyAbsoluteSuppressorPrePass (const AbsoluteSuppressors& flags, const ParameterWriteFunction& write,
                                     PatchCompileReport& report)
{
    if (! flags.any())
        return;

    juce::StringArray tokens;
    for (const auto& effect : suppressedEffects)
    {
        // The chorus row already silences the phaser.
        const auto coveredByChorus = effect.flag == &AbsoluteSuppressors::suppressPhaser && flags.suppressChorus;
        if (! (flags.*(effect.flag)) || coveredByChorus)
            continue;

        for (const auto& silent : effect.silentValues)
            write (silent.id, silent.value);
        tokens.add (effect.prePassToken);
    }

    report.appliedActions.add ("Absolute suppressor pre-pass applied before ordinary Genesis writes: " + tokens.joinIntoString (", ")
                               + ".");
}

bool isSuppressedParameter (const AbsoluteSuppressors& flags, const juce::String& id)
{
    for (const auto& effect : suppressedEffects)
        if (flags.*(effect.flag) && ownsId (effect, id))
            return true;
    return false;
}

SuppressedWrite suppressWriteByIntent (const AbsoluteSuppressors& flags, const juce::String& id,
                                       const ParameterWriteFunction& write, PatchCompileReport& report)
{
    for (const auto& effect : suppressedEffects)
    {
        // A row whose flag is clear is passed over even if it owns the id, so a later row can
        // still claim it.
        if (! (flags.*(effect.flag)) || ! ownsId (effect, id))
            continue;

        // With suppressDelay set, DELAY_MIX asked for at 0.4 is written as 0, while another DELAY_
        // id matches no silent value and is dropped below.
        for (const auto& silent : effect.silentValues)
            if (id == silent.id)
                return write (id, silent.value) ? SuppressedWrite::rewritten : SuppressedWrite::rewriteFailed;

        report.skippedActions.add (effect.droppedText + id);
        return SuppressedWrite::dropped;
    }
    return SuppressedWrite::notSuppressed;
}

} // namespace orvane::intent
