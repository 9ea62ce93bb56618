/*
 * Gives the catalogue its rows and its lookups. The builder fills a fresh catalogue by value, and
 * the three queries each hand their own array to one shared template, so capability and alias ids
 * are matched under the same rules. An alias refers to the capability it needs by text alone.
 */
#include "GenerationCapabilityCatalog.h"

namespace orvane::intent
{
namespace
{

// Works for a row type with a juce::String id. The match comes back as a copy, so it stays usable
// after the catalogue is changed or destroyed.
template <typename Entry>
std::optional<Entry> findById (const juce::Array<Entry>& entries, const juce::String& id)
{
    // Trimming applies to the asked id, not to the stored ones: " LFO_Basic " finds "lfo_basic",
    // but a row stored with outer spaces could not be found.
    const auto key = id.trim().toLowerCase();

    for (const auto& entry : entries)
        if (entry.id.toLowerCase() == key)
            return entry;

    return std::nullopt;
}

} // namespace

bool GenerationCapabilityCatalog::hasCapability (const juce::String& id) const
{
    return findById (capabilities, id).has_value();
}

std::optional<ForgeAliasRule> GenerationCapabilityCatalog::findForgeAlias (const juce::String& id) const
{
    return findById (forgeAliases, id);
}

std::optional<ModulationAliasRule> GenerationCapabilityCatalog::findModulationAlias (const juce::String& id) const
{
    return findById (modulationAliases, id);
}

GenerationCapabilityCatalog buildGenerationCapabilityCatalog()
{
    GenerationCapabilityCatalog catalog;

    catalog.capabilities.add ({ "forge_basic", "Approved Forge alias generation." });
    catalog.capabilities.add ({ "lfo_basic", "Approved LFO modulation aliases." });
    catalog.capabilities.add ({ "filter_drive", "Filter drive and saturation in approved ranges." });
    catalog.capabilities.add ({ "advanced_unison", "Generated unison beyond one voice." });
    catalog.capabilities.add ({ "rorizoroz_basic", "Approved Rorizoroz scene aliases." });
    catalog.capabilities.add ({ "premium_wavetable", "Premium wavetable catalog entries." });
    catalog.capabilities.add ({ "arp_basic", "Approved arpeggiator controls." });

    // The last field must spell the id of a capability added above, because nothing here checks
    // that link.
    catalog.forgeAliases.add ({ "neuro_formant_growl",
                                { "FM Growl", "Vowel Morph", "Digital Aggression", "Harmonic Manifold Engine" },
                                { 0.62f, 0.38f, 0.15f, 0.85f },
                                "forge_basic" });
    catalog.forgeAliases.add ({ "glassy_motion",
                                { "Glassy Pad", "Aetheric Glass", "Crystalline Formant", "Phase Scatter" },
                                { 0.45f, 0.65f, 0.10f, 0.90f },
                                "forge_basic" });

    // Fields go in by position: lfo1 drives osc1_wt_position at depth 0.35 and needs lfo_basic.
    catalog.modulationAliases.add ({ "motion_to_wavetable_position", "lfo1", "osc1_wt_position", 0.35f, "lfo_basic" });
    catalog.modulationAliases.add ({ "motion_to_filter_cutoff", "lfo1", "filter1_cutoff", 0.25f, "lfo_basic" });

    return catalog;
}

} // namespace orvane::intent
