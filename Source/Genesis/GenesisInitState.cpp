/*
 * Produces the neutral starting tree, which can take two shapes: the preset form, with one child
 * per parameter, and the defaults form, with the values as properties on the root. buildInitState
 * tries the factory preset first and falls back to the parameter defaults; both results pass
 * through resetInitEnvelopeModes, which therefore handles either shape. makePresetFormState turns
 * the second shape into the first for code that reads children.
 */
#include "GenesisInitState.h"

#include "Core/JsonText.h"
#include "Platform/FileAccess.h"
#include "Presets/PresetManager.h"
#include "Presets/PresetStateFile.h"
#include "Processor/Modulation/MsegShapeJson.h"

namespace orvane::intent
{
namespace
{

// Each id is used twice, as the id of a child and as the name of a root property, so the spelling
// must match the parameter ids exactly.
const char* const envelopeModeSwitchIds[] { "AMP_MODE_SWITCH", "FILTER_MODE_SWITCH", "MOD1_MODE_SWITCH", "MOD2_MODE_SWITCH" };

// A threshold for a warning note, not a requirement: a smaller count still gives a usable state.
constexpr int expectedParameterCount = 64;

const juce::Identifier initSoundNameProperty { "uiPresetName" };
constexpr const char* initSoundName = "Init";

// Takes the first factory record named exactly "INIT" that loads with content. A record that fails
// to load is passed over and the search goes on; an invalid tree means none was usable.
juce::ValueTree readFactoryInitPreset (const PresetManager& presets)
{
    for (const auto& record : presets.getIndex().getPresets())
    {
        if (record.name != "INIT" || record.source != orvane::PresetSourceType::Factory)
            continue;

        // The shared reader refuses missing files, folders, oversized and malformed ones.
        auto state = orvane::readPresetStateFile (record.file);

        // In the preset form the parameter values sit in children, so a tree without children has
        // nothing to start from.
        if (state.isValid() && state.getNumChildren() > 0)
            return state;
    }

    return {};
}

} // namespace

void setParameterValueInTree (juce::ValueTree& state, const juce::String& parameterId, float value)
{
    static const juce::Identifier idLower ("id"), idUpper ("ID"), valueLower ("value"), valueUpper ("Value");

    // The loop variable is a copy of the handle, not of the data: a ValueTree shares its node, so
    // setting a property on it changes the caller's tree.
    for (auto child : state)
    {
        if (child.getProperty (idLower).toString() != parameterId
            && child.getProperty (idUpper).toString() != parameterId)
            continue;

        // A child with neither property gets a new lower-case "value"; one with both has "value"
        // written and "Value" left as it was.
        const auto& property = (! child.hasProperty (valueLower) && child.hasProperty (valueUpper)) ? valueUpper : valueLower;
        child.setProperty (property, (double) value, nullptr);
        return;
    }
}

void resetInitEnvelopeModes (juce::ValueTree& state)
{
    if (! state.isValid())
        return;

    for (const auto* id : envelopeModeSwitchIds)
    {
        // Does nothing on the defaults form, which has no children; the root write below covers
        // that one.
        setParameterValueInTree (state, id, 0.0f);

        // The defaults form keeps its values on the root.
        if (const juce::Identifier property { id }; state.hasProperty (property))
            state.setProperty (property, 0.0, nullptr);
    }

    // Removing a property that is not there has no effect, so trees without MSEG shapes pass
    // through unchanged.
    for (int envelope = 0; envelope < 4; ++envelope)
        state.removeProperty (ORVANE::Envelopes::getMsegJsonProperty (envelope), nullptr);
}

InitStateResult buildInitState (const PresetManager& presets, juce::AudioProcessorValueTreeState& parameters)
{
    InitStateResult result;

    if (auto factory = readFactoryInitPreset (presets); factory.isValid())
    {
        resetInitEnvelopeModes (factory);

        // A sound grown from it starts from the init sound, so it carries the name Initialize
        // Preset gives that sound, not the factory file's own.
        factory.setProperty (initSoundNameProperty, initSoundName, nullptr);
        result.state = factory;
        result.source = "factory_init_preset_dahdsr";
        result.ok = true;
        return result;
    }

    result.source = "processor_parameter_defaults_from_createLayout";
    auto type = parameters.state.getType().toString();
    // The tree takes the type of the live parameter state. The fixed name covers an empty type,
    // since a juce::Identifier must not be made from an empty string.
    result.state = juce::ValueTree (type.isEmpty() ? juce::Identifier ("PARAMS_V2") : juce::Identifier (type));

    int written = 0;

    for (auto* parameter : parameters.processor.getParameters())
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);

        // Without a range the default cannot be turned into real units, and without an id there is
        // no property name to store it under.
        if (ranged == nullptr || ranged->getParameterID().isEmpty())
            continue;

        const auto& range = ranged->getNormalisableRange();
        // getDefaultValue is normalised, so it is mapped back through the range and snapped to a
        // legal step. On a linear range of 20 to 220, a default of 0.25 is stored as 70.
        const auto normalised = juce::jlimit (0.0f, 1.0f, ranged->getDefaultValue());
        const auto plain = range.snapToLegalValue (range.convertFrom0to1 (normalised));
        result.state.setProperty (ranged->getParameterID(), (double) plain, nullptr);
        ++written;
    }

    // The typed but empty tree is replaced by an invalid one, so a failed result cannot pass for a
    // state.
    if (written == 0)
    {
        result.error = "Could not construct init state from processor parameter defaults.";
        result.state = {};
        return result;
    }

    // The parameters' own default envelope is an MSEG; a neutral start is heard through the
    // DAHDSR values a candidate writes, as with the factory preset.
    resetInitEnvelopeModes (result.state);

    if (written < expectedParameterCount)
        result.notes.add ("Init state contains fewer parameters than expected; verify build registration and APVTS layout.");

    result.ok = true;
    result.notes.add ("Init state was built from processor parameter default values, not from the loaded patch.");
    return result;
}

juce::ValueTree makePresetFormState (const juce::ValueTree& state)
{
    static const juce::Identifier paramType ("PARAM"), idProperty ("id"), valueProperty ("value");

    // Hands back the same node rather than a copy, so later writes to the result also reach the
    // caller's tree.
    if (! state.isValid() || state.getNumChildren() > 0)
        return state;

    juce::ValueTree preset (state.getType());

    for (int i = 0; i < state.getNumProperties(); ++i)
    {
        const auto name = state.getPropertyName (i);
        const auto& value = state[name];

        // The test is on the stored type, not the text: true becomes a child with value 1.0, while
        // the string "0.5" stays a root property.
        if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
            preset.appendChild (juce::ValueTree (paramType, { { idProperty, name.toString() }, { valueProperty, (double) value } }), nullptr);
        else
            preset.setProperty (name, value, nullptr);
    }

    return preset;
}

juce::String jsonDigest (const juce::var& value)
{
    return orvane::platform::makeSha256Tag (orvane::json::toSingleLineText (value));
}

} // namespace orvane::intent
