#include "PresetManager.h"

#include "Forge/ForgePresetSnapshot.h"
#include "FX/RorizorozEngine.h"
#include "FX/RorizorozStateTrees.h"

#include <algorithm>
#include <iterator>

// The init preset: the whole sound back to its starting point under one state lease.

namespace
{
const juce::Identifier uiPresetNameProperty { "uiPresetName" };

const char* const modeSwitchIds[] = { "AMP_MODE_SWITCH", "FILTER_MODE_SWITCH", "MOD1_MODE_SWITCH", "MOD2_MODE_SWITCH" };

/** Stored MSEG shapes, oscillator view state and wavetable ids, and the mutation record. */
const char* const removedProperties[] = { "AMP_MSEG_JSON", "FILTER_MSEG_JSON", "MOD1_MSEG_JSON", "MOD2_MSEG_JSON",
                                          "OSC1_PRISM_UI_JSON", "OSC2_PRISM_UI_JSON", "OSC1_WT_STABLE_ID", "OSC2_WT_STABLE_ID",
                                          "OSC1_IS_MUTATED", "OSC2_IS_MUTATED", "OSC1_MUTATE_SRC_TABLE", "OSC2_MUTATE_SRC_TABLE",
                                          "OSC1_MUTATE_SEED", "OSC2_MUTATE_SEED" };

const char* const fxChildTypes[] = { "RorizorozChain", "RorizorozModuleStates", "RorizorozUI" };

/** The value of the range nearest zero: its start when the range lies above zero. */
float valueNearestZero (const juce::NormalisableRange<float>& range) noexcept
{
    return range.start > 0.0f ? range.start : juce::jmin (range.end, 0.0f);
}

/** Both oscillators' Forge document: four "Classic Saw" parents, centred, named "Init". */
juce::String makeInitForgeText()
{
    ForgePresetSnapshot snapshot;
    snapshot.presetName = "Init";
    snapshot.xyPadX = 0.5f;
    snapshot.xyPadY = 0.5f;

    for (auto& corner : snapshot.corners)
        corner = { "Classic Saw", {} };

    return snapshot.toText();
}

/** Sets one envelope mode switch to the init sound's DAHDSR, the value of its range nearest zero. */
void writeInitEnvelopeMode (juce::RangedAudioParameter& parameter)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (valueNearestZero (parameter.getNormalisableRange())));
}

void writeInitForgeDocuments (juce::ValueTree live)
{
    const auto forgeText = makeInitForgeText();
    live.setProperty ("OSC1_FORGE_JSON", forgeText, nullptr);
    live.setProperty ("OSC2_FORGE_JSON", forgeText, nullptr);
}

/** Removes modules from the front until the chain is empty or the engine takes no more. */
void emptyChain (RorizorozEngine& engine)
{
    while (engine.getNumModules() > 0)
    {
        const auto id = engine.getEntry (0).moduleId;
        const auto before = engine.getNumModules();

        if (id.isEmpty())
            return;

        engine.removeModule (id);

        if (engine.getNumModules() == before)
            return;
    }
}
} // namespace

//==============================================================================
void PresetManager::writeInitSoundChoices (juce::AudioProcessorValueTreeState& parameters)
{
    for (const auto* id : modeSwitchIds)
        if (auto* parameter = parameters.getParameter (id))
            writeInitEnvelopeMode (*parameter);

    writeInitForgeDocuments (parameters.state);
}

void PresetManager::initialisePreset()
{
    if (processor == nullptr)
        return;

    const auto lease = processor->acquireLease (StateLeaseReason::InitPreset, leaseWaitMs);

    if (lease.isEmpty())
        return;

    // The sound before: an init that stops part-way leaves it as an undo step, and the
    // history is cleared only once the init is complete.
    const auto before = processor->capturePresetLoadUndoSnapshot();

    const auto stopsHere = [&]
    {
        if (processor->isLeaseCurrent (lease))
            return false;

        keepWayBack (before);
        processor->releaseLease (lease);
        return true;
    };

    for (auto* parameter : parameters.processor.getParameters())
    {
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

        if (stopsHere())
            return;
    }

    for (const auto* id : modeSwitchIds)
    {
        if (auto* parameter = parameters.getParameter (id))
        {
            writeInitEnvelopeMode (*parameter);

            if (stopsHere())
                return;
        }
    }

    auto live = parameters.state;

    for (const auto* property : removedProperties)
        live.removeProperty (property, nullptr);

    writeInitForgeDocuments (live);

    for (const auto* type : { "GeneratedWavetables", "SampleAssets" })
        live.removeChild (live.getChildWithName (type), nullptr);

    if (auto* engine = processor->getFxEngine())
        emptyChain (*engine);

    for (int i = live.getNumChildren(); --i >= 0;)
    {
        const auto child = live.getChild (i);

        if (std::any_of (std::begin (fxChildTypes), std::end (fxChildTypes), [&child] (const char* type) { return child.hasType (type); }))
            live.removeChild (i, nullptr);
    }

    live.appendChild (createDefaultRorizorozChainTree(), nullptr);
    live.appendChild (createDefaultRorizorozUiTree(), nullptr);

    for (int n = 1; n <= numMacros; ++n)
        live.setProperty (getMacroLabelProperty (n), getDefaultMacroLabel (n), nullptr);

    if (stopsHere())
        return;

    if (! processor->clearNoteDna())
    {
        keepWayBack (before);
        processor->releaseLease (lease);
        return;
    }

    if (stopsHere())
        return;

    live.setProperty (uiPresetNameProperty, "Init", nullptr);
    removePresetLocation (live);

    if (onStateReplaced)
        onStateReplaced();

    if (stopsHere())
        return;

    processor->resetUndoHistory();

    currentPreset = {};
    currentPreset.name = "Init";
    currentPreset.source = orvane::PresetSourceType::User;

    sendChangeMessage();
    processor->releaseLease (lease);
}
