/*
 * Renders the generators that createForgeGenerator builds from recipe names and judges them by
 * their sound. Single frames are compared sample by sample with plain oscillators, and whole
 * tables are compared by hash, to tell recipes apart, to recognise a fallback and to show that one
 * tree does not affect another. Names must match exactly, and the two name lists at the top serve
 * both as input and as the expected content of the public recipe list.
 */
#include "Forge/ForgeRecipes.h"

#include "Generators/GeneratorTestSupport.h"
#include "Generators/Source_Oscillator.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using ORVANE::Generators::Source_Oscillator;
using orvane::test::hashGeneratorTable;
using orvane::test::renderGeneratorFrame;

// Together with the engine list below this must cover the recipe list exactly, since a later test
// compares the total count of 11 + 12 = 23. A new recipe needs an entry in one of the two.
const char* const simpleRecipes[] = { "Classic Saw", "Digital Aggression", "Gritty PWM", "Vowel Morph",
                                      "Metallic Bell", "FM Growl", "Harmonic Drone", "Pulse Width Detune",
                                      "Glassy Pad", "Dirty Sub", "Buzzy Reed" };

const char* const engineRecipes[] = { "Aetheric Glass", "Crystalline Formant", "Fractal FM", "Phase Scatter",
                                      "Granular Hybrid", "Spectral Modal", "Chaos Core", "Spectral Lattice Resonator",
                                      "Harmonic Manifold Engine", "Genesis Engine", "AION Morphogenetic Field",
                                      "Bioformant Tensor Organism" };

// Looks at channel 0 and takes the length from the first buffer, so the second must be at least as
// long.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;

    for (int i = 0; i < a.getNumSamples(); ++i)
        largest = std::max (largest, std::abs (a.getSample (0, i) - b.getSample (0, i)));

    return largest;
}

/** Mean absolute step between neighbouring samples: grows with the upper partials. */
double roughness (const juce::AudioBuffer<float>& frame)
{
    double sum = 0.0;

    for (int i = 1; i < frame.getNumSamples(); ++i)
        sum += std::abs (frame.getSample (0, i) - frame.getSample (0, i - 1));

    return sum / frame.getNumSamples();
}

// Gives both pulse width arguments the same value, so a square leaf has one width to be compared
// against.
Source_Oscillator leaf (int waveform, float ratio, float pulseWidth = 0.5f)
{
    return Source_Oscillator (waveform, pulseWidth, pulseWidth, ratio);
}
} // namespace

//==============================================================================
// At the ends of the morph range a crossfade plays one side alone and an FM pair at index 0
// plays its carrier alone, so each tree's end frames are the frames of its named leaves.
TEST (ForgeRecipes, EachTreeEndsOnTheLeavesItNames)
{
    // A row that leaves out the last value gets the tight default tolerance.
    struct Case
    {
        const char* recipe;
        float position;
        int waveform;
        float ratio, pulseWidth;
        float tolerance = 1.0e-5f;
    };

    // The FM combiner reads its carrier over 2047 steps per 2048-sample frame, which stretches
    // a unit sine by one sample's phase (2 pi / 2048) at most.
    const auto stretchedRead = juce::MathConstants<float>::twoPi / 2048.0f;

    // Where a recipe has a row at both 0 and 1, the two sides of its morph are checked separately.
    // Gritty PWM, for example, goes from a saw to a square of width 0.05.
    const Case cases[] = {
        { "Classic Saw", 0.5f, Source_Oscillator::Saw, 1.0f, 0.5f },
        { "Gritty PWM", 0.0f, Source_Oscillator::Saw, 1.0f, 0.5f },
        { "Gritty PWM", 1.0f, Source_Oscillator::Square, 1.0f, 0.05f },
        { "Vowel Morph", 0.0f, Source_Oscillator::Saw, 1.0f, 0.5f },
        { "Vowel Morph", 1.0f, Source_Oscillator::Saw, 1.005f, 0.5f },
        { "Metallic Bell", 0.0f, Source_Oscillator::Sine, 1.0f, 0.5f },
        { "Metallic Bell", 1.0f, Source_Oscillator::Sine, 8.9f, 0.5f },
        { "Harmonic Drone", 1.0f, Source_Oscillator::Sine, 0.5f, 0.5f },
        { "Pulse Width Detune", 0.0f, Source_Oscillator::Square, 1.0f, 0.25f },
        { "Pulse Width Detune", 1.0f, Source_Oscillator::Square, 1.005f, 0.5f },
        { "Dirty Sub", 1.0f, Source_Oscillator::Sine, 0.5f, 0.5f },
        { "Digital Aggression", 0.0f, Source_Oscillator::Sine, 1.0f, 0.5f, stretchedRead },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.recipe << " at " << c.position);
        // A fresh tree and a fresh leaf are built for each row, so nothing carries over from an
        // earlier position.
        auto tree = createForgeGenerator (c.recipe);
        auto expected = leaf (c.waveform, c.ratio, c.pulseWidth);
        EXPECT_LE (largestDifference (renderGeneratorFrame (*tree, c.position), renderGeneratorFrame (expected, c.position)), c.tolerance);
    }
}

