/*
 * Covers the starting points offered for the engine recipes, and the small text rules for
 * parameter identities and preset names. The lists are checked for length, order and content, then
 * applied to real generators and read back, which shows both what a preset sets and what it leaves
 * alone. Recipe names are matched exactly here too, and an unknown name gives an empty list.
 */
#include "Forge/ForgeRecipes.h"
#include "Forge/ForgeSubPresets.h"

#include <gtest/gtest.h>

TEST (ForgeSubPresets, EachEngineRecipeListsItsStartingPointsInChooserOrder)
{
    struct Case { const char* recipe; size_t count; const char* first; const char* last; };

    // A recipe without starting points has count 0 and null names. The lower case "chaos core" is
    // among them because a lookup that ignored case would return three entries for it.
    const Case cases[] { { "Aetheric Glass", 3, "Crystal Pad", "Deep Glass Drone" },
                         { "Crystalline Formant", 3, "Whisper Pad", "Scraped Texture" },
                         { "Fractal FM", 3, "Classic FM Brass", "Evolving Drone" },
                         { "Phase Scatter", 3, "Analog Warmth", "Subtle Motion" },
                         { "Granular Hybrid", 3, "Cloud Pad", "Dark Cluster" },
                         { "Genesis Engine", 3, "Genesis Pad", "Frozen Time" },
                         { "Spectral Lattice Resonator", 3, "Kyber Crystal", "Golden Ratio" },
                         { "Chaos Core", 3, "Lorenz Attractor", "Chua Circuit" },
                         { "AION Morphogenetic Field", 10, "AION Plasma Crown", "Plasma Substructure" },
                         { "Bioformant Tensor Organism", 12, "Alien Mammal AEO", "Bio Glass Vowel" },
                         { "Spectral Modal", 0, nullptr, nullptr }, { "Harmonic Manifold Engine", 0, nullptr, nullptr },
                         { "Classic Saw", 0, nullptr, nullptr }, { "chaos core", 0, nullptr, nullptr } };

    for (const auto& c : cases)
    {
        const auto& list = getGeneratorSubPresets (c.recipe);
        ASSERT_EQ (list.size(), c.count) << c.recipe;

        // Calling front or back on an empty list is undefined, so the names are looked at only
        // when there are some.
        if (c.count > 0)
        {
            EXPECT_EQ (list.front().name, c.first);
            EXPECT_EQ (list.back().name, c.last);
        }
    }

    // Chaos Core's pairs keep their order: model first, then drive, then the third.
    const auto& rossler = getGeneratorSubPresets ("Chaos Core")[1].values;
    ASSERT_EQ (rossler.size(), 3u);
    EXPECT_EQ (rossler[0], std::make_pair (0, 1.0f));
    // Id 4 comes before id 2, so sorting the pairs by id would break the expected order.
    EXPECT_EQ (rossler[1], std::make_pair (4, 0.4f));
    EXPECT_EQ (rossler[2], std::make_pair (2, 0.8f));
}

TEST (ForgeSubPresets, ApplyingSetsOnlyTheListedParameters)
{
    auto resonator = createForgeGenerator ("Spectral Lattice Resonator");
    // Set to 2 first, so that the 0 read back below can only come from the preset. Parameter 3 is
    // read beforehand because the preset does not list it and must leave it as it was.
    resonator->setParameterById (1, 2.0f);
    const auto third = resonator->getParameterById (3);
    const auto& wooden = getGeneratorSubPresets ("Spectral Lattice Resonator")[1];
    // Entry 1 is picked by position; the name check stops the test if the order changes, before
    // values of another preset are compared.
    ASSERT_EQ (wooden.name, "Wooden Structure");

    applyGeneratorSubPreset (*resonator, wooden);
    EXPECT_EQ (resonator->getParameterById (1), 0.0f);
    EXPECT_EQ (resonator->getParameterById (2), 12.0f);
    EXPECT_EQ (resonator->getParameterById (3), third);

    // The two large engines' presets set every parameter, in id order, within its range
    // (the engines clamp, so a value outside would read back changed).
    for (const auto& [recipe, count] : { std::pair { "AION Morphogenetic Field", 22 }, std::pair { "Bioformant Tensor Organism", 17 } })
    {
        for (const auto& preset : getGeneratorSubPresets (recipe))
        {
            ASSERT_EQ ((int) preset.values.size(), count) << preset.name;
            // A new generator for each preset, so a value left by the one before cannot hide a
            // missing entry.
            auto generator = createForgeGenerator (recipe);
            applyGeneratorSubPreset (*generator, preset);

            for (int id = 0; id < count; ++id)
            {
                EXPECT_EQ (preset.values[(size_t) id].first, id) << preset.name;
                EXPECT_EQ (generator->getParameterById (id), preset.values[(size_t) id].second) << preset.name << " id " << id;
            }
        }
    }
}

TEST (ForgeNames, IdentitiesAndPresetNames)
{
    // A key wins whatever the id is. Without a key the id is written after "legacy:", negative ids
    // included.
    EXPECT_EQ (parameterIdentity (100, "fm.index"), "fm.index");
    EXPECT_EQ (parameterIdentity (-3, "fm.index"), "fm.index");
    EXPECT_EQ (parameterIdentity (7, {}), "legacy:7");
    EXPECT_EQ (parameterIdentity (-1, {}), "legacy:-1");

    struct Case { const char* name; const char* sanitised; };

    // The name is trimmed first, tabs and line breaks included. If what remains is empty, or is
    // "untitled" or "untitled_forge" in any case, the default name replaces it. The whole name has
    // to match, so "untitled 2" is kept.
    for (const auto& c : { Case { "   ", "MyForgeSound" }, Case { "", "MyForgeSound" }, Case { "UNTITLED", "MyForgeSound" },
                           Case { "  Untitled_Forge  ", "MyForgeSound" }, Case { "Untitled", "MyForgeSound" },
                           Case { "  Night Bass ", "Night Bass" }, Case { "untitled 2", "untitled 2" }, Case { "\tGlass\n", "Glass" } })
        EXPECT_EQ (sanitiseForgePresetName (c.name), c.sanitised) << "'" << c.name << "'";
}
