#include "BuiltInWavetables.h"

#include "Generators/FactoryWavetables.h"

static_assert (ORVANE::Generators::numFactoryWavetables == 33);

// The generators own the names, in their rendering order.
const std::array<const char*, 33> proceduralFactoryTableNames = []
{
    std::array<const char*, 33> names {};

    for (size_t t = 0; t < names.size(); ++t)
        names[t] = ORVANE::Generators::getFactoryWavetableDescriptors()[t].name;

    return names;
}();

juce::String builtInWavetableId (int index)
{
    if (index == 1)
        return "orvane.basic.shapes";

    return "orvane.factory.procedural.slot_" + juce::String (index).paddedLeft ('0', 2);
}

juce::StringArray builtInWavetableCategoryPath (int index)
{
    if (index == 1)
        return { "Basic" };

    const auto factory = [] (const char* group) { return juce::StringArray { "Factory", "Procedural", group }; };

    if (index >= 25 && index <= 34)
        return factory ("Omega Suite");

    switch (index)
    {
        case 2: case 5: case 6: case 7: case 8: case 9: case 23: case 24:
            return factory ("Classic / Analog");
        case 3: case 13: case 14: case 15:
            return factory ("Digital / FM");
        case 4: case 10: case 16: case 22:
            return factory ("Organic / Vocal");
        default:
            return factory ("Spectral / Motion");
    }
}

namespace
{
std::vector<std::shared_ptr<WavetableSet>> buildBuiltInWavetableSets()
{
    std::vector<std::shared_ptr<WavetableSet>> sets;
    sets.reserve (1 + proceduralFactoryTableNames.size());

    auto basicShapes = std::make_shared<WavetableSet>();
    basicShapes->initBasicShapes();
    sets.push_back (std::move (basicShapes));

    const auto& bank = ORVANE::Generators::getFactoryWavetables();

    for (size_t t = 0; t < proceduralFactoryTableNames.size(); ++t)
    {
        auto set = std::make_shared<WavetableSet>();
        set->loadFramesNamedUtf8 (bank[t].samples, proceduralFactoryTableNames[t]);
        set->factoryContent = true;
        sets.push_back (std::move (set));
    }

    return sets;
}
} // namespace

std::vector<std::shared_ptr<WavetableSet>> makeBuiltInWavetableSets()
{
    // The tables and their mip levels come out the same in every instance, and a shared set
    // is never changed, so one copy per process serves them all: every further plug-in
    // instance (and every host scan) skips thousands of mip-level builds and their memory.
    static const auto sets = buildBuiltInWavetableSets();
    return sets;
}
