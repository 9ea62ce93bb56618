#pragma once

#include "UI/Performance/Genome/GenomeRecords.h"

#include <vector>

namespace orvane::test
{

/** A semantic window of count nodes named NODE_0 .., values rising from 0, cyan, kinds 0..3. */
inline std::vector<performance::GenomeWindowNode> makeWindowNodes (int count)
{
    std::vector<performance::GenomeWindowNode> nodes ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        auto& node = nodes[(size_t) i];
        node.id = performance::poolGenomeId ("NODE_" + juce::String (i));
        node.value01 = (float) i / (float) count;
        node.r = 0.2f;
        node.g = 0.8f;
        node.b = 1.0f;
        node.controlKind = i % 4;
    }
    return nodes;
}

} // namespace orvane::test