TEST (ForgeRecipes, EveryRecipeIsItsOwnSoundAndGlassyPadDarkensAcrossTheTable)
{
    // Holds one hash per recipe. Inserting a hash that is already there returns false in second,
    // which is how two recipes with the same sound are found.
    std::set<uint64_t> tables;

    std::vector<const char*> names (std::begin (simpleRecipes), std::end (simpleRecipes));
    names.insert (names.end(), std::begin (engineRecipes), std::end (engineRecipes));

    for (const auto* name : names)
    {
        SCOPED_TRACE (name);
        auto generator = createForgeGenerator (name);
        ASSERT_NE (generator, nullptr);
        // A constant or silent frame has a roughness of 0. Without this check a silent recipe
        // could pass as a unique one, because its hash would still differ from the others.
        EXPECT_GT (roughness (renderGeneratorFrame (*generator, 0.3f)), 0.0);
        EXPECT_TRUE (tables.insert (hashGeneratorTable (*generator, 3)).second) << "renders like another recipe";
    }

    // Its FM index falls from 3 to 1, so frame 0 is the brightest.
    auto glassyPad = createForgeGenerator ("Glassy Pad");
    // The factor 1.5 asks for a clear fall in brightness, so a tiny difference between the two
    // ends is not enough.
    EXPECT_GT (roughness (renderGeneratorFrame (*glassyPad, 0.0f)), 1.5 * roughness (renderGeneratorFrame (*glassyPad, 1.0f)));
}

TEST (ForgeRecipes, NamesMatchExactlyAndAnythingElseIsTheFallback)
{
    // These two hashes are the reference for the fallbacks: Classic Saw when no fallback is given,
    // and a plain sine at ratio 1 when the caller asks for it.
    auto classic = createForgeGenerator ("Classic Saw");
    const auto saw = hashGeneratorTable (*classic, 4);
    auto plainSine = leaf (Source_Oscillator::Sine, 1.0f);
    const auto sine = hashGeneratorTable (plainSine, 4);

    // Several of these would match a recipe if case were ignored or spaces were trimmed, so a more
    // lenient lookup fails here.
    for (const char* name : { "", "classic saw", "Classic Saw ", "Glassy pad", " Glassy Pad", "FM growl", "Unknown" })
    {
        auto generator = createForgeGenerator (name);
        ASSERT_NE (generator, nullptr) << name;
        EXPECT_EQ (hashGeneratorTable (*generator, 4), saw) << "'" << name << "'";

        auto sineFallback = createForgeGenerator (name, UnknownRecipe::sine);
        ASSERT_NE (sineFallback, nullptr) << name;
        EXPECT_EQ (hashGeneratorTable (*sineFallback, 4), sine) << "'" << name << "'";
    }

    // A known name ignores the fallback, and the list holds every recipe.
    auto bell = createForgeGenerator ("Metallic Bell", UnknownRecipe::sine);
    // Had the name not been found, the first tree would be the sine fallback and its hash would
    // differ from the second's.
    EXPECT_EQ (hashGeneratorTable (*bell, 4), hashGeneratorTable (*createForgeGenerator ("Metallic Bell"), 4));

    const auto& names = getForgeRecipeNames();
    // The equal count rules out extra names, and the loops below rule out missing ones.
    EXPECT_EQ (names.size(), (int) (std::size (simpleRecipes) + std::size (engineRecipes)));

    for (const auto* name : simpleRecipes)
        EXPECT_TRUE (names.contains (name)) << name;

    for (const auto* name : engineRecipes)
        EXPECT_TRUE (names.contains (name)) << name;
}

TEST (ForgeRecipes, EveryCallBuildsAnIndependentTree)
{
    auto first = createForgeGenerator ("Metallic Bell");
    auto second = createForgeGenerator ("Metallic Bell");
    // Taken before the first tree is changed. Both trees come from the same recipe, so state
    // shared between them would alter this hash afterwards.
    const auto untouched = hashGeneratorTable (*second, 4);

    first->mutate (1.0f);
    for (const auto& info : first->getParameterInfos())
        first->setParameterById (info.id, info.maxValue);

    // Shows that the changes really reached the sound of the first tree; otherwise the next check
    // would prove nothing.
    EXPECT_NE (hashGeneratorTable (*first, 4), untouched);
    EXPECT_EQ (hashGeneratorTable (*second, 4), untouched);
}
