#pragma once

#include "Generators/IGenerator.h"

#include <memory>

/*  The Forge's recipes. A Forge corner names its sound source by a recipe display name; the
    simple recipes are small trees of basic oscillators joined by FM and crossfade combiners,
    the engine recipes are single engines in their default settings. The order of each tree's
    children is part of the recipe: corner tweaks address the built tree's parameters by key.
*/

/** What a name that matches no recipe gives: the Forge's own corners fall back to the
    "Classic Saw" tree; a product's live DNA animates a plain sine at ratio 1.
*/
enum class UnknownRecipe
{
    classicSaw,
    sine
};

/** A new, independent generator for a recipe name, compared exactly (case and blanks count).
    A name that matches no recipe, the empty name included, gives the fallback's generator.
    Never null. Any thread: no shared state.
*/
std::unique_ptr<ORVANE::Generators::IGenerator> createForgeGenerator (const juce::String& recipe,
                                                                      UnknownRecipe fallback = UnknownRecipe::classicSaw);

/** The recipe names in the Forge's order (the 11 trees, then the 12 engines). */
const juce::StringArray& getForgeRecipeNames();
