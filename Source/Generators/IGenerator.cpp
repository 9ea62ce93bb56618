/*
 * Gives generators access to parameters by text key and a way to restore saved values, both built
 * on the id-based virtual methods. Keys become ids through a search of getParameterInfos. A full
 * restore first turns the snapshots into an ordered list of assignments, merging repeated
 * old-format entries, then reports repeats to the trace and finally applies the list through the
 * setters, so no parameter changes until the list is complete.
 */
#include "Generators/IGenerator.h"

#include "Core/DeveloperTrace.h"

#include <cmath>
#include <map>

namespace ORVANE::Generators
{

void IGenerator::setParameter (const juce::String& key, float value)
{
    const auto id = getParameterIdForKey (key);

    if (id >= 0)
        setParameterById (id, value);
}

float IGenerator::getParameter (const juce::String& key) const
{
    const auto id = getParameterIdForKey (key);
    return id >= 0 ? getParameterById (id) : 0.0f;
}

int IGenerator::getParameterIdForKey (const juce::String& key) const
{
    // Without this an empty key would match the first parameter that has no key of its own.
    if (key.isEmpty())
        return -1;

    for (const auto& info : getParameterInfos())
        if (info.key == key)
            return info.id;

    return -1;
}

// Goes by id alone, ignoring keys and schema versions, and keeps list order, so the last finite
// value of a repeated id wins.
void IGenerator::applySnapshotsById (const std::vector<ParameterSnapshot>& snapshots)
{
    for (const auto& entry : snapshots)
        if (std::isfinite (entry.value))
            setParameterById (entry.id, entry.value);
}

void IGenerator::setParametersFromSnapshots (const std::vector<ParameterSnapshot>& snapshots)
{
    struct Assignment
    {
        bool byKey;
        int id;
        juce::String key;
        float value;
    };

    // A composite that exposes two children with the same parameter set lists each id
    // twice; a legacy entry cannot say which one it meant.
    std::map<int, int> topologyCount;

    for (const auto& info : getParameterInfos())
        if (info.id >= 0)
            ++topologyCount[info.id];

    std::map<int, int> idCount;
    std::map<juce::String, int> keyCount;
    std::map<int, int> migrated;
    std::map<int, size_t> legacyAssignmentForId;
    std::vector<Assignment> assignments;
    assignments.reserve (snapshots.size());

    for (const auto& entry : snapshots)
    {
        if (! std::isfinite (entry.value))
            continue;

        // These counts feed the trace alone and do not alter what is applied.
        if (entry.key.isNotEmpty())
            ++keyCount[entry.key];
        else
            ++idCount[entry.id];

        if (entry.schemaVersion > 1)
        {
            assignments.push_back ({ entry.key.isNotEmpty(), entry.id, entry.key, entry.value });
            continue;
        }

        // Old entries go by id even if they carry a key. A repeat overwrites the value in its
        // first slot: id 3 = 0.2, id 7 = 0.5, id 3 = 0.9 becomes id 3 = 0.9, then id 7 = 0.5. The
        // map holds an index, which stays valid as the list grows.
        if (const auto existing = legacyAssignmentForId.find (entry.id); existing != legacyAssignmentForId.end())
        {
            assignments[existing->second].value = entry.value;
        }
        else
        {
            legacyAssignmentForId[entry.id] = assignments.size();
            assignments.push_back ({ false, entry.id, {}, entry.value });
        }

        if (const auto topology = topologyCount.find (entry.id); topology != topologyCount.end() && topology->second > 1)
            ++migrated[entry.id];
    }

    juce::StringArray collisions;

    for (const auto& [id, count] : idCount)
        if (count > 1)
            collisions.add ("id=" + juce::String (id) + " x" + juce::String (count));

    for (const auto& [key, count] : keyCount)
        if (count > 1)
            collisions.add ("key=" + key + " x" + juce::String (count));

    if (! collisions.isEmpty())
        orvane::writeDeveloperTrace ("IGenerator::setParametersFromSnapshots collision-detected | recipe=" + getName()
                                     + " | collisions=" + collisions.joinIntoString (", "));

    if (! migrated.empty())
    {
        juce::StringArray items;

        for (const auto& [id, count] : migrated)
            items.add ("id=" + juce::String (id) + " snapshots=" + juce::String (count)
                       + " topologyMatches=" + juce::String (topologyCount[id]));

        orvane::writeDeveloperTrace ("IGenerator::setParametersFromSnapshots legacy-broadcast-migration | recipe=" + getName()
                                     + " | migrated=" + items.joinIntoString (", "));
    }

    for (const auto& assignment : assignments)
    {
        // A key that matches no parameter is dropped by setParameter; there is no fallback to the
        // id stored beside it.
        if (assignment.byKey && assignment.key.isNotEmpty())
            setParameter (assignment.key, assignment.value);
        else
            setParameterById (assignment.id, assignment.value);
    }
}

} // namespace ORVANE::Generators
