/*
 * Answers the rack's type lookups by scanning one small table, so a row added to rackModuleTypes
 * is found by number and by name with no change here.
 */
#include "RorizorozRackTypes.h"

namespace Rorizoroz
{
const RackModuleType* findRackModuleType (int type) noexcept
{
    for (const auto& row : rackModuleTypes)
        if (row.number == type)
            return &row;

    return nullptr;
}

juce::String moduleTypeName (int type)
{
    if (const auto* row = findRackModuleType (type))
        return row->name;

    return "Unknown";
}

int moduleTypeFromName (const juce::String& name)
{
    for (const auto& row : rackModuleTypes)
        if (name == row.name)
            return row.number;

    return unknownModuleType;
}
} // namespace Rorizoroz
