#pragma once

#include "Generators/Combiner_Mixer.h"

#include <memory>

namespace ORVANE::Generators
{

/** A mixer that crossfades from first (morph position 0) to second (position 1); it takes
    both generators, leaving the callers' pointers empty.
*/
std::unique_ptr<Combiner_Mixer> createCombinerMixer (std::unique_ptr<IGenerator>& first, std::unique_ptr<IGenerator>& second);

} // namespace ORVANE::Generators
