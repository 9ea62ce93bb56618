/*
 * Maps recipe names to generator trees. Small helpers wrap oscillators, FM pairs and mixes, and
 * the table combines them or points to the creation function of a self-contained engine.
 * createForgeGenerator builds a new tree from the matching entry, and getForgeRecipeNames exposes
 * the same table as a list, so both follow one order and one spelling.
 */
#include "ForgeRecipes.h"

#include "Generators/AethericGlass.h"
#include "Generators/AionMorphogeneticFieldEngine.h"
#include "Generators/BioformantTensorOrganism.h"
#include "Generators/ChaosCore.h"
#include "Generators/Combiner_FM.h"
#include "Generators/Combiner_Mixer.h"
#include "Generators/CrystallineFormant.h"
#include "Generators/FractalFM.h"
#include "Generators/GenesisSpectralRecombinator.h"
#include "Generators/GranularHybrid.h"
#include "Generators/HarmonicManifoldEngine.h"
#include "Generators/PhaseScatter.h"
#include "Generators/Source_Oscillator.h"
#include "Generators/SpectralLatticeResonator.h"
#include "Generators/SpectralModalGenerator.h"

#include <array>

namespace
{
using namespace ORVANE::Generators;
using Generator = std::unique_ptr<IGenerator>;

// Passes the same width of 0.5 for both ends, so the width does not move; recipes that sweep it
// use pulse instead.
Generator osc (int waveform, float ratio)
{
    return std::make_unique<Source_Oscillator> (waveform, 0.5f, 0.5f, ratio);
}

Generator pulse (float widthAtStart, float widthAtEnd, float ratio)
{
    return std::make_unique<Source_Oscillator> (Source_Oscillator::Square, widthAtStart, widthAtEnd, ratio);
}

// Takes both inputs by value and moves them on, so the finished tree owns its parts and a single
// pointer releases it.
Generator fm (Generator carrier, Generator modulator, float indexAtStart, float indexAtEnd)
{
    return std::make_unique<Combiner_FM> (std::move (carrier), std::move (modulator), indexAtStart, indexAtEnd);
}

Generator mix (Generator a, Generator b, float mixAtStart, float mixAtEnd)
{
    return std::make_unique<Combiner_Mixer> (std::move (a), std::move (b), mixAtStart, mixAtEnd);
}

constexpr auto saw = Source_Oscillator::Saw;
constexpr auto sine = Source_Oscillator::Sine;

// A named function rather than a lambda because it is both a table entry and the fallback for
// unknown recipes.
Generator classicSaw() { return osc (saw, 1.0f); }

struct Recipe
{
    const char* name;
    // A plain function pointer, so a recipe's lambda cannot capture. Nothing is built until it is
    // called.
    Generator (*create)();
};

// The size must equal the number of entries: a larger one would leave entries with a null name and
// a null function. The names are what a snapshot's corners store, so renaming one sends presets
// that use the old name to the fallback.
const std::array<Recipe, 23> recipes { {
    { "Classic Saw", classicSaw },
    { "Digital Aggression", [] { return fm (osc (sine, 1.0f), osc (sine, 3.5f), 0.0f, 6.0f); } },
    { "Gritty PWM", [] { return mix (osc (saw, 1.0f), pulse (0.5f, 0.05f, 1.0f), 0.0f, 1.0f); } },
    { "Vowel Morph", [] { return mix (osc (saw, 1.0f), osc (saw, 1.005f), 0.0f, 1.0f); } },
    { "Metallic Bell", []
      {
          // The nesting gives the four paths a.a, a.b, b.a and b.b that the inspector labels as
          // fundamental and partials 1 to 3, so swapping oscillators here would leave those labels
          // on the wrong ratios.
          return mix (mix (osc (sine, 1.0f), osc (sine, 2.71f), 0.0f, 1.0f),
                      mix (osc (sine, 5.4f), osc (sine, 8.9f), 0.0f, 1.0f), 0.0f, 1.0f);
      } },
    { "FM Growl", [] { return fm (osc (saw, 1.0f), osc (sine, 0.5f), 1.0f, 8.0f); } },
    { "Harmonic Drone", [] { return mix (fm (osc (sine, 1.0f), osc (sine, 1.5f), 2.0f, 4.0f), osc (sine, 0.5f), 0.6f, 1.0f); } },
    { "Pulse Width Detune", [] { return mix (pulse (0.25f, 0.5f, 1.0f), pulse (0.75f, 0.5f, 1.005f), 0.0f, 1.0f); } },
    { "Glassy Pad", [] { return fm (osc (sine, 1.0f), osc (sine, 4.71f), 3.0f, 1.0f); } },
    { "Dirty Sub", [] { return mix (pulse (0.5f, 0.5f, 1.0f), osc (sine, 0.5f), 0.4f, 1.0f); } },
    { "Buzzy Reed", [] { return fm (osc (saw, 1.0f), osc (saw, 2.0f), 0.5f, 1.5f); } },
    { "Aetheric Glass", createAethericGlass },
    { "Crystalline Formant", createCrystallineFormant },
    { "Fractal FM", createFractalFM },
    { "Phase Scatter", createPhaseScatter },
    { "Granular Hybrid", createGranularHybrid },
    { "Spectral Modal", createSpectralModalGenerator },
    { "Chaos Core", createChaosCore },
    { "Spectral Lattice Resonator", createSpectralLatticeResonator },
    { "Harmonic Manifold Engine", createHarmonicManifoldEngine },
    { "Genesis Engine", createGenesisSpectralRecombinator },
    { "AION Morphogenetic Field", createAionMorphogeneticField },
    { "Bioformant Tensor Organism", createBioformantTensorOrganism },
} };
} // namespace

// The match is exact, including case. Each call returns a separate generator that the caller owns.
std::unique_ptr<IGenerator> createForgeGenerator (const juce::String& recipe, UnknownRecipe fallback)
{
    for (const auto& r : recipes)
        if (recipe == r.name)
            return r.create();

    // An unknown or empty name still gives a playable generator: a sine when the caller asks for
    // it, otherwise the classic saw.
    return fallback == UnknownRecipe::sine ? osc (sine, 1.0f) : classicSaw();
}

const juce::StringArray& getForgeRecipeNames()
{
    // Built once on first use, in table order; the returned reference stays valid between calls.
    static const juce::StringArray names = [] {
        juce::StringArray all;

        for (const auto& r : recipes)
            all.add (r.name);

        return all;
    }();
    return names;
}
