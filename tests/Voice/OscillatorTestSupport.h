#pragma once

#include "Wavetables/WavetableMipLevels.h"
#include "Wavetables/WavetableSet.h"

#include <cmath>
#include <memory>
#include <vector>

namespace orvane::test
{

/** A one-frame set whose mip level k holds the constant k + 1 everywhere, so that a read
    reveals the chosen level and crossfade: the value is (j + 1) + (i - j) t for levels i, j.
*/
inline std::shared_ptr<WavetableSet> makeLevelMarkerSet (int numFrames = 1)
{
    auto set = std::make_shared<WavetableSet>();
    set->frames.assign ((size_t) numFrames, std::vector<float> ((size_t) WavetableSet::frameSize, 0.0f));

    for (size_t k = 0; k < wavetableMipLevelSpecs.size(); ++k)
    {
        WavetableMipLevel level;
        level.harmonicLimit = wavetableMipLevelSpecs[k].harmonicLimit;
        level.length = wavetableMipLevelSpecs[k].length;
        level.mask = level.length - 1;
        level.samples.assign ((size_t) (level.length * numFrames), (float) k + 1.0f);
        set->mipLevels.push_back (std::move (level));
    }

    set->mipsReady = true;
    return set;
}

/** A set whose frame f holds the constant values[f], in its frames and at every level (the
    levels are made by hand, since the usual build drops DC).
*/
inline std::shared_ptr<WavetableSet> makeConstantFramesSet (const std::vector<float>& values)
{
    auto set = std::make_shared<WavetableSet>();

    for (float v : values)
        set->frames.emplace_back ((size_t) WavetableSet::frameSize, v);

    for (const auto& spec : wavetableMipLevelSpecs)
    {
        WavetableMipLevel level;
        level.harmonicLimit = spec.harmonicLimit;
        level.length = spec.length;
        level.mask = spec.length - 1;

        for (float v : values)
            level.samples.insert (level.samples.end(), (size_t) spec.length, v);

        set->mipLevels.push_back (std::move (level));
    }

    set->mipsReady = true;
    return set;
}

/** A one-frame set holding a full-band rising saw, with the usual mip levels. */
inline std::shared_ptr<WavetableSet> makeSawSet()
{
    std::vector<float> frame ((size_t) WavetableSet::frameSize);

    for (size_t k = 0; k < frame.size(); ++k)
        frame[k] = 2.0f * ((float) k + 0.5f) / (float) WavetableSet::frameSize - 1.0f;

    auto set = std::make_shared<WavetableSet>();
    set->loadFrames (frame, "Saw");
    return set;
}

} // namespace orvane::test
