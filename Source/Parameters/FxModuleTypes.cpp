/*
 * Finds an FX type by its exact name with a linear scan of the table; the row lookup builds on the
 * index lookup.
 */
#include "FxModuleTypes.h"

int getFxModuleTypeIndex (const juce::String& typeName) noexcept
{
    for (int i = 0; i < numFxModuleTypes; ++i)
        if (typeName == fxModuleTypes[(size_t) i].name)
            return i;

    return -1;
}

const FxModuleTypeInfo* findFxModuleType (const juce::String& typeName) noexcept
{
    const auto index = getFxModuleTypeIndex (typeName);
    return index >= 0 ? &fxModuleTypes[(size_t) index] : nullptr;
}
