#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace orvane::intent
{

/** One thing Genesis may generate, named by the plans that ask for it. */
struct GenerationCapability
{
    juce::String id;
    juce::String description;
};

/** A named four-engine Forge set-up a plan may use. */
struct ForgeAliasRule
{
    juce::String id;
    juce::StringArray engines;                  // display names of the built-in Forge recipes
    std::array<float, 4> values {};
    juce::String requiredCapability;
};

/** A named modulation route a plan may use. */
struct ModulationAliasRule
{
    juce::String id;
    juce::String source;                        // modulation source key
    juce::String destination;                   // destination key
    float depth = 0.0f;
    juce::String requiredCapability;
};

/*  What Genesis knows it may generate: the approved capabilities and the Forge and modulation
    aliases plans may name. Built in code for each run, never read from or written to a file;
    a plain value used on the message thread.

    Lookups trim and lower-case the asked id and compare it with each entry's lower-cased id;
    the first match wins. A blank or unlisted id is simply not found.
*/
struct GenerationCapabilityCatalog
{
    juce::Array<GenerationCapability> capabilities;
    juce::Array<ForgeAliasRule> forgeAliases;
    juce::Array<ModulationAliasRule> modulationAliases;

    bool hasCapability (const juce::String& id) const;
    std::optional<ForgeAliasRule> findForgeAlias (const juce::String& id) const;
    std::optional<ModulationAliasRule> findModulationAlias (const juce::String& id) const;
};

/** A new catalogue with every approved row, capabilities first, then the Forge aliases, then
    the modulation aliases.
*/
GenerationCapabilityCatalog buildGenerationCapabilityCatalog();

} // namespace orvane::intent
