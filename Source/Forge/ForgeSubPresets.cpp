/*
 * Holds constant parameter lists by recipe name and writes a chosen one into a generator. A
 * chooser gets a recipe's list from the lookup and passes one entry on to be applied, pair by
 * pair, through the generator's own setter. The table is built on the first lookup and never
 * changes afterwards, so the references handed out stay good until the program's statics are
 * destroyed. Two small text rules, for parameter identities and for preset names, stand apart from
 * the lists.
 */
#include "ForgeSubPresets.h"

#include <map>

namespace
{
using Pairs = std::vector<std::pair<int32_t, float>>;

/** Pairs for ids 0, 1, 2, ... in order. */
Pairs inOrder (std::initializer_list<float> values)
{
    // The position in the list is the parameter id: the values 3 and 0.74 become (0, 3) and (1,
    // 0.74). Leaving out or inserting a value would therefore move every later value to a
    // different parameter, without any error.
    Pairs pairs;
    int32_t id = 0;

    for (const auto value : values)
        pairs.emplace_back (id++, value);

    return pairs;
}

// The function-local static is initialised once even when several threads make the first call
// together, and is only read afterwards. Keeping it inside a function also avoids depending on the
// construction order of other globals.
const std::map<juce::String, std::vector<GeneratorSubPreset>>& allSubPresets()
{
    // The outer keys must match the recipe names letter for letter. Entries written as pairs may
    // skip ids, start at 1 or list ids out of order, as "Chaos Core" does with 0, 4, 1; inOrder
    // entries must give every id from 0 up. In "AION Plasma Crown", for example, the leading 3
    // goes to id 0, the 5 to id 7 and the 2 near the end to id 20. For "Aetheric Glass", id 3 is
    // the density, so the 0.7 of "Crystal Pad" gives (int) (0.7 * 255 + 1) = 179 partials.
    static const std::map<juce::String, std::vector<GeneratorSubPreset>> lists {
        { "Aetheric Glass", {
            { "Crystal Pad", { { 1, 220.0f }, { 2, 0.0f }, { 3, 0.7f }, { 4, 0.2f }, { 5, 0.3f }, { 6, 0.8f } } },
            { "Metallic Bells", { { 1, 440.0f }, { 2, 0.6f }, { 3, 0.3f }, { 4, -0.2f }, { 5, 0.7f }, { 6, 0.9f } } },
            { "Deep Glass Drone", { { 1, 110.0f }, { 2, 0.2f }, { 3, 0.9f }, { 4, -0.5f }, { 5, 0.8f }, { 6, 0.4f } } } } },
        { "Crystalline Formant", {
            { "Whisper Pad", { { 1, 0.9f }, { 2, 6.0f }, { 3, 0.7f }, { 4, 0.1f }, { 5, 0.2f }, { 6, 0.7f } } },
            { "Vowel Morph", { { 1, 0.2f }, { 2, 4.0f }, { 3, 0.3f }, { 4, 0.0f }, { 5, 0.5f }, { 6, 0.9f } } },
            { "Scraped Texture", { { 1, 0.5f }, { 2, 2.0f }, { 3, 0.9f }, { 4, 0.8f }, { 5, 1.0f }, { 6, 1.2f } } } } },
        { "Fractal FM", {
            { "Classic FM Brass", { { 1, 2.0f }, { 2, 3.0f }, { 3, 0.2f }, { 4, 2.0f }, { 5, 0.0f }, { 6, 0.9f } } },
            { "Fractal Chaos", { { 1, 1.0f }, { 2, 6.0f }, { 3, 0.8f }, { 4, 6.0f }, { 5, 0.4f }, { 6, 0.8f } } },
            { "Evolving Drone", { { 1, 0.5f }, { 2, 4.0f }, { 3, 0.5f }, { 4, 4.0f }, { 5, 0.2f }, { 6, 0.7f } } } } },
        { "Phase Scatter", {
            { "Analog Warmth", { { 1, 0.2f }, { 2, 0.4f }, { 3, 0.6f } } },
            { "Super Wide", { { 1, 0.8f }, { 2, 1.0f }, { 3, 0.9f } } },
            { "Subtle Motion", { { 1, 0.1f }, { 2, 0.2f }, { 3, 0.3f } } } } },
        { "Granular Hybrid", {
            { "Cloud Pad", { { 1, 0.0f }, { 2, 128.0f }, { 3, 0.6f }, { 4, 0.3f } } },
            { "Shimmer", { { 1, 1.0f }, { 2, 32.0f }, { 3, 0.9f }, { 4, 0.6f } } },
            { "Dark Cluster", { { 1, 2.0f }, { 2, 256.0f }, { 3, 0.4f }, { 4, 0.8f } } } } },
        { "Genesis Engine", {
            { "Genesis Pad", { { 0, 0.5f }, { 1, 0.3f }, { 2, 0.5f }, { 3, 0.0f }, { 4, 0.1f } } },
            { "Bionic Choir", { { 0, 0.65f }, { 1, 0.8f }, { 2, 0.4f }, { 3, 0.5f }, { 4, 0.3f } } },
            { "Frozen Time", { { 0, 0.2f }, { 1, 0.1f }, { 2, 0.9f }, { 3, 0.0f }, { 4, 0.0f } } } } },
        { "Spectral Lattice Resonator", {
            { "Kyber Crystal", { { 1, 2.0f }, { 2, 8.0f }, { 3, 2.5f }, { 11, 0.8f } } },
            { "Wooden Structure", { { 1, 0.0f }, { 2, 12.0f }, { 4, -1.5f }, { 8, 0.6f } } },
            { "Golden Ratio", { { 1, 1.0f }, { 2, 16.0f }, { 5, 0.5f }, { 9, 0.0f } } } } },
        { "Chaos Core", {
            { "Lorenz Attractor", { { 0, 0.0f }, { 4, 0.6f }, { 1, 0.1f } } },
            { "Rossler Orbit", { { 0, 1.0f }, { 4, 0.4f }, { 2, 0.8f } } },
            { "Chua Circuit", { { 0, 2.0f }, { 4, 0.9f }, { 6, 0.5f } } } } },
        // All 22 parameters: world 1..8, phase law 0..5, genome variant 0.1..0.9, transport
        // mode 0..3, the rest 0..1.
        { "AION Morphogenetic Field", {
            { "AION Plasma Crown", inOrder ({ 3, 0.74f, 0.82f, 0.44f, 0.58f, 0.76f, 0.92f, 5, 0.62f, 0.86f, 0.18f, 0.3f, 0.68f, 0.5f, 0.66f, 0.5f, 0.48f, 0.314159f, 0.54f, 0.78f, 2, 0.92f }) },
            { "Quasicrystal Seraph", inOrder ({ 1, 0.86f, 0.46f, 0.12f, 0.98f, 0.36f, 0.9f, 2, 0.94f, 0.46f, 0.08f, 0.1f, 0.74f, 0.44f, 0.56f, 0.32f, 0.4f, 0.447214f, 0.58f, 0.24f, 1, 0.94f }) },
            { "Phase Predator Bass", inOrder ({ 6, 0.58f, 0.4f, 0.88f, 0.22f, 0.44f, 0.8f, 1, 0.3f, 0.72f, 0.14f, 0.36f, 0.82f, 0.38f, 0.7f, 0.82f, 0.6f, 0.23f, 0.42f, 0.9f, 3, 0.88f }) },
            { "Dark Choir Alloy", inOrder ({ 4, 0.66f, 0.62f, 0.7f, 0.3f, 0.56f, 0.5f, 3, 0.52f, 0.8f, 0.24f, 0.2f, 0.6f, 0.3f, 0.84f, 0.4f, 0.52f, 0.61f, 0.38f, 0.74f, 1, 0.9f }) },
            { "Neon Liquid Knife", inOrder ({ 7, 0.8f, 0.74f, 0.34f, 0.66f, 0.7f, 0.86f, 4, 0.7f, 0.38f, 0.3f, 0.48f, 0.7f, 0.82f, 0.52f, 0.9f, 0.44f, 0.72f, 0.86f, 0.46f, 2, 0.86f }) },
            { "Fractal Machine Lung", inOrder ({ 5, 0.9f, 0.7f, 0.5f, 0.62f, 0.8f, 0.64f, 0, 0.84f, 0.56f, 0.42f, 0.56f, 0.58f, 0.6f, 0.46f, 0.66f, 0.5f, 0.55f, 0.62f, 0.6f, 3, 0.9f }) },
            { "Membrane Starfield", inOrder ({ 2, 0.72f, 0.5f, 0.36f, 0.76f, 0.84f, 0.46f, 2, 0.88f, 0.64f, 0.26f, 0.18f, 0.8f, 0.7f, 0.9f, 0.3f, 0.42f, 0.83f, 0.76f, 0.5f, 0, 0.94f }) },
            { "Harmonic Lifeform Init", inOrder ({ 3, 0.62f, 0.55f, 0.58f, 0.36f, 0.52f, 0.7f, 3, 0.45f, 0.48f, 0.2f, 0.28f, 0.66f, 0.56f, 0.8f, 0.7f, 0.35f, 0.5f, 0.62f, 0.72f, 1, 0.9f }) },
            { "Synthetic Mythos Wide", inOrder ({ 8, 0.78f, 0.66f, 0.42f, 0.54f, 0.68f, 0.6f, 5, 0.76f, 0.7f, 0.22f, 0.34f, 0.72f, 0.64f, 0.74f, 0.58f, 0.46f, 0.38f, 0.7f, 0.64f, 2, 0.92f }) },
            { "Plasma Substructure", inOrder ({ 1, 0.54f, 0.36f, 0.92f, 0.26f, 0.4f, 0.76f, 1, 0.36f, 0.84f, 0.12f, 0.24f, 0.76f, 0.28f, 0.78f, 0.62f, 0.64f, 0.17f, 0.3f, 0.94f, 0, 0.9f }) } } },
        // All 17 parameters: species 1..7, vowel path 0..8, cavities 6..12, exciter 0..4,
        // phase law 0..3, norm mode 0 or 1, the rest within -1..1.
        { "Bioformant Tensor Organism", {
            { "Alien Mammal AEO", inOrder ({ 2, 0, 9, 0.66f, 0.62f, 0.22f, 0.28f, 0.4f, 0.44f, 0.1f, 0.72f, 0.86f, 4, 0.88f, 0.38f, 0, 0 }) },
            { "Wet Larva Ooh", inOrder ({ 5, 1, 8, 0.93f, 0.35f, 0.42f, 0.36f, 0.42f, -0.38f, 0.22f, 0.38f, 0.6f, 2, 0.58f, 0.9f, 1, 0 }) },
            { "Reed Beak Bite", inOrder ({ 3, 4, 10, 0.32f, 0.48f, 0.12f, 0.3f, 0.7f, 0.36f, 0.08f, 0.82f, 0.2f, 3, 0.76f, 0.22f, 2, 0 }) },
            { "Nasal Bloom Choir", inOrder ({ 4, 2, 9, 0.6f, 0.56f, 0.78f, 0.18f, 0.2f, 0.12f, 0.2f, 0.56f, 0.5f, 1, 0.64f, 0.44f, 0, 1 }) },
            { "Whisper Tube", inOrder ({ 1, 3, 7, 0.74f, 0.7f, 0.1f, 0.8f, 0.1f, -0.2f, 0.72f, 0.44f, 0.3f, 0, 0.4f, 0.26f, 1, 0 }) },
            { "Biomech Vowel Core", inOrder ({ 6, 5, 11, 0.5f, 0.52f, 0.26f, 0.24f, 0.5f, 0.28f, 0.12f, 0.66f, 0.72f, 4, 0.7f, 0.46f, 3, 0 }) },
            { "False Fold Growl", inOrder ({ 7, 6, 12, 0.84f, 0.3f, 0.2f, 0.46f, 0.86f, -0.5f, 0.16f, 0.48f, -0.3f, 2, 0.82f, 0.66f, 2, 0 }) },
            { "Hollow Bird Organ", inOrder ({ 2, 7, 8, 0.28f, 0.76f, 0.34f, 0.14f, 0.18f, 0.6f, 0.1f, 0.74f, 0.4f, 1, 0.5f, 0.18f, 0, 1 }) },
            { "Synthetic Throat Pad", inOrder ({ 4, 8, 10, 0.7f, 0.6f, 0.3f, 0.32f, 0.26f, 0.0f, 0.3f, 0.5f, 0.66f, 0, 0.46f, 0.52f, 1, 1 }) },
            { "Psy Formant Sawcore", inOrder ({ 5, 4, 12, 0.46f, 0.44f, 0.16f, 0.36f, 0.64f, 0.74f, 0.06f, 0.86f, -0.6f, 3, 0.9f, 0.34f, 3, 0 }) },
            { "Nasal Larva Sub", inOrder ({ 6, 1, 6, 0.9f, 0.32f, 0.7f, 0.26f, 0.34f, -0.64f, 0.18f, 0.3f, 0.24f, 2, 0.54f, 0.8f, 1, 0 }) },
            { "Bio Glass Vowel", inOrder ({ 1, 2, 9, 0.4f, 0.66f, 0.22f, 0.12f, 0.14f, 0.42f, 0.14f, 0.9f, 0.56f, 1, 0.62f, 0.2f, 0, 1 }) } } },
    };

    return lists;
}
} // namespace

