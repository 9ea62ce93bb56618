#pragma once

#include "Generators/IGenerator.h"

#include <string>
#include <utility>
#include <vector>

/*  Named starting points of the Forge's engine recipes, offered for a corner of that recipe,
    and the Forge's small name rules. The lists are constants, built once on first use, in
    the order a chooser shows them. Any thread.
*/

/** A sub-preset: a name and (parameter id, value) pairs, applied in order. */
struct GeneratorSubPreset
{
    std::string name;
    std::vector<std::pair<int32_t, float>> values;
};

/** The recipe's sub-presets (compared exactly); empty for the simple recipes, "Spectral
    Modal", "Harmonic Manifold Engine" and any other name.
*/
const std::vector<GeneratorSubPreset>& getGeneratorSubPresets (const juce::String& recipe);

/** Sets each pair with setParameterById, in list order; other parameters keep their values. */
void applyGeneratorSubPreset (ORVANE::Generators::IGenerator& generator, const GeneratorSubPreset& preset);

/** The key when it is not empty, else "legacy:" and the id in decimal ("legacy:-1"). */
juce::String parameterIdentity (int id, const juce::String& key);

/** The name trimmed; "MyForgeSound" for an empty name and for "untitled" or "untitled_forge"
    in any case.
*/
juce::String sanitiseForgePresetName (const juce::String& name);
