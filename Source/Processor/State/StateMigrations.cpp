/*
 * Upgrades saved parameter state held as XML or as a ValueTree and answers questions about what
 * such a state contains. The XML queries search recursively, while the tree functions look at
 * direct children alone. Missing grain parameters are found with treeHasParameter and added
 * through appendParameterToTree, and stored values are checked against the ranges of the live
 * parameters. The two destination functions work on plain integer codes and touch no state. The
 * functions share only constant tables, and edits to a tree are made without an undo manager.
 */
#include "StateMigrations.h"

#include "Parameters/StoredStateParameters.h"

#include <cmath>

namespace StateMigrations
{
namespace
{
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    struct GrainDefault
    {
        const char* suffix;
        double value;
    };

    // Each suffix is joined to "OSC1" and "OSC2" to form a full id, so an entry here yields two
    // parameters. Values are stored unnormalised, in the parameter's own units.
    constexpr GrainDefault grainDefaults[] = {
        { "_GRAINFIELD_ENABLE", 0.0 }, { "_GRAIN_POSITION", 0.5 },     { "_GRAIN_SCAN_RATE", 0.0 },
        { "_GRAIN_SIZE_MS", 90.0 },    { "_GRAIN_DENSITY", 12.0 },     { "_GRAIN_SPRAY", 0.08 },
        { "_GRAIN_PITCH_SPREAD", 0.0 }, { "_GRAIN_COHERENCE", 0.72 },  { "_GRAIN_STEREO_FIELD", 0.55 },
        { "_GRAIN_ANCHOR", 0.0 },      { "_GRAIN_SEED", 0.5 },         { "_GRAIN_DIRECTION", 0.0 },
        { "_GRAIN_WINDOW", 0.0 },      { "_GRAIN_FREEZE", 0.0 },
    };

    constexpr int numModulationSlots = 32;

    // Comparisons are exact and case-sensitive. The last test looks at attribute names, which
    // covers a state that writes a parameter as id="value" on one element.
    bool elementNames (const juce::XmlElement& element, const juce::String& id)
    {
        return element.getTagName() == id
            || element.getStringAttribute ("id") == id
            || element.getStringAttribute ("ID") == id
            || element.hasAttribute (id);
    }
} // namespace

const std::array<const char*, 7> laneParameterIds {
    "rorizoroz_0_dist_drive", "rorizoroz_1_eq_low_gain", "rorizoroz_2_delay_time", "rorizoroz_3_reverb_size",
    "rorizoroz_4_chorus_rate", "rorizoroz_5_phaser_rate", "rorizoroz_6_parallax_width",
};

// Searches depth first and stops at the first match, the element itself being tested before its
// children.
bool xmlMentions (const juce::XmlElement& element, const juce::String& id)
{
    if (elementNames (element, id))
        return true;

    for (auto* child : element.getChildIterator())
        if (xmlMentions (*child, id))
            return true;

    return false;
}

bool xmlHasLaneParameters (const juce::XmlElement& element)
{
    for (const auto* id : laneParameterIds)
        if (xmlMentions (element, id))
            return true;

    return false;
}

bool treeHasParameter (const juce::ValueTree& tree, const juce::String& id)
{
    for (const auto& child : tree)
        if (child.hasType (paramType) && child[idProperty].toString() == id)
            return true;

    return false;
}

// A ValueTree passed by value still refers to the same underlying node, so the child appears in
// the caller's tree.
void appendParameterToTree (juce::ValueTree tree, const juce::String& id, double value)
{
    juce::ValueTree parameter (paramType);
    parameter.setProperty (idProperty, id, nullptr);
    parameter.setProperty (valueProperty, value, nullptr);
    tree.appendChild (parameter, nullptr);
}

int addMissingGrainParameters (juce::ValueTree tree)
{
    int added = 0;

    // Present parameters keep their stored value, which makes a second run over the same tree add
    // nothing and return 0.
    const auto addIfMissing = [&] (const juce::String& id, double value)
    {
        if (! treeHasParameter (tree, id))
        {
            appendParameterToTree (tree, id, value);
            ++added;
        }
    };

    // For example, oscillator 2 with "_GRAIN_SIZE_MS" gives "OSC2_GRAIN_SIZE_MS" at 90.0. A tree
    // with no grain parameters gains 2 x 14 + 32 = 60 children.
    for (int oscillator = 1; oscillator <= 2; ++oscillator)
        for (const auto& grain : grainDefaults)
            addIfMissing ("OSC" + juce::String (oscillator) + grain.suffix, grain.value);

    for (int slot = 1; slot <= numModulationSlots; ++slot)
        addIfMissing ("MOD" + juce::String (slot) + "_GRAIN_DST", 0.0);

    return added;
}

int sanitiseParameterValues (juce::ValueTree tree, juce::AudioProcessorValueTreeState& parameters)
{
    int changed = 0;

    // The loop variable is a copy of the handle, not of the node, so setting a property on it
    // changes the given tree.
    for (auto child : tree)
    {
        if (! child.hasType (paramType))
            continue;

        auto* parameter = parameters.getParameter (child[idProperty].toString());

        // A child without a value is skipped, because reading the absent property would yield 0
        // and be mistaken for a stored value.
        if (parameter == nullptr || ! child.hasProperty (valueProperty))
            continue;

        const auto& range = parameter->getNormalisableRange();
        // Clamping cannot repair NaN, hence the separate finite test. The parameter reports its
        // default normalised to 0..1, so it is converted to the real range before being stored
        // beside unnormalised values.
        const auto stored = static_cast<double> (child[valueProperty]);
        const auto safe = std::isfinite (stored) ? juce::jlimit ((double) range.start, (double) range.end, stored)
                                                 : (double) parameter->convertFrom0to1 (parameter->getDefaultValue());

        // NaN compares unequal to everything, so a stored NaN passes this test and is replaced.
        if (safe != stored)
        {
            child.setProperty (valueProperty, safe, nullptr);
            ++changed;
        }
    }

    return changed;
}

int mapLegacyModDestination (int destination) noexcept
{
    struct Range
    {
        int firstOld, lastOld, firstNew;
    };

    // Each entry shifts a block of old codes while keeping their order: 50 lies in 48..53 and
    // becomes 134 + (50 - 48) = 136. The new codes all start at 134, above the last old code 133,
    // so mapping a result again leaves it unchanged.
    constexpr Range ranges[] = { { 41, 47, 159 }, { 48, 53, 134 }, { 65, 66, 140 }, { 67, 72, 147 }, { 129, 133, 142 } };

    for (const auto& range : ranges)
        if (destination >= range.firstOld && destination <= range.lastOld)
            return range.firstNew + (destination - range.firstOld);

    return destination;
}

bool isFxSlotDestination (int destination) noexcept
{
    return (destination >= 134 && destination <= 182) || (destination >= 223 && destination <= 246);
}

} // namespace StateMigrations
