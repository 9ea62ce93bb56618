/*
 * Moves two generators out of the caller's pointers into a new mixer, with 0 and 1 as its
 * remaining arguments.
 */
#include "GeneratorCreators.h"

namespace ORVANE::Generators
{

std::unique_ptr<Combiner_Mixer> createCombinerMixer (std::unique_ptr<IGenerator>& first, std::unique_ptr<IGenerator>& second)
{
    return std::make_unique<Combiner_Mixer> (std::move (first), std::move (second), 0.0f, 1.0f);
}

} // namespace ORVANE::Generators