const std::vector<GeneratorSubPreset>& getGeneratorSubPresets (const juce::String& recipe)
{
    // One shared empty list lets the function return a reference for unknown names too, with no
    // temporary that would dangle.
    static const std::vector<GeneratorSubPreset> none;
    const auto& lists = allSubPresets();
    // A lookup with find leaves the map as it is. The [] operator would insert an empty entry for
    // each unknown name, and it does not compile on a const map.
    const auto found = lists.find (recipe);
    return found != lists.end() ? found->second : none;
}

// Nothing is reset first, so the result can depend on what the generator held before. Applying
// "Wooden Structure" after "Kyber Crystal" replaces ids 1 and 2 and sets 4 and 8, but leaves 3 and
// 11 at the values of "Kyber Crystal". A caller that wants the same sound each time has to start
// from a freshly created generator.
void applyGeneratorSubPreset (ORVANE::Generators::IGenerator& generator, const GeneratorSubPreset& preset)
{
    // An id listed twice would end with its later value. Limiting and rejecting values is left to
    // the generator's setter, as in AethericGlass, which stores finite values limited to the
    // parameter's range.
    for (const auto& [id, value] : preset.values)
        generator.setParameterById (id, value);
}

juce::String parameterIdentity (int id, const juce::String& key)
{
    // A parameter with a key is identified by it alone, so its id may change without changing the
    // identity. Without a key the id is all there is: the Fundamental of AethericGlass becomes
    // "legacy:1", and renumbering its ids would change these identities.
    return key.isNotEmpty() ? key : "legacy:" + juce::String (id);
}

juce::String sanitiseForgePresetName (const juce::String& name)
{
    const auto trimmed = name.trim();
    // The lower-case copy serves only the comparison; the name returned keeps its own capitals.
    const auto lower = trimmed.toLowerCase();

    // Whole names are compared, after trimming: "  Untitled " is replaced, while "Untitled 2" is
    // kept.
    if (trimmed.isEmpty() || lower == "untitled" || lower == "untitled_forge")
        return "MyForgeSound";

    return trimmed;
}
