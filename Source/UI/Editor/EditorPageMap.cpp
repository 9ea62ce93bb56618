/*
 * Sorts parameter ids into editor parts by testing their prefixes in a fixed order, and builds
 * lists of ids from that sorting. In editorPartOf the first matching test decides, so the order of
 * its tests is part of the mapping, and an id that matches none of them lands in Synth.
 * parameterIdsOf runs that mapping over the processor's parameters, and fxPageStandInParameterIds
 * joins its Fx list with the ids the panels report as unbound. No result is kept, so a call walks
 * the parameters again.
 */
#include "EditorPageMap.h"

#include "UI/FX/RorizorozDelayPanel.h"
#include "UI/FX/RorizorozReverbPanel.h"
#include "UI/Oscillator/SynthPanel.h"
#include "UI/Prism/RD_Panel.h"

namespace
{
bool startsWithAny (const juce::String& id, std::initializer_list<const char*> prefixes)
{
    for (const auto* prefix : prefixes)
        if (id.startsWith (prefix))
            return true;

    return false;
}

/** "OSC1_" or "OSC2_" (upper or lower case) followed by one of the rests. */
bool isOscillatorField (const juce::String& id, std::initializer_list<const char*> rests)
{
    const auto upper = id.toUpperCase();

    if (! (upper.startsWith ("OSC1_") || upper.startsWith ("OSC2_")))
        return false;

    return startsWithAny (upper.substring (5), rests);
}

/** MOD1_ .. MOD32_ followed by a field of a modulation slot. */
bool isModulationSlotField (const juce::String& id)
{
    if (! id.startsWith ("MOD"))
        return false;

    const auto rest = id.substring (3).trimCharactersAtStart ("0123456789");
    // The length comparison demands at least one digit: "MOD1_SRC" leaves "_SRC", 4 characters
    // against 8 - 3 = 5, and passes; "MOD_SRC" leaves 4 against 4 and fails.
    return rest.length() < id.length() - 3 && startsWithAny (rest, { "_SRC", "_DST", "_DEPTH", "_GRAIN_DST", "_OEQ_DST" });
}

bool isEnvelopeField (const juce::String& id)
{
    // "MOD1_" and "MOD2_" also begin the ids of modulation slots, so this test relies on
    // isModulationSlotField having taken those first.
    if (startsWithAny (id, { "AMP_", "MOD1_", "MOD2_", "MSEG_" }))
        return true;

    for (const auto* name : { "ATTACK", "DECAY", "SUSTAIN", "RELEASE" })
        if (id == name || id == juce::String ("FILTER_") + name)
            return true;

    return startsWithAny (id, { "FILTER_DELAY", "FILTER_HOLD", "FILTER_CURVE", "FILTER_MODE_SWITCH", "FILTER_MSEG_" });
}
} // namespace

EditorPart editorPartOf (const juce::String& id)
{
    if (id.startsWith ("MACRO"))
        return EditorPart::Macros;

    if (id == "MASTER_LEVEL")
        return EditorPart::Master;

    if (startsWithAny (id, { "rorizoroz_", "DIST_", "EQ_", "DELAY_", "REVERB_", "CHORUS_", "PHASER_", "PARALLAX_", "FRACTURE_",
                             "PRISM_" }))
        return EditorPart::Fx;

    if (startsWithAny (id, { "ARP_", "arpStep" }))
        return EditorPart::Arpeggiator;

    // Has to come before the envelope test, whose "MOD1_" prefix would otherwise claim MOD1_DEPTH
    // for Envelopes.
    if (isModulationSlotField (id))
        return EditorPart::LivingMatrix;

    // Has to come before the filter test, whose "FILTER_" prefix would otherwise claim
    // FILTER_ATTACK and the other filter envelope ids.
    if (isEnvelopeField (id))
        return EditorPart::Envelopes;

    if (startsWithAny (id, { "FILTER1_", "FILTER2_", "FILTER_" }) || id == "KEYTRACK")
        return EditorPart::Filter;

    if (isOscillatorField (id, { "SAMPLE_", "GRAIN" }))
        return EditorPart::SampleEditor;

    if (isOscillatorField (id, { "MUTATE_", "DNAFLUX_", "WARP_" }))
        return EditorPart::Mutate;

    if (startsWithAny (id, { "LFO", "OVERSAMPLING", "GLOBAL_", "ADVANCED_VISUALIZATION", "VISUALIZATION_" }))
        return EditorPart::Global;

    return EditorPart::Synth;
}

juce::StringArray parameterIdsOf (EditorPart part, const juce::AudioProcessorValueTreeState& state)
{
    juce::StringArray ids;

    // A parameter that is not a RangedAudioParameter fails the cast and is passed over.
    for (auto* parameter : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (editorPartOf (ranged->getParameterID()) == part)
                ids.add (ranged->getParameterID());

    return ids;
}

juce::StringArray fxPageStandInParameterIds (const juce::AudioProcessorValueTreeState& state)
{
    // Nothing in this function removes duplicates, so an id that two of the sources report would
    // be listed twice.
    auto ids = SynthPanel::unboundParameterIds (state);
    ids.addArray (RD_Panel::unboundParameterIds (state));

    // The lanes' own parameters are edited on the modules the rack holds, but for the few a
    // module's card has no control for.
    for (const auto& id : parameterIdsOf (EditorPart::Fx, state))
        if (! id.startsWith ("rorizoroz_"))
            ids.add (id);

    for (int lane = 0; lane < 8; ++lane)
    {
        ids.addArray (Rorizoroz::RorizorozDelayPanel::unboundParameterIds (lane));
        ids.addArray (Rorizoroz::RorizorozReverbPanel::unboundParameterIds (lane));
    }

    return ids;
}
