#pragma once

#include "Generators/AethericGlass.h"
#include "Generators/BioformantTensorOrganism.h"
#include "Generators/Combiner_Mixer.h"
#include "Generators/CrystallineFormant.h"
#include "Generators/FractalFM.h"
#include "Generators/GranularHybrid.h"
#include "Generators/PhaseScatter.h"
#include "Generators/SpectralModalGenerator.h"

#include <memory>

/*  The recipe creators live beside their classes (createAethericGlass, createFractalFM, ...);
    this header gathers them for the recipe tables.
*/
namespace ORVANE::Generators
{

/** A mixer that crossfades from first (morph position 0) to second (position 1); it takes
    both generators, leaving the callers' pointers empty.
*/
std::unique_ptr<Combiner_Mixer> createCombinerMixer (std::unique_ptr<IGenerator>& first, std::unique_ptr<IGenerator>& second);

} // namespace ORVANE::Generators
